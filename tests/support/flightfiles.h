#pragma once

#include <QString>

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

} // namespace testsupport
