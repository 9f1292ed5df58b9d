#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/metarlist.h"
#include "aviation/synop.h"
#include "fsinterface/newweather.h"
#include "services/jobpayload.h"
#include "services/xplaneweather.h"

// What a bundle decode found and whether its weather is now in use.
struct WeatherDecodeResult
{
    int metars = 0;
    int synops = 0;
    // False: the bundle decoded too few METARs, or came for a choice no longer in use (outdated),
    // and the weather in use before stays.
    bool adopted = false;
    bool outdated = false;
    // The generation of the weather choice it was downloaded for.
    int choice = 0;
    // Where the bundle came from, as its job was queued.
    BundleOrigin origin = BundleOrigin::Server;
    // The airports its METARs were placed at: none before the start step has loaded them.
    int airports = 0;
    // The METARs of the weather in use once the bundle took over, copied off the window's thread
    // for the window and the exports; none when the weather in use stayed.
    aviation::weather::MetarList metarsInUse;
    // Its newest report (WeatherWrapper::NewestOf's index), found there too; -1: none reads, or no
    // METARs handed.
    int newestInUse = -1;
};

// The reports a nearest-weather job found; a report not found stays as the stores leave it.
struct NearestReports
{
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
};

// What one weather job produced. It travels with the job's end, so a later job never overwrites it;
// only the fields of the job's kind are set.
struct WeatherJobResult
{
    int id = -1;
    // What the log shows.
    QString name;
    int code = 0;
    std::optional<std::vector<NewWeather>> fsuipc; // jobs 2 to 4
    std::optional<QStringList> simConnect;         // jobs 5 to 7
    std::optional<XPlaneWeather> xplane;           // jobs 8 and 9
    std::optional<QStringList> xplaneMetarLines;   // job 10
    std::optional<QStringList> xplaneWindLines;    // job 10
    std::optional<NearestReports> nearest;         // jobs 13 to 15 and 17
    std::optional<WeatherDecodeResult> decode;     // job 1
    // The theme files' path without suffix (job 11) and the station asked for (job 14), as the job
    // brought them.
    std::optional<QString> themeFile;
    std::optional<QString> station;
};

Q_DECLARE_METATYPE(WeatherJobResult)
