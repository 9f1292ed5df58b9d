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

struct WeatherWorker::State
{
    // Has a lock of its own.
    JobQueue queue;

    // Worker thread only: the running job's inputs, from its payload, and the working results.
    QString weatherText;
    BundleOrigin origin = BundleOrigin::Server;
    int choice = 0;
    aviation::structs::AircraftData aircraft;
    // The station, destination or theme file the job is about.
    QString place;
    // The job looks in the stores only (AircraftRecordPayload::storesOnly).
    bool storesOnly = false;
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
