/*
 * Checks how procedure blocks are read. A block is a header line holding a keyword, name, runway
 * and a number, followed by leg lines. The QProcedure constructor parses one block from text.
 * ProcedureReader::Read finds an airport's file below a data folder by its ident, while ReadFile
 * takes the file path itself, and both collect every block whose header starts with the requested
 * keyword. FileName builds the path for an ident and refuses idents it cannot use. The test data
 * folder comes from testsupport::DataPath.
 */
#include <QtTest>

#include "navdata/procedurereader.h"
#include "support/testdata.h"

class TestProcedureReader : public QObject
{
    Q_OBJECT

private slots:
    void partsOfOneBlock_data();
    void partsOfOneBlock();
    void sidBlocksOfAFile();
    void starBlocksOfAFileKeepTheUnterminatedLast();
    void lowerCaseAndFinalStartNoBlock();
    void fileNames_data();
    void fileNames();
    void missingFile();
};

void TestProcedureReader::partsOfOneBlock_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("runway");
    QTest::addColumn<QStringList>("legs");

    // The SID header gives kind 1, STAR 2 and FINAL 3. Only lines with an accepted leg code and
    // four fields become legs, so the CA and CI lines here are skipped.
    QTest::newRow("example") << "SID,ABC1A,25R,1\nIF,ABC,50.1,8.5\nCA,,0,0\n"
                             << 1 << "ABC1A"
                             << "25R" << QStringList{"ABC"};
    QTest::newRow("star") << "STAR,XYZ1B,07,2\nTF,NAMEX,50.1,8.5\nCI,X,1,1\n"
                          << 2 << "XYZ1B"
                          << "07" << QStringList{"NAMEX"};
    // A FINAL header with only three fields is still read.
    QTest::newRow("final") << "FINAL,I25R,25R\nIF,FAF,50,8\n"
                           << 3 << "I25R"
                           << "25R" << QStringList{"FAF"};
    // A keyword that merely begins with SID keeps kind 0 but still yields name and runway.
    QTest::newRow("sideway keeps kind 0") << "SIDEWAY,WAY1A,ALL,1\nTF,WAY,51,9\n"
                                          << 0 << "WAY1A"
                                          << "ALL" << QStringList{"WAY"};
    // Keywords are matched by case: a lower-case sid gives kind 0.
    QTest::newRow("lower-case keyword") << "sid,LOW1A,25R,1\nIF,LOW,50,8\n"
                                        << 0 << "LOW1A"
                                        << "25R" << QStringList{"LOW"};
    // With a two-field header the name and runway stay empty, yet the leg lines after it are still
    // read.
    QTest::newRow("short header still reads legs") << "SID,ABC\nDF,ABC,50,8\n"
                                                   << 0 << ""
                                                   << "" << QStringList{"ABC"};
    // Legs come from DF, TF, IF, CF, HM and PI lines. A TF line with three fields, an unknown
    // code, a lower-case code and a line starting with a blank are all skipped.
    QTest::newRow("every fix code, short and other legs")
        << "SID,X,ALL,1\nDF,A,1,1\nTF,B,1,1\nIF,C,1,1\nCF,D,1,1\nHM,E,1,1\nPI,F,1,1\nTF,SHORT,1\nXX,G,1,1\n"
           "if,H,1,1\n TF,I,1,1\n"
        << 1 << "X"
        << "ALL" << QStringList{"A", "B", "C", "D", "E", "F"};
    // Text without any line break gives no kind, name, runway or legs.
    QTest::newRow("one line only") << "SID,ABC1A,25R,1" << 0 << ""
                                   << "" << QStringList{};
}

void TestProcedureReader::partsOfOneBlock()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, runway);
    QFETCH(QStringList, legs);

    // The constructor parses the whole block and keeps the text it was given unchanged in text.
    const QProcedure procedure(text);
    QCOMPARE(procedure.kind, kind);
    QCOMPARE(procedure.name, name);
    QCOMPARE(procedure.runway, runway);
    QCOMPARE(procedure.text, text);
    QStringList idents;
    for (const QWaypoint& leg : procedure.legs) {
        idents << leg.ident;
        // Each leg takes its ident as its name, keeps kind Unknown and leaves tas at -1.
        QCOMPARE(leg.name, leg.ident);
        QCOMPARE(leg.type, WaypointKind::Unknown);
        QCOMPARE(leg.tas, -1);
    }
    QCOMPARE(idents, legs);
}

