/*
 * Copies a record's layer heights into arrays sized by its layer counts.
 */
#include "weather/recordheights.h"

RecordHeights RecordHeights::Of(const NewWeather& record)
{
    RecordHeights heights;
    for (std::size_t i = 0; i < heights.windTop.size(); ++i) {
        heights.windTop[i] = record.WindLayer[i].UpperAlt;
    }
    for (std::size_t i = 0; i < heights.temperature.size(); ++i) {
        heights.temperature[i] = record.TempLayer[i].Alt;
    }
    // Base and top share one loop because both arrays hold kCloudLayers entries.
    for (std::size_t i = 0; i < heights.cloudBase.size(); ++i) {
        heights.cloudBase[i] = record.CloudLayer[i].LowerAlt;
        heights.cloudTop[i] = record.CloudLayer[i].UpperAlt;
    }
    return heights;
}
