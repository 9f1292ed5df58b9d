#include "support/flightprofile.h"

#include <algorithm>

namespace testsupport {

using aviation::structs::AircraftData;

namespace {

// The value at fraction f (0..1) of the way from a to b.
double Between(double a, double b, double f)
{
    return a + (b - a) * f;
}

aviation::Position Between(const aviation::Position& a, const aviation::Position& b, double f)
{
    return aviation::Position(Between(a.GetLatitude(), b.GetLatitude(), f),
                              Between(a.GetLongitude(), b.GetLongitude(), f));
}

int Round(double value)
{
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

} // namespace

FlightProfile::FlightProfile() : departure(50.036521, 8.561268), arrival(50.865898, 7.142740)
{
}

std::vector<FlightProfile::Record> FlightProfile::Records() const
{
    return Records(Parked, Stand);
}

std::vector<FlightProfile::Record> FlightProfile::Records(Stage first, Stage last) const
{
    const double course = aviation::Position::Bearing(departure, arrival);
    // The airborne records from the climb to the approach spread over the route.
    const int airborne = seconds[Climb] + seconds[Cruise] + seconds[Descent] + seconds[Approach];
    int airborneIndex = 0;
    const int descentEnd = cruiseAltitude / 3 + 400;
    const int approachStart = cruiseAltitude / 3 - 100;

    std::vector<Record> records;
    std::uint32_t time = startTime;
    for (int stage = Parked; stage < StageCount; ++stage) {
        const int count = seconds[stage];
        for (int i = 0; i < count; ++i, ++time) {
            AircraftData data;
            data.title = title;
            data.atcId = registration;
            data.simulatorTime = time;
            data.heading = course;
            data.groundTrack = course;
            data.onGround = 1;
            data.position = departure;
            data.altitude = departureElevation;
            const double f = count > 1 ? double(i) / (count - 1) : 1.0;
            const double along = double(i + 1) / count;
            switch (stage) {
            case Parked:
                data.parkingBrake = 1;
                data.engineOff = 1;
                break;
            case Taxi:
                data.groundSpeed = 15;
                data.position = aviation::Position(departure.GetLatitude() + 0.0002 * i, departure.GetLongitude());
                break;
            case TakeOff: {
                const int roll = std::max(1, count / 3);
                if (i < roll) {
                    data.groundSpeed = 50 + 20 * i;
                } else {
                    data.onGround = 0;
                    data.groundSpeed = 95;
                    data.heightAboveGround = std::min(95, 20 + 25 * (i - roll));
                    data.altitude = departureElevation + data.heightAboveGround;
                    data.verticalSpeed = 1500;
                }
                break;
            }
            case Climb:
            case Cruise:
            case Descent:
            case Approach: {
                data.onGround = 0;
                data.position = Between(departure, arrival, double(++airborneIndex) / (airborne + 1));
                data.groundSpeed = stage == Approach ? 90 : 120;
                int ground = departureElevation;
                if (stage == Climb) {
                    data.altitude = Round(Between(departureElevation + 400, cruiseAltitude, along));
                    data.verticalSpeed = 1000;
                } else if (stage == Cruise) {
                    data.altitude = cruiseAltitude;
                } else if (stage == Descent) {
                    data.altitude = Round(Between(cruiseAltitude, descentEnd, along));
                    data.verticalSpeed = -800;
                } else {
                    ground = arrivalElevation;
                    data.altitude = Round(Between(approachStart, arrivalElevation + 60, f));
                    data.verticalSpeed = -600;
                }
                data.heightAboveGround = data.altitude - ground;
                break;
            }
            case Touchdown:
                data.position = arrival;
                data.altitude = arrivalElevation;
                data.groundSpeed = 75;
                data.verticalSpeed = landingRate;
                data.landingRate = landingRate;
                break;
            case RollOut:
                data.position = arrival;
                data.altitude = arrivalElevation;
                data.groundSpeed = Round(Between(60, 8, f));
                data.landingRate = landingRate;
                break;
            case Stand:
            default:
                data.position = arrival;
                data.altitude = arrivalElevation;
                data.parkingBrake = 1;
                data.engineOff = 1;
                data.doorOpen = doorOpenAtStand ? 1 : 0;
                data.landingRate = landingRate;
                break;
            }
            data.trueAirspeed = data.groundSpeed;
            if (stage >= first && stage <= last)
                records.push_back(Record{static_cast<Stage>(stage), data});
        }
    }
    return records;
}

std::vector<AircraftData> FlightProfile::Data(const std::vector<Record>& records)
{
    std::vector<AircraftData> data;
    data.reserve(records.size());
    for (const Record& record : records)
        data.push_back(record.data);
    return data;
}

} // namespace testsupport
