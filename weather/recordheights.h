#pragma once

#include <array>

#include "fsinterface/newweather.h"

// The heights of a new-weather record's layers in metres above sea level, as built. The record holds
// none under sea level and keeps such a layer at 0 m (at a field far below it, LLMZ at -386 m, the
// surface layers and low clouds lie there); the SimConnect string and the theme file, which can
// hold them, take their heights from here.
struct RecordHeights
{
    std::array<int, NewWeather::kWindLayers> windTop{};
    std::array<int, NewWeather::kTempLayers> temperature{};
    std::array<int, NewWeather::kCloudLayers> cloudBase{};
    std::array<int, NewWeather::kCloudLayers> cloudTop{};

    // The heights the record itself holds (one built elsewhere, or where none lies under sea level).
    static RecordHeights Of(const NewWeather& record);
};
