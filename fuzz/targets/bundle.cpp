// A weather bundle as the program loads it: gzip or plain, as the server's download, the history's
// two files or the user's own addresses; cut into sections and loaded into the stores (with the
// built-in airports and weather stations), old SYNOPs purged, then nearest queries.
#include <QFile>
#include <QVector>

#include <optional>

#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "core/weatherbundle.h"
#include "fuzz/support/fuzzsupport.h"
#include "navdata/navdataintern.h"
#include "resources/nimbravaresources.h"
#include "services/uncompress.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"

namespace {

// Made once in LLVMFuzzerInitialize and kept for the whole run, so every input loads into the same
// stores that hold the built-in airports and stations.
WeatherWrapper* g_weather = nullptr;

void LoadAndQuery(const QString& bundle)
{
    g_weather->LoadBundle(bundle, true, false);
    // The worker's own age limit is applied right after the load, so the queries below see the
    // SYNOPs that survive it.
    g_weather->PurgeOutdatedSynops(WeatherWorker::kSynopMaxAgeSeconds);
    // One fixed place is always asked; when any loaded, the first METAR's and the first SYNOP's
    // own positions are added, so queries also land on stored reports.
    std::vector<aviation::Position> places{aviation::Position(50.03, 8.57)};
    const std::vector<aviation::weather::Metar> metars = g_weather->GetMetars();
    if (!metars.empty()) {
        places.push_back(metars.front().GetPosition());
    }
    const std::vector<aviation::weather::Synop> synops = g_weather->GetSynops();
    if (!synops.empty()) {
        places.push_back(synops.front().GetPosition());
    }
    for (const aviation::Position& place : places) {
        aviation::weather::Metar metar;
        if (g_weather->GetMetar(place, metar)) {
            // The TAF is looked up by the found METAR's ICAO, so both stores feed the one
            // description.
            metar.SetTaf(g_weather->GetTaf(QString::fromStdWString(metar.GetICAO())).toStdWString());
            metar.GetInfoText(0);
        }
        aviation::weather::Synop synop;
        if (g_weather->GetSynop(place, synop)) {
            aviation::weather::Metar fromSynop;
            synop.ToMetar(fromSynop);
            fromSynop.GetInfoText(0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication();
    nimbrava::InitNimbravaResources();
    g_weather = new WeatherWrapper();
    NavdataIntern airports;
    airports.LoadAirports(QString());
    for (const QAirport& airport : airports.Airports()) {
        g_weather->AddAirport(airport);
    }
    QFile stations(QStringLiteral(":/files/wxstations"));
    // If the resource cannot be opened, the stores run without the station list.
    if (stations.open(QIODevice::ReadOnly)) {
        g_weather->DecodeWeatherStations(QString::fromUtf8(stations.readAll()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input = fuzzsupport::Bytes(data, size);
    // The same bytes go in as a plain download and, when gUncompress gives anything back, again in
    // their inflated form.
    LoadAndQuery(WeatherBundle::FromDownload(input));
    const QByteArray inflated = gUncompress(input);
    if (!inflated.isEmpty()) {
        LoadAndQuery(WeatherBundle::FromDownload(inflated));
    }
    // Only an input holding the separator is cut into two files: inflated they are the history's
    // pair, taken raw the user's two addresses.
    if (input.contains(fuzzsupport::kPartSeparator)) {
        const QList<QByteArray> files = fuzzsupport::Parts(input, 2);
        LoadAndQuery(WeatherBundle::FromHistory(gUncompress(files.at(0)), gUncompress(files.at(1))));
        LoadAndQuery(WeatherBundle::FromUserAddresses(files.at(0), files.at(1)));
    }
    return 0;
}
