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
    static StandardFsInterfaceFactory standard;
    FsInterfaceFactory* factory = g_default.load();
    return factory ? factory : &standard;
}

void FsInterfaceFactory::SetDefault(FsInterfaceFactory* factory)
{
    g_default.store(factory);
}

FsInterfaceBase* StandardFsInterfaceFactory::Create(int type, const FsInterfaceParams& params)
{
    switch (type) {
    // Each interface joins here as it is built: 1 FSUIPC, 2 SimConnect, 3 both, 4 bridge.
    case 1:
        return new FSInterfaceFSUIPC();
    case 2:
        return new FsInterfaceSimConnect();
    case 3:
        return new FsInterfaceFSUIPC_SimConnect();
    case 4:
        return new FsInterfaceTcpClient(params.host, params.port, params.clientName);
    default:
        return nullptr;
    }
}
