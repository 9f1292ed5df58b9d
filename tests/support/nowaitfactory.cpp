/*
 * Builds each interface through the standard factory, then adjusts it by its concrete type before
 * handing it back.
 */
#include "support/nowaitfactory.h"

#include "fsinterface/fsinterfacefsuipc_simconnect.h"
#include "fsinterface/fsinterfacesimconnect.h"
#include "fsinterface/fsinterfacetcpclient.h"

namespace testsupport {

FsInterfaceBase* NoWaitFactory::Create(InterfaceType type, const FsInterfaceParams& params)
{
    FsInterfaceBase* fs = m_standard.Create(type, params);
    if (auto* simConnect = dynamic_cast<FsInterfaceSimConnect*>(fs)) {
        // The no-op replaces the wait, so a wait of any length returns at once.
        simConnect->SetWaitFunction([](int) {});
    }
    if (auto* both = dynamic_cast<FsInterfaceFSUIPC_SimConnect*>(fs)) {
        both->SetWaitFunction([](int) {});
    }
    // With bridgeTimeoutMs at 0 or below, the client keeps its own timeout.
    if (auto* bridge = dynamic_cast<FsInterfaceTcpClient*>(fs); bridge && bridgeTimeoutMs > 0) {
        bridge->SetTimeout(bridgeTimeoutMs);
    }
    return fs;
}

} // namespace testsupport
