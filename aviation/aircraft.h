#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aviation/position.h"
#include "aviation/wind.h"

namespace aviation::structs {

// State flags of the simulated aircraft (1 = set).
struct AircraftState
{
    std::uint8_t onGround = 0;
    std::uint8_t parkingBrake = 0;
    std::uint8_t engineOff = 0;
    std::uint8_t landingLight = 0;
    std::uint8_t doorOpen = 0;
};

// One row of a climb or descent table.
struct PerformancePoint
{
    std::int32_t height = 0; // ft
    std::int32_t speed = 0;  // kt
    std::int32_t rate = 0;   // ft/min
    float fuelFlow = 0.0f;
};

// Identity and performance of the aircraft; weights in lbs.
struct AircraftDetail
{
    AircraftDetail();
    AircraftDetail(const AircraftDetail& other) = default;
    AircraftDetail(AircraftDetail&& other) noexcept;
    virtual ~AircraftDetail();
    AircraftDetail& operator=(const AircraftDetail& other) = default;
    // Leaves the source's texts and lists empty.
    AircraftDetail& operator=(AircraftDetail&& other) noexcept;

    std::wstring atcType;
    std::wstring atcId;
    std::wstring atcModel;
    std::wstring title;
    std::wstring manufacturer;
    std::vector<std::wstring> texts;
    std::wstring atcAirline;
    std::wstring checklistPath;
    std::int32_t spare = 0;
    float maxTakeOffWeight = 0.0f;
    float maxLandingWeight = 0.0f;
    float maxRampWeight = 0.0f;
    float emptyWeight = 0.0f;
    float maxGrossWeight = 0.0f;
    float fuelFlow = 0.0f; // lbs per hour
    float extraFuel = 0.0f;
    float taxiFuel = 0.0f;
    float holdingFuel = 0.0f;
    std::int32_t cruiseAltitude = 0; // ft
    std::int32_t cruiseSpeed = 0;    // kt
    std::int32_t maxAltitude = 0;    // ft
    std::vector<PerformancePoint> climbTable;
    std::vector<PerformancePoint> descentTable;
    std::uint8_t paxAsWeight = 0;
    std::int32_t paxWeight = 180;
};

// The aircraft's state, identity, position and flight values as the simulator reports them.
struct AircraftData : public AircraftState, public AircraftDetail
{
    AircraftData();
    AircraftData(const AircraftData& other) = default;
    ~AircraftData() override;
    AircraftData& operator=(const AircraftData& other);

    aviation::Position position;
    std::int32_t heightAboveGround = 0; // ft
    std::int32_t altitude = 0;          // ft
    std::int32_t trueAirspeed = 0;      // kt
    std::int32_t groundSpeed = 0;       // kt
    double heading = 0.0;
    double groundTrack = 0.0;
    std::int32_t verticalSpeed = 0;   // ft/min
    std::int32_t landingRate = 0;     // ft/min at the last touchdown
    aviation::weather::Wind wind;     // gust -1 = not given
    float outsideTemperature = 13.0f; // deg C
    float visibility = 99999.0f;      // km
    float magneticVariation = 0.0f;
    float totalWeight = 0.0f;
    std::uint32_t simulatorTime = 0; // seconds since 1970 UTC
};

// A payload station; type indexes typeNames.
struct AircraftPayloadStation
{
    AircraftPayloadStation();
    AircraftPayloadStation(const std::wstring& name, float weight, float maxWeight, unsigned type);
    AircraftPayloadStation(const AircraftPayloadStation& other) = default;
    virtual ~AircraftPayloadStation();
    AircraftPayloadStation& operator=(const AircraftPayloadStation& other);

    std::vector<std::wstring> typeNames;
    std::wstring name;
    float weight = 0.0f;
    // A station with maximum 0 is never written back to the simulator.
    float maxWeight = 0.0f;
    std::uint32_t type = 0;
};

class AircraftPayload
{
public:
    void AddStation(const AircraftPayloadStation& station);
    // Ignored when index is out of range.
    void SetStation(const AircraftPayloadStation& station, int index);
    std::vector<AircraftPayloadStation> GetStations() const { return m_stations; }
    std::int32_t GetStationCount() const { return m_count; }

private:
    std::vector<AircraftPayloadStation> m_stations;
    std::int32_t m_count = 0;
};

struct AircraftFuelTank
{
    AircraftFuelTank() = default;
    AircraftFuelTank(double level, double capacity, unsigned id, std::wstring name);

    std::wstring name;
    std::uint32_t id = 0;  // 1..11
    double level = 0.0;    // percent of capacity
    double capacity = 0.0; // US gallons
};

class AircraftFuel
{
public:
    // Tanks 1..11 get their standard names.
    void AddTank(AircraftFuelTank tank);
    void SetTankLevel(unsigned id, double level);
    std::vector<AircraftFuelTank> GetTanks() const { return m_tanks; }
    void SetWeightPerGallon(double lbs) { m_weightPerGallon = lbs; }
    double GetWeightPerGallon() const { return m_weightPerGallon; }

private:
    std::vector<AircraftFuelTank> m_tanks;
    double m_weightPerGallon = 0.0;
};

// The aircraft with its payload, fuel and profile extras.
struct Aircraft : public AircraftData
{
    Aircraft();
    Aircraft(const Aircraft& other) = default;
    Aircraft& operator=(const Aircraft& other) = default;
    ~Aircraft() override;

    AircraftPayload payload;
    AircraftFuel fuel;
    // Reserved values the rest of the program only initialises and copies.
    std::int32_t reserved32[4] = {0, 0, 0, 0};
    std::int64_t reserved64 = 0;
    std::int32_t reserved32b = 0;
    std::uint8_t reserved8[9] = {0, 0, 0, 0, 0, 0, 0, 0, 10};
    std::wstring reservedText[2];
    std::wstring author;
    std::wstring version;
};

// COM1/COM2/NAV1/NAV2 active and standby (MHz x 100), transponder code, ADF (kHz), and an
// eleventh value that is only copied.
struct RadioFrequencys
{
    std::uint16_t com1Active;
    std::uint16_t com1Standby;
    std::uint16_t com2Active;
    std::uint16_t com2Standby;
    std::uint16_t nav1Active;
    std::uint16_t nav1Standby;
    std::uint16_t nav2Active;
    std::uint16_t nav2Standby;
    std::uint16_t transponder;
    std::uint16_t adf;
    std::uint16_t eleventh;
};

} // namespace aviation::structs
