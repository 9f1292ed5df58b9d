// The weather-event list from the web site: kept as it came, nothing of it is read yet. A reader of
// the list belongs here when one is built.
#include "core/controllereventwx.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ControllerEventWX events(nullptr);
    events.SetEventData(fuzzsupport::Bytes(data, size));
    // Without a window nothing is shown.
    events.Run();
    return 0;
}
