// Where the two worker threads' job results end: weather conversions become simulator jobs, nearest
// weather goes to the METAR panel, connection results update the window, the recorder and the log.

#include "core/controller.h"

#include <QColor>
#include <QFileInfo>
#include <QStringList>
#include <QTimer>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "core/backendbase.h"
#include "core/weathercycle.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/newweather.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/stringhelpers.h"
#include "weather/choosereport.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"
#include "weather/xplaneweatherfiles.h"

namespace {

const QString UpdateWeatherInFs()
{
    return QStringLiteral("update weather in FS");
}

aviation::weather::Metar NoWeather()
{
    return aviation::weather::Metar(L"NO WEATHER");
}

} // namespace

void Controller::SetPauseFunction(DelayFunction delay)
{
    m_pause = std::move(delay);
}

void Controller::After(int milliseconds, std::function<void()> then)
{
    if (m_pause)
        m_pause(milliseconds, std::move(then));
    else
        QTimer::singleShot(milliseconds, this, std::move(then));
}

AircraftConfigStore* Controller::GetAircraftConfigs()
{
    if (!m_aircraftConfigs)
        m_aircraftConfigs = std::make_shared<AircraftConfigStore>();
    return m_aircraftConfigs.get();
}

void Controller::RegisterSimulatorWeatherHandlers()
{
    // Forwarded whatever the code: an empty list then sets no stations.
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherFsuipcList, WeatherWorkerJob::JobWeatherFsuipcStation,
                           WeatherWorkerJob::JobWeatherFsuipcStation2},
                          [this](const WeatherJobResult& result) {
                              EmitDebugString(QStringLiteral("(WeatherManager)  Weather FSUIPC created"), 1);
                              m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
                              m_connectWorker->AddJob(
                                  connectjobs::SetFsuipcWeather(result.fsuipc.value_or(std::vector<NewWeather>())));
                              m_connectWorker->start();
                          });
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherSimConnectList, WeatherWorkerJob::JobWeatherSimConnectStation,
                           WeatherWorkerJob::JobWeatherSimConnectStation2},
                          [this](const WeatherJobResult& result) {
                              EmitDebugString(QStringLiteral("(WeatherManager)  Weather SimConnect created"), 1);
                              m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
                              m_connectWorker->AddJob(
                                  connectjobs::SetSimConnectWeather(result.simConnect.value_or(QStringList())));
                              m_connectWorker->start();
                          });
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherXPlane}, [this](const WeatherJobResult& result) {
        m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
        EmitDebugString(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1);
        ForwardXPlaneValues(JobSetXPlaneWeather, QStringLiteral("Set XPWeather"),
                            result.xplane.value_or(XPlaneWeather()));
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherXPlane12}, [this](const WeatherJobResult& result) {
        m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
        EmitDebugString(QStringLiteral("(WeatherManager)  Weather XPlane12 created"), 1);
        ForwardXPlaneValues(JobSetXPlaneWeather12, QStringLiteral("Set XPWeather12"),
                            result.xplane.value_or(XPlaneWeather()));
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherXPlaneFiles}, [this](const WeatherJobResult& result) {
        m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
        EmitDebugString(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1);
        ForwardXPlaneFiles(result.xplaneMetarLines.value_or(QStringList()),
                           result.xplaneWindLines.value_or(QStringList()));
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobWeatherFile}, [this](const WeatherJobResult& result) {
        m_window->Frame().setSystrayMessage(UpdateWeatherInFs());
        EmitDebugString(QStringLiteral("(WeatherManager)  Weather Model File created"), 1);
        // The simulator is given a second before it is told to load the new files.
        After(1000, [this, themeFile = result.themeFile.value_or(QString())] {
            m_connectWorker->AddJob(connectjobs::SetWeatherTheme(themeFile + QStringLiteral(".WTB")));
            m_connectWorker->start();
        });
    });
}