void TestProcedureReader::sidBlocksOfAFile()
{
    QVector<QProcedure> sids;
    // The ident is given in lower case with blanks around it; Read trims and upper-cases it before
    // it looks for the file.
    QVERIFY(ProcedureReader::Read(testsupport::DataPath(QStringLiteral("navdata")), QStringLiteral(" eddt "),
                                  QStringLiteral("SID"), sids));
    // The file holds three blocks that start with SID.
    QCOMPARE(sids.size(), 3);

    QCOMPARE(sids[0].kind, 1);
    QCOMPARE(sids[0].name, QStringLiteral("ABC1A"));
    QCOMPARE(sids[0].runway, QStringLiteral("25R"));
    // The stored text is the block's own lines, each ending in its line break.
    QCOMPARE(sids[0].text, QStringLiteral("SID,ABC1A,25R,1\nIF,ABC,50.1,8.5\nCA,,0,0\n"));
    QCOMPARE(sids[0].legs.size(), 1);
    QCOMPARE(sids[0].legs[0].ident, QStringLiteral("ABC"));
    // A leg's latitude and longitude are read as numbers from its third and fourth fields.
    QCOMPARE(sids[0].legs[0].lat, 50.1);
    QCOMPARE(sids[0].legs[0].lon, 8.5);

    // Only the beginning of the line is compared: SIDEWAY starts a block, parsed with kind 0.
    QCOMPARE(sids[1].kind, 0);
    QCOMPARE(sids[1].name, QStringLiteral("WAY1A"));

    // Inside a block a SID line is a leg line, not a new header.
    QCOMPARE(sids[2].name, QStringLiteral("DEF2B"));
    QStringList idents;
    for (const QWaypoint& leg : sids[2].legs) {
        idents << leg.ident;
    }
    // A position that is no number is no position: the leg is named, not put at 0 degrees.
    QCOMPARE(idents, (QStringList{"DEF", "MNO", "PQR"}));
    // The leg whose position could not be read appears by ident in unreadable and not in legs, so
    // legs[1] is MNO, at latitude 50.3.
    QCOMPARE(sids[2].unreadable, QStringList{"JKL"});
    QCOMPARE(sids[2].legs[1].lat, 50.3);
}

void TestProcedureReader::starBlocksOfAFileKeepTheUnterminatedLast()
{
    QVector<QProcedure> stars;
    // ReadFile is given the file path directly instead of building it from an ident.
    QVERIFY(ProcedureReader::ReadFile(testsupport::DataPath(QStringLiteral("navdata/PROC/EDDT.txt")),
                                      QStringLiteral("STAR"), stars));
    QCOMPARE(stars.size(), 2);
    QCOMPARE(stars[0].name, QStringLiteral("XYZ1B"));
    QCOMPARE(stars[0].kind, 2);
    // The first STAR block has two legs, the second of them being NAMEX.
    QCOMPARE(stars[0].legs.size(), 2);
    QCOMPARE(stars[0].legs[1].ident, QStringLiteral("NAMEX"));
    // The file ends without an empty line after its last block; that block is kept.
    QCOMPARE(stars[1].name, QStringLiteral("LAST1C"));
    QCOMPARE(stars[1].legs.size(), 1);
    QCOMPARE(stars[1].legs[0].lat, 48.0);
}

void TestProcedureReader::lowerCaseAndFinalStartNoBlock()
{
    const QString file = testsupport::DataPath(QStringLiteral("navdata/PROC/EDDT.txt"));
    // Neither the lower-case block LOW1A nor the FINAL block I25R may come back as a SID or STAR
    // block.
    for (const QString& keyword : {QStringLiteral("SID"), QStringLiteral("STAR")}) {
        QVector<QProcedure> read;
        QVERIFY(ProcedureReader::ReadFile(file, keyword, read));
        for (const QProcedure& p : read) {
            QVERIFY2(p.name != QLatin1String("LOW1A") && p.name != QLatin1String("I25R"), qPrintable(p.name));
        }
    }
    QVector<QProcedure> finals;
    QVERIFY(ProcedureReader::ReadFile(file, QStringLiteral("FINAL"), finals));
    // Asked for FINAL, the reader returns that one block, with kind 3.
    QCOMPARE(finals.size(), 1);
    QCOMPARE(finals[0].kind, 3);
}

void TestProcedureReader::fileNames_data()
{
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("fileName");

    // FileName appends "/PROC/" to the base path as given, so a base ending in "/" yields "//".
    // The ident is trimmed and upper-cased, and ".txt" is added.
    QTest::newRow("trimmed and upper-cased") << " eddf "
                                             << "nav//PROC/EDDF.txt";
    QTest::newRow("three letters") << "00C"
                                   << "nav//PROC/00C.txt";
    QTest::newRow("two letters") << "AB"
                                 << "nav//PROC/AB.txt";
    // An ident of one letter or of seven gives an empty name, while idents of two, three and four
    // letters are accepted.
    QTest::newRow("one letter") << "A"
                                << "";
    QTest::newRow("seven letters") << "ABCDEFG"
                                   << "";
    // Idents holding dots or a slash give an empty name, as does an empty ident.
    QTest::newRow("parent folder") << "../../x"
                                   << "";
    QTest::newRow("slash") << "ED/DF"
                           << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestProcedureReader::fileNames()
{
    QFETCH(QString, ident);
    QFETCH(QString, fileName);
    QCOMPARE(ProcedureReader::FileName(QStringLiteral("nav/"), ident), fileName);
}

void TestProcedureReader::missingFile()
{
    // The output vector starts with one block, so the check after the call shows that a failed
    // Read clears it.
    QVector<QProcedure> read{QProcedure(QStringLiteral("SID,OLD,ALL,1\nIF,A,1,1\n"))};
    // QTest fails unless a debug message is printed, whatever its text.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!ProcedureReader::Read(testsupport::DataPath(QStringLiteral("navdata")), QStringLiteral("EDDX"),
                                   QStringLiteral("SID"), read));
    // A missing file leaves the vector empty rather than holding the old block.
    QVERIFY(read.isEmpty());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(".*")));
    // A relative path in the ident is refused, even though it would lead back to the EDDT file
    // read above.
    QVERIFY(!ProcedureReader::Read(testsupport::DataPath(QStringLiteral("navdata")), QStringLiteral("../PROC/EDDT"),
                                   QStringLiteral("SID"), read));
}

QTEST_APPLESS_MAIN(TestProcedureReader)
#include "tst_procedurereader.moc"
