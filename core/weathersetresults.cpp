// The connection worker's weather jobs end here: setting the weather, the turbulence file, the
// stations, the simulator's METAR, the cloud pictures and the wind at the aircraft.

#include "core/weathersetresults.h"

#include "core/aircraftresults.h"
#include "core/weathercycle.h"
#include "core/windowviews.h"
#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "services/job.h"
#include "services/simulatorids.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"

WeatherSetResults::WeatherSetResults(Parts parts)
    : m_frame(parts.frame), m_dialogs(parts.dialogs), m_connectWorker(parts.connection), m_weatherWorker(parts.worker),
      m_cycle(parts.cycle), m_aircraft(parts.aircraft), m_log(std::move(parts.log))
{
}

// Each Add maps a group of connection-job ids to one handler, which hands the result code back to
// the table; std::nullopt is returned only when a created station comes without a station payload.
void WeatherSetResults::Register(JobHandlers<ConnectJobResult, std::optional<int>>& table)
{
    table.Add({JobSetWeather, JobSetWeatherTheme, JobSetXPlaneWeather, JobSetXPlaneWeather12, JobSetXPlaneWeatherText},
              [this](const ConnectJobResult& result) -> std::optional<int> {
                  // Any of the five ways of setting the simulator's weather restarts the weather
                  // timer, so the weather cycle goes on.
                  m_cycle->StartWeatherTimer();
                  return result.code;
              });
    table.Add({JobSetTurbulenceFile}, [this](const ConnectJobResult& result) -> std::optional<int> {
        m_log(QStringLiteral("(ConnectWorker) Activate weather XPlane"), 1);
        // A turbulence file in place is followed by the job that activates the X-Plane weather;
        // the worker is started once the job is queued.
        m_connectWorker->AddJob(Job(JobActivateXPlaneWeather, QStringLiteral("activate weather xplane")));
        m_connectWorker->start();
        return result.code;
    });
    table.Add({JobCreateStations}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (!HandleStationCreated(result))
            return std::nullopt;
        return result.code;
    });
    table.Add({JobGetSimMetar}, [this](const ConnectJobResult& result) -> std::optional<int> {
        // An absent METAR reads as an empty string, and anything shorter than four characters
        // counts as no METAR, which disables Set WX.
        const QString metar = result.simMetar.value_or(QString());
        if (metar.length() < 4) {
            m_log(QStringLiteral("(Controller) SimMetar: No Metar"), 0);
            m_frame->SetActionEnabled(MainFrameView::FormAction::SetWxIcao, false);
        } else {
            m_frame->SetActionEnabled(MainFrameView::FormAction::SetWxIcao, true);
            // The first four characters name the station: "EDDF 121250Z ..." gives the action text
            // "Set WX EDDF".
            m_frame->SetActionText(MainFrameView::FormAction::SetWxIcao, QStringLiteral("Set WX ") + metar.left(4));
            m_log(QStringLiteral("(Controller) SimMetar: ") + metar, 0);
        }
        return result.code;
    });
    // The radar shows them when it is open.
    table.Add({JobGetCloudsRGB}, [this](const ConnectJobResult& result) -> std::optional<int> {
        // A picture goes to the dialogs only when the code says the clouds came and the result
        // actually carries them.
        if (result.code == FsInterfaceBase::CloudsReceived && result.clouds)
            m_dialogs->SetCloudsRGB(*result.clouds);
        return result.code;
    });
    table.Add({JobSetWindAtAircraft}, [this](const ConnectJobResult& result) -> std::optional<int> {
        // Any code other than NoError is logged at level 3 with its number.
        if (result.code != FsInterfaceBase::NoError)
            m_log(QStringLiteral("(Controller) DWC-ErrorNum:%1").arg(result.code), 3);
        return result.code;
    });
}

bool WeatherSetResults::HandleStationCreated(const ConnectJobResult& result)
{
    const QString& jobName = result.name;
    const JobPayload& values = result.values;
    m_log(QStringLiteral("(ConnectWorker) Station created: %1").arg(jobName), 1);
    // A result without a StationPayload ends here with false, after the creation was already
    // logged.
    const auto* station = std::get_if<StationPayload>(&values);
    if (!station)
        return false;
    const InterfaceType interfaceType = m_connectWorker->GetInterfaceType();
    int weatherJob = 0;
    // SimConnect interfaces and FSUIPC each have their own station job; any other interface queues
    // nothing and still returns true.
    if (HasSimConnect(interfaceType))
        weatherJob = WeatherWorkerJob::JobWeatherSimConnectStation;
    else if (interfaceType == InterfaceType::Fsuipc)
        weatherJob = WeatherWorkerJob::JobWeatherFsuipcStation;
    if (weatherJob != 0) {
        m_weatherWorker->AddJob(
            WeatherWorkerJob::WithAircraft(weatherJob, station->icao, m_aircraft->Aircraft(), station->icao));
        m_weatherWorker->start();
    }
    return true;
}
