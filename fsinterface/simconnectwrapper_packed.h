#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/simconnect/simconnect.h"

// One simulation variable of a data definition, as the wrapper declares it.
struct SimConnectField
{
    std::string variable;
    std::string unit; // empty: none
    simconnect::DataType type = simconnect::DataType::Int32;
};

// The values of one object-data block, read by walking the definition it was requested with;
// every read is bounds-checked, so a short or foreign block is refused instead of misread.
class SimConnectPackedData
{
public:
    // False (and nothing kept) when the block is shorter than the definition.
    bool Decode(const std::vector<SimConnectField>& fields, const std::vector<std::uint8_t>& bytes);

    // 0 for a variable the definition lacks or that holds text.
    double Number(const std::string& variable) const;
    std::int64_t Integer(const std::string& variable) const;
    // The text up to its terminator or the end of its field.
    std::string Text(const std::string& variable) const;

private:
    struct Value
    {
        double number = 0.0;
        std::int64_t integer = 0;
        std::string text;
    };
    std::map<std::string, Value> m_values;
};

// Packs doubles for writing with a definition of Float64 fields.
std::vector<std::uint8_t> PackDoubles(const std::vector<double>& values);
