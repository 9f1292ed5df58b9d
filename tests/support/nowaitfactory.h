#pragma once

#include "fsinterface/fsinterfacefactory.h"

namespace testsupport {

// The program's own simulator interfaces, with the SimConnect waits (connect, dispatch polls)
// skipped instead of slept.
class NoWaitFactory : public FsInterfaceFactory
{
public:
    FsInterfaceBase* Create(int type, const FsInterfaceParams& params) override;

private:
    StandardFsInterfaceFactory m_standard;
};

} // namespace testsupport
