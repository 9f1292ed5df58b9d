#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

class WeatherModel;
class WeatherWrapper;
struct NewWeather;
struct RecordHeights;

namespace aviation {
class Position;
namespace structs {
struct AircraftData;
}
namespace weather {
class Grib;
class Metar;
class Station;
class Synop;
} // namespace weather
} // namespace aviation

// The weather worker's weather-model job: a square grid of points around the aircraft, each with the
// weather profile of its nearest reports, written as the simulator's theme files. The point nearest the
// aircraft keeps the previous model's weather while the aircraft stays near it, so nothing jumps.
// Runs on the worker thread; it holds the store lock only while it reads the stores, and fetches missing
// upper air, writes and waits with no lock held. Everything outside the stores comes in through the
// environment, so tests run it without waiting and without a simulator.
class WeatherModelJob
{
public:
    // Fills a new-weather record from a point's reports, and the heights of its layers (the
    // worker's record builder).
    using RecordBuilder =
        std::function<void(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                           const aviation::weather::Grib& grib, NewWeather* record, float directionOffset,
                           aviation::weather::Station* station, RecordHeights* heights)>;

    struct Environment
    {
        RecordBuilder createRecord;
        // Blocking upper-air download for a place the stores do not cover; empty: none. Called with
        // no lock held, before the points are filled.
        std::function<void(const aviation::Position& place)> downloadGrib;
        std::function<void(const QString& text, int level)> log;
        std::function<void(qint64 value, qint64 total, const QString& text)> progress;
        // Empty: the calling thread sleeps.
        std::function<void(int milliseconds)> pause;
    };

    WeatherModelJob(WeatherWrapper* weather, Environment environment);

    // name is the theme path without extension. model is the previous model on entry and the new
    // one on return (also when the files could not be written). 0, 3 without a position, 5 when the
    // files cannot be written.
    int Run(const QString& name, const aviation::structs::AircraftData& aircraft, int rangeNm, WeatherModel& model);

    // Points per grid row for a range: the range in kilometres divided by 32.
    static int GridSize(int rangeNm);
    // The model's points without weather: the aircraft point, the grid south to north and west to
    // east at 16 km spacing, and the last point once more.
    static WeatherModel BuildGrid(const aviation::Position& aircraft, int rangeNm);

private:
    void FillPoint(int index, int count, const aviation::structs::AircraftData& aircraft, WeatherModel& model);
    void Log(const QString& text, int level) const;
    void Pause(int milliseconds) const;

    WeatherWrapper* m_weather;
    Environment m_environment;
};
