#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <vector>

#include "support/gribfile.h"
#include "support/testdata.h"

namespace {

using testsupport::WriteGrib2;

struct Run
{
    int exitCode = -1;
    QString output;
};

Run Convert(const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(NIMBRAVA_GRIB2CSV), arguments);
    Run run;
    if (!process.waitForFinished(60000))
        return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

QStringList Lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<no file>")};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const QString kPrefix = QStringLiteral("\"2026-12-13 06:00:00\",\"2026-12-13 06:00:00\",");

} // namespace

class TestGrib2Csv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void selectsByVariableAndLevel_data();
    void selectsByVariableAndLevel();
    void skipsMissingPoints();
    void quickStartUpperAir();
    void failures_data();
    void failures();
    void damagedRecordsRefused_data();
    void damagedRecordsRefused();

private:
    QTemporaryDir m_dir;
    QString m_grib;
};

void TestGrib2Csv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_grib = m_dir.filePath(QStringLiteral("model.grib2"));
    QVERIFY(WriteGrib2(m_grib, {
                                   {3, 5, 100, 85000, 0, {1457, 1458, 1459, 1460}},      // HGT 850 mb
                                   {0, 0, 100, 925, -2, {271.5, 272, 273, 274}},         // TMP 925 mb (hPa x 100)
                                   {0, 0, 103, 2, 0, {280, 281, 282, 283}},              // TMP 2 m above ground
                                   {2, 2, 103, 10, 0, {-3.5, 4, 5, 6}},                  // UGRD 10 m above ground
                                   {3, 1, 101, -1, 0, {101325, 101300, 101200, 101100}}, // PRMSL
                                   {1, 193, 1, -1, 0, {0, 1, 0, 1}},                     // CFRZR, local number
                                   {1, 193, 1, -1, 0, {0, 0, 0, 0}, 98},                 // same number elsewhere
                                   {6, 1, 214, -1, 0, {10, 20, 30, 40}},                 // TCDC low cloud layer
                               }));
}

void TestGrib2Csv::selectsByVariableAndLevel_data()
{
    QTest::addColumn<QStringList>("match");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("pressure levels and surfaces")
        << QStringList{QStringLiteral("-match"), QStringLiteral("(HGT:(850))|(TMP:(925))|(PRMSL:(mean sea level))")}
        << QStringList{kPrefix + "\"HGT\",\"850 mb\",8,51,1457",
                       kPrefix + "\"HGT\",\"850 mb\",9,51,1458",
                       kPrefix + "\"HGT\",\"850 mb\",8,50,1459",
                       kPrefix + "\"HGT\",\"850 mb\",9,50,1460",
                       kPrefix + "\"TMP\",\"925 mb\",8,51,271.5",
                       kPrefix + "\"TMP\",\"925 mb\",9,51,272",
                       kPrefix + "\"TMP\",\"925 mb\",8,50,273",
                       kPrefix + "\"TMP\",\"925 mb\",9,50,274",
                       kPrefix + "\"PRMSL\",\"mean sea level\",8,51,101325",
                       kPrefix + "\"PRMSL\",\"mean sea level\",9,51,101300",
                       kPrefix + "\"PRMSL\",\"mean sea level\",8,50,101200",
                       kPrefix + "\"PRMSL\",\"mean sea level\",9,50,101100"};
    QTest::newRow("heights above ground and cloud layer")
        << QStringList{QStringLiteral("-match"), QStringLiteral("(UGRD:(10 m above ground))|(TCDC:(low cloud layer))")}
        << QStringList{
               kPrefix + "\"UGRD\",\"10 m above ground\",8,51,-3.5", kPrefix + "\"UGRD\",\"10 m above ground\",9,51,4",
               kPrefix + "\"UGRD\",\"10 m above ground\",8,50,5",    kPrefix + "\"UGRD\",\"10 m above ground\",9,50,6",
               kPrefix + "\"TCDC\",\"low cloud layer\",8,51,10",     kPrefix + "\"TCDC\",\"low cloud layer\",9,51,20",
               kPrefix + "\"TCDC\",\"low cloud layer\",8,50,30",     kPrefix + "\"TCDC\",\"low cloud layer\",9,50,40"};
    // The local number names CFRZR only for the centre that defines it.
    QTest::newRow("local parameter number")
        << QStringList{QStringLiteral("-match"), QStringLiteral("CFRZR:surface|var0_1_193")}
        << QStringList{kPrefix + "\"CFRZR\",\"surface\",8,51,0",      kPrefix + "\"CFRZR\",\"surface\",9,51,1",
                       kPrefix + "\"CFRZR\",\"surface\",8,50,0",      kPrefix + "\"CFRZR\",\"surface\",9,50,1",
                       kPrefix + "\"var0_1_193\",\"surface\",8,51,0", kPrefix + "\"var0_1_193\",\"surface\",9,51,0",
                       kPrefix + "\"var0_1_193\",\"surface\",8,50,0", kPrefix + "\"var0_1_193\",\"surface\",9,50,0"};
    QTest::newRow("pattern that matches nothing")
        << QStringList{QStringLiteral("-match"), QStringLiteral("VGRD:")} << QStringList();
}

