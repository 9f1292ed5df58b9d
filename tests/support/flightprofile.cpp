/*
 * Synthesises simulator records for a whole flight, one per second from startTime, stage by stage
 * from parked to the stand. The seconds array gives each stage's record count. Heights, speeds and
 * positions are interpolated within a stage, and the airborne stages share one spread of positions
 * along the route. AtPilotsPace derives the counts from the climb and descent rates. Records can
 * be cut to a stage range, and Joined renumbers pieces into one continuous timeline.
 */
#include "support/flightprofile.h"

#include <algorithm>
#include <cmath>

namespace testsupport {

using aviation::structs::AircraftData;

namespace {

// The value at fraction f (0..1) of the way from a to b.
double Between(double a, double b, double f)
{
    // f of 0 gives a and 1 gives b; f outside 0..1 extrapolates.
    return a + (b - a) * f;
}

aviation::Position Between(const aviation::Position& a, const aviation::Position& b, double f)
{
    return aviation::Position(Between(a.GetLatitude(), b.GetLatitude(), f),
                              Between(a.GetLongitude(), b.GetLongitude(), f));
}

int Round(double value)
{
    // Rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

// Seconds to change height by that many feet at that rate, at least ten.
int SecondsFor(int feet, int feetPerMinute)
{
    // 3000 ft at 1500 fpm gives 120 s; 100 ft gives 4, raised to 10, as is any zero or negative
    // height.
    return std::max(10, static_cast<int>(std::ceil(feet * 60.0 / feetPerMinute)));
}

// Heights above ground: the last airborne take-off record, the first climb record and the last
// approach record.
constexpr int kTakeOffTop = 95;
// Heights in feet above the field.
constexpr int kClimbStart = 100;
constexpr int kThreshold = 60;

} // namespace

// Default route endpoints in degrees.
FlightProfile::FlightProfile() : departure(50.036521, 8.561268), arrival(50.865898, 7.142740)
{
}

FlightProfile FlightProfile::AtPilotsPace(int fieldElevation, int cruiseAltitude)
{
    FlightProfile profile;
    profile.departureElevation = fieldElevation;
    profile.arrivalElevation = fieldElevation;
    profile.cruiseAltitude = cruiseAltitude;
    const int height = std::max(0, cruiseAltitude - fieldElevation);
    profile.approachHeight = std::min(1500, height / 2);
    // Field 500 and cruise 5500 give a height of 5000 and an approach height of 1500, so climb
    // 196, descent 117 and approach 124 records.
    profile.seconds = {{10, 60, 20, SecondsFor(height - kClimbStart, 1500), 120,
                        SecondsFor(height - profile.approachHeight, 1800),
                        SecondsFor(profile.approachHeight - kThreshold, 700), 1, 20, 40, 10}};
    return profile;
}

int FlightProfile::DescentEnd() const
{
    // With a set approach height, the descent ends exactly where the approach starts.
    if (approachHeight >= 0)
        return arrivalElevation + approachHeight;
    // Without one, the descent stops a third of the way up plus 400 and the approach starts 500 ft
    // lower: arrival 0 and cruise 3000 give 1400 and 900.
    return arrivalElevation + (cruiseAltitude - arrivalElevation) / 3 + 400;
}

int FlightProfile::ApproachStart() const
{
    if (approachHeight >= 0)
        return arrivalElevation + approachHeight;
    return arrivalElevation + (cruiseAltitude - arrivalElevation) / 3 - 100;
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
    const int descentEnd = DescentEnd();
    const int approachStart = ApproachStart();

    std::vector<Record> records;
    std::uint32_t time = startTime;
    // Every stage runs even outside first..last, so time and airborneIndex advance as in the full
    // flight and a cut keeps its times.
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
            // Runs from 0 at the first record to 1 at the last; a single record gets 1.
            const double f = count > 1 ? double(i) / (count - 1) : 1.0;
            // Reached at the end of the record: the last one of a stage is at the stage's target.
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
                // The first third (at least one) rolls on the ground. With 20 records, 6 roll and
                // 14 lift off from 20 to 95 ft.
                const int roll = std::max(1, count / 3);
                if (i < roll) {
                    // i / roll stays below 1, so roll speeds reach under 90 before lift-off at 95.
                    data.groundSpeed = Round(Between(50, 90, double(i) / roll));
                } else {
                    const int lifted = count - roll;
                    data.onGround = 0;
                    data.groundSpeed = 95;
                    data.heightAboveGround =
                        lifted > 1 ? Round(Between(20, kTakeOffTop, double(i - roll) / (lifted - 1))) : kTakeOffTop;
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
                // Dividing by airborne + 1 keeps every airborne position strictly between the
                // endpoints.
                data.position = Between(departure, arrival, double(++airborneIndex) / (airborne + 1));
                data.groundSpeed = stage == Approach ? 90 : 120;
                int ground = arrivalElevation;
                if (stage == Climb) {
                    ground = departureElevation;
                    data.altitude = Round(Between(departureElevation + kClimbStart, cruiseAltitude, along));
                    data.verticalSpeed = 1500;
                } else if (stage == Cruise) {
                    // The ground under the cruise slopes from the departure to the arrival
                    // elevation.
                    ground = Round(Between(departureElevation, arrivalElevation, along));
                    data.altitude = cruiseAltitude;
                } else if (stage == Descent) {
                    data.altitude = Round(Between(cruiseAltitude, descentEnd, along));
                    data.verticalSpeed = -1800;
                    // The ridge counts as the ground only while the descent is at least
                    // ridgeClearance above it.
                    if (ridgeElevation > 0 && data.altitude >= ridgeElevation + ridgeClearance)
                        ground = ridgeElevation;
                } else {
                    // Uses f, so the first approach record is at approachStart and the last 60 ft
                    // above the arrival field.
                    data.altitude = Round(Between(approachStart, arrivalElevation + kThreshold, f));
                    data.verticalSpeed = -700;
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
                data.groundSpeed = Round(Between(60, 15, f));
                data.landingRate = landingRate;
                break;
            case TaxiIn:
                data.position = aviation::Position(arrival.GetLatitude() - 0.0002 * i, arrival.GetLongitude());
                data.altitude = arrivalElevation;
                data.groundSpeed = 12;
                data.landingRate = landingRate;
                break;
            case Stand:
            default:
                // One taxi step past the last taxi-in record, which is at count - 1 steps.
                data.position = aviation::Position(arrival.GetLatitude() - 0.0002 * seconds[TaxiIn],
                                                   arrival.GetLongitude());
                data.altitude = arrivalElevation;
                data.parkingBrake = 1;
                data.engineOff = 1;
                data.doorOpen = doorOpenAtStand ? 1 : 0;
                data.landingRate = landingRate;
                break;
            }
            // No wind, so airspeed equals ground speed.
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

std::vector<FlightProfile::Record> FlightProfile::Joined(const std::vector<std::vector<Record>>& pieces)
{
    std::vector<Record> joined;
    for (const std::vector<Record>& piece : pieces)
        joined.insert(joined.end(), piece.begin(), piece.end());
    // Without this check an empty input would read front() of an empty vector.
    if (joined.empty())
        return joined;
    // Keeps the first record's time and numbers the rest consecutively, closing any gaps or
    // overlaps between pieces.
    std::uint32_t time = joined.front().data.simulatorTime;
    for (Record& record : joined)
        record.data.simulatorTime = time++;
    return joined;
}

const char* FlightProfile::StageName(Stage stage)
{
    switch (stage) {
    case Parked:
        return "Parked";
    case Taxi:
        return "Taxi";
    case TakeOff:
        return "Take-off";
    case Climb:
        return "Climb";
    case Cruise:
        return "Cruise";
    case Descent:
        return "Descent";
    case Approach:
        return "Approach";
    case Touchdown:
        return "Touchdown";
    case RollOut:
        return "Roll-out";
    case TaxiIn:
        return "Taxi to the stand";
    case Stand:
        return "At the stand";
    default:
        // Values outside the stages give an empty name.
        return "";
    }
}

} // namespace testsupport
