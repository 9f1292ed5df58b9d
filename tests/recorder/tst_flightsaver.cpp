// Flights whose save was cut off at the program's end (kill -9 while the file was written): the
// whole flight left in a temporary file is found and made a flight file again; what holds no
// whole flight is left as it is.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "support/filesizelimit.h"
#include "support/flightfiles.h"
#include "support/textfile.h"

namespace {

QByteArray FlightBytes(int n)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flight.flt"));
    if (!testsupport::NumberedFlight(n).Save(path))
        return QByteArray();
    return testsupport::ReadFile(path);
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList Names(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names << QFileInfo(path).fileName();
    return names;
}

} // namespace

class TestFlightSaver : public QObject
{
    Q_OBJECT

private slots:
    void interruptedSaves();
    void restoreRefusesOtherFiles();
    void restoreOntoAFullDiskKeepsTheFlight();
    void largeFilesPassedOver();
};

void TestFlightSaver::interruptedSaves()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray whole = FlightBytes(1);
    QVERIFY(!whole.isEmpty());
    // What a save leaves when it is killed: the file being written, or the settings layer's own
    // file inside it, whole or cut.
    Write(folder + QStringLiteral("100_NB1_D-EABC.flt.Ab12Cd"), whole);
    Write(folder + QStringLiteral("200_NB1_D-EABC.flt.Ab12Cd.Qr34St"), whole);
    Write(folder + QStringLiteral("300_NB1_D-EABC.flt.Xy56Zw"), whole.left(whole.size() / 2));
    Write(folder + QStringLiteral("400_NB1_D-EABC.flt.Kl78Mn"), QByteArray());
    // The unfinished part of a flight that went on, and the whole flight's save cut off beside it.
    Write(folder + QStringLiteral("500_NB1_D-EABC.flt"), FlightBytes(2));
    Write(folder + QStringLiteral("500_NB1_D-EABC.flt.Op90Qr"), whole);
    // A save that had finished after all.
    Write(folder + QStringLiteral("600_NB1_D-EABC.flt"), whole);
    Write(folder + QStringLiteral("600_NB1_D-EABC.flt.Uv12Wx"), whole);
    // Not the recorder's.
    Write(folder + QStringLiteral("notes.txt.Ab12Cd"), whole);
    Write(folder + QStringLiteral("700_NB1_D-EABC.flt.toolong1"), whole);

    const QStringList found = FlightSaver::InterruptedSaves(dir.path());
    QCOMPARE(Names(found), (QStringList{"100_NB1_D-EABC.flt.Ab12Cd", "200_NB1_D-EABC.flt.Ab12Cd.Qr34St",
                                        "500_NB1_D-EABC.flt.Op90Qr", "600_NB1_D-EABC.flt.Uv12Wx"}));
    // A save's file aside is its owner's only, as the system makes temporary files.
    for (const QString& path : found)
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // What a flight file written as usual gets.
    Flight normal;
    QVERIFY(normal.Save(folder + QStringLiteral("normal.flt")));
    const QFileDevice::Permissions usual = QFileInfo(folder + QStringLiteral("normal.flt")).permissions();
    QVERIFY(QFile::remove(folder + QStringLiteral("normal.flt")));
    QVERIFY(usual & QFileDevice::ReadOther);

    QStringList restored;
    for (const QString& path : found) {
        QString error;
        const QString flight = FlightSaver::RestoreInterruptedSave(path, error);
        QVERIFY2(!flight.isEmpty(), qPrintable(error));
        restored << QFileInfo(flight).fileName();
        // Restored, a flight file as any other: others may read it as they read those.
        QCOMPARE(QFileInfo(flight).permissions(), usual);
        Flight read;
        QVERIFY(read.Load(flight));
        QCOMPARE(read.aircraftName, QStringLiteral("Aircraft 1"));
    }
    // The unfinished part stays beside the whole flight: nothing is written over.
    QCOMPARE(restored,
             (QStringList{"100_NB1_D-EABC.flt", "200_NB1_D-EABC.flt", "500_NB1_D-EABC_2.flt", "600_NB1_D-EABC.flt"}));
    QCOMPARE(testsupport::ReadFile(folder + QStringLiteral("500_NB1_D-EABC.flt")), FlightBytes(2));
    QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    QCOMPARE(left, (QStringList{"100_NB1_D-EABC.flt", "200_NB1_D-EABC.flt", "300_NB1_D-EABC.flt.Xy56Zw",
                                "400_NB1_D-EABC.flt.Kl78Mn", "500_NB1_D-EABC.flt", "500_NB1_D-EABC_2.flt",
                                "600_NB1_D-EABC.flt", "700_NB1_D-EABC.flt.toolong1", "notes.txt.Ab12Cd"}));
    QVERIFY(FlightSaver::InterruptedSaves(dir.path()).isEmpty());
}

