/*
 * Writes sample plans through FlightplanWorker in each of the format keys WritePlan handles
 * ("fs9", "fsx", "fms", "flp" and the wind file "wx"). It checks the results three ways: whole
 * files against stored expected files, chosen lines, and the messages the worker sends on
 * sigDebugString. init gives every case a fresh fake services object, worker and temporary folder,
 * so no files or logs carry over between cases. The helpers build one-point plans around the
 * two-airport sample and read files back as lines with the CR removed. The slots cover type codes,
 * number forms, via fields, regions, control characters, wind-file layout and gaps, failing writes
 * and file names, all under a German locale.
 */
#include <QtTest>

#include <memory>

#include "aviation/griblayer.h"
#include "aviation/wind.h"
#include "flightplanner/flightplanworker.h"
#include "navdata/navdatacarenado.h"
#include "support/commalocale.h"
#include "support/fakeplannerservices.h"
#include "support/filesizelimit.h"
#include "support/sampleplans.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::LogLines;

namespace {

// Writes the plan in the format into the folder (the wind file below its "PMDG/WX"); the file's path.
QString WritePlan(FlightplanWorker& worker, const QFlightplan& plan, const QString& format, const QString& folder,
                  bool* ok = nullptr)
{
    bool written = false;
    QString path = folder + QLatin1Char('/') + format + QStringLiteral(".out");
    // Any key other than the four plan formats falls through to the wind file; the tests pass "wx"
    // for it.
    if (format == QLatin1String("fs9")) {
        written = worker.WriteFs9Pln(plan, path);
    } else if (format == QLatin1String("fsx")) {
        written = worker.WriteFsxPln(plan, path);
    } else if (format == QLatin1String("fms")) {
        written = worker.WriteXPlaneFms(plan, path);
    } else if (format == QLatin1String("flp")) {
        written = worker.WriteAerosoftFlp(plan, path);
    } else {
        // The wind file goes into a PMDG/WX folder created under the given one. Its path comes
        // from PmdgWindFileName, because WritePmdgWindFile takes only the folder.
        const QString windFolder = folder + QStringLiteral("/PMDG/WX");
        QDir().mkpath(windFolder);
        path = FlightplanWorker::PmdgWindFileName(plan, windFolder);
        written = worker.WritePmdgWindFile(plan, windFolder);
    }
    // ok is optional. The path is returned whether or not the write succeeded, so a failed write
    // still reports where the file would be.
    if (ok) {
        *ok = written;
    }
    return path;
}

// The file's lines at CR LF.
QList<QByteArray> Lines(const QString& path)
{
    // Splitting at LF leaves an empty last element after a final CR LF, and windFileLines and
    // windFileGaps count that element.
    QList<QByteArray> lines = testsupport::ReadFile(path).split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r')) {
            line.chop(1);
        }
    }
    return lines;
}

// A plan of EDDF to EDDM with one point between them.
QFlightplan OnePoint(const QWaypoint& point)
{
    QFlightplan plan = testsupport::TwoAirportsPlan();
    plan.waypoints.insert(1, point);
    return plan;
}

// Frankfurt's upper-air report of the sample plans (1000 to 100 hPa).
QString FrankfurtUpperAir()
{
    // Tests copy this report onto other points to give them upper air.
    return testsupport::TwoAirportsPlan().waypoints.first().upperAirText;
}

// The kind comes from its number through KindFromNumber and the altitude is fixed at 35000; the
// default position writes as whole degrees N50 and E8.
QWaypoint Point(int type, const QString& ident, double lat = 50.0, double lon = 8.0)
{
    return QWaypoint(KindFromNumber(static_cast<std::uint8_t>(type)), ident, ident, QString(), lat, lon, 35000,
                     QString());
}

} // namespace

// Every case runs with a German locale (decimal comma): the files carry "." whatever the locale.
class TestPlanFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void golden_data();
    void golden();
    void typeCodes_data();
    void typeCodes();
    void generalFormat_data();
    void generalFormat();
    void via_data();
    void via();
    void cycle();
    void region_data();
    void region();
    void controlCharacters_data();
    void controlCharacters();
    void windFileLines_data();
    void windFileLines();
    void windFileGaps_data();
    void windFileGaps();
    void windGroup_data();
    void windGroup();
    void unwritable_data();
    void unwritable();
    void fullDisk_data();
    void fullDisk();
    void fileNameIdents_data();
    void fileNameIdents();