void Controller::RegisterNearestWeatherHandlers()
{
    m_weatherHandlers.Add({WeatherWorkerJob::JobDecodeWeatherData}, [this](const WeatherJobResult& result) {
        if (result.decode)
            OnJobWeatherWorkerFinishedDecodeWeatherdata(*result.decode);
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobNearestWeatherDwc}, [this](const WeatherJobResult& result) {
        if (result.code == WeatherWorkerJob::NoError && m_directWind && result.nearest) {
            m_directWind->SetWeather(result.nearest->metar, result.nearest->synop, result.nearest->grib);
        }
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobNearestWeatherStation}, [this](const WeatherJobResult& result) {
        ShowStationWeather(result.station.value_or(QString()), result.code, result.nearest.value_or(NearestReports()));
    });
    m_weatherHandlers.Add({WeatherWorkerJob::JobNearestMetar}, [this](const WeatherJobResult& result) {
        ShowNearestWeather(result.code, result.nearest.value_or(NearestReports()));
    });
    // The search's end has a handler of its own; a position's nearest weather is shown nowhere.
}

void Controller::OnJobWeatherWorkerFinished(const WeatherJobResult& result)
{
    if (const auto* handler = m_weatherHandlers.Find(result.id))
        (*handler)(result);
}

void Controller::ForwardXPlaneValues(int connectJob, const QString& jobName, XPlaneWeather values)
{
    // X-Plane is given a second before it gets the new weather.
    After(1000, [this, connectJob, jobName, values]() mutable {
        if (m_settings->getFsWindDwc() && values.WindLayer.size() >= 2) {
            // The layer around the aircraft is the direct wind's: a speed of -1 leaves it alone.
            XPlaneWindLayer untouched;
            untouched.Speed = -1;
            untouched.Temperature = -100;
            values.WindLayer[1] = untouched;
        }
        m_xplaneVisibility = values.Vis;
        m_connectWorker->AddJob(Job(connectJob, values, jobName));
        m_connectWorker->start();
    });
}

void Controller::ForwardXPlaneFiles(const QStringList& metarLines, const QStringList& windLines)
{
    After(1000, [this, metarLines, windLines] {
        const QFileInfo planFolder(m_settings->getPathFlightplanXPlane());
        if (m_settings->getPathSim().length() >= 3 && planFolder.isDir() && planFolder.isWritable()) {
            if (WriteXPlaneFiles(metarLines, windLines))
                DownloadXPlaneGribFiles();
            // Also after a failed write, so that the next update tries again.
            m_cycle->StartWeatherTimer();
            return;
        }

        m_connectWorker->AddJob(connectjobs::SetXPlaneWeatherText(metarLines, windLines));
        m_connectWorker->start();
        DownloadXPlaneGribFiles();
        m_xplaneVisibility = -1.0F;
    });
}

bool Controller::WriteXPlaneFiles(const QStringList& metarLines, const QStringList& windLines)
{
    const QString failure = xplaneweatherfiles::Write(
        xplaneweatherfiles::Folder(m_settings->getPathSim(), m_settings->getSimulatorId()), metarLines, windLines);
    if (failure.isEmpty())
        return true;
    EmitDebugString(failure, 3);
    return false;
}

void Controller::SayNoUpperAir()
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
    EmitDebugString(QStringLiteral("(Controller Weather) - ") + text, 2);
    m_window->OnStatusbarStatus(QStringLiteral("No winds aloft - ") + text.section(QLatin1Char(';'), 1).trimmed());
}

void Controller::ShowNearestWeather(int error, NearestReports last)
{
    if (error == WeatherWorkerJob::NoGribsFound)
        SayNoUpperAir();
    else if (error == WeatherWorkerJob::NoError)
        m_noUpperAirSaid = false;
    // Missing upper air leaves the surface weather that was found the weather here.
    if (error != WeatherWorkerJob::NoError && error != WeatherWorkerJob::NoGribsFound) {
        DoDisplayMetar(NoWeather());
        return;
    }
    aviation::weather::Metar& metar = last.metar;
    aviation::weather::Synop& synop = last.synop;
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    const double synopDistance = aviation::Position::Distance(synop, m_aircraft.position);

    if (!synop.IsDecoded())
        synop.Decode();
    if (synopDistance < 50)
        metar.SetSynopVisibility(synop.GetVisibility());

    // The rule the weather sent to the simulator follows too, so both name the same report.
    if (!UseReportAt(m_aircraft.position, metar, synop) && !metarPlaced)
        metar = NoWeather();
    DoDisplayMetar(metar);
    OnTableGribUpdate(last.grib);
}

