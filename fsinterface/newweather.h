#pragma once

#include <cstddef>
#include <cstdint>

// The simulator's new-weather block: 1024 bytes, packed, little-endian, written byte for byte.
// Field names are the keys of its bridge text.
#pragma pack(push, 1)

// Also the surface visibility; Range in hundredths of a statute mile.
struct NewWeatherVisLayer
{
    std::uint16_t UpperAlt; // m
    std::int16_t LowerAlt;  // m
    std::uint16_t Range;
    std::uint16_t reserved;
};

struct NewWeatherTempLayer
{
    std::uint16_t Alt; // m
    std::int16_t Day;  // deg C
    std::int16_t DayNightVar;
    std::int16_t Dew; // deg C
};

struct NewWeatherWindLayer
{
    std::uint16_t UpperAlt; // m
    std::uint16_t Speed;    // kt
    std::uint16_t Gust;     // kt above Speed
    std::uint16_t Dir;      // 65536 = 360 degrees
    std::uint8_t Turbulence;
    std::uint8_t Shear;
    std::uint16_t Variance; // 65536 = 360 degrees
    std::uint16_t SpeedFract;
    std::uint16_t CapAbove;
};

struct NewWeatherCloudLayer
{
    std::uint16_t UpperAlt; // m
    std::uint16_t LowerAlt; // m
    std::uint16_t Dev;      // m
    std::uint8_t Cover;     // oktas
    std::uint8_t Type;
    std::uint8_t Turbulence;
    std::uint8_t Icing;
    std::int16_t PrecipBase; // m
    std::uint8_t PrecipType;
    std::uint8_t PrecipRate;
    std::uint8_t TopShape;
    std::uint8_t reserved;
};

struct NewWeather
{
    static constexpr int kTempLayers = 24;
    static constexpr int kWindLayers = 24;
    static constexpr int kCloudLayers = 16;
    static constexpr int kUpperVisLayers = 12;

    // Every byte zero, then the standard pressure: nothing uninitialised ever leaves the program.
    NewWeather();

    std::uint16_t Command;
    std::uint16_t Flag;
    std::uint32_t Signature;
    char Icao[4]; // no terminator when it has four characters; "GLOB" for the global weather
    std::uint16_t Dynamic;
    std::uint16_t Seconds;
    double Lat;
    double Lon;
    std::int32_t Elev; // m x 65536
    std::uint32_t Timestamp;
    std::uint16_t Press; // hPa x 16
    std::int16_t Drift;
    NewWeatherVisLayer Vis;
    std::int32_t nTempCtr;
    NewWeatherTempLayer TempLayer[kTempLayers];
    std::int32_t nWindCtr;
    NewWeatherWindLayer WindLayer[kWindLayers];
    std::int32_t nCloudCtr;
    NewWeatherCloudLayer CloudLayer[kCloudLayers];
    std::uint8_t reserved1[12];
    std::int32_t nUpperVisCtr;
    NewWeatherVisLayer VisLayer[kUpperVisLayers];
    std::uint8_t reserved2[16];
};

#pragma pack(pop)

static_assert(sizeof(NewWeatherVisLayer) == 8);
static_assert(sizeof(NewWeatherTempLayer) == 8);
static_assert(sizeof(NewWeatherWindLayer) == 16);
static_assert(sizeof(NewWeatherCloudLayer) == 16);
static_assert(sizeof(NewWeather) == 1024);
static_assert(offsetof(NewWeather, Signature) == 4);
static_assert(offsetof(NewWeather, Icao) == 8);
static_assert(offsetof(NewWeather, Dynamic) == 12);
static_assert(offsetof(NewWeather, Lat) == 16);
static_assert(offsetof(NewWeather, Lon) == 24);
static_assert(offsetof(NewWeather, Elev) == 32);
static_assert(offsetof(NewWeather, Timestamp) == 36);
static_assert(offsetof(NewWeather, Press) == 40);
static_assert(offsetof(NewWeather, Drift) == 42);
static_assert(offsetof(NewWeather, Vis) == 44);
static_assert(offsetof(NewWeather, nTempCtr) == 52);
static_assert(offsetof(NewWeather, TempLayer) == 56);
static_assert(offsetof(NewWeather, nWindCtr) == 248);
static_assert(offsetof(NewWeather, WindLayer) == 252);
static_assert(offsetof(NewWeather, nCloudCtr) == 636);
static_assert(offsetof(NewWeather, CloudLayer) == 640);
static_assert(offsetof(NewWeather, nUpperVisCtr) == 908);
static_assert(offsetof(NewWeather, VisLayer) == 912);
static_assert(offsetof(NewWeatherWindLayer, Turbulence) == 8);
static_assert(offsetof(NewWeatherWindLayer, CapAbove) == 14);
static_assert(offsetof(NewWeatherCloudLayer, Cover) == 6);
static_assert(offsetof(NewWeatherCloudLayer, PrecipBase) == 10);
static_assert(offsetof(NewWeatherCloudLayer, TopShape) == 14);