private:
    std::unique_ptr<testsupport::CommaLocale> m_commaLocale;
    std::unique_ptr<testsupport::FakePlannerServices> m_services;
    std::unique_ptr<FlightplanWorker> m_worker;
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestPlanFiles::initTestCase()
{
    m_commaLocale = std::make_unique<testsupport::CommaLocale>();
    if (!m_commaLocale->IsActive()) {
        qInfo("only the Qt default locale is German: %s", qPrintable(m_commaLocale->Reason()));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestPlanFiles::cleanupTestCase()
{
    QLocale::setDefault(QLocale::c());
    m_commaLocale.reset();
}

void TestPlanFiles::init()
{
    // The worker is released before its services are replaced, because it was built holding a
    // pointer to them.
    m_worker.reset();
    m_services = std::make_unique<testsupport::FakePlannerServices>();
    m_worker = std::make_unique<FlightplanWorker>(m_services.get(), nullptr);
    // Each case gets a new, empty folder, which fullDisk's directory listing relies on.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestPlanFiles::golden_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("format");
    // Each sample plan in each format from PlanFormats, compared byte for byte with the stored
    // file that GoldenName names.
    for (const char* plan : {"twoairports", "pacific"}) {
        for (const QString& format : testsupport::PlanFormats()) {
            QTest::addRow("%s %s", plan, qPrintable(format)) << QString::fromLatin1(plan) << format;
        }
    }
}

void TestPlanFiles::golden()
{
    QFETCH(QString, plan);
    QFETCH(QString, format);
    const QFlightplan flightplan =
        plan == QLatin1String("pacific") ? testsupport::PacificPlan() : testsupport::TwoAirportsPlan();
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    bool ok = false;
    const QString path = WritePlan(*m_worker, flightplan, format, m_folder->path(), &ok);
    QVERIFY(ok);
    QCOMPARE(testsupport::ReadFile(path),
             testsupport::ReadData(QStringLiteral("flightplanner/planfiles/") + testsupport::GoldenName(plan, format)));
    // The X-Plane plan logs nothing, the wind file what it left out (the Pacific plan's points but
    // SY have no upper air), the others their name.
    QStringList expected{QStringLiteral("1 (Flight planner) - file written - ") + path};
    // The fms and wind writers log no "file written" line; for the Pacific wind file the only
    // message lists the points left out.
    if (format == QLatin1String("fms") || format == QLatin1String("wx")) {
        expected.clear();
    }
    if (format == QLatin1String("wx") && plan == QLatin1String("pacific")) {
        expected << QStringLiteral("2 (Flight planner) - wind file %1: No upper air at YSSY, RIC, ALDOM, KSEA: left out.")
                        .arg(QDir::toNativeSeparators(path));
    }
    QCOMPARE(LogLines(log), expected);
}

void TestPlanFiles::typeCodes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");

    // FS2004: a point of no known kind is an intersection, every radio station but an NDB a VOR
    // (a DME, a TACAN, an ILS), an NDB an NDB; only an airport is an airport.
    QTest::newRow("0 no kind") << 0 << "I" << "unknown" << 0;
    QTest::newRow("1 airport") << 1 << "A" << "Airport" << 1;
    // The columns are kind number, fs9 letter, fsx type text and fms code. VOR and VOR-DME share
    // code 3, while DME, ILS and ILSD write 0.
    QTest::newRow("2 VOR") << 2 << "V" << "VOR" << 3;
    QTest::newRow("3 VOR-DME") << 3 << "V" << "VOR" << 3;
    QTest::newRow("4 DME") << 4 << "V" << "Unknown" << 0;
    QTest::newRow("5 NDB") << 5 << "N" << "NDB" << 2;
    QTest::newRow("6 ILS") << 6 << "V" << "ILS" << 0;
    QTest::newRow("7 ILSD") << 7 << "V" << "ILSD" << 0;
    QTest::newRow("8 intersection") << 8 << "I" << "Intersection" << 11;
    QTest::newRow("9 other navaid, a TACAN") << 9 << "V" << "Unknown" << 11;
}

void TestPlanFiles::typeCodes()
{
    QFETCH(int, type);
    QFETCH(QString, letter);
    QFETCH(QString, text);
    QFETCH(int, code);
    const QFlightplan plan = OnePoint(Point(type, QStringLiteral("PNT"), 50.5, 8.25));
    const QString folder = m_folder->path();

    // In the fs9 entry the letter stands after the region and the two idents.
    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fs9"), folder)).value(14),
             QStringLiteral("waypoint.1=, PNT, ,PNT, %1, N50* 30' 0\", E8* 15' 0\", +35000.00").arg(letter).toUtf8());
    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fsx"), folder)).value(24),
             QStringLiteral("            <ATCWaypointType>%1</ATCWaypointType>").arg(text).toUtf8());
    // Without navigation data the X-Plane file names no cycle: its points begin on line 6.
    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fms"), folder)).value(6),
             QStringLiteral("%1 PNT DRCT 35000 50.5 8.25").arg(code).toUtf8());
}

