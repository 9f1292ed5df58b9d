/*
 * Finds the places the stores hold no upper air for and hands each one to a fetch callback, at
 * most once.
 */
#include "weather/upperairfetch.h"

#include <algorithm>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "weather/weatherwrapper.h"

namespace upperairfetch {

bool Lacks(WeatherWrapper& weather, const aviation::Position& place)
{
    aviation::weather::Grib grib;
    weather.GetGrib(place, grib);
    // Status 1 is "nothing near"; a report that failed to decode is data, if poor.
    return grib.GetStatus() == 1;
}

void FetchMissing(WeatherWrapper& weather, const std::vector<aviation::Position>& places,
                  const std::function<void(const aviation::Position& place)>& fetch)
{
    if (!fetch) {
        return;
    }
    std::vector<aviation::Position> missing;
    for (const aviation::Position& place : places) {
        // Duplicates are dropped before Lacks, so a repeated place costs one lookup.
        if (std::find(missing.begin(), missing.end(), place) == missing.end() && Lacks(weather, place)) {
            missing.push_back(place);
        }
    }
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // The first missing place is fetched without a recheck because nothing was fetched since
        // the scan; later ones are rechecked, since an earlier fetch may cover them.
        if (i > 0 && !Lacks(weather, missing[i])) {
            continue;
        }
        fetch(missing[i]);
    }
}

} // namespace upperairfetch
