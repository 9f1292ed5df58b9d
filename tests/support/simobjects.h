#pragma once

#include <QString>

namespace testsupport {

// A simulator's aircraft folder below root: SimObjects/Airplanes with "Beech Baron 58/Aircraft.cfg"
// (titles "Beech Baron 58" and "Beech Baron 58 Paint2"), "Cessna 172/aircraft.cfg" (title
// "Cessna 172SP", code C172, 1680 lbs empty, 2550 lbs gross, 124 kt, one station "Pilot" of
// 170 lbs), "Deep/model/aircraft.cfg" (one level too deep), readme.txt, and an aircraft.cfg
// (title "Loose Glider") in Airplanes itself. Returns the Airplanes folder without a trailing
// slash; fails the running test when a file cannot be written.
QString MakeSimObjects(const QString& root);

} // namespace testsupport
