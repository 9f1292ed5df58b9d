/*
 * Plays a simulator behind the FSUIPC link for tests. Connect and Disconnect toggle a connected
 * flag. While connected, Exchange checks any injected failure and every request's bounds, then
 * applies the requests in order to a zero-filled offset memory. Writes are logged, and a write at
 * the weather offset goes to the record or command lists instead of memory. A read that covers the
 * status word may bump it to acknowledge a record. All state sits behind one mutex, which
 * AcknowledgeLocked expects the caller to hold.
 */
#include "platform/fsuipc/sim/simulatedfsuipc.h"

#include <algorithm>

namespace platform::fsuipc {

namespace {

bool Inside(std::uint32_t offset, std::size_t size, std::uint32_t memorySize)
{
    // Compares size with the room left instead of adding offset and size, so a large offset cannot
    // wrap around: offset 0xFFFE passes with size 2 and fails with size 3.
    return offset <= memorySize && size <= memorySize - offset;
}

} // namespace

SimulatedFsuipc::SimulatedFsuipc() : m_memory(kMemorySize, 0)
{
}

int SimulatedFsuipc::Connect(std::uint32_t& simulatorVersionCode, std::uint32_t& fsuipcVersion)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openResult != kOk) {
        return m_openResult;
    }
    m_connected = true;
    simulatorVersionCode = m_simulatorVersionCode;
    fsuipcVersion = m_fsuipcVersion;
    return kOk;
}

void SimulatedFsuipc::Disconnect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
}

int SimulatedFsuipc::Exchange(std::vector<LinkRequest>& requests)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected) {
        return kNotConnected;
    }
    if (m_failCode != kOk) {
        // A failure armed with N successes lets N more exchanges through, counting them down, then
        // fails every exchange until code 0 clears it.
        if (m_successesBeforeFailure <= 0) {
            return m_failCode;
        }
        --m_successesBeforeFailure;
    }
    // Every request is bounds-checked before any is applied, so a refused exchange leaves memory,
    // the write log and the count untouched.
    for (const LinkRequest& request : requests) {
        if (!Inside(request.offset, request.bytes.size(), kMemorySize)) {
            return kBadData;
        }
    }
    ++m_exchangeCount;
    for (LinkRequest& request : requests) {
        const std::size_t size = request.bytes.size();
        if (request.write) {
            m_writes.push_back(Write{request.offset, request.bytes});
            // A full record at the weather offset is kept aside and never reaches memory, and the
            // poll countdown restarts for it.
            if (request.offset == kWeatherOffset && size == kWeatherRecordSize) {
                m_weatherRecords.push_back(request.bytes);
                m_acknowledgePending = true;
                m_pollsSinceRecord = 0;
                if (m_acknowledgeAfterPolls == 0) {
                    AcknowledgeLocked();
                }
            } else if (request.offset == kWeatherOffset && size == 2) {
                // Assembled little-endian: bytes 0x01, 0x02 give command 0x0201.
                m_weatherCommands.push_back(std::uint16_t(request.bytes[0] | (request.bytes[1] << 8)));
            } else {
                std::copy(request.bytes.begin(), request.bytes.end(), m_memory.begin() + request.offset);
            }
            continue;
        }
        // True only when the read covers all four status bytes: offset 0xC800 with 40 bytes ends
        // at 0xC828 and qualifies.
        const bool readsStatus =
            request.offset <= kWeatherStatusOffset && request.offset + size >= kWeatherStatusOffset + 4;
        // Acknowledging before the copy lets the read that reaches the n-th poll already see the
        // new status. A negative setting never acknowledges.
        if (readsStatus && m_acknowledgePending && m_acknowledgeAfterPolls > 0 &&
            ++m_pollsSinceRecord >= m_acknowledgeAfterPolls) {
            AcknowledgeLocked();
        }
        std::copy_n(m_memory.begin() + request.offset, size, request.bytes.begin());
    }
    return kOk;
}

void SimulatedFsuipc::AcknowledgeLocked()
{
    // Adds one to the little-endian status word, wrapping at 2^32.
    std::uint32_t status = 0;
    std::memcpy(&status, m_memory.data() + kWeatherStatusOffset, sizeof(status));
    ++status;
    std::memcpy(m_memory.data() + kWeatherStatusOffset, &status, sizeof(status));
    m_acknowledgePending = false;
}

void SimulatedFsuipc::SetBytes(std::uint32_t offset, const std::vector<std::uint8_t>& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Data out of range is dropped whole, not clipped.
    if (Inside(offset, bytes.size(), kMemorySize)) {
        std::copy(bytes.begin(), bytes.end(), m_memory.begin() + offset);
    }
}

void SimulatedFsuipc::SetText(std::uint32_t offset, const std::string& text, std::uint32_t fieldSize)
{
    // Longer text is cut: "ABCDE" in a 4-byte field leaves ABCD with no terminator.
    std::vector<std::uint8_t> bytes(fieldSize, 0);
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), fieldSize), bytes.begin());
    SetBytes(offset, bytes);
}

std::vector<std::uint8_t> SimulatedFsuipc::GetBytes(std::uint32_t offset, std::uint32_t size) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // An out-of-range read returns zeros of the requested size.
    std::vector<std::uint8_t> bytes(size, 0);
    if (Inside(offset, size, kMemorySize)) {
        std::copy_n(m_memory.begin() + offset, size, bytes.begin());
    }
    return bytes;
}

std::vector<SimulatedFsuipc::Write> SimulatedFsuipc::Writes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_writes;
}

void SimulatedFsuipc::ClearWrites()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writes.clear();
}

int SimulatedFsuipc::ExchangeCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exchangeCount;
}

bool SimulatedFsuipc::IsConnected() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connected;
}

void SimulatedFsuipc::SetOpenResult(int code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openResult = code;
}

void SimulatedFsuipc::SetVersions(std::uint32_t simulatorVersionCode, std::uint32_t fsuipcVersion)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_simulatorVersionCode = simulatorVersionCode;
    m_fsuipcVersion = fsuipcVersion;
}

void SimulatedFsuipc::FailExchanges(int code, int afterSuccessfulExchanges)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failCode = code;
    m_successesBeforeFailure = afterSuccessfulExchanges;
}

std::vector<std::vector<std::uint8_t>> SimulatedFsuipc::WeatherRecords() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_weatherRecords;
}

std::vector<std::uint16_t> SimulatedFsuipc::WeatherCommands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_weatherCommands;
}

void SimulatedFsuipc::AcknowledgeAfterPolls(int polls)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_acknowledgeAfterPolls = polls;
}

} // namespace platform::fsuipc
