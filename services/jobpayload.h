#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

namespace aviation::structs {
struct AircraftData;
class AircraftFuel;
class AircraftPayload;
struct RadioFrequencys;
} // namespace aviation::structs
struct NewWeather;
struct XPlaneWeather;
struct XPlaneWindLayer;

// The values a job works with, one record per kind of job that has any. The job's name stays what
// is logged; the worker reads these instead of taking the name apart.

// A weather station for the simulator to create (connection jobs 26 and 27).
struct StationPayload
{
    QString icao;
    QString name;
    double latitude = 0; // degrees
    double longitude = 0;
    double altitude = 0;

    bool operator==(const StationPayload& other) const
    {
        return icao == other.icao && name == other.name && latitude == other.latitude && longitude == other.longitude &&
               altitude == other.altitude;
    }
};

// A place in degrees (connection job 29, the simulator's METAR there; weather job 17).
struct PositionPayload
{
    double latitude = 0;
    double longitude = 0;

    bool operator==(const PositionPayload& other) const
    {
        return latitude == other.latitude && longitude == other.longitude;
    }
};

// The box of cloud state the radar asks for (connection job 30).
struct CloudBoxPayload
{
    int range = 0; // nautical miles
    int tilt = 0;  // feet

    bool operator==(const CloudBoxPayload& other) const { return range == other.range && tilt == other.tilt; }
};

// The wind to set at the aircraft (connection job 35).
struct WindPayload
{
    double direction = 0; // degrees
    double speed = 0;     // knots

    bool operator==(const WindPayload& other) const { return direction == other.direction && speed == other.speed; }
};

// X-Plane's visibility (connection job 21).
struct VisibilityPayload
{
    int metres = 0;

    bool operator==(const VisibilityPayload& other) const { return metres == other.metres; }
};

// What the weather search looks for (weather job 16); the bounds are inclusive.
struct WeatherSearchPayload
{
    int windMin = 0; // knots
    int windMax = 0;
    int visibilityMin = 0; // metres
    int visibilityMax = 0;
    QString weatherCodes; // part of the present-weather text
    QString icaoPrefix;

    bool operator==(const WeatherSearchPayload& other) const
    {
        return windMin == other.windMin && windMax == other.windMax && visibilityMin == other.visibilityMin &&
               visibilityMax == other.visibilityMax && weatherCodes == other.weatherCodes &&
               icaoPrefix == other.icaoPrefix;
    }
};

// The simulator's date and time (the answer of connection job 38).
struct SimDateTimePayload
{
    QDateTime when;

    bool operator==(const SimDateTimePayload& other) const { return when == other.when; }
};

// Where a weather bundle comes from: a weather-data server, the user's own addresses, or past weather
// (historical or stored), which keeps its old SYNOPs.
enum class BundleOrigin { Server, OwnAddresses, Past };

// A weather bundle to decode (weather job 1), where it came from and the generation of the weather
// choice it was downloaded for, which its end reports back.
struct DecodePayload
{
    QString text;
    BundleOrigin origin = BundleOrigin::Server;
    int choice = 0;

    bool operator==(const DecodePayload& other) const
    {
        return text == other.text && origin == other.origin && choice == other.choice;
    }
};

// The aircraft record a weather job works around (jobs 2 to 15) as it was when the job was queued,
// and the station, destination or theme file the job is about (empty: none).
struct AircraftRecordPayload
{
    std::shared_ptr<const aviation::structs::AircraftData> aircraft;
    QString place;
    // The job looks in the weather in use only: where no upper air is stored, none is downloaded.
    bool storesOnly = false;

    // The same record, not merely equal values.
    bool operator==(const AircraftRecordPayload& other) const
    {
        return aircraft == other.aircraft && place == other.place && storesOnly == other.storesOnly;
    }
};

// The fuel to write (connection job 8), as it was when the job was queued.
struct FuelPayload
{
    std::shared_ptr<const aviation::structs::AircraftFuel> fuel;

    // The same record, not merely equal values.
    bool operator==(const FuelPayload& other) const { return fuel == other.fuel; }
};

// The payload stations to write (connection jobs 9 and 12).
struct LoadPayload
{
    std::shared_ptr<const aviation::structs::AircraftPayload> payload;

    bool operator==(const LoadPayload& other) const { return payload == other.payload; }
};

// The radio frequencies to set (connection job 37).
struct RadiosPayload
{
    std::shared_ptr<const aviation::structs::RadioFrequencys> radios;

    bool operator==(const RadiosPayload& other) const { return radios == other.radios; }
};

// The weather to set (connection jobs 13 and 17): the FSUIPC records, or, when there are none, the
// METAR lines; X-Plane up to 11 takes the wind lines too.
struct WeatherSetPayload
{
    std::shared_ptr<const std::vector<NewWeather>> records;
    QStringList metarLines;
    QStringList windLines;

    bool operator==(const WeatherSetPayload& other) const
    {
        return records == other.records && metarLines == other.metarLines && windLines == other.windLines;
    }
};

// X-Plane's weather values to set (connection jobs 15 and 16), as they were when the job was queued.
struct XPlaneWeatherPayload
{
    std::shared_ptr<const XPlaneWeather> weather;

    // The same record, not merely equal values.
    bool operator==(const XPlaneWeatherPayload& other) const { return weather == other.weather; }
};

// The wind layers to set in X-Plane (connection job 19), as they were when the job was queued.
struct WindLayersPayload
{
    std::shared_ptr<const std::vector<XPlaneWindLayer>> layers;

    // The same layers, not merely equal values.
    bool operator==(const WindLayersPayload& other) const { return layers == other.layers; }
};

// A wind file for the bridge as it was downloaded (connection jobs 22 global wind, 23 turbulence).
struct FileBytesPayload
{
    QByteArray bytes;

    bool operator==(const FileBytesPayload& other) const { return bytes == other.bytes; }
};

// The one text a connection job works with: the theme file (job 14), the flight plan file (32), the
// message to show (33), this computer's address for the bridge's datagrams (40).
struct TextPayload
{
    QString text;

    bool operator==(const TextPayload& other) const { return text == other.text; }
};

using JobPayload = std::variant<std::monostate, StationPayload, PositionPayload, CloudBoxPayload, WindPayload,
                                VisibilityPayload, WeatherSearchPayload, SimDateTimePayload, DecodePayload,
                                AircraftRecordPayload, FuelPayload, LoadPayload, RadiosPayload, WeatherSetPayload,
                                XPlaneWeatherPayload, WindLayersPayload, FileBytesPayload, TextPayload>;
