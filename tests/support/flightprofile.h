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
// below 100 ft), climb, cruise, descent, approach, touchdown, roll-out, taxi to the stand at the
// arrival airport and the stop there. The ground under the aircraft is the departure field during
// the climb, rises or falls to the arrival field during the cruise and is the arrival field from
// the descent on; the height above ground follows it. The fields say what the flight is made of;
// Records() builds it. Also the scripted flight of the stand-alone bridge peer.
class FlightProfile
{
public:
    enum Stage {
        Parked,
        Taxi,
        TakeOff,
        Climb,
        Cruise,
        Descent,
        Approach,
        Touchdown,
        RollOut,
        TaxiIn,
        Stand,
        StageCount
    };

    struct Record
    {
        Stage stage;
        aviation::structs::AircraftData data;
    };

    FlightProfile();

    // Frankfurt to Cologne, one second per stage record, short enough for a test.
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
    std::array<int, StageCount> seconds{{3, 6, 6, 12, 5, 8, 8, 1, 8, 3, 3}};
    // Height above the arrival field where the descent stage ends and the approach stage begins;
    // -1: the descent ends 400 ft above a third of the top's height above the field and the
    // approach begins 100 ft below it, so that each stage is the recorder's phase of that name.
    int approachHeight = -1;
    // High ground under the first part of the descent (ft; 0: none): the ground below is this
    // ridge while the aircraft is at least ridgeClearance above it, the arrival field after.
    int ridgeElevation = 0;
    int ridgeClearance = 1000;

    // A flight at the pace a pilot flies it, from and to a field at that elevation: a minute of
    // taxi, a climb at 1,500 ft/min, two minutes of cruise, a descent at 1,800 ft/min and an
    // approach at 700 ft/min from at most 1,500 ft above the field (the recorder's approach may
    // begin higher).
    static FlightProfile AtPilotsPace(int fieldElevation, int cruiseAltitude);

    // Altitudes of the descent stage's last record and the approach stage's first.
    int DescentEnd() const;
    int ApproachStart() const;

    std::vector<Record> Records() const;
    // The records of the stages first to last.
    std::vector<Record> Records(Stage first, Stage last) const;
    // The aircraft records alone.
    static std::vector<aviation::structs::AircraftData> Data(const std::vector<Record>& records);
    // Pieces of flights one after the other, one second apart from the first piece's first time on.
    static std::vector<Record> Joined(const std::vector<std::vector<Record>>& pieces);
    // The stage's name as a pilot says it ("Take-off", "Climb", ...).
    static const char* StageName(Stage stage);
};

} // namespace testsupport
