#pragma once

#include <functional>
#include <string>

#include "services/settingsweather.h"
#include "services/simulatorids.h"

class Settings;

// Where a converter writes its debug lines (text, level); empty: nowhere.
using ConversionLog = std::function<void(const std::wstring& text, int level)>;

// The settings the weather converters read, copied once per job so that a conversion sees one
// consistent set and runs without the settings object (and so deterministically under test).
struct ConversionSettings
{
    bool gustySurfaceWind = true;
    bool fsWindDwc = true;
    // File: weather-model file; every second upper level among the first ten is dropped.
    WeatherMode weatherMode = WeatherMode::Direct;
    // Kilometres used for a reported 9999.
    int vis9999 = 30;
    // Metres; 100000 is "no limit".
    int visMin = 0;
    int visMax = 100000;
    InterfaceType interfaceType = InterfaceType::Fsuipc;
    SimulatorId simulatorId = SimulatorId::None;
    bool mixedClouds = false;
    bool generateStratus = false;
    int cavokCover = 1;
    int cavokHeight = 5000;
    bool turbulenceInCloud = true;
    bool icingInClouds = true;
    bool generateCirrus = true;
    int maxCloudLayers = 8;

    static ConversionSettings FromSettings(const Settings& settings);
};
