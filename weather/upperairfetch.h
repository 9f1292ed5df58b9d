#pragma once

#include <functional>
#include <vector>

class WeatherWrapper;

namespace aviation {
class Position;
}

namespace upperairfetch {

// True when the stores hold no upper-air report near the place.
bool Lacks(WeatherWrapper& weather, const aviation::Position& place);

// Fetches upper air for the places the stores do not cover, in one pass and with no lock held
// across a fetch; each place at most once. An answer covers an area, so a place that an earlier
// fetch of the pass brought is not fetched.
void FetchMissing(WeatherWrapper& weather, const std::vector<aviation::Position>& places,
                  const std::function<void(const aviation::Position& place)>& fetch);

} // namespace upperairfetch