void Controller::ShowStationWeather(const QString& icao, int error, NearestReports last)
{
    if (error == WeatherWorkerJob::NoWeather) {
        DoDisplayMetar(NoWeather());
        return;
    }
    aviation::weather::Metar& metar = last.metar;
    aviation::weather::Synop& synop = last.synop;
    const double synopDistance = aviation::Position::Distance(synop, m_aircraft.position);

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
    if (error != WeatherWorkerJob::NoError)
        EmitDebugString(
            QStringLiteral("(WeatherWorker) - Error: %1 - %2").arg(error).arg(WeatherWorker::GetErrorText(error)), 2);
    const bool metarPlaced = metar.GetLatitude() != 0.0 || metar.GetLongitude() != 0.0;
    DoDisplayMetar(metarPlaced ? metar : NoWeather());
    OnTableGribUpdate(last.grib);
}

void Controller::RegisterAircraftHandlers()
{
    // A time-out always reaches the common end, which disconnects.
    m_connectHandlers.Add({JobAircraftData}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (!HandleAircraftResult(result) && result.code != FsInterfaceBase::TimeOut)
            return std::nullopt;
        return result.code;
    });
    // Without an interface the job read nothing; what the editor shows stays.
    m_connectHandlers.Add({JobGetFuel}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.fuel) {
            m_fuel = *result.fuel;
            if (m_window->LoadEditor().IsLoadEditorShown())
                m_window->LoadEditor().SetLoadEditorFuel(m_fuel);
        }
        return result.code;
    });
    m_connectHandlers.Add({JobGetPayload}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.payload) {
            m_payload = *result.payload;
            if (m_window->LoadEditor().IsLoadEditorShown())
                m_window->LoadEditor().SetLoadEditorPayload(m_payload);
        }
        return result.code;
    });
    m_connectHandlers.Add({JobGetRadios}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.radios)
            m_window->LiveData().SetFrequencys(*result.radios);
        return result.code;
    });
}

void Controller::RegisterWeatherSetHandlers()
{
    m_connectHandlers.Add(
        {JobSetWeather, JobSetWeatherTheme, JobSetXPlaneWeather, JobSetXPlaneWeather12, JobSetXPlaneWeatherText},
        [this](const ConnectJobResult& result) -> std::optional<int> {
            m_cycle->StartWeatherTimer();
            return result.code;
        });
    m_connectHandlers.Add({JobSetTurbulenceFile}, [this](const ConnectJobResult& result) -> std::optional<int> {
        EmitDebugString(QStringLiteral("(ConnectWorker) Activate weather XPlane"), 1);
        m_connectWorker->AddJob(Job(JobActivateXPlaneWeather, QStringLiteral("activate weather xplane")));
        m_connectWorker->start();
        return result.code;
    });
    m_connectHandlers.Add({JobCreateStations}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (!HandleStationCreated(result.name, result.values))
            return std::nullopt;
        return result.code;
    });
    m_connectHandlers.Add({JobGetSimMetar}, [this](const ConnectJobResult& result) -> std::optional<int> {
        const QString metar = result.simMetar.value_or(QString());
        if (metar.length() < 4) {
            EmitDebugString(QStringLiteral("(Controller) SimMetar: No Metar"), 0);
            m_window->Frame().SetActionEnabled(BackendBase::FormAction::SetWxIcao, false);
        } else {
            m_window->Frame().SetActionEnabled(BackendBase::FormAction::SetWxIcao, true);
            m_window->Frame().SetActionText(BackendBase::FormAction::SetWxIcao, QStringLiteral("Set WX ") + metar.left(4));
            EmitDebugString(QStringLiteral("(Controller) SimMetar: ") + metar, 0);
        }
        return result.code;
    });
    m_connectHandlers.Add({JobGetCloudsRGB}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.code == FsInterfaceBase::CloudsReceived && result.clouds)
            DeliverCloudsToRadar(*result.clouds);
        return result.code;
    });
    m_connectHandlers.Add({JobSetWindAtAircraft}, [this](const ConnectJobResult& result) -> std::optional<int> {
        if (result.code != FsInterfaceBase::NoError)
            EmitDebugString(QStringLiteral("(Controller) DWC-ErrorNum:%1").arg(result.code), 3);
        return result.code;
    });
}

