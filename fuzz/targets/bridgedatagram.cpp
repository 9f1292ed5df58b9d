// One UDP datagram from the bridge, checked and read into the aircraft record as the receiver does.
#include "aviation/aircraft.h"
#include "fsinterface/bridgereceiver.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    aviation::structs::AircraftData aircraft;
    QString reason;
    BridgeReceiver::ParseAircraft(fuzzsupport::Bytes(data, size), aircraft, reason);
    return 0;
}
