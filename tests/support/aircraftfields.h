#pragma once

#include <QString>

namespace aviation::structs {
struct Aircraft;
}

namespace testsupport {

// One field of an aircraft record as text, so tables can name a field and its expected value:
// "title", "titles" (joined by "|"), "type", "code", "manufacturer", "airline", "registration",
// "author", "version", "checklist", "paxAsWeight" (0/1), "paxWeight", "weights" (empty/take-off/
// landing/ramp/gross), "fuel" (flow/extra/taxi/holding), "speeds" (cruise altitude/cruise speed/
// maximum altitude), "climb" and "descent" (height/speed/rate/fuel flow per entry, joined by ";"),
// "payload" (name:weight:max:type per station, joined by ";").
QString AircraftField(const aviation::structs::Aircraft& record, const QString& field);

} // namespace testsupport
