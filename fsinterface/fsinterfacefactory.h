#pragma once

#include <QString>

#include <cstdint>

#include "services/simulatorids.h"

class FsInterfaceBase;

// What a new interface needs to know; only the bridge client reads it.
struct FsInterfaceParams
{
    QString host;
    std::uint16_t port = 0;
    QString clientName;
};

// Creates the simulator interfaces for the connection worker: FSUIPC, SimConnect, both, or the
// bridge client. Tests put scripted interfaces behind it.
class FsInterfaceFactory
{
public:
    virtual ~FsInterfaceFactory();

    // A new, unconnected interface owned by the caller; null when this build has none of that type.
    virtual FsInterfaceBase* Create(InterfaceType type, const FsInterfaceParams& params) = 0;

    // The factory new workers start with: the program's own unless replaced. Not owned.
    static FsInterfaceFactory* Default();
    // Null puts the program's own back.
    static void SetDefault(FsInterfaceFactory* factory);
};

// The program's interfaces.
class StandardFsInterfaceFactory : public FsInterfaceFactory
{
public:
    FsInterfaceBase* Create(InterfaceType type, const FsInterfaceParams& params) override;
};
