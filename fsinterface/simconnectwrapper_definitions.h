#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsinterface/simconnectwrapper_packed.h"

// The data definitions, request ids and event ids the wrapper declares to the simulator.
namespace simconnectdefs {

enum Definition : std::uint32_t {
    kAircraftDefinition = 0,
    kFuelDefinition = 1,
    kFuelWriteDefinition = 2,
    kPayloadDefinition = 3,
    kPayloadStationDefinition = 5,
    kRadioDefinition = 7,
};

enum Request : std::uint32_t {
    kAircraftRequest = 0,
    kFuelRequest = 1,
    kPayloadRequest = 2,
    kObservationRequest = 5,
    kCloudStateRequest = 6,
    kStationRequest = 7,
    kRadioRequest = 9,
    kSimStateRequest = 10,
};

enum Event : std::uint32_t {
    kSimEvent = 0,
    kSimStopEvent = 1,
    kSimStartEvent = 2,
    kTextEvent = 3,
    kPauseEvent = 5,
};

constexpr int kMaxPayloadStations = 50;

// A fuel tank as the simulator names it, with the program's tank id.
struct FuelTank
{
    const char* word;
    std::uint32_t id;
};

// The eleven tanks in the order of the fuel definitions.
const std::vector<FuelTank>& FuelTanks();
std::string FuelLevelVariable(const FuelTank& tank);
std::string FuelCapacityVariable(const FuelTank& tank);
std::string PayloadNameVariable(int station);
std::string PayloadWeightVariable(int station);

std::vector<SimConnectField> AircraftFields();
std::vector<SimConnectField> RadioFields();
std::vector<SimConnectField> FuelFields();
std::vector<SimConnectField> FuelWriteFields();
std::vector<SimConnectField> PayloadFields();

} // namespace simconnectdefs
