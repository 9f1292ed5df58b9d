#pragma once

#include <QString>

namespace testsupport {

// The host name tests give for this computer where a name, not an address, is wanted.
QString LoopbackName();

// Whether LoopbackName() resolves to 127.0.0.1 here: a bare machine without a hosts file has no
// name for its loopback address, and a test that needs one skips with LoopbackNameMissing().
bool LoopbackNameResolves();
const char* LoopbackNameMissing();

} // namespace testsupport