void Controller::RegisterPlannerHandlers()
{
    m_connectHandlers.Add({JobLoadFlightplan}, [this](const ConnectJobResult& result) -> std::optional<int> {
        const int error = result.code;
        const QString& jobName = result.name;
        if (error == FsInterfaceBase::NoError) {
            EmitDebugString(QStringLiteral("(Flightplanner) - flight plan sent: %1").arg(jobName), 1);
            m_connectWorker->AddJob(connectjobs::ShowText(QStringLiteral("Nimbrava: flight plan imported")));
            m_connectWorker->start();
        } else {
            EmitDebugString(QStringLiteral("(Flightplanner) - flight plan sent, Error:%1 - %2")
                                .arg(QString::number(error), jobName),
                            3);
        }
        return error;
    });
}

void Controller::OnJobConnectWorkerFinished(const ConnectJobResult& result)
{
    std::optional<int> error = result.code;
    if (const auto* handler = m_connectHandlers.Find(result.id))
        error = (*handler)(result);
    // The handling ended without the common end.
    if (!error)
        return;
    if (*error == result.code) {
        FinishConnectJob(result);
        return;
    }
    ConnectJobResult reported = result;
    reported.code = *error;
    FinishConnectJob(reported);
}

bool Controller::HandleAircraftResult(const ConnectJobResult& result)
{
    const int error = result.code;
    if (error == FsInterfaceBase::SimInPause) {
        // The weather tick then waits with "Sim not ready".
        m_aircraftDataReceived = false;
        return false;
    }
    // A failed read brings no new record (the bridge's client has none at all while its datagrams
    // come): the window and the recorder keep the last one, the common end reports the error.
    if (error != FsInterfaceBase::NoError)
        return true;
    // With the UDP channel bound the record comes from the bridge's datagrams, unless they stopped.
    if ((!m_udpBound || DatagramsSilent()) && result.aircraft)
        m_aircraft = *result.aircraft;
    return ShowAircraft();
}

bool Controller::ShowAircraft()
{
    m_aircraftDataReceived = true;
    m_window->Frame().SetAircraftData(m_aircraft);
    if (m_recorder) {
        m_recorder->setAircraftData(m_aircraft);
        m_window->LiveData().setFlightStatus(m_recorder->GetStatusText(), QColor(QStringLiteral("white")),
                                  QColor(QStringLiteral("black")));
        m_window->LiveData().setFlightTime(m_recorder->GetFlightTime());
    }

    const QString title = WStringToQString(m_aircraft.title);
    if (title == m_shownAircraftTitle)
        return true;
    m_shownAircraftTitle = title;
    m_window->Frame().ShowAircraftTitle(title);
    ReloadAircraftList();
    AircraftConfigStore* profiles = GetAircraftConfigs();
    const bool known = profiles->ContainsTitle(title);
    AircraftConfigEntry entry;
    if (!profiles->FindEntryByTitle(title, entry))
        return false;
    // A profile that does not load offers no checklist, rather than the one of the aircraft before.
    const QString path = AircraftConfigStore::ProfilePath(m_settings->getAircraftFilesFolder(), entry.filename);
    QString checklist;
    if (profiles->LoadAircraftConfig(path))
        checklist = WStringToQString(profiles->GetAircraft().checklistPath);
    else if (!profiles->GetLastError().isEmpty())
        EmitDebugString(QStringLiteral("(Controller) - ") + profiles->GetLastError(), 3);
    else
        EmitDebugString(QStringLiteral("(Controller) - Aircraft profile not found: ") + path, 2);
    m_window->Frame().SetAircraftTitle(title, checklist, known);
    return true;
}

