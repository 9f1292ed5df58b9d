/*
 * Turns an object-data byte block into named values by walking a field list, and packs doubles for
 * write blocks. Decode reads each field at a running offset and stores it as a number, a 64-bit
 * integer or text, whichever apply. Number, Integer and Text then look the variable name up and
 * give zero or empty for names that were never decoded.
 */
#include "fsinterface/simconnectwrapper_packed.h"

#include <cmath>
#include <cstring>

namespace {

template <typename T> T ReadAt(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    T value;
    // The caller checks the offset against the block first. memcpy makes no assumption about
    // alignment.
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

std::int64_t Truncated(double value)
{
    // Unlike a clamp, this maps non-finite values and values beyond about ±9.2e18 to 0, so a
    // Float64 of 1e19 gives integer 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
        return 0;
    }
    return static_cast<std::int64_t>(value);
}

} // namespace

bool SimConnectPackedData::Decode(const std::vector<SimConnectField>& fields, const std::vector<std::uint8_t>& bytes)
{
    std::map<std::string, Value> values;
    std::size_t offset = 0;
    for (const SimConnectField& field : fields) {
        const std::size_t size = simconnect::DataTypeSize(field.type);
        // A size of 0 refuses a type with no known size. Comparing the size with the length first
        // keeps bytes.size() - size from wrapping. For example, an 8-byte field at offset 20 of a
        // 24-byte block is refused, since 20 > 16.
        if (size == 0 || size > bytes.size() || offset > bytes.size() - size) {
            return false;
        }
        Value value;
        switch (field.type) {
        case simconnect::DataType::Int32:
            value.integer = ReadAt<std::int32_t>(bytes, offset);
            value.number = static_cast<double>(value.integer);
            break;
        case simconnect::DataType::Int64:
            value.integer = ReadAt<std::int64_t>(bytes, offset);
            value.number = static_cast<double>(value.integer);
            break;
        case simconnect::DataType::Float32:
            value.number = ReadAt<float>(bytes, offset);
            value.integer = Truncated(value.number);
            break;
        case simconnect::DataType::Float64:
            value.number = ReadAt<double>(bytes, offset);
            value.integer = Truncated(value.number);
            break;
        case simconnect::DataType::String32:
        case simconnect::DataType::String64:
        case simconnect::DataType::String256: {
            const char* chars = reinterpret_cast<const char*>(bytes.data() + offset);
            // strnlen stops at the end of the field when there is no terminator, so a full 32-byte
            // field gives 32 characters. A text value's number and integer stay 0.
            value.text.assign(chars, strnlen(chars, size));
            break;
        }
        }
        // A variable listed twice keeps its later value, while the offset still advances past
        // both.
        values[field.variable] = value;
        offset += size;
    }
    // Values are built aside and swapped in only on success, so a failed Decode leaves the earlier
    // values readable.
    m_values.swap(values);
    return true;
}

double SimConnectPackedData::Number(const std::string& variable) const
{
    const auto found = m_values.find(variable);
    return found != m_values.end() ? found->second.number : 0.0;
}

std::int64_t SimConnectPackedData::Integer(const std::string& variable) const
{
    const auto found = m_values.find(variable);
    return found != m_values.end() ? found->second.integer : 0;
}

std::string SimConnectPackedData::Text(const std::string& variable) const
{
    const auto found = m_values.find(variable);
    return found != m_values.end() ? found->second.text : std::string();
}

std::vector<std::uint8_t> PackDoubles(const std::vector<double>& values)
{
    // Copies the doubles in native byte order, 8 bytes each with no gaps. An empty input gives an
    // empty block and skips memcpy.
    std::vector<std::uint8_t> bytes(values.size() * sizeof(double));
    if (!values.empty()) {
        std::memcpy(bytes.data(), values.data(), bytes.size());
    }
    return bytes;
}
