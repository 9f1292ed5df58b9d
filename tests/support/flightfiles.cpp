/*
 * Creates numbered, deterministic flights and writes them with the Flight class. It lists a
 * folder's flights as one summary line each and can block the flights folder by putting a file in
 * its place. The file names come from the take-off time, so name order is flight order.
 */
#include "support/flightfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace testsupport {

Flight NumberedFlight(int n)
{
    Flight flight;
    // At least two digits, zero-padded: 3 gives "03", 123 stays "123".
    const QString number = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    flight.aircraftName = QStringLiteral("Aircraft %1").arg(n);
    flight.aircraftReg = QStringLiteral("D-E%1").arg(number);
    flight.dep = QStringLiteral("D") + number;
    flight.dest = QStringLiteral("A") + number;
    // Flight 2 takes off on 1 Dec 2026 at 12:00:30.
    flight.takeOffTime = QDateTime(QDate(2026, 12, 1), QTime(10, 0, 30)).addSecs(3600 * n);
    flight.landingTime = flight.takeOffTime.addSecs(50 * 60);
    flight.landingRate = -(100 + n);
    for (int sample = 0; sample < 3; ++sample) {
        FlightPosition position;
        position.lat = 50.0;
        // Samples step by (n + 1) tenths: flight 0 lies at 8.0, 8.1 and 8.2, flight 1 at 8.0, 8.2
        // and 8.4.
        position.lon = 8.0 + sample * 0.1 * (n + 1);
        position.height = sample * 1000;
        position.time = QTime(0, 0).addSecs(sample * 600);
        position.state = 6;
        flight.positions.append(position);
    }
    return flight;
}

QString NumberedFlightName(int n)
{
    // Flight 0 gives "20261201_100030.flt", and flight 14 rolls into the next day as
    // "20261202_000030.flt".
    return NumberedFlight(n).takeOffTime.toString(QStringLiteral("yyyyMMdd_hhmmss")) + QStringLiteral(".flt");
}

bool WriteNumberedFlights(const QString& folder, int count)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        return false;
    }
    for (int n = 0; n < count; ++n) {
        // Stops at the first failure; files written before it stay.
        if (!NumberedFlight(n).Save(QDir(folder).filePath(NumberedFlightName(n)))) {
            return false;
        }
    }
    return true;
}

QStringList FlightsIn(const QString& folder, const QString& pattern)
{
    QStringList flights;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({pattern}, QDir::Files, QDir::Name)) {
        Flight flight;
        if (!flight.Load(dir.filePath(name))) {
            flights << QStringLiteral("unreadable ") + name;
            continue;
        }
        // Flight 0 reads "D00>A00 -100 01.12.2026 10:00:30".
        flights << QStringLiteral("%1>%2 %3 %4%5")
                       .arg(flight.dep, flight.dest)
                       .arg(flight.landingRate)
                       .arg(flight.takeOffTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                            flight.resume ? QStringLiteral(" +") : QString());
    }
    return flights;
}

bool BlockFlightsFolder(const QString& flightsFolder)
{
    // The folder's own name, without a closing separator.
    const QString folder = QDir(flightsFolder).absolutePath();
    // qWaitFor keeps processing events and retries the check until it holds or 20000 ms pass.
    return QTest::qWaitFor(
        [&folder] {
            if (!QFileInfo(folder).isFile()) {
                // Whatever stands there as a folder, contents included, is removed before the file
                // is written.
                QDir(folder).removeRecursively();
                QFile file(folder);
                if (file.open(QIODevice::WriteOnly))
                    file.write("not a folder");
            }
            return QFileInfo(folder).isFile();
        },
        20000);
}

} // namespace testsupport