void TestPlanFiles::generalFormat_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<QString>("text");

    // fms writes six significant digits with trailing zeros dropped: 50.033333 gives 50.0333,
    // -122.311777 gives -122.312, and 0.00001 turns into 1e-05.
    QTest::newRow("six digits") << 50.033333 << -122.311777 << "50.0333 -122.312";
    QTest::newRow("trailing zeros dropped") << 48.5 << 11.0 << "48.5 11";
    QTest::newRow("small") << 0.00001 << -0.5 << "1e-05 -0.5";
}

void TestPlanFiles::generalFormat()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(QString, text);
    const QFlightplan plan = OnePoint(Point(8, QStringLiteral("ABC"), lat, lon));

    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fms"), m_folder->path())).value(6),
             (QStringLiteral("11 ABC DRCT 35000 ") + text).toUtf8());
    const QList<QByteArray> flp = Lines(WritePlan(*m_worker, plan, QStringLiteral("flp"), m_folder->path()));
    QCOMPARE(flp.value(10), (QStringLiteral("DctWpt1Coordinates=") + QString(text).replace(' ', ',')).toUtf8());
}

void TestPlanFiles::via_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("via");

    // An airport gets ADEP or ADES only when its ident matches the plan's departure or
    // destination. A VOR with the departure's ident stays DRCT, so both kind and ident decide.
    QTest::newRow("departure airport") << 1 << "EDDF" << "ADEP";
    QTest::newRow("destination airport") << 1 << "EDDM" << "ADES";
    QTest::newRow("other airport") << 1 << "EDDN" << "DRCT";
    QTest::newRow("VOR named like the departure") << 2 << "EDDF" << "DRCT";
}

void TestPlanFiles::via()
{
    QFETCH(int, type);
    QFETCH(QString, ident);
    QFETCH(QString, via);
    const QList<QByteArray> lines =
        Lines(WritePlan(*m_worker, OnePoint(Point(type, ident)), QStringLiteral("fms"), m_folder->path()));
    QCOMPARE(lines.value(6).split(' ').value(2), via.toUtf8());

    QFlightplan both = testsupport::TwoAirportsPlan();
    both.destination.ident = both.departure.ident;
    const QList<QByteArray> same = Lines(WritePlan(*m_worker, both, QStringLiteral("fms"), m_folder->path()));
    QCOMPARE(same.value(5).split(' ').value(2), QByteArray("ADES"));
}

void TestPlanFiles::cycle()
{
    // The X-Plane plan names the cycle of the navigation data in use, and none without one.
    const QFlightplan plan = testsupport::TwoAirportsPlan();
    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fms"), m_folder->path())).mid(0, 3),
             (QList<QByteArray>{"I", "1100 Version", "ADEP EDDF"}));
    // Airports loaded from the test data's navdata folder give the worker a cycle, which the file
    // then writes on its third line, before ADEP.
    NavdataCarenado carenado;
    carenado.SetPath(testsupport::DataPath(QStringLiteral("navdata/carenado")) + QLatin1Char('/'));
    QVERIFY(carenado.LoadAirports(QString()));
    m_services->navdata = &carenado;
    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fms"), m_folder->path())).mid(0, 4),
             (QList<QByteArray>{"I", "1100 Version", "CYCLE 2313", "ADEP EDDF"}));
}

void TestPlanFiles::region_data()
{
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("written");

    QTest::newRow("the data's region") << "ED" << "ED";
    // Trailing blanks are trimmed from the region.
    QTest::newRow("padded") << "K1   " << "K1";
    // The built-in airport list keeps the country where the region would be.
    QTest::newRow("a country's name") << "Germany" << "";
    QTest::newRow("none") << "" << "";
}

