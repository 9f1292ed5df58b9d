#pragma once

#include "fsinterface/fsinterfacefactory.h"

namespace testsupport {

// The program's own simulator interfaces, with the SimConnect waits (connect, dispatch polls)
// skipped instead of slept, and the bridge client's waits bounded by bridgeTimeoutMs when set.
class NoWaitFactory : public FsInterfaceFactory
{
public:
    FsInterfaceBase* Create(InterfaceType type, const FsInterfaceParams& params) override;

    int bridgeTimeoutMs = 0;

private:
    StandardFsInterfaceFactory m_standard;
};

} // namespace testsupport
