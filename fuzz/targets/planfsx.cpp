// An FSX/Prepar3D plan file (XML), read from memory as the planner's import reads it, and the plan
// written back in every format.
#include "fuzz/support/planfiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return fuzzsupport::ReadPlanAndWriteBack(&FlightplanWorker::ReadFsxPln, data, size);
}
