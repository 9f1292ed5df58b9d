/*
 * Gives the aircraft structures their starting values and implements their copying and moving, the
 * payload's station list and the fuel's tank list. AircraftData's copy is written out by hand,
 * field by field, after copying both bases. AddTank names tanks 1 to 11 from a fixed table.
 * SetStation replaces only a station that already exists.
 */
#include "aviation/aircraft.h"

#include <utility>

namespace aviation::structs {

namespace {

const wchar_t* const kTankNames[] = {L"Left Tip",   L"Left Aux",  L"Left Main", L"Center",    L"Center2",  L"Center3",
                                     L"Right Main", L"Right Aux", L"Right Tip", L"External1", L"External2"};

std::vector<std::wstring> PayloadTypeNames()
{
    // "Buisness" is the name users see and profiles store.
    return {L"Unknown", L"Pilot", L"Passenger", L"Economy Class", L"Buisness Class", L"Cargo", L"Baggage"};
}

} // namespace

AircraftDetail::AircraftDetail()
    : atcType(L"unknown"), atcId(L"unknown"), atcModel(L"unknown"), title(L"unknown"), atcAirline(L"unknown")
{
}

// Delegating to the default constructor first means every member is already set up before the move
// assignment overwrites it.
AircraftDetail::AircraftDetail(AircraftDetail&& other) noexcept : AircraftDetail()
{
    *this = std::move(other);
}

AircraftDetail::~AircraftDetail() = default;

// The copy assignment moves the values over, and the source's strings and vectors are then
// emptied. Its numbers keep their values.
AircraftDetail& AircraftDetail::operator=(AircraftDetail&& other) noexcept
{
    // Self-move must return early, or the clearing below would wipe the object's own texts and
    // tables.
    if (this == &other) {
        return *this;
    }
    *this = static_cast<const AircraftDetail&>(other);
    for (std::wstring* text : {&other.atcType, &other.atcId, &other.atcModel, &other.title, &other.manufacturer,
                               &other.atcAirline, &other.checklistPath}) {
        text->clear();
    }
    other.texts.clear();
    other.climbTable.clear();
    other.descentTable.clear();
    return *this;
}

// Direction and speed start at 0, and the gust of -1 marks it as not given.
AircraftData::AircraftData() : wind(0.0, 0.0, -1.0, 0.0)
{
}

AircraftData::~AircraftData() = default;

// Every AircraftData field is copied by hand here, so a field added to the struct is lost in
// assignment unless it is also added below.
AircraftData& AircraftData::operator=(const AircraftData& other)
{
    AircraftState::operator=(other);
    AircraftDetail::operator=(other);
    position = other.position;
    heightAboveGround = other.heightAboveGround;
    altitude = other.altitude;
    trueAirspeed = other.trueAirspeed;
    groundSpeed = other.groundSpeed;
    heading = other.heading;
    groundTrack = other.groundTrack;
    verticalSpeed = other.verticalSpeed;
    landingRate = other.landingRate;
    wind = other.wind;
    outsideTemperature = other.outsideTemperature;
    visibility = other.visibility;
    magneticVariation = other.magneticVariation;
    totalWeight = other.totalWeight;
    simulatorTime = other.simulatorTime;
    return *this;
}

AircraftPayloadStation::AircraftPayloadStation() : typeNames(PayloadTypeNames()), name(L"unknow")
{
}

AircraftPayloadStation::AircraftPayloadStation(const std::wstring& stationName, float stationWeight,
                                               float stationMaxWeight, unsigned stationType)
    : typeNames(PayloadTypeNames()), name(stationName), weight(stationWeight), maxWeight(stationMaxWeight),
      type(stationType)
{
}

AircraftPayloadStation::~AircraftPayloadStation() = default;

AircraftPayloadStation& AircraftPayloadStation::operator=(const AircraftPayloadStation& other)
{
    typeNames = other.typeNames;
    name = other.name;
    weight = other.weight;
    maxWeight = other.maxWeight;
    type = other.type;
    return *this;
}

void AircraftPayload::AddStation(const AircraftPayloadStation& station)
{
    m_stations.push_back(station);
    // The count is kept equal to the vector's size, so that SetStation's bounds check against
    // m_count matches the real list.
    m_count = static_cast<std::int32_t>(m_stations.size());
}

void AircraftPayload::SetStation(const AircraftPayloadStation& station, int index)
{
    // Indexes are checked against both the count and the vector. A negative or too-large index
    // leaves the payload unchanged, and no station is appended.
    if (index >= 0 && index < m_count && static_cast<std::size_t>(index) < m_stations.size()) {
        m_stations[static_cast<std::size_t>(index)] = station;
    }
}

AircraftFuelTank::AircraftFuelTank(double tankLevel, double tankCapacity, unsigned tankId, std::wstring tankName)
    : name(std::move(tankName)), id(tankId), level(tankLevel), capacity(tankCapacity)
{
}

void AircraftFuel::AddTank(AircraftFuelTank tank)
{
    // A known id replaces any name the caller gave: id 4 gives kTankNames[3], "Center". Any other
    // id, including 0, keeps the caller's name.
    if (tank.id >= 1 && tank.id <= 11) {
        tank.name = kTankNames[tank.id - 1];
    }
    m_tanks.push_back(std::move(tank));
}

void AircraftFuel::SetTankLevel(unsigned id, double level)
{
    // Every tank with this id is updated, so duplicates stay in step. An id with no tank changes
    // nothing.
    for (AircraftFuelTank& tank : m_tanks) {
        if (tank.id == id) {
            tank.level = level;
        }
    }
}

Aircraft::Aircraft() = default;

Aircraft::~Aircraft() = default;

} // namespace aviation::structs