void TestFlightSaver::restoreRefusesOtherFiles()
{
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("notes.txt.Ab12Cd"));
    Write(other, FlightBytes(1));
    QString error;
    QVERIFY(FlightSaver::RestoreInterruptedSave(other, error).isEmpty());
    QVERIFY2(error.contains(other), qPrintable(error));
    QVERIFY(QFileInfo::exists(other));
}

// The flight was left on another disk (the temporary folder) at the program's end; the flights
// folder's disk is still full when the user restores it. The move is a copy there, which fails at
// its flush: the rescued flight stays, and the failure says the folder is full.
void TestFlightSaver::restoreOntoAFullDiskKeepsTheFlight()
{
    QTemporaryDir rescue(QStringLiteral("/dev/shm/nimbrava-rescue-XXXXXX"));
    QTemporaryDir work;
    if (!rescue.isValid() || QStorageInfo(rescue.path()).device() == QStorageInfo(work.path()).device())
        QSKIP("needs a second file system at /dev/shm");
    const QString flights = work.filePath(QStringLiteral("flights"));
    const QString left = rescue.filePath(QStringLiteral("1765712400000_NB1_D-EABC.flt.Zx98Yw"));
    const QByteArray bytes = FlightBytes(7);
    Write(left, bytes);

    QString error;
    {
        // No room for the copy: it is cut at its flush.
        testsupport::FileSizeLimit disk;
        disk.Apply(bytes.size() / 2);
        QVERIFY(FlightSaver::RestoreInterruptedSave(left, error, flights).isEmpty());
    }
    QVERIFY2(error.startsWith(QStringLiteral("The folder ")) && error.contains(QStringLiteral(" is full")) &&
                 error.contains(left),
             qPrintable(error));
    QCOMPARE(testsupport::ReadFile(left), bytes);
    QCOMPARE(QDir(flights).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Room again: restored, whole, and only then the rescued copy goes.
    const QString restored = FlightSaver::RestoreInterruptedSave(left, error, flights);
    QCOMPARE(restored, flights + QStringLiteral("/1765712400000_NB1_D-EABC.flt"));
    QCOMPARE(testsupport::ReadFile(restored), bytes);
    QVERIFY(!QFileInfo::exists(left));
}

// The search looks at the user's own "*.flt.XXXXXX" files in the temporary and home folders: a
// file larger than any flight, or one that does not begin as a flight, is not read whole.
void TestFlightSaver::largeFilesPassedOver()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QByteArray whole = FlightBytes(1);
    Write(folder + QStringLiteral("100_NB1_D-EABC.flt.Ab12Cd"), whole);
    // A whole flight but for its size: blank lines after it up to beyond what any flight holds.
    {
        QFile large(folder + QStringLiteral("200_NB1_D-EABC.flt.Cd34Ef"));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.write(whole) == whole.size());
        const QByteArray blank(1024 * 1024, '\n');
        while (large.size() <= Flight::MaxFileBytes)
            QVERIFY(large.write(blank) == blank.size());
    }
    // Text that holds a flight's header only far down.
    Write(folder + QStringLiteral("300_NB1_D-EABC.flt.Gh56Ij"), QByteArray(8192, 'x') + "\n" + whole);
    QCOMPARE(Names(FlightSaver::InterruptedSaves(dir.path())), QStringList{"100_NB1_D-EABC.flt.Ab12Cd"});
    Flight flight;
    QString error;
    QVERIFY(!flight.Load(folder + QStringLiteral("200_NB1_D-EABC.flt.Cd34Ef"), &error));
    QVERIFY2(error.contains(QStringLiteral("too large")), qPrintable(error));
}

QTEST_GUILESS_MAIN(TestFlightSaver)
#include "tst_flightsaver.moc"
