/*
 * Sends debug text to one process-wide sink, or to standard error when none is set; one mutex
 * guards both writing and replacing the sink.
 */
#include "platform/debugoutput.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& SinkMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::function<void(const std::string&)>& Sink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

} // namespace

void OutputDebugText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    // The sink runs while the lock is held, so a sink that calls back into these functions
    // deadlocks.
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void SetDebugOutputSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(SinkMutex());
    Sink() = std::move(sink);
}

} // namespace platform
