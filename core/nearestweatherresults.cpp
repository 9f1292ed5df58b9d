// The weather worker's searches end here: the nearest weather and a station's weather become the
// report of the METAR panel, by the same choice of METAR or SYNOP the simulator's weather follows.

#include "core/nearestweatherresults.h"

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "core/aircraftresults.h"
#include "core/weatherage.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "core/windowviews.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "weather/choosereport.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/weatherjobresult.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

namespace {

aviation::weather::Metar NoWeather()
{
    return aviation::weather::Metar(L"NO WEATHER");
}

} // namespace

NearestWeatherResults::NearestWeatherResults(Parts parts)
    : m_panel(parts.panel), m_status(parts.status), m_settings(parts.settings), m_connectWorker(parts.connection),
      m_weather(parts.stores), m_downloads(parts.downloads), m_directWind(parts.directWind), m_aircraft(parts.aircraft),
      m_cycle(parts.cycle), m_log(std::move(parts.log)), m_stationChanged(std::move(parts.stationChanged)),
      m_baseWeatherTaken(std::move(parts.baseWeatherTaken)), m_lookUpStation(std::move(parts.lookUpStation))
{
}

void NearestWeatherResults::Register(JobHandlers<WeatherJobResult, void>& table)
{
    table.Add({WeatherWorkerJob::JobDecodeWeatherData}, [this](const WeatherJobResult& result) {
        if (result.decode)
            m_downloads->OnDecodeFinished(*result.decode);
        else
            m_downloads->DecodeLost();
    });
    table.Add({WeatherWorkerJob::JobNearestWeatherDwc}, [this](const WeatherJobResult& result) {
        // A METAR or a SYNOP is weather for the direct wind, with or without the other and upper air;
        // it chooses between them as the panel does.
        if (result.code != WeatherWorkerJob::NoWeather && m_directWind && result.nearest) {
            m_directWind->SetWeather(result.nearest->metar, result.nearest->synop, result.nearest->grib);
            // Asked with an update: the wind at the aircraft changes with its frame, not a step later.
            if (m_baseWeatherTaken)
                m_baseWeatherTaken();
        }
    });
    table.Add({WeatherWorkerJob::JobNearestWeatherStation}, [this](const WeatherJobResult& result) {
        ShowStationWeather(result.station.value_or(QString()), result.code, result.nearest.value_or(NearestReports()));
    });
    table.Add({WeatherWorkerJob::JobNearestMetar}, [this](const WeatherJobResult& result) {
        ShowNearestWeather(result.code, result.nearest.value_or(NearestReports()));
    });
    // The search's end has a handler of its own; a position's nearest weather is shown nowhere.
}

void NearestWeatherResults::DisplayMetar(aviation::weather::Metar metar)
{
    m_panel->DisplayMetar(metar);
    // Past weather is old by the user's choice; current weather says its age once it is outdated.
    m_panel->SetWeatherAge(m_downloads->PastWeatherInUse() ? QString() : WeatherAge::Of(metar).Shown());
    if (!m_connectWorker->IsConnected())
        return;
    const QString raw = WStringToQString(metar.GetRawText());
    if (raw != m_lastShownMetar) {
        m_connectWorker->AddJob(connectjobs::ShowText(raw));
        m_connectWorker->start();
    }
    m_lastShownMetar = raw;
}

void NearestWeatherResults::Connected()
{
    // The weather frame goes out again at once after a connect; the METAR text with it.
    m_lastShownMetar.clear();
}

void NearestWeatherResults::StationAsked(const QString& icao)
{
    m_panelStation = icao;
    m_panelSearchWaits = true;
}

void NearestWeatherResults::StationSearched(const QString& icao)
{
    m_panelStation = icao;
    m_panelSearchWaits = false;
    // The search reads the weather in use after this: every change up to now is in what it finds.
    m_panelVersion = m_weather->ReportsVersion();
}

void NearestWeatherResults::WeatherInUseChanged(quint64 version)
{
    if (m_connectWorker->IsConnected() || m_panelSearchWaits || m_panelStation.isEmpty() ||
        version <= m_panelVersion || !m_lookUpStation)
        return;
    m_lookUpStation(m_panelStation);
}

void NearestWeatherResults::TellAgeInUse(const aviation::weather::Metar& metar)
{
    const WeatherAge age = m_downloads->PastWeatherInUse() ? WeatherAge() : WeatherAge::Of(metar);
    m_outdatedInUse = age.Shown();
    if (!age.Outdated()) {
        m_outdatedSaid.clear();
        return;
    }
    if (age.Key() == m_outdatedSaid)
        return;
    m_outdatedSaid = age.Key();
    m_log(QStringLiteral("(Controller Weather) - outdated weather in use at the aircraft: ") + age.LogText(), 2);
    m_status->OnStatusbarStatus(m_outdatedInUse);
}

