#pragma once

#include <QString>
#include <QStringList>

#include "recorder/flight.h"

namespace testsupport {

// Flight number n: aircraft "Aircraft n", dep "D" and dest "A" followed by n in two digits,
// take-off on 1 Dec 2026 at 10:00:30 plus n hours, landing 50 minutes later, landing rate
// -(100 + n), and a track of three samples from (50, 8) eastwards by n tenths of a degree.
Flight NumberedFlight(int n);

// The file name the recorder would give it: the recording time first, so names sort as flights.
QString NumberedFlightName(int n);

// Writes flights 0 to count - 1 into the folder (created when missing) with the Flight class;
// false when one cannot be written.
bool WriteNumberedFlights(const QString& folder, int count);

// The flights of the folder whose file names match the pattern, in name order, each as
// "departure>destination landing-rate take-off" (the take-off as "dd.MM.yyyy hh:mm:ss"), with " +"
// after it when the file tells a later start where the flight stood; "unreadable <name>" for a file
// that does not load.
QStringList FlightsIn(const QString& folder, const QString& pattern = QStringLiteral("*.flt"));

// Puts a file where the flights folder stands: no flight file can be written there. A recorder may
// be writing the flight so far in the background meanwhile, which makes the folder again, so this is
// tried until the file stands; false when it still does not after 20 s.
bool BlockFlightsFolder(const QString& folder);

} // namespace testsupport
