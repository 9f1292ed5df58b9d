#pragma once

namespace nimbrava {

// Registers every built-in resource (":/files/...", images, QML); safe to call more than once.
void InitNimbravaResources();

} // namespace nimbrava
