#pragma once

#include <array>
#include <string>
#include <vector>

#include "services/xplanewindlayer.h"

// One of the three X-Plane cloud layers.
struct XPlaneCloudLayer
{
    int Type = 0;
    float Coverage = 0;
    float Base = 0; // metres above sea level
    float Top = 0;  // metres above sea level
};

// The X-Plane weather values a job carries to the bridge; the field names are the keys of the bridge text.
struct XPlaneWeather
{
    std::array<XPlaneCloudLayer, 3> Cloudlayer{};
    std::vector<XPlaneWindLayer> WindLayer;
    float Press = 29.92f;  // inches of mercury (hPa for X-Plane 12)
    float Vis = 80000;     // metres
    float Temp = 15;       // sea level, degrees C
    float TempTropo = -99; // -99: not set
    float TropoAltMeter = 100000;
    float Dew = 5;
    float RainPercent = 0; // 0 to 1
    float ThunderstromPercent = 0;
    float WindTurbulencePercent = 0;
    float RateChangePercent = 0;
    float WaveDir = 0;
    float WaveLenght = 0;
    float WaveSpeed = 0;
    float WaveHeight = 0;
    // Free weather text, sent only with the X-Plane 12 weather text.
    std::string WX;
};