void TestPlanFiles::region()
{
    QFETCH(QString, region);
    QFETCH(QString, written);
    QWaypoint point = Point(8, QStringLiteral("ANEKI"));
    point.region = region;
    const QFlightplan plan = OnePoint(point);

    QCOMPARE(Lines(WritePlan(*m_worker, plan, QStringLiteral("fs9"), m_folder->path())).value(14),
             (QStringLiteral("waypoint.1=") + written +
              QStringLiteral(", ANEKI, ,ANEKI, I, N50* 0' 0\", E8* 0' 0\", +35000.00"))
                 .toUtf8());
    // FSX leaves the element out for a point of no known region, as for its own airports.
    const QList<QByteArray> fsx = Lines(WritePlan(*m_worker, plan, QStringLiteral("fsx"), m_folder->path()));
    // The ICAO block is taken from three lines after the opening tag up to the closing tag; first
    // > 0 also fails the test when the point is missing.
    const int first = fsx.indexOf("        <ATCWaypoint id=\"ANEKI\">");
    const int last = fsx.indexOf("        </ATCWaypoint>", first);
    QVERIFY(first > 0 && last > first);
    QList<QByteArray> icao = fsx.mid(first + 3, last - first - 3);
    QList<QByteArray> expected{"            <ICAO>"};
    if (!written.isEmpty()) {
        expected << (QStringLiteral("                <ICAORegion>") + written + QStringLiteral("</ICAORegion>")).toUtf8();
    }
    expected << "                <ICAOIdent>ANEKI</ICAOIdent>" << "            </ICAO>";
    QCOMPARE(icao, expected);
}

void TestPlanFiles::controlCharacters_data()
{
    // Each row gives a format, the line an injected break would disturb, and the expected text. In
    // fs9, fms, flp and the wind file, CR, LF and tab are dropped, so the ident becomes ABCD and
    // "waypoint.9=X" stays inside departure_name instead of becoming a key.
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("expected");

    QTest::newRow("fs9 waypoint") << "fs9" << 14 << "waypoint.1=, ABCD, ,ABCD, I, N50* 0' 0\", E8* 0' 0\", +35000.00";
    QTest::newRow("fs9 name") << "fs9" << 10 << "departure_name=Frankfurtwaypoint.9=X";
    QTest::newRow("fms") << "fms" << 6 << "11 ABCD DRCT 35000 50 8";
    QTest::newRow("flp") << "flp" << 9 << "DctWpt1=ABCD";
    QTest::newRow("wx") << "wx" << 2 << "ABCD\t245@25(-4)\t245@29(-10)\t248@33(-16)\t255@42(-28)\t255@48(-39)";
    // fsx keeps CR and LF as numeric character references inside the attribute.
    QTest::newRow("fsx keeps them as references") << "fsx" << 23 << "        <ATCWaypoint id=\"AB&#13;&#10;CD\">";
}

void TestPlanFiles::controlCharacters()
{
    QFETCH(QString, format);
    QFETCH(int, line);
    QFETCH(QString, expected);
    // An imported ident or name could carry line breaks that would add lines or keys.
    QWaypoint point = Point(8, QStringLiteral("AB\r\nCD"));
    // The point needs upper air, or it would be left out of the wind file.
    point.upperAirText = FrankfurtUpperAir();
    QFlightplan plan = OnePoint(point);
    plan.departure.name = QStringLiteral("Frankfurt\r\nwaypoint.9=X\t");
    QCOMPARE(Lines(WritePlan(*m_worker, plan, format, m_folder->path())).value(line), expected.toUtf8());
}

void TestPlanFiles::windFileLines_data()
{
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("first");

    // The ident is upper-cased and padded with tabs: two tabs for three characters or fewer, one
    // tab for four or more.
    QTest::newRow("three characters: two tabs") << "abc" << "ABC\t\t";
    QTest::newRow("four characters: one tab") << "ABCD" << "ABCD\t";
    QTest::newRow("five characters: one tab") << "ABCDE" << "ABCDE\t";
    QTest::newRow("empty: two tabs") << "" << "\t\t";
}

