// An FSX/Prepar3D plan file (XML), read from memory as the planner's import reads it, and the plan
// written back in every format.
#include <QBuffer>

#include "flightplanner/flightplanworker.h"
#include "fuzz/support/fuzzsupport.h"
#include "fuzz/support/planfiles.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = fuzzsupport::Bytes(data, size);
    QBuffer device(&bytes);
    FlightplanWorker worker(nullptr, nullptr);
    QFlightplan plan;
    if (worker.ReadFsxPln(device, plan)) {
        fuzzsupport::WritePlanFiles(worker, plan);
    }
    return 0;
}
