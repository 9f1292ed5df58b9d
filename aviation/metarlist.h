#pragma once

#include <memory>
#include <vector>

#include "aviation/metar.h"

namespace aviation::weather {

// A list of METARs handed from one thread to another and shown by many: shared, never changed.
using MetarList = std::shared_ptr<const std::vector<Metar>>;

} // namespace aviation::weather