void TestPlanFiles::windFileLines()
{
    QFETCH(QString, ident);
    QFETCH(QString, first);
    QWaypoint point = Point(8, ident);
    point.upperAirText = FrankfurtUpperAir();
    const QString path = WritePlan(*m_worker, OnePoint(point), QStringLiteral("wx"), m_folder->path());
    // The wind file's name joins the departure and destination idents, followed by .wx.
    QCOMPARE(path, m_folder->path() + QStringLiteral("/PMDG/WX/EDDFEDDM.wx"));
    const QList<QByteArray> lines = Lines(path);
    // Two lines per point and the empty rest after the last CR LF.
    QCOMPARE(lines.size(), 7);
    // Temperatures on the line between the levels' tenths, rounded once: 6000 ft lies 0.239 of the
    // way from 850 hPa (4780 ft, -1.3 C) to 700 hPa (9881 ft, -11.5 C): -3.7 C, -4.
    QCOMPARE(lines.value(2),
             (first + QStringLiteral("245@25(-4)\t245@29(-10)\t248@33(-16)\t255@42(-28)\t255@48(-39)")).toUtf8());
    // The point's second line has two tabs in place of the ident, then the five higher groups.
    QCOMPARE(lines.value(3), QByteArray("\t\t260@54(-51)\t260@60(-56)\t265@66(-56)\t269@71(-56)\t270@75(-56)"));
    QVERIFY(lines.value(6).isEmpty());
}

void TestPlanFiles::windFileGaps_data()
{
    // Each point's upper air: "full" Frankfurt's report (1000 to 100 hPa), "none" no report,
    // "250" the report ending at 250 hPa (10,500 m, 34,449 ft), "700" one starting at 700 hPa
    // (3,012 m, 9,882 ft).
    QTest::addColumn<QStringList>("upperAir");
    QTest::addColumn<QStringList>("written");
    QTest::addColumn<QString>("words");

    // "written" lists the idents in file order, and "words" is the gap text, one line per kind of
    // gap.
    QTest::newRow("all given") << QStringList{"full", "full", "full"} << QStringList{"EDDF", "WPT", "EDDM"} << "";
    // A point with no report is left out while the others are still written.
    QTest::newRow("refused over part of the route")
        << QStringList{"full", "none", "full"} << QStringList{"EDDF", "EDDM"} << "No upper air at WPT: left out.";
    QTest::newRow("file ending at 250 hPa") << QStringList{"250", "full", "250"} << QStringList{"WPT"}
                                            << "No upper air at 39000 ft, 44000 ft, 49000 ft (outside the levels of "
                                               "the upper air in use) at EDDF, EDDM: left out, the file has a column "
                                               "for every level.";
    QTest::newRow("file starting at 700 hPa")
        << QStringList{"700", "none", "full"} << QStringList{"EDDM"}
        << "No upper air at WPT: left out.\nNo upper air at 6000 ft, 9000 ft (outside the levels of the upper air in "
           "use) at EDDF: left out, the file has a column for every level.";
    // When no point has all ten levels, the write fails and the earlier file stays.
    QTest::newRow("none anywhere: no file") << QStringList{"none", "250", "none"} << QStringList()
                                            << "No upper air at EDDF, EDDM: left out.\nNo upper air at 39000 ft, "
                                               "44000 ft, 49000 ft (outside the levels of the upper air in use) at "
                                               "WPT: left out, the file has a column for every level.";
}

