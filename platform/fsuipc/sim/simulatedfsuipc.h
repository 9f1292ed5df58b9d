#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fsuipc/fsuipclink.h"

namespace platform::fsuipc {

// A simulator inside the process: a 64 KiB offset memory behind the FSUIPC link, with a log of
// writes, failure injection and the new-weather area, so tests can drive every road of the link.
// Install it with SetBackend(std::make_shared<SimulatedFsuipc>()); all members are thread-safe.
class SimulatedFsuipc : public LinkBackend
{
public:
    static constexpr std::uint32_t kMemorySize = 0x10000;
    static constexpr std::uint32_t kWeatherOffset = 0xC800;
    static constexpr std::uint32_t kWeatherStatusOffset = 0xC824;
    static constexpr std::uint32_t kWeatherRecordSize = 1024;

    struct Write
    {
        std::uint32_t offset;
        std::vector<std::uint8_t> bytes;
    };

    SimulatedFsuipc();

    int Connect(std::uint32_t& simulatorVersionCode, std::uint32_t& fsuipcVersion) override;
    void Disconnect() override;
    int Exchange(std::vector<LinkRequest>& requests) override;

    // Typed access to the offset memory (little-endian, as the simulator holds it).
    void SetU8(std::uint32_t offset, std::uint8_t value) { SetValue(offset, value); }
    void SetU16(std::uint32_t offset, std::uint16_t value) { SetValue(offset, value); }
    void SetI16(std::uint32_t offset, std::int16_t value) { SetValue(offset, value); }
    void SetU32(std::uint32_t offset, std::uint32_t value) { SetValue(offset, value); }
    void SetI32(std::uint32_t offset, std::int32_t value) { SetValue(offset, value); }
    void SetI64(std::uint32_t offset, std::int64_t value) { SetValue(offset, value); }
    void SetDouble(std::uint32_t offset, double value) { SetValue(offset, value); }
    void SetBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes);
    // Writes the text and zero-fills the rest of a field of the given size (no terminator when it is full).
    void SetText(std::uint32_t offset, const std::string& text, std::uint32_t fieldSize);
    std::vector<std::uint8_t> GetBytes(std::uint32_t offset, std::uint32_t size) const;
    std::uint16_t GetU16(std::uint32_t offset) const { return GetValue<std::uint16_t>(offset); }
    std::int32_t GetI32(std::uint32_t offset) const { return GetValue<std::int32_t>(offset); }
    double GetDouble(std::uint32_t offset) const { return GetValue<double>(offset); }

    // Every write request of every successful exchange, in order.
    std::vector<Write> Writes() const;
    void ClearWrites();
    int ExchangeCount() const;
    bool IsConnected() const;

    // The next opens answer this code (0 opens).
    void SetOpenResult(int code);
    void SetVersions(std::uint32_t simulatorVersionCode, std::uint32_t fsuipcVersion);
    // After the given number of further successful exchanges, every exchange fails with code
    // (0 clears the failure).
    void FailExchanges(int code, int afterSuccessfulExchanges = 0);

    // New-weather area: a record written at the weather offset is kept here instead of in memory,
    // and a 2-byte write there is a weather command.
    std::vector<std::vector<std::uint8_t>> WeatherRecords() const;
    std::vector<std::uint16_t> WeatherCommands() const;
    std::uint32_t WeatherStatus() const { return GetValue<std::uint32_t>(kWeatherStatusOffset); }
    void SetWeatherStatus(std::uint32_t status) { SetU32(kWeatherStatusOffset, status); }
    // The status word changes on the n-th read of it after a record arrives (0: at once;
    // negative: never).
    void AcknowledgeAfterPolls(int polls);

private:
    template <typename T> void SetValue(std::uint32_t offset, T value)
    {
        std::vector<std::uint8_t> bytes(sizeof(T));
        std::memcpy(bytes.data(), &value, sizeof(T));
        SetBytes(offset, bytes);
    }
    template <typename T> T GetValue(std::uint32_t offset) const
    {
        T value{};
        const std::vector<std::uint8_t> bytes = GetBytes(offset, sizeof(T));
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
    }
    void AcknowledgeLocked();

    mutable std::mutex m_mutex;
    std::vector<std::uint8_t> m_memory;
    std::vector<Write> m_writes;
    std::vector<std::vector<std::uint8_t>> m_weatherRecords;
    std::vector<std::uint16_t> m_weatherCommands;
    int m_openResult = kOk;
    std::uint32_t m_simulatorVersionCode = 8;
    std::uint32_t m_fsuipcVersion = 0x49990000;
    int m_failCode = kOk;
    int m_successesBeforeFailure = 0;
    int m_exchangeCount = 0;
    bool m_connected = false;
    int m_acknowledgeAfterPolls = 1;
    bool m_acknowledgePending = false;
    int m_pollsSinceRecord = 0;
};

} // namespace platform::fsuipc
