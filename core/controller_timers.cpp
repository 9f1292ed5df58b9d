// The two main loops: the aircraft poll of the one-second timer and the weather timer, which
// schedules downloads, the direct wind, the nearest weather, X-Plane's visibility and updates.

#include "core/controller.h"

#include <QTimer>

#include "core/upperairfetcher.h"


#include "aviation/wind.h"
#include "core/aircraftresults.h"
#include "core/backendbase.h"
#include "core/connectionresults.h"
#include "core/nearestweatherresults.h"
#include "core/simulatorweatherresults.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "flightplanner/flightplanworker.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/settingsweather.h"
#include "services/simulatorids.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

namespace {

// The direct wind counts 7 among the X-Planes up to version 11 as well.
bool IsXPlaneUpTo11ForWind(SimulatorId simulatorId)
{
    return simulatorId == SimulatorId::XPlaneUpTo11Code7 || IsXPlaneUpTo11(simulatorId);
}

QString LayerText(const XPlaneWindLayer& layer)
{
    if (layer.Speed < 0.0F)
        return QStringLiteral("(%1):kept by X-Plane").arg(layer.Alt, 0, 'f', 0);
    return QStringLiteral("(%1):%2/%3").arg(layer.Alt, 0, 'f', 0).arg(layer.Dir, 0, 'f', 1).arg(layer.Speed, 0, 'f', 1);
}

} // namespace

void Controller::SetElapsedClock(ElapsedClock clock)
{
    m_cycle->SetElapsedClock(std::move(clock));
}

void Controller::OnClickedSetWX()
{
    m_cycle->ForceUpdate();
}

void Controller::OnTimerOneSecond()
{
    // While a connect or disconnect settles, nothing is queued behind it.
    if (m_connectWaiting || !m_connectWorker->IsConnected())
        return;

    m_cycle->FollowAircraft(GetAircraftData().heightAboveGround, GetAircraftData().groundSpeed);

    // With the bridge's datagrams bound the aircraft arrives by itself; when they stop, the bridge
    // is asked (once at a time), so that a bridge gone away is noticed.
    if (!m_connection->UdpBound() || (m_connection->DatagramsSilent() && !m_connectWorker->isRunning())) {
        m_connectWorker->AddJob(Job(JobAircraftData, QStringLiteral("Aircraft data")));
        m_connectWorker->start();
    } else if (m_connectWorker->GetJobCount() > 0) {
        // Jobs queued without a start (the landing rate) would wait for the next weather job.
        m_connectWorker->start();
    }
    m_window->LiveData().SetJobCount(m_connectWorker->GetJobCount());
}

void Controller::OnTimerWeather()
{
    // The next tick counts the time of the connect wait.
    if (m_connectWaiting)
        return;
    if (!m_connectWorker->IsConnected()) {
        m_window->Frame().setSystrayMessage(QStringLiteral("wait for connect"));
        return;
    }
    if (!m_aircraftResults->DataReceived()) {
        m_window->OnStatusbarStatus(tr("Sim not ready"));
        return;
    }
    if (WeatherCycle::IsNoPosition(GetAircraftData().position)) {
        EmitDebugString(QStringLiteral("(Controller Weather) - no aircraft data from fs"), 0);
        return;
    }
    const InterfaceType interfaceType = m_connection->ConnectedInterfaceType();
    const SimulatorId simulatorId = m_connectWorker->GetSimulatorId();

    const WeatherCycle::Countdown countdown = m_cycle->Count(GetAircraftData().position);
    m_window->LiveData().SetWeatherUpdateInfo(countdown.UpdateInfo());
    auto showInfo = [this](const QString& text) {
        m_window->LiveData().SetInfo(text);
        m_window->OnStatusbarStatus(text);
    };
    // While downloads fail, the status bar says since when the weather is stale and when the next
    // try comes, in place of the countdown; outdated weather in use says its age before either.
    const QString stale = m_downloads->StaleText();
    QString info = stale.isEmpty() ? countdown.download : stale;
    // Past weather is old by the user's choice: no age beside it.
    const QString outdated = m_downloads->PastWeatherInUse() ? QString() : m_nearestWeather->OutdatedText();
    if (!outdated.isEmpty())
        info = info.isEmpty() ? outdated : outdated + QStringLiteral(" - ") + info;
    if (!info.isEmpty())
        showInfo(info);
    emit sigProgress(countdown.elapsedSeconds, countdown.updateTime, countdown.ProgressText());

    // A download still running (a slow or stalled server) is not started a second time; the
    // weather in use goes on being sent meanwhile. A scheduled download comes also while a retry
    // waits, and takes its place.
    if (!m_downloads->DownloadRunning() && m_cycle->DownloadDue()) {
        DownloadWeather(m_settings->getWeatherSource());
        m_cycle->DownloadStarted();
        // The upper air follows its source as the surface weather does.
        m_upperAir->Refresh(GetAircraftData().position);
    }

    if (m_cycle->DirectWindDue()) {
        m_cycle->DirectWindStepped();
        UpdateWindAtAircraft();
    }

    if (m_cycle->NearestDue())
        QueueNearestWeather();

    bool approach = false;
    if (m_settings->getNoUpdateApproach() && m_recorder) {
        const int phase = m_recorder->GetPhase();
        if (phase == RecorderWorker::Approach || phase == RecorderWorker::Landing ||
            phase == RecorderWorker::GoAround) {
            approach = true;
            // What the panel shows may be a nearer station than the weather the simulator keeps.
            showInfo(WeatherCycle::ApproachText(m_cycle->StationFlown(), m_cycle->StationNearest()));
        }
    }

    if (simulatorId == SimulatorId::Fs2020) {
        showInfo(QStringLiteral("No weather update in FS2020"));
        return;
    }

    if (m_cycle->UpdateDue(approach)) {
        // The weather being downloaded (or decoded) replaces the weather in use in a moment: the
        // update waits for it, and comes with the first tick after its decode or its failure.
        // "Set WX" sets the weather in use now, whatever comes.
        if (m_downloads->WeatherComing() && !m_cycle->UpdateForced()) {
            if (!m_updateWaitSaid)
                EmitDebugString(QStringLiteral("(Controller Weather) - weather update waits for the download under way"),
                                0);
            m_updateWaitSaid = true;
        } else {
            m_updateWaitSaid = false;
            QueueWeatherUpdate(interfaceType, simulatorId);
            // The direct wind asks for the report just sent now, not a second later.
            if (m_cycle->BaseWeatherDue())
                UpdateWindAtAircraft();
        }
    }

    if (m_cycle->VisibilityDue())
        SetXPlaneVisibility();
}