void NearestWeatherResults::SayNoUpperAir()
{
    if (m_noUpperAirSaid)
        return;
    m_noUpperAirSaid = true;
    QString text;
    if (m_settings->usesOwnUpperAirAddress())
        text = QStringLiteral("the upper-air address gave no data within 250 NM of the aircraft, so no winds aloft "
                              "reach the simulator; check the area and levels of its file");
    else
        text = QStringLiteral("no upper-air data here, so no winds aloft reach the simulator; set an upper-air "
                              "address (waather/urlexterngrib, the weather settings' upper-air \"Extern Url\") to "
                              "get them");
    m_log(QStringLiteral("(Controller Weather) - ") + text, 2);
    m_status->OnStatusbarStatus(QStringLiteral("No winds aloft - ") + text.section(QLatin1Char(';'), 1).trimmed());
}

void NearestWeatherResults::ShowNearestWeather(int error, NearestReports last)
{
    if (error == WeatherWorkerJob::NoGribsFound)
        SayNoUpperAir();
    else if (error == WeatherWorkerJob::NoError)
        m_noUpperAirSaid = false;
    // Missing upper air leaves the surface weather that was found the weather here.
    if (error != WeatherWorkerJob::NoError && error != WeatherWorkerJob::NoGribsFound) {
        m_panelStation.clear();
        DisplayMetar(NoWeather());
        TellAgeInUse(NoWeather());
        TellStation(QString());
        return;
    }
    aviation::weather::Metar& metar = last.metar;
    aviation::weather::Synop& synop = last.synop;
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    const double synopDistance = aviation::Position::Distance(synop, m_aircraft->Aircraft().position);

    if (!synop.IsDecoded())
        synop.Decode();
    if (synopDistance < 50)
        metar.SetSynopVisibility(synop.GetVisibility());

    // Without a simulator the panel goes on to show the weather in use at the nearest METAR's
    // airport.
    m_panelStation = metarPlaced ? WStringToQString(metar.GetICAO()) : QString();
    // The rule the weather sent to the simulator follows too, so both name the same report.
    const bool synopTaken = UseReportAt(m_aircraft->Aircraft().position, metar, synop);
    if (!synopTaken && !metarPlaced)
        metar = NoWeather();
    DisplayMetar(metar);
    TellAgeInUse(metar);
    m_panel->SetUpperAirTable(last.grib);
    TellStation(synopTaken || metarPlaced ? WStringToQString(metar.GetICAO()) : QString());
}

void NearestWeatherResults::TellStation(const QString& station)
{
    if (!m_cycle)
        return;
    const QString flown = m_cycle->StationFlown();
    if (m_cycle->NearestStationFound(station)) {
        m_log(QStringLiteral("(Controller Weather) - nearest station now %1, the weather sent last is %2's")
                  .arg(station, flown),
              1);
        // The panel shows the new station already: its weather follows now, not a tick later.
        if (m_stationChanged)
            m_stationChanged();
    }
}

void NearestWeatherResults::ShowStationWeather(const QString& icao, int error, NearestReports last)
{
    // Its weather follows from now on, also while there is none.
    m_panelStation = icao;
    if (error == WeatherWorkerJob::NoWeather) {
        DisplayMetar(NoWeather());
        return;
    }
    aviation::weather::Metar& metar = last.metar;
    aviation::weather::Synop& synop = last.synop;
    const double synopDistance = aviation::Position::Distance(synop, m_aircraft->Aircraft().position);

    const bool synopPlaced = synop.GetLatitude() != 0.0 || synop.GetLongitude() != 0.0;
    if (error == WeatherWorkerJob::NoMetarsFound && synopPlaced)
        synop.ToMetar(metar);
    if (m_settings->getShowTaf()) {
        const QString taf = m_weather->GetTaf(WStringToQString(metar.GetICAO()));
        metar.SetTaf(QStringToWString(taf));
    }
    if (error != WeatherWorkerJob::NoSynopsFound) {
        // An empty SYNOP would make a report of made-up values.
        if (WStringToQString(metar.GetICAO()) != icao && synopPlaced)
            synop.ToMetar(metar);
        else if (synopDistance < 50)
            metar.SetSynopVisibility(synop.GetVisibility());
    }
    // No upper air is what the user asked for while it is switched off.
    const bool upperAirOff = error == WeatherWorkerJob::NoGribsFound && m_settings->getGribOff();
    if (error != WeatherWorkerJob::NoError && !upperAirOff)
        m_log(QStringLiteral("(WeatherWorker) - Error: %1 - %2").arg(error).arg(WeatherWorker::GetErrorText(error)), 2);
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    DisplayMetar(metarPlaced ? metar : NoWeather());
    m_panel->SetUpperAirTable(last.grib);
}
