#pragma once

// Shared state of WeatherWorker; only its own sources include this.

#include <QMutex>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "fsinterface/newweather.h"
#include "services/jobqueue.h"
#include "services/xplaneweather.h"
#include "weather/conversionsettings.h"
#include "weather/weathermodel.h"
#include "weather/weatherworker.h"

// The reports of a nearest-weather job.
struct LastWeather
{
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
};

// What one job produced; it travels to the GUI thread with the job's end.
struct WeatherWorker::Outcome
{
    int id = -1;
    QString name;
    int code = 0;
    std::optional<std::vector<NewWeather>> fsuipc;
    std::optional<QStringList> simConnect;
    std::optional<QStringList> xplaneMetarLines;
    std::optional<QStringList> xplaneWindLines;
    std::optional<XPlaneWeather> xplane;
    std::optional<LastWeather> last;
    std::optional<WeatherDecodeResult> decode;
};

// What the GUI thread hands over for the jobs to come.
struct WorkerInputs
{
    QString weatherText;
    bool historical = false;
    aviation::structs::AircraftData aircraft;
};

struct WeatherWorker::State
{
    // Has a lock of its own.
    JobQueue queue;

    // Guards the inputs handed over; held only to copy them in or out.
    mutable QMutex inputLock;
    WorkerInputs handedOver;

    // Worker thread only: the running job's copy of the inputs and the working results.
    QString weatherText;
    bool historical = false;
    aviation::structs::AircraftData aircraft;
    // The settings of the running conversion job, taken when it starts.
    ConversionSettings conversion;
    std::vector<NewWeather> fsuipc;
    QStringList simConnect;
    QStringList xplaneMetarLines;
    QStringList xplaneWindLines;
    XPlaneWeather xplane;
    LastWeather last;
    // The last weather model written (job 11), carried into the next one.
    WeatherModel weatherModel;

    // Guards what follows; held only briefly, so reading results never waits for a running job.
    mutable QMutex resultsLock;
    // Ended jobs whose end has not reached the GUI thread yet, oldest first.
    std::deque<Outcome> pending;
    // Results of the last job whose end reached the GUI thread.
    std::vector<NewWeather> fsuipcOut;
    QStringList simConnectOut;
    QStringList xplaneMetarLinesOut;
    QStringList xplaneWindLinesOut;
    XPlaneWeather xplaneOut;
    LastWeather lastOut;
    WeatherDecodeResult decodeOut;
};