void Controller::ReloadAircraftList()
{
    AircraftConfigStore* profiles = GetAircraftConfigs();
    if (!profiles->LoadAircraftList(AircraftConfigStore::ListPath(m_settings->getAircraftFilesFolder())))
        EmitDebugString(QStringLiteral("(Controller) - ") + profiles->GetLastError(), 3);
}

bool Controller::HandleStationCreated(const QString& jobName, const JobPayload& values)
{
    EmitDebugString(QStringLiteral("(ConnectWorker) Station created: %1").arg(jobName), 1);
    const auto* station = std::get_if<StationPayload>(&values);
    if (!station)
        return false;
    const InterfaceType interfaceType = m_connectWorker->GetInterfaceType();
    int weatherJob = 0;
    if (HasSimConnect(interfaceType))
        weatherJob = WeatherWorkerJob::JobWeatherSimConnectStation;
    else if (interfaceType == InterfaceType::Fsuipc)
        weatherJob = WeatherWorkerJob::JobWeatherFsuipcStation;
    if (weatherJob != 0) {
        m_weatherWorker->AddJob(WeatherWorkerJob::WithAircraft(weatherJob, station->icao, m_aircraft, station->icao));
        m_weatherWorker->start();
    }
    return true;
}

void Controller::FinishConnectJob(const ConnectJobResult& result)
{
    const int jobId = result.id;
    const QString& jobName = result.name;
    const int error = result.code;
    emit sigFinishJobForAircraftEditor(result);
    if (error == FsInterfaceBase::NoError) {
        EmitDebugString(
            QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished").arg(QString::number(jobId), jobName), 0);
        return;
    }
    // The code stays for the log; the words say what it means.
    EmitDebugString(QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished, Error: %3")
                            .arg(QString::number(jobId), jobName, QString::number(error)) +
                        QStringLiteral(" (%1)").arg(FsInterfaceBase::ReasonText(error)),
                    3);
    // The worker dropped the interface on the time-out; only a connection still marked open is
    // closed: the later ends of jobs queued before the drop carry the same code and must not
    // connect again.
    if (error == FsInterfaceBase::TimeOut && m_connectWorker->IsConnected()) {
        OnConnectionLost();
        OnConnectClicked();
    }
}

void Controller::OnNewJobConnectworker(const Job& job)
{
    // The load editor's set jobs carry its values, kept for a set job that comes without any.
    if (job.getId() == JobSetFuel) {
        if (const auto* fuel = job.getPayload<FuelPayload>(); fuel && fuel->fuel)
            m_fuel = *fuel->fuel;
        m_connectWorker->AddJob(connectjobs::SetFuel(m_fuel, job.getName()));
    } else if (job.getId() == JobSetPayload) {
        if (const auto* payload = job.getPayload<LoadPayload>(); payload && payload->payload)
            m_payload = *payload->payload;
        m_connectWorker->AddJob(connectjobs::SetPayload(m_payload, job.getName()));
    } else {
        m_connectWorker->AddJob(job);
    }
    m_connectWorker->start();
}

void Controller::ShowLandingRate(int status)
{
    if (status != RecorderWorker::Landing || !m_connectWorker->IsConnected() || !m_recorder)
        return;
    // Runs with the worker's next start, at the latest the next one-second tick.
    m_connectWorker->AddJob(
        connectjobs::ShowText(QStringLiteral("Landing rate: %1 ft/min").arg(m_recorder->GetLandingRate())));
}