void Controller::QueueWeatherUpdate(InterfaceType interfaceType, SimulatorId simulatorId)
{
    const int reports = m_weather->GetMetarCount() + m_weather->GetSynopCount();
    // Without a report the conversion would give the simulator made-up values; the update comes
    // once weather has been decoded.
    if (reports == 0) {
        if (!m_noWeatherSaid)
            EmitDebugString(QStringLiteral("(Controller Weather) - no weather decoded: no weather is set in the "
                                           "simulator until a download brings some; its message line says \"NO "
                                           "WEATHER\""),
                            2);
        m_noWeatherSaid = true;
        return;
    }
    m_noWeatherSaid = false;
    // Whichever rule made the update (time, distance, a new nearest station, "Set WX"), the METAR
    // panel and the text the simulator shows follow the report it sends: a search with the same
    // aircraft, queued ahead of the conversion, names it.
    if (!m_cycle->NearestQueuedThisTick())
        QueueNearestWeather();
    m_cycle->UpdateQueued(GetAircraftData().position);

    const WeatherMode mode = m_settings->getWeatherMode();
    const int jobId = WeatherCycle::UpdateJob(interfaceType, simulatorId, mode);
    if (jobId == 0) {
        // Nothing to set into this simulator: the cycle goes on, so downloads and the nearest
        // weather keep coming instead of stopping until a later decode.
        EmitDebugString(QStringLiteral("(Controller Weather) - No weather update for interface %1, simulator %2")
                            .arg(ToInt(interfaceType))
                            .arg(ToInt(simulatorId)),
                        2);
        return;
    }
    m_cycle->StopWeatherTimer();

    const QString station = m_flightplanWorker ? m_flightplanWorker->LastPlan().destination.ident : QString();
    QString name = station;
    if (interfaceType == InterfaceType::Fsuipc && mode == WeatherMode::File) {
        EmitDebugString(QStringLiteral("(Controller) - Wrong Weather mode. With FSUIPC no WeatherModefile can be "
                                       "created. Please change Weather Mode or change the interface to "
                                       "\"Simconnect\" or \"FSUIPC & Simconnect\"."),
                        2);
    }
    if (interfaceType == InterfaceType::Bridge) {
        name.clear();
    } else if (HasSimConnect(interfaceType) && mode == WeatherMode::File) {
        name = m_settings->getInterfaceType() == InterfaceType::Bridge
                   ? m_settings->getTempFolder() + QStringLiteral("nimbrava")
                   : m_settings->getPathSim() + QStringLiteral("/Weather/themes/nimbrava");
    }
    m_weatherWorker->AddJob(WeatherWorkerJob::WithAircraft(jobId, name, GetAircraftData(), name));
    m_weatherWorker->start();
}

