/*
 * Routes debug lines to one replaceable sink held in a function-local static. A single mutex
 * guards both setting and calling the sink, so a sink runs under that lock and must not call back
 * into either function.
 */
#include "platform/simconnect/debugoutput.h"

#include <mutex>

namespace simconnect {

namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::wstring&)>& Sink()
{
    static std::function<void(const std::wstring&)> sink;
    return sink;
}

} // namespace

void DebugOutput(const std::wstring& line)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    if (Sink()) {
        Sink()(line);
    }
}

// The swap leaves the old sink in the parameter, which is then returned, all under the same lock
// as DebugOutput.
std::function<void(const std::wstring&)> SetDebugOutputSink(std::function<void(const std::wstring&)> sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    std::swap(Sink(), sink);
    return sink;
}

} // namespace simconnect
