#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::fsuipc {

// Result codes of the link; 0 is success.
enum LinkResult : int {
    kOk = 0,
    kAlreadyOpen = 1,
    kNotConnected = 2,
    kWrongVersion = 7,
    kNotOpen = 9,
    kNoRequests = 10,
    kTimedOut = 11,
    kSendFailed = 12,
    kBadData = 13,
    kNoSimulator = 14,
    kQueueFull = 15,
};

// One queued request as the backend sees it; a read gets its bytes filled by the backend.
struct LinkRequest
{
    bool write = false;
    std::uint32_t offset = 0;
    std::vector<std::uint8_t> bytes;
};

// Whatever answers the link: the module inside a running simulator, or a stand-in.
class LinkBackend
{
public:
    virtual ~LinkBackend();
    // kOk with the two version values filled, or the failure code of the open.
    virtual int Connect(std::uint32_t& simulatorVersionCode, std::uint32_t& fsuipcVersion) = 0;
    virtual void Disconnect() = 0;
    // Runs the requests in order in one exchange; kOk or a failure code.
    virtual int Exchange(std::vector<LinkRequest>& requests) = 0;
};

// The process-wide FSUIPC link: open, queue reads and writes, process them in one exchange, close.
// Every call is safe from any thread; callers that need several calls to stay together lock around them.
int Open();
void Close();
bool IsOpen();
// The destination must stay valid until the next Process; it is filled only when that Process succeeds.
int QueueRead(std::uint32_t offset, std::uint32_t size, void* destination);
// The source bytes are copied at once.
int QueueWrite(std::uint32_t offset, std::uint32_t size, const void* source);
// Sends every queued request, fills the read destinations and empties the queue (also on failure).
int Process();
// Valid after a successful Open; 0 otherwise.
std::uint32_t SimulatorVersionCode();
std::uint32_t FsuipcVersion();

// Upper bound of the data bytes one exchange carries.
constexpr std::uint32_t kQueueCapacity = 0x10000;

// Replaces the backend; an open link is closed first. nullptr restores this platform's own backend,
// which finds no simulator running.
void SetBackend(std::shared_ptr<LinkBackend> backend);

} // namespace platform::fsuipc