void TestPlanFiles::windFileGaps()
{
    QFETCH(QStringList, upperAir);
    QFETCH(QStringList, written);
    QFETCH(QString, words);
    const QString full = FrankfurtUpperAir();
    // Cut after the 250 hPa group, its height 10,500 m: the report's highest level.
    const int at250 = full.indexOf(QStringLiteral(" 2510363 "));
    QVERIFY(at250 > 0);
    // to250 keeps the report up to the 250 hPa group and ends with a replacement for it and two
    // more groups, so no level above 250 hPa remains.
    const QString to250 = full.left(at250) + QStringLiteral(" 2510500 56566 26060");
    // The groups from 700 hPa up, the report's own surface group kept.
    const int surfaceEnd = full.indexOf(QStringLiteral(" 0000111 "));
    const int at700 = full.indexOf(QStringLiteral(" 7003012 "));
    QVERIFY(surfaceEnd > 0 && at700 > surfaceEnd);
    // from700 joins the report's start, through its surface group, to the groups from 700 hPa
    // upward, dropping the levels in between.
    const QString from700 = full.left(surfaceEnd) + full.mid(at700);

    QFlightplan plan = OnePoint(Point(8, QStringLiteral("WPT"), 49.2, 10.2));
    // The plan has three waypoints, departure, WPT and destination, and each takes its kind of
    // report from the row in order.
    for (int i = 0; i < plan.waypoints.size(); ++i) {
        const QString kind = upperAir.at(i);
        plan.waypoints[i].upperAirText = kind == QLatin1String("full")  ? full
                                         : kind == QLatin1String("250") ? to250
                                         : kind == QLatin1String("700") ? from700
                                                                          : QString();
    }
    const QString windFolder = m_folder->path() + QStringLiteral("/PMDG/WX");
    QDir().mkpath(windFolder);
    const QString path = FlightplanWorker::PmdgWindFileName(plan, windFolder);
    // An earlier file stays when no new one can be written.
    testsupport::WriteTextFile(path, {QStringLiteral("earlier")});
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    PlanFiles::PmdgWindGaps gaps;
    // gaps receives the number of points written and the gap text; the log carries the same text
    // with its line breaks turned into blanks.
    const bool ok = m_worker->WritePmdgWindFile(plan, windFolder, &gaps);
    QCOMPARE(ok, !written.isEmpty());
    QCOMPARE(gaps.written, written.size());
    QCOMPARE(gaps.Text(), words);
    QCOMPARE(LogLines(log),
             words.isEmpty() ? QStringList()
                             : QStringList{QStringLiteral("2 (Flight planner) - wind file %1: %2")
                                               .arg(QDir::toNativeSeparators(path), QString(words).replace('\n', ' '))});
    const QList<QByteArray> lines = Lines(path);
    if (written.isEmpty()) {
        QCOMPARE(lines.value(0), QByteArray("earlier"));
        QVERIFY(m_worker->LastWriteError().contains(QStringLiteral("no point of the plan all ten levels")));
        return;
    }
    // Two lines per written point, plus the empty rest after the last CR LF.
    QCOMPARE(lines.size(), 2 * written.size() + 1);
    QStringList idents;
    for (int i = 0; i < written.size(); ++i) {
        const QList<QByteArray> low = lines.at(2 * i).split('\t');
        const QList<QByteArray> high = lines.at(2 * i + 1).split('\t');
        idents << QString::fromUtf8(low.first());
        // Ten groups, none of them the calm -99 that stood for no data.
        QCOMPARE(low.size() - (low.at(1).isEmpty() ? 2 : 1) + high.size() - 2, 10);
        QVERIFY2(!lines.at(2 * i).contains("-99") && !lines.at(2 * i + 1).contains("-99"), lines.at(2 * i).constData());
    }
    QCOMPARE(idents, written);
    // A point with Frankfurt's full report writes its own values at 49,000 ft, 100 hPa's 270/78
    // and 16,180 m being above it: 270@75(-56) is on the line to it from 150 hPa.
    QVERIFY(lines.at(2 * idents.indexOf(written.first()) + 1).endsWith("270@75(-56)"));
}

void TestPlanFiles::windGroup_data()
{
    QTest::addColumn<double>("direction");
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<QString>("group");

    QTest::newRow("whole") << 270.0 << 35.0 << 12 << "270@35(12)";
    // The group is direction@speed(temperature), with direction and speed rounded half up: 269.5
    // gives 270 and 269.49 gives 269.
    QTest::newRow("halves up") << 269.5 << 34.5 << 0 << "270@35(0)";
    QTest::newRow("below half down") << 269.49 << 34.49 << 0 << "269@34(0)";
    QTest::newRow("negative temperature") << 5.0 << 8.0 << -56 << "5@8(-56)";
    // A calm wind with -99 is written just as given.
    QTest::newRow("calm default") << 0.0 << 0.0 << -99 << "0@0(-99)";
}

void TestPlanFiles::windGroup()
{
    QFETCH(double, direction);
    QFETCH(double, speed);
    QFETCH(int, temperature);
    QFETCH(QString, group);
    const aviation::weather::GribLayer layer(30000, aviation::weather::Wind(direction, speed, -1.0, 0.0),
                                             static_cast<short>(temperature), -99, 300.0f, 0.0f);
    // Of the layer's values, only direction, speed and temperature appear in the group.
    QCOMPARE(FlightplanWorker::PmdgWindGroup(layer), group);
}

