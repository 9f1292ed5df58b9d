#include "support/nowaitfactory.h"

#include "fsinterface/fsinterfacefsuipc_simconnect.h"
#include "fsinterface/fsinterfacesimconnect.h"

namespace testsupport {

FsInterfaceBase* NoWaitFactory::Create(int type, const FsInterfaceParams& params)
{
    FsInterfaceBase* fs = m_standard.Create(type, params);
    if (auto* simConnect = dynamic_cast<FsInterfaceSimConnect*>(fs)) {
        simConnect->SetWaitFunction([](int) {});
    }
    if (auto* both = dynamic_cast<FsInterfaceFSUIPC_SimConnect*>(fs)) {
        both->SetWaitFunction([](int) {});
    }
    return fs;
}

} // namespace testsupport
