// Flights whose save was cut off at the program's end (kill -9 while the file was written): the
// whole flight left in a temporary file is found and made a flight file again; what holds no
// whole flight is left as it is.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "recorder/flight.h"
#include "recorder/flightsaver.h"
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

    QStringList restored;
    for (const QString& path : found) {
        QString error;
        const QString flight = FlightSaver::RestoreInterruptedSave(path, error);
        QVERIFY2(!flight.isEmpty(), qPrintable(error));
        restored << QFileInfo(flight).fileName();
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

QTEST_GUILESS_MAIN(TestFlightSaver)
#include "tst_flightsaver.moc"
