/*
 * Chooses which factory makes simulator interfaces and makes the program's own kinds. Default
 * returns the factory stored by SetDefault, or a built-in StandardFsInterfaceFactory when none is
 * stored. The stored pointer is atomic, so one thread can swap factories while others read it.
 */
#include "fsinterface/fsinterfacefactory.h"

#include <atomic>

#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacefsuipc.h"
#include "fsinterface/fsinterfacefsuipc_simconnect.h"
#include "fsinterface/fsinterfacesimconnect.h"
#include "fsinterface/fsinterfacetcpclient.h"

namespace {

std::atomic<FsInterfaceFactory*> g_default{nullptr};

} // namespace

FsInterfaceFactory::~FsInterfaceFactory() = default;

FsInterfaceFactory* FsInterfaceFactory::Default()
{
    // Built on the first call and kept until the program ends, so the pointer that Default hands
    // out stays valid.
    static StandardFsInterfaceFactory standard;
    FsInterfaceFactory* factory = g_default.load();
    return factory ? factory : &standard;
}

void FsInterfaceFactory::SetDefault(FsInterfaceFactory* factory)
{
    g_default.store(factory);
}

FsInterfaceBase* StandardFsInterfaceFactory::Create(InterfaceType type, const FsInterfaceParams& params)
{
    // Only the bridge client reads params. Automatic and any other type give null.
    switch (type) {
    case InterfaceType::Fsuipc:
        return new FSInterfaceFSUIPC();
    case InterfaceType::SimConnect:
        return new FsInterfaceSimConnect();
    case InterfaceType::FsuipcSimConnect:
        return new FsInterfaceFSUIPC_SimConnect();
    case InterfaceType::Bridge:
        return new FsInterfaceTcpClient(params.host, params.port, params.clientName);
    default:
        return nullptr;
    }
}