void TestGrib2Csv::selectsByVariableAndLevel()
{
    QFETCH(QStringList, match);
    QFETCH(QStringList, expected);
    const QString csv = m_dir.filePath(QStringLiteral("out.csv"));

    const Run run = Convert(QStringList{m_grib} + match + QStringList{QStringLiteral("-csv"), csv});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(Lines(csv), expected);
    QVERIFY2(run.output.contains(QStringLiteral("%1 of 8 records written").arg(expected.size() / 4)),
             qPrintable(run.output));
    // Each record left out is named, with its inventory line.
    QCOMPARE(run.output.count(QRegularExpression(QStringLiteral("record [1-8] skipped: not selected: [1-8]:d="))),
             8 - expected.size() / 4);
}

void TestGrib2Csv::skipsMissingPoints()
{
    const QString grib = m_dir.filePath(QStringLiteral("bitmap.grib2"));
    QVERIFY(WriteGrib2(grib, {{1, 1, 103, 2, 0, {70, 9999, 72, 73}, 7, true}}));
    const QString csv = m_dir.filePath(QStringLiteral("bitmap.csv"));

    // Without -match every record is written.
    QCOMPARE(Convert({grib, QStringLiteral("-csv"), csv}).exitCode, 0);
    QCOMPARE(Lines(csv), (QStringList{kPrefix + "\"RH\",\"2 m above ground\",8,51,70",
                                      kPrefix + "\"RH\",\"2 m above ground\",8,50,72",
                                      kPrefix + "\"RH\",\"2 m above ground\",9,50,73"}));
}

void TestGrib2Csv::quickStartUpperAir()
{
    // The README quick start's file: every record reads, on the grid over Frankfurt and Munich,
    // with the variables and levels the upper air needs.
    const QString csv = m_dir.filePath(QStringLiteral("quickstart.csv"));
    const Run run = Convert({testsupport::DataPath(QStringLiteral("downloads/upperair_eddf_eddm.grib2")),
                             QStringLiteral("-csv"), csv});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains(QStringLiteral("65 of 65 records written")), qPrintable(run.output));
    const QStringList lines = Lines(csv);
    // 13 x 10 points a record.
    QCOMPARE(lines.size(), 65 * 130);
    for (const char* level : {"1000 mb", "850 mb", "700 mb", "500 mb", "250 mb", "100 mb"}) {
        for (const char* variable : {"HGT", "TMP", "RH", "UGRD", "VGRD"}) {
            QCOMPARE(lines.filter(QStringLiteral("\"%1\",\"%2\",").arg(QLatin1String(variable), QLatin1String(level)))
                         .size(),
                     130);
        }
    }
    // Frankfurt (50.03N 8.57E) and Munich (48.35N 11.79E) lie inside the grid, its corners 51N 7E
    // and 46.5N 13E; 250 hPa about 10,400 m up, 1000 hPa at about 8 degrees C.
    QVERIFY(lines.contains(QStringLiteral("\"2026-12-13 12:00:00\",\"2026-12-13 12:00:00\",\"HGT\",\"250 mb\",7,51,10402.9")));
    QVERIFY(lines.filter(QStringLiteral("\"HGT\",\"1000 mb\",13,46.5,")).size() == 1);
    const QStringList frankfurt = lines.filter(QStringLiteral("\"TMP\",\"1000 mb\",8.5,50,"));
    QCOMPARE(frankfurt.size(), 1);
    const double kelvin = frankfurt.first().section(QLatin1Char(','), -1).toDouble();
    QVERIFY2(kelvin > 278.0 && kelvin < 285.0, qPrintable(frankfurt.first()));
}

void TestGrib2Csv::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");

    QTest::newRow("no output file") << QStringList{QStringLiteral("model.grib2")} << 1 << QStringLiteral("usage");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("model.grib2"), QStringLiteral("-x"),
                                                   QStringLiteral("-csv"), QStringLiteral("out.csv")}
                                    << 1 << QStringLiteral("unexpected argument -x");
    QTest::newRow("missing input") << QStringList{QStringLiteral("none.grib2"), QStringLiteral("-csv"),
                                                  QStringLiteral("out.csv")}
                                   << 2 << QStringLiteral("cannot open");
    QTest::newRow("bad pattern") << QStringList{QStringLiteral("model.grib2"), QStringLiteral("-match"),
                                                QStringLiteral("(TMP"), QStringLiteral("-csv"),
                                                QStringLiteral("out.csv")}
                                 << 3 << QStringLiteral("bad -match pattern");
    QTest::newRow("output folder missing")
        << QStringList{QStringLiteral("model.grib2"), QStringLiteral("-csv"), QStringLiteral("missing/out.csv")} << 4
        << QStringLiteral("cannot write");
    QTest::newRow("not a GRIB file") << QStringList{QStringLiteral("page.html"), QStringLiteral("-csv"),
                                                    QStringLiteral("out.csv")}
                                     << 5 << QStringLiteral("no GRIB record");
    QTest::newRow("cut-off GRIB file") << QStringList{QStringLiteral("cut.grib2"), QStringLiteral("-csv"),
                                                      QStringLiteral("out.csv")}
                                       << 5 << QStringLiteral("record 1");
}