void TestPlanFiles::unwritable_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("logged");

    // fs9, fsx and fms log "can not open file" followed by the path, flp logs only the same level
    // and source prefix, and the wind writer logs nothing.
    QTest::newRow("fs9") << "fs9" << "3 (Flight planner) - can not open file - ";
    QTest::newRow("fsx") << "fsx" << "3 (Flight planner) - can not open file - ";
    QTest::newRow("fms") << "fms" << "3 (Flight planner) - can not open file - ";
    QTest::newRow("flp") << "flp" << "3 (Flight planner) - ";
    QTest::newRow("wx") << "wx" << "";
}

void TestPlanFiles::unwritable()
{
    QFETCH(QString, format);
    QFETCH(QString, logged);
    // A folder that does not exist; the wind file's folder is not created either.
    const QString folder = m_folder->path() + QStringLiteral("/missing");
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    bool ok = true;
    QString path;
    if (format == QLatin1String("wx")) {
        ok = m_worker->WritePmdgWindFile(testsupport::TwoAirportsPlan(), folder);
    } else {
        path = WritePlan(*m_worker, testsupport::TwoAirportsPlan(), format, folder, &ok);
    }
    QVERIFY(!ok);
    // No writer creates the missing folder, the wind writer included.
    QVERIFY(!QFileInfo::exists(folder));
    const QStringList lines = LogLines(log);
    if (logged.isEmpty()) {
        QVERIFY(lines.isEmpty());
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(logged), qPrintable(lines.first()));
        // flp's message is checked only by its prefix.
        if (format != QLatin1String("flp")) {
            QCOMPARE(lines.first(), logged + path);
        }
    }
}

void TestPlanFiles::fullDisk_data()
{
    QTest::addColumn<QString>("format");
    for (const QString& format : testsupport::PlanFormats()) {
        QTest::newRow(qPrintable(format)) << format;
    }
}

void TestPlanFiles::fullDisk()
{
    QFETCH(QString, format);
    const QString path = WritePlan(*m_worker, testsupport::TwoAirportsPlan(), format, m_folder->path());
    const QByteArray before = testsupport::ReadFile(path);
    // The first file must be larger than the 64-byte limit so that the second write fails.
    QVERIFY(before.size() > 64);

    bool ok = true;
    {
        // The block ends the limit object's life before the checks below read the file.
        testsupport::FileSizeLimit limit;
        limit.Apply(64);
        WritePlan(*m_worker, OnePoint(Point(8, QStringLiteral("ABCD"))), format, m_folder->path(), &ok);
    }
    QVERIFY(!ok);
    // A failed write leaves the previous file as it was.
    QCOMPARE(testsupport::ReadFile(path), before);
    // Nothing half-written is left beside it.
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

void TestPlanFiles::fileNameIdents_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("idents");

    QTest::newRow("plain") << "eddf" << "EDDM" << "EDDFEDDM";
    // In these rows dots, slashes, backslashes, colons, hyphens and non-ASCII letters are dropped
    // and letters are upper-cased: "../../etc" gives ETC and "x/../y" gives XY.
    QTest::newRow("parent folders") << "../../etc" << "x/../y" << "ETCXY";
    QTest::newRow("drive and separators") << "C:\\Win" << "/tmp/" << "CWINTMP";
    QTest::newRow("non-ASCII letters dropped") << QString::fromUtf8("\u00dcDD") << "K-SEA" << "DDKSEA";
}

void TestPlanFiles::fileNameIdents()
{
    QFETCH(QString, departure);
    QFETCH(QString, destination);
    QFETCH(QString, idents);
    QFlightplan plan = testsupport::TwoAirportsPlan();
    plan.departure.ident = departure;
    plan.destination.ident = destination;
    QCOMPARE(FlightplanWorker::FileNameIdents(plan), idents);

    // The wind file lands in its folder whatever the idents.
    const QString path = WritePlan(*m_worker, plan, QStringLiteral("wx"), m_folder->path());
    // The path is always PMDG/WX plus the cleaned idents, so idents such as "../../etc" cannot
    // place the file outside that folder.
    QCOMPARE(path, m_folder->path() + QStringLiteral("/PMDG/WX/") + idents + QStringLiteral(".wx"));
    QVERIFY(QFileInfo::exists(path));
}

// Runs without a GUI application object; the .moc include follows because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPlanFiles)
#include "tst_planfiles.moc"
