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
    NearestReports last;
    // The last weather model written (job 11), carried into the next one.
    WeatherModel weatherModel;

    // Guards what follows; held only briefly.
    mutable QMutex resultsLock;
    // Ended jobs whose end has not reached the GUI thread yet, oldest first.
    std::deque<WeatherJobResult> pending;
};
