/*
 * Checks the line limit of the navdata text readers. ReadBoundedLine is run on an in-memory buffer
 * with a bound of 4. ProcedureReader::Read and ReadListFile are run on files holding lines just
 * over and just at kMaxTextLineLength. A line over the bound is dropped whole, with no trailing
 * piece coming back as a line, and reading goes on with the next line; a line at the bound is
 * kept.
 */
#include <QtTest>

#include <QBuffer>
#include <QTemporaryDir>
#include <QTextStream>

#include "navdata/navdatatextfile.h"
#include "navdata/procedurereader.h"

class TestNavdataTextFile : public QObject
{
    Q_OBJECT

private slots:
    void boundedLines_data();
    void boundedLines();
    void longLinesInTheReaders();
};

void TestNavdataTextFile::boundedLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("lines");

    // A bound of 4 characters.
    QTest::newRow("short lines") << QByteArray("a\nbb\n\ncccc\n") << QStringList{"a", "bb", "", "cccc"};
    // Five characters, one over 4, are dropped without being split into pieces.
    QTest::newRow("one over is skipped") << QByteArray("a\nbbbbb\nc\n") << QStringList{"a", "c"};
    // The 9- and 10-character rows check that what follows the first 5 characters is dropped too,
    // however many reads it spans.
    QTest::newRow("a line of one read and its break") << QByteArray("a\nbbbbbcccc\nd\n") << QStringList{"a", "d"};
    QTest::newRow("a line of two reads and its break") << QByteArray("a\nbbbbbccccc\nd\n") << QStringList{"a", "d"};
    QTest::newRow("far over") << QByteArray("a\n" + QByteArray(100000, 'x') + "\nd\n") << QStringList{"a", "d"};
    // The empty line after a long one stays a line of its own.
    QTest::newRow("long line next to an empty one") << QByteArray("xxxxxxx\n\nd") << QStringList{"", "d"};
    QTest::newRow("long last line without break") << QByteArray("a\nxxxxxxxxxxx") << QStringList{"a"};
    // Exactly 4 characters at the end of the data count as a line even without a break.
    QTest::newRow("last line at the bound without break") << QByteArray("a\nxxxx") << QStringList{"a", "xxxx"};
    // Opened in Text mode, the device turns CRLF into LF, so only the 6-character line is dropped.
    QTest::newRow("Windows line ends") << QByteArray("a\r\nxxxxxx\r\nbb\r\n") << QStringList{"a", "bb"};
}

void TestNavdataTextFile::boundedLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, lines);

    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&buffer);
    QStringList read;
    QString line;
    // ReadBoundedLine returns false once the stream is done; each true result fills line with the
    // next kept line.
    while (ReadBoundedLine(in, line, 4))
        read << line;
    QCOMPARE(read, lines);
}

// A line far over the readers' bound is skipped whole: the records around it are read.
void TestNavdataTextFile::longLinesInTheReaders()
{
    QTemporaryDir dir;
    // One character over the bound the readers use.
    const QByteArray longLine(kMaxTextLineLength + 1, 'X');
    QFile procedures(dir.filePath(QStringLiteral("PROC/EDDT.txt")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("PROC")));
    QVERIFY(procedures.open(QIODevice::WriteOnly));
    // The long line between the two legs of ABC1A drops out, so both legs stay with it. The SID
    // header whose name runs over the bound drops out too, so no third procedure starts.
    procedures.write("SID,ABC1A,25R,1\nIF,ABC,50.1,8.5\n" + longLine + "\nTF,DEF,50.2,8.6\n\nSID," + longLine +
                     "\nSID,XYZ1B,07,1\nIF,XYZ,51,9\n");
    procedures.close();
    QVector<QProcedure> sids;
    QVERIFY(ProcedureReader::Read(dir.path(), QStringLiteral("EDDT"), QStringLiteral("SID"), sids));
    QCOMPARE(sids.size(), 2);
    QCOMPARE(sids.at(0).legs.size(), 2);
    QCOMPARE(sids.at(1).name, QStringLiteral("XYZ1B"));

    const QString list = dir.filePath(QStringLiteral("list.dat"));
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // kMaxTextLineLength - 2 Ys plus ";y" sits exactly at the bound and is kept; the long line
    // plus ";x" is over it and is skipped.
    file.write("EDDF;Frankfurt\n" + longLine + ";x\n" + QByteArray(kMaxTextLineLength - 2, 'Y') + ";y\nEDDM;Munich\n");
    file.close();
    QStringList idents;
    QVERIFY(ReadListFile(list, QLatin1Char(';'), 2,
                         [&idents](const QStringList& fields) { idents << fields.at(0).left(4); }));
    // left(4) cuts the long Y field down to YYYY for the compare.
    QCOMPARE(idents, (QStringList{"EDDF", "YYYY", "EDDM"}));
}

QTEST_GUILESS_MAIN(TestNavdataTextFile)
#include "tst_navdatatextfile.moc"
