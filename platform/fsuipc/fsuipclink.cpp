/*
 * Keeps one process-wide link to a simulator through a replaceable backend, which by default never
 * connects. Callers open the link, queue reads and writes into a batch limited in bytes, and
 * Process sends the batch in one exchange and copies the read results into the callers' buffers.
 * All of the link's state sits in one Link behind one mutex. Closing, any exchange and replacing
 * the backend all empty the queue.
 */
#include "platform/fsuipc/fsuipclink.h"

#include <cstring>
#include <mutex>

namespace platform::fsuipc {

LinkBackend::~LinkBackend() = default;

namespace {

// On this platform no simulator can run, so nothing ever answers the link.
class NoSimulatorBackend : public LinkBackend
{
public:
    int Connect(std::uint32_t&, std::uint32_t&) override { return kNotConnected; }
    void Disconnect() override {}
    int Exchange(std::vector<LinkRequest>&) override { return kNotConnected; }
};

struct Link
{
    std::mutex mutex;
    std::shared_ptr<LinkBackend> backend = std::make_shared<NoSimulatorBackend>();
    bool open = false;
    std::uint32_t simulatorVersionCode = 0;
    std::uint32_t fsuipcVersion = 0;
    std::vector<LinkRequest> requests;
    std::vector<void*> destinations; // parallel to requests, nullptr for writes
    // The sum of the queued request sizes; Queue keeps it at or below kQueueCapacity.
    std::uint32_t queuedBytes = 0;

    void ClearQueue()
    {
        requests.clear();
        destinations.clear();
        queuedBytes = 0;
    }

    // Only a connected backend is told to disconnect; the versions and the queue are reset either
    // way.
    void CloseLocked()
    {
        if (open) {
            backend->Disconnect();
        }
        open = false;
        simulatorVersionCode = 0;
        fsuipcVersion = 0;
        ClearQueue();
    }

    // A zero size is bad data before space is checked. The test subtracts queuedBytes from the
    // capacity instead of adding size, so a huge size cannot wrap: were the capacity 1024 with
    // 1000 queued, a 25-byte request is refused.
    int Queue(bool write, std::uint32_t offset, std::uint32_t size, const void* source, void* destination)
    {
        if (!open) {
            return kNotOpen;
        }
        if (size == 0 || size > kQueueCapacity - queuedBytes) {
            return size == 0 ? kBadData : kQueueFull;
        }
        LinkRequest request;
        request.write = write;
        request.offset = offset;
        // A read gets a buffer for the backend to fill. A write carries a copy of the source, so
        // the caller may reuse its buffer once it is queued.
        request.bytes.resize(size);
        if (write) {
            std::memcpy(request.bytes.data(), source, size);
        }
        requests.push_back(std::move(request));
        destinations.push_back(destination);
        queuedBytes += size;
        return kOk;
    }
};

Link& TheLink()
{
    static Link link;
    return link;
}

} // namespace

int Open()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    if (link.open) {
        return kAlreadyOpen;
    }
    std::uint32_t simulatorVersionCode = 0;
    std::uint32_t fsuipcVersion = 0;
    const int result = link.backend->Connect(simulatorVersionCode, fsuipcVersion);
    // On failure the link stays closed and the stored versions stay as they were.
    if (result != kOk) {
        return result;
    }
    link.open = true;
    link.simulatorVersionCode = simulatorVersionCode;
    link.fsuipcVersion = fsuipcVersion;
    link.ClearQueue();
    return kOk;
}

void Close()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    link.CloseLocked();
}

bool IsOpen()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    return link.open;
}

int QueueRead(std::uint32_t offset, std::uint32_t size, void* destination)
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    // A null buffer is bad data on an open link, but not open otherwise, as Queue would report it.
    if (destination == nullptr) {
        return link.open ? kBadData : kNotOpen;
    }
    return link.Queue(false, offset, size, nullptr, destination);
}

int QueueWrite(std::uint32_t offset, std::uint32_t size, const void* source)
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    if (source == nullptr) {
        return link.open ? kBadData : kNotOpen;
    }
    return link.Queue(true, offset, size, source, nullptr);
}

int Process()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    if (!link.open) {
        return kNotOpen;
    }
    if (link.requests.empty()) {
        return kNoRequests;
    }
    // Read results are copied out only on success, so each destination must stay valid until
    // Process returns.
    const int result = link.backend->Exchange(link.requests);
    if (result == kOk) {
        for (std::size_t i = 0; i < link.requests.size(); ++i) {
            const LinkRequest& request = link.requests[i];
            if (!request.write && link.destinations[i] != nullptr) {
                std::memcpy(link.destinations[i], request.bytes.data(), request.bytes.size());
            }
        }
    }
    // The batch is dropped even when the exchange failed, so the requests must be queued again.
    link.ClearQueue();
    return result;
}

std::uint32_t SimulatorVersionCode()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    return link.simulatorVersionCode;
}

std::uint32_t FsuipcVersion()
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    return link.fsuipcVersion;
}

void SetBackend(std::shared_ptr<LinkBackend> backend)
{
    Link& link = TheLink();
    std::lock_guard<std::mutex> lock(link.mutex);
    link.CloseLocked();
    // Any open link is closed on the old backend first; a null backend restores the one that never
    // connects.
    link.backend = backend ? std::move(backend) : std::make_shared<NoSimulatorBackend>();
}

} // namespace platform::fsuipc