void Controller::QueueNearestWeather()
{
    m_cycle->NearestQueued();
    m_weatherWorker->AddJob(WeatherWorkerJob::WithAircraft(
        WeatherWorkerJob::JobNearestMetar, QStringLiteral("Search nearst metar"), GetAircraftData(), QString()));
    m_weatherWorker->start();
}

void Controller::TickSoon()
{
    // Queued: the search's handler ends first, then the tick finds the update due.
    QTimer::singleShot(0, this, [this] {
        if (m_cycle->WeatherTimerRunning())
            OnTimerWeather();
    });
}

void Controller::StepWindOnNewBase()
{
    // Also while an update is under way (the weather timer stands): its base weather is the
    // report that update sends.
    if (m_connectWaiting || !m_connectWorker->IsConnected())
        return;
    m_cycle->DirectWindStepped();
    UpdateWindAtAircraft();
}

void Controller::UpdateWindAtAircraft()
{
    const SimulatorId simulatorId = m_connectWorker->GetSimulatorId();
    if (!m_settings->getFsWindDwc() || !m_downloads->WeatherDecoded() ||
        WeatherCycle::IsNoPosition(GetAircraftData().position) ||
        m_connection->ConnectedInterfaceType() == InterfaceType::SimConnect || simulatorId == SimulatorId::P3dV4 ||
        simulatorId == SimulatorId::P3dV5 || simulatorId == SimulatorId::Fs2020)
        return;

    if (IsXPlaneUpTo11ForWind(simulatorId) && m_settings->getWeatherMode() == WeatherMode::File) {
        m_window->LiveData().SetDirectWindControl(QStringLiteral("no DWC, XPlane weather file mode"), true);
        return;
    }

    if (m_cycle->BaseWeatherDue()) {
        m_cycle->BaseWeatherRequested();
        m_weatherWorker->AddJob(WeatherWorkerJob::WithAircraft(WeatherWorkerJob::JobNearestWeatherDwc,
                                                               QStringLiteral("search nearest weather for DWC"),
                                                               GetAircraftData(), QString()));
        m_weatherWorker->start();
        return;
    }

    m_directWind->SetAircraftData(GetAircraftData());
    if (IsXPlaneUpTo11ForWind(simulatorId) || simulatorId == SimulatorId::XPlane12) {
        m_directWind->UpdateWindLayers();
        const std::vector<XPlaneWindLayer> layers = m_directWind->GetWindLayers();
        // Until the base weather has upper air there are no layers: an empty list would only
        // send X-Plane an empty frame every second.
        if (layers.empty())
            return;
        m_connectWorker->AddJob(connectjobs::SetXPlaneWind(layers));
        m_connectWorker->start();
        QStringList texts;
        QString tooltip;
        for (const XPlaneWindLayer& layer : layers) {
            texts.append(LayerText(layer));
            tooltip += LayerText(layer) + QLatin1Char(' ');
        }
        const QString text = texts.join(QLatin1Char(' '));
        m_window->LiveData().SetTargetWind(text);
        // After the build the layers to send are the model's layers.
        m_window->LiveData().SetTargetWindTooltip(text + QLatin1Char('\n') + tooltip);
        return;
    }

    m_directWind->Update();
    // Where the weather in use holds no wind at the aircraft, none is set: the simulator keeps its own.
    if (!m_directWind->HasTargetWind()) {
        m_window->LiveData().SetTargetWind(QStringLiteral("left to the simulator"));
        return;
    }
    const aviation::weather::Wind wind = m_directWind->GetWind();
    m_connectWorker->AddJob(connectjobs::SetWindAtAircraft(wind.GetDirection(), wind.GetSpeed()));
    m_connectWorker->start();
    m_window->LiveData().SetTargetWind(wind);
}

void Controller::SetXPlaneVisibility()
{
    const SimulatorId simulatorId = m_connectWorker->GetSimulatorId();
    if (m_simulatorWeather->XPlaneVisibility() == -1.0F ||
        m_connection->ConnectedInterfaceType() != InterfaceType::Bridge || !IsXPlaneUpTo11(simulatorId))
        return;

    const int visibility = WeatherCycle::XPlaneVisibility(m_simulatorWeather->XPlaneVisibility(),
                                                          GetAircraftData().heightAboveGround, m_settings->getVisMax());
    EmitDebugString(QStringLiteral("(WeatherManager)  set visibility xplane: %1 m").arg(visibility), 0);
    m_connectWorker->AddJob(connectjobs::SetXPlaneVisibility(visibility));
    m_connectWorker->start();
    m_cycle->VisibilitySent();
}
