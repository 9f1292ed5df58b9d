#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/position.h"

namespace testsupport {

// A flight from stand to stand as a simulator reports it, one aircraft record per second: parked
// at the departure airport (brake set, engine off), taxi, take-off (ground roll, then airborne
// below 100 ft), climb, cruise, descent, approach, touchdown, roll-out at the arrival airport and
// the stop at the stand. The fields say what the flight is made of; Records() builds it.
class FlightProfile
{
public:
    enum Stage { Parked, Taxi, TakeOff, Climb, Cruise, Descent, Approach, Touchdown, RollOut, Stand, StageCount };

    struct Record
    {
        Stage stage;
        aviation::structs::AircraftData data;
    };

    FlightProfile();

    // Frankfurt to Cologne.
    aviation::Position departure;
    int departureElevation = 364;
    aviation::Position arrival;
    int arrivalElevation = 302;
    int cruiseAltitude = 9000;
    // ft/min, reported from the touchdown on.
    int landingRate = -180;
    // Simulator time of the first record (seconds since 1970 UTC); one second per record.
    std::uint32_t startTime = 1765712400;
    std::wstring title = L"Cessna 172 Skyhawk";
    std::wstring registration = L"D-EABC";
    bool doorOpenAtStand = false;
    // Records per stage (at least 2 for the take-off: its first third rolls on the ground).
    std::array<int, StageCount> seconds{{3, 6, 6, 12, 5, 8, 8, 1, 8, 3}};

    std::vector<Record> Records() const;
    // The records of the stages first to last.
    std::vector<Record> Records(Stage first, Stage last) const;
    // The aircraft records alone.
    static std::vector<aviation::structs::AircraftData> Data(const std::vector<Record>& records);
};

} // namespace testsupport
