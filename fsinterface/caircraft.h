#pragma once

class BridgeMessage;

namespace aviation::structs {
struct AircraftData;
}

// Reads the bridge's aircraft answer, also the data of every UDP aircraft datagram.
class CAIRCRAFT
{
public:
    // At least 17 ":"-separated fields taken by position; fewer gives the default record. A
    // malformed field stops the parse with one diagnostic line and keeps what was read before it.
    static aviation::structs::AircraftData FromString(const BridgeMessage& message);
};
