/*
 * Builds the lists of simulation variables, units and data types that make up each data
 * definition, and the variable names for fuel tanks and payload stations. Each list is ordered as
 * its bytes arrive, because SimConnectPackedData::Decode walks the fields one after another with
 * no gaps. The variable strings are also the keys the readers look values up by. FuelTanks is the
 * one shared table: FuelFields, FuelWriteFields and the fuel reader all iterate it, so its order
 * fixes both the read and the write layout.
 */
#include "fsinterface/simconnectwrapper_definitions.h"

namespace simconnectdefs {

using simconnect::DataType;

const std::vector<FuelTank>& FuelTanks()
{
    // Built once on first call and returned by reference. The order here, not the ids, decides the
    // field order, and each id is carried into the tank record by the fuel reader.
    static const std::vector<FuelTank> tanks = {
        {"CENTER", 4},     {"CENTER2", 5},   {"CENTER3", 6},   {"LEFT MAIN", 3},  {"LEFT AUX", 2},   {"LEFT TIP", 1},
        {"RIGHT MAIN", 7}, {"RIGHT AUX", 8}, {"RIGHT TIP", 9}, {"EXTERNAL1", 10}, {"EXTERNAL2", 11},
    };
    return tanks;
}

std::string FuelLevelVariable(const FuelTank& tank)
{
    // The same string is used when declaring and when reading, so "CENTER" gives "FUEL TANK CENTER
    // LEVEL" on both sides.
    return std::string("FUEL TANK ") + tank.word + " LEVEL";
}

std::string FuelCapacityVariable(const FuelTank& tank)
{
    return std::string("FUEL TANK ") + tank.word + " CAPACITY";
}

std::string PayloadNameVariable(int station)
{
    // Stations are numbered from 1 after the colon, so station 3 gives "PAYLOAD STATION NAME:3".
    return "PAYLOAD STATION NAME:" + std::to_string(station);
}

std::string PayloadWeightVariable(int station)
{
    return "PAYLOAD STATION WEIGHT:" + std::to_string(station);
}

std::vector<SimConnectField> AircraftFields()
{
    // Readers look values up by these exact strings, including the mixed case of the latitude and
    // longitude names. A variable renamed here but not in its reader then reads as 0.
    std::vector<SimConnectField> fields = {
        {"PLANE ALTITUDE", "feet", DataType::Float64},
        {"Plane Latitude", "degrees", DataType::Float64},
        {"Plane Longitude", "degrees", DataType::Float64},
        {"PLANE ALT ABOVE GROUND", "feet", DataType::Float64},
        {"AIRSPEED TRUE", "knots", DataType::Float64},
        {"GROUND VELOCITY", "knots", DataType::Float64},
        {"VERTICAL SPEED", "Feet per second", DataType::Float64},
        {"AMBIENT WIND DIRECTION", "degrees", DataType::Float64},
        {"AMBIENT WIND VELOCITY", "knots", DataType::Float64},
        {"AMBIENT TEMPERATURE", "Celsius", DataType::Float64},
        {"MAGVAR", "degrees", DataType::Float64},
        {"AMBIENT VISIBILITY", "meters", DataType::Float64},
        // The true heading: every reader of the aircraft record takes the heading as true.
        {"PLANE HEADING DEGREES TRUE", "Radians", DataType::Float64},
        {"SIM ON GROUND", "bool", DataType::Int32},
        {"AMBIENT IN CLOUD", "bool", DataType::Int32},
        {"BRAKE PARKING POSITION", "position", DataType::Float64},
        {"GENERAL ENG COMBUSTION:1", "bool", DataType::Float64},
        {"LIGHT LANDING", "bool", DataType::Float64},
    };
    // Adds "EXIT OPEN:0" through "EXIT OPEN:5" between the landing light and the title, which is
    // where their bytes sit in the block.
    for (int exit = 0; exit < 6; ++exit) {
        fields.push_back({"EXIT OPEN:" + std::to_string(exit), "Percent Over 100", DataType::Float64});
    }
    const std::vector<SimConnectField> rest = {
        {"TITLE", "", DataType::String256},
        {"ATC TYPE", "", DataType::String32},
        {"ATC ID", "", DataType::String32},
        {"ATC MODEL", "", DataType::String32},
        {"ATC AIRLINE", "", DataType::String64},
        {"ATC FLIGHT NUMBER", "", DataType::String32},
        {"ESTIMATED FUEL FLOW", "Pounds per hour", DataType::Int32},
        {"EMPTY WEIGHT", "Pounds", DataType::Float32},
        {"MAX GROSS WEIGHT", "Pounds", DataType::Float32},
        {"TOTAL WEIGHT", "Pounds", DataType::Float32},
        {"ZULU TIME", "Seconds", DataType::Int64},
        {"ZULU DAY OF MONTH", "Number", DataType::Int32},
        {"ZULU MONTH OF YEAR", "Number", DataType::Int32},
        {"ZULU YEAR", "Number", DataType::Int32},
    };
    fields.insert(fields.end(), rest.begin(), rest.end());
    return fields;
}

std::vector<SimConnectField> RadioFields()
{
    std::vector<SimConnectField> fields;
    // Gives COM1 active, COM1 standby, COM2 active and COM2 standby, then the same four for NAV.
    // With the ADF and transponder after them, that makes ten fields.
    for (const char* radio : {"COM", "NAV"}) {
        for (const char* unit : {"1", "2"}) {
            fields.push_back({std::string(radio) + " ACTIVE FREQUENCY:" + unit, "MHz", DataType::Float32});
            fields.push_back({std::string(radio) + " STANDBY FREQUENCY:" + unit, "MHz", DataType::Float32});
        }
    }
    fields.push_back({"ADF ACTIVE FREQUENCY:1", "Hz", DataType::Float32});
    fields.push_back({"TRANSPONDER CODE:1", "BCO16", DataType::Int32});
    return fields;
}

std::vector<SimConnectField> FuelFields()
{
    std::vector<SimConnectField> fields;
    // Each tank adds a level field and then a capacity field, so eleven tanks plus the weight per
    // gallon make 23 fields.
    for (const FuelTank& tank : FuelTanks()) {
        fields.push_back({FuelLevelVariable(tank), "Percent Over 100", DataType::Float64});
        fields.push_back({FuelCapacityVariable(tank), "Gallons", DataType::Float64});
    }
    fields.push_back({"FUEL WEIGHT PER GALLON", "Pounds", DataType::Float64});
    return fields;
}

std::vector<SimConnectField> FuelWriteFields()
{
    std::vector<SimConnectField> fields;
    // Holds levels only, all Float64, so a write block is one double per tank in FuelTanks order,
    // as PackDoubles lays it out.
    for (const FuelTank& tank : FuelTanks()) {
        fields.push_back({FuelLevelVariable(tank), "Percent Over 100", DataType::Float64});
    }
    return fields;
}

std::vector<SimConnectField> PayloadFields()
{
    std::vector<SimConnectField> fields = {{"PAYLOAD STATION COUNT", "Number", DataType::Int32}};
    // The count comes first, then a name and weight pair for every possible station, 1 + 2×50 =
    // 101 fields, whatever count the aircraft reports.
    for (int station = 1; station <= kMaxPayloadStations; ++station) {
        fields.push_back({PayloadNameVariable(station), "", DataType::String256});
        fields.push_back({PayloadWeightVariable(station), "Pounds", DataType::Int32});
    }
    return fields;
}

} // namespace simconnectdefs
