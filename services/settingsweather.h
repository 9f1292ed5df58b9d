#pragma once

#include <QMetaType>

// The weather choices as the settings file keeps them ("weather/source", "weather/wxservertype",
// "weather/mode"): the numbers must not change. The getters and setters take the enums and the file
// keeps their numbers (ToInt); a file's number out of the key's range reads as the key's default.

// The data set the weather-data server sends.
enum class WeatherSource : int {
    Vatsim = 1,
    Ivao = 2,
    Noaa = 3,
};

// Where the weather comes from: a weather-data server (drawn when the settings load, or the one
// named), or the user's own addresses (the server is then drawn as for Automatic, for what only a
// server has).
enum class WxServerType : int {
    Automatic = 0,
    Primary = 1,
    Secondary = 2,
    OwnAddresses = 3,
};

// How a weather update reaches the simulator: values set directly, or a file the simulator reads
// (a weather theme for SimConnect, METAR.rwx and WINDS.rwx for X-Plane).
enum class WeatherMode : int {
    Direct = 0,
    File = 1,
};

constexpr int ToInt(WeatherSource source)
{
    return static_cast<int>(source);
}

constexpr int ToInt(WxServerType type)
{
    return static_cast<int>(type);
}

constexpr int ToInt(WeatherMode mode)
{
    return static_cast<int>(mode);
}

Q_DECLARE_METATYPE(WeatherSource)
Q_DECLARE_METATYPE(WxServerType)
Q_DECLARE_METATYPE(WeatherMode)
