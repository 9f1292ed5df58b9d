// A reply of the flight-plan database, read as each of its three replies: the service check, the
// user and the plan search.
#include "flightplanner/fpdreplies.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString body = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    fpdreplies::Notes notes;
    fpdreplies::ReadServiceMessage(body, notes);
    fpdreplies::ReadUser(body, notes);
    const fpdreplies::Plans plans = fpdreplies::ReadPlans(body, notes);
    for (const QFlightplan& plan : plans.plans) {
        plan.RouteString();
    }
    return 0;
}
