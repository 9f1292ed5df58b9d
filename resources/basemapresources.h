#pragma once

namespace nimbrava {

// Registers the shipped base map (":/shape/..."); safe to call more than once. A file of its own,
// so that only the programs drawing the vector map carry the base map's bytes.
void InitBaseMapResources();

} // namespace nimbrava