void TestGrib2Csv::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFile page(m_dir.filePath(QStringLiteral("page.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>Not found</body></html>\n");
    page.close();
    QFile whole(m_grib);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    QFile cut(m_dir.filePath(QStringLiteral("cut.grib2")));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    cut.write(whole.read(60));
    cut.close();

    QStringList absolute;
    for (const QString& argument : arguments)
        absolute.append(argument.contains(QLatin1Char('.')) ? m_dir.filePath(argument) : argument);
    const Run run = Convert(absolute);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));
}

void TestGrib2Csv::damagedRecordsRefused_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // A selection of another record than the damaged one.
    QTest::addColumn<QString>("other");

    // Bytes changed in the fixture's records (191 bytes each; the first one's grid section starts
    // at byte 37): each once made ecCodes allocate gigabytes, crash, walk a grid for minutes or never end.
    QTest::newRow("grid sides past its points") << 67 << QByteArray::fromHex("6b000000")
                                                << QStringLiteral("record 1: the grid's sides") << "TMP:500 mb";
    QTest::newRow("billions of points") << 43 << QByteArray::fromHex("7fffffff")
                                        << QStringLiteral("record 1: the grid claims 2147483647 points")
                                        << "TMP:500 mb";
    QTest::newRow("record longer than the file") << 12 << QByteArray::fromHex("7fffffff")
                                                 << QStringLiteral("record 1: the record says it is") << "TMP:500 mb";
    QTest::newRow("a side of no points") << 70 << QByteArray::fromHex("00")
                                         << QStringLiteral("record 1: the grid's sides (0 x 2)") << "TMP:500 mb";
    // The third record's unit of forecast time: ecCodes' validity date for it never returned.
    QTest::newRow("unknown unit of time") << 508 << QByteArray::fromHex("1d")
                                          << QStringLiteral("record 3: its unit of forecast time (29)")
                                          << "UGRD:500 mb";
    // One changed byte in a record's "GRIB" mark: the record would go missing, unnamed, and the
    // file pass as whole with one record less. First, middle and last record.
    QTest::newRow("first record's mark") << 0 << QByteArray("X")
                                         << QStringLiteral(
                                                "bytes 0 to 190 (before the first record) belong to no GRIB record")
                                         << "UGRD:500 mb";
    QTest::newRow("second record's mark")
        << 192 << QByteArray("X") << QStringLiteral("bytes 191 to 381 (after record 1) belong to no GRIB record")
        << "UGRD:500 mb";
    QTest::newRow("last record's mark") << 957 << QByteArray("X")
                                        << QStringLiteral("bytes 955 to 1145 (after record 5) belong to no GRIB record")
                                        << "UGRD:500 mb";
    // The second record's product template made one ecCodes has no definition of: it then reads the
    // record's keys from the wrong place ("No final 7777 in message!") and the record matches nothing.
    QTest::newRow("template ecCodes does not know")
        << 307 << QByteArray::fromHex("fde8") << QStringLiteral("record 2: ecCodes cannot read it to its end")
        << "UGRD:500 mb";
}

// A damaged file ends in an error naming the record, at once: the converter checks a record's
// length and grid against what the file holds before ecCodes reads or walks it.
void TestGrib2Csv::damagedRecordsRefused()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QByteArray grib = testsupport::ReadData(QStringLiteral("core/upperair_small.grib2"));
    QCOMPARE(grib.size(), 1146);
    grib.replace(offset, bytes.size(), bytes);
    const QString path = m_dir.filePath(QStringLiteral("damaged.grib2"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(grib);
    file.close();

    // The sanitizers stop the process at an allocation of gigabytes; the run's own wait is a minute.
    const Run run = Convert({path, QStringLiteral("-csv"), m_dir.filePath(QStringLiteral("damaged.csv"))});
    QCOMPARE(run.exitCode, 5);
    QVERIFY2(run.output.contains(message), qPrintable(run.output));

    // Selected or not, the damaged record fails the file the same way: its damage may be what keeps
    // it from matching, and the records written would pass for the whole file.
    QFETCH(QString, other);
    const Run selected = Convert({path, QStringLiteral("-match"), other, QStringLiteral("-csv"),
                                  m_dir.filePath(QStringLiteral("selected.csv"))});
    QCOMPARE(selected.exitCode, 5);
    QVERIFY2(selected.output.contains(message), qPrintable(selected.output));
    QVERIFY2(!selected.output.contains(QStringLiteral("records written")), qPrintable(selected.output));
}

QTEST_MAIN(TestGrib2Csv)
#include "tst_grib2csv.moc"
