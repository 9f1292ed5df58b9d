// The two main loops: the aircraft poll of the one-second timer and the weather timer, which
// schedules downloads, the direct wind, the nearest weather, X-Plane's visibility and updates.

#include "core/controller.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "aviation/wind.h"
#include "core/backendbase.h"
#include "core/nestedloopguard.h"
#include "core/updateschedule.h"
#include "flightplanner/flightplanworker.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "weather/modeldirectwindcontrol.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"

namespace {

using namespace simulatorids;

constexpr qint32 kNearestInterval = 61000;
constexpr qint32 kBaseWeatherInterval = 120000;
constexpr qint32 kVisibilityInterval = 11000;

// 0/0 is what the simulator reports before it has an aircraft; one still loading may report a
// position that is not a number, which no distance or weather search can use either.
bool IsNoPosition(const aviation::Position& position)
{
    const double latitude = position.GetLatitude();
    const double longitude = position.GetLongitude();
    return !std::isfinite(latitude) || !std::isfinite(longitude) || (latitude == 0.0 && longitude == 0.0);
}

// The direct wind counts 7 among the X-Planes up to version 11 as well.
bool IsXPlaneUpTo11ForWind(int simulatorId)
{
    return simulatorId == 7 || IsXPlaneUpTo11(simulatorId);
}

// The counters run for days while their action is not due: they stop at the top instead of
// wrapping round to a negative "due at once".
void AddElapsed(qint32& counter, qint64 elapsed)
{
    const qint64 sum = static_cast<qint64>(counter) + elapsed;
    counter = static_cast<qint32>(std::min<qint64>(sum, std::numeric_limits<qint32>::max()));
}

qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString LayerText(const XPlaneWindLayer& layer)
{
    return QStringLiteral("(%1):%2/%3").arg(layer.Alt, 0, 'f', 0).arg(layer.Dir, 0, 'f', 1).arg(layer.Speed, 0, 'f', 1);
}

} // namespace

void Controller::SetElapsedClock(ElapsedClock clock)
{
    m_elapsedClock = std::move(clock);
}

qint64 Controller::RestartClock(qint64& start) const
{
    const qint64 now = m_elapsedClock ? m_elapsedClock() : SteadyMilliseconds();
    const qint64 elapsed = start < 0 ? 0 : std::max<qint64>(0, now - start);
    start = now;
    return elapsed;
}

void Controller::OnClickedSetWX()
{
    m_forceUpdate = true;
}

void Controller::OnTimerOneSecond()
{
    // While a connect or disconnect settles, nothing is queued behind it (the wait once blocked
    // the ticks).
    if (m_connectWaiting || !m_connectWorker->IsConnected())
        return;

    const int fast = m_settings->getServerUpdateTimeMin();
    const int slow = m_settings->getServerUpdateTimeMax();
    const int interval = updateschedule::PollInterval(m_timerOneSecond.interval(), m_aircraft.heightAboveGround,
                                                      m_aircraft.groundSpeed, fast, slow);
    if (interval != m_timerOneSecond.interval())
        m_timerOneSecond.setInterval(interval);

    // With the bridge's datagrams bound the aircraft arrives by itself.
    if (!m_udpBound) {
        m_connectWorker->AddJob(Job(JobAircraftData, QStringLiteral("Aircraft data")));
        m_connectWorker->start();
    }
    m_window->SetJobCount(m_connectWorker->GetJobCount());
}

void Controller::OnTimerWeather()
{
    // The next tick counts the time of the connect wait.
    if (m_connectWaiting)
        return;
    // A tick's download may spin a nested event loop, where a timer started meanwhile would tick
    // again and queue the same searches and update twice; the next tick counts its time instead.
    NestedLoopGuard guard(m_nestedWork, NestedWeatherTick);
    if (!guard.Entered())
        return;
    if (!m_connectWorker->IsConnected()) {
        m_window->setSystrayMessage(QStringLiteral("wait for connect"));
        return;
    }
    if (!m_aircraftDataReceived) {
        m_window->OnStatusbarStatus(QStringLiteral("Sim not ready"));
        return;
    }
    if (IsNoPosition(m_aircraft.position)) {
        EmitDebugString(QStringLiteral("(Controller Weather) - no aircraft data from fs"), 0);
        return;
    }
    const int interfaceType = ConnectedInterfaceType();
    const int simulatorId = m_connectWorker->GetSimulatorId();

    const qint64 elapsed = RestartClock(m_weatherClockStart);
    AddElapsed(m_counterUpdate, elapsed);
    AddElapsed(m_counterVisibility, elapsed);
    AddElapsed(m_counterNearest, elapsed);
    AddElapsed(m_counterDirectWind, elapsed);
    AddElapsed(m_counterDownload, elapsed);

    const double distance =
        IsNoPosition(m_lastUpdatePosition) ? 0.0 : m_lastUpdatePosition.DistanceTo(m_aircraft.position);
    const int updateTime = m_settings->getWeatherUpdateTime();
    const int halfRange = m_settings->getWeatherRange() / 2;
    const int secondsLeft = updateTime - m_counterUpdate / 1000;
    const int milesLeft = static_cast<int>(halfRange - distance);
    m_window->SetWeatherUpdateInfo(QStringLiteral("Weather update in %1s / %2NM").arg(secondsLeft).arg(milesLeft));
    auto showInfo = [this](const QString& text) {
        m_window->SetInfo(text);
        m_window->OnStatusbarStatus(text);
    };

    const int downloadTime = m_settings->getWeatherDownloadUpdateTime();
    const QString countdown = updateschedule::DownloadCountdown(downloadTime - m_counterDownload / 1000);
    if (!countdown.isEmpty())
        showInfo(countdown);
    emit sigProgress(m_counterUpdate / 1000, updateTime,
                     QStringLiteral("Weather update in %1s/%2NM").arg(secondsLeft).arg(milesLeft));

    if (m_counterDownload / 1000 > downloadTime) {
        DownloadWeather(m_settings->getWeatherSource());
        m_counterDownload = 0;
    }

    if (m_counterDirectWind > m_directWindInterval || m_counterDirectWind == -1) {
        m_weatherWorker->SetAircraftData(m_aircraft);
        m_counterDirectWind = 0;
        UpdateWindAtAircraft();
    }

    if (m_counterNearest >= kNearestInterval || m_counterNearest == -1) {
        m_counterNearest = 0;
        m_weatherWorker->SetAircraftData(m_aircraft);
        m_weatherWorker->AddJob(Job(WeatherWorkerJob::JobNearestMetar, QStringLiteral("Search nearst metar")));
        m_weatherWorker->start();
    }

    bool approach = false;
    if (m_settings->getNoUpdateApproach() && m_recorder) {
        const int phase = m_recorder->GetPhase();
        if (phase == 9 || phase == 10 || phase == 11) {
            approach = true;
            showInfo(QStringLiteral("No Update, Approach"));
        }
    }

    if (simulatorId == kFs2020) {
        showInfo(QStringLiteral("No weather update in FS2020"));
        return;
    }

    const bool due = m_counterUpdate / 1000 > updateTime || m_counterUpdate == -1 || distance > halfRange;
    if ((due && !approach) || m_forceUpdate)
        QueueWeatherUpdate(interfaceType, simulatorId);

    if (m_counterVisibility >= kVisibilityInterval)
        SetXPlaneVisibility();
}

void Controller::QueueWeatherUpdate(int interfaceType, int simulatorId)
{
    m_forceUpdate = false;
    m_lastUpdatePosition = m_aircraft.position;
    m_weatherWorker->SetAircraftData(m_aircraft);
    m_counterUpdate = 0;

    const int mode = m_settings->getWeatherMode();
    const int jobId = updateschedule::UpdateJob(interfaceType, simulatorId, mode);
    if (jobId == 0) {
        // Nothing to set into this simulator: the cycle goes on, so downloads and the nearest
        // weather keep coming instead of stopping until a later decode.
        EmitDebugString(QStringLiteral("(Controller Weather) - No weather update for interface %1, simulator %2")
                            .arg(interfaceType)
                            .arg(simulatorId),
                        2);
        return;
    }
    m_timerWeather.stop();

    const QString station = m_flightplanWorker ? m_flightplanWorker->flightplan.destination.ident : QString();
    QString name = station;
    if (interfaceType == kInterfaceFsuipc && mode == 1) {
        EmitDebugString(QStringLiteral("(Controller) - Wrong Weather mode. With FSUIPC no WeatherModefile can be "
                                       "created. Please change Weather Mode or change the interface to "
                                       "\"Simconnect\" or \"FSUIPC & Simconnect\"."),
                        2);
    }
    if (interfaceType == kInterfaceBridge) {
        name.clear();
    } else if ((interfaceType == kInterfaceSimConnect || interfaceType == kInterfaceFsuipcSimConnect) && mode == 1) {
        name = m_settings->getInterfaceType() == kInterfaceBridge
                   ? m_settings->getTempFolder() + QStringLiteral("nimbrava")
                   : m_settings->getPathSim() + QStringLiteral("/Weather/themes/nimbrava");
    }
    m_weatherWorker->AddJob(Job(jobId, name));
    m_weatherWorker->start();
}

void Controller::UpdateWindAtAircraft()
{
    const int simulatorId = m_connectWorker->GetSimulatorId();
    if (!m_settings->getFsWindDwc() || !m_weatherDecoded || IsNoPosition(m_aircraft.position) ||
        ConnectedInterfaceType() == kInterfaceSimConnect || simulatorId == kP3dV4 || simulatorId == kP3dV5 ||
        simulatorId == kFs2020)
        return;

    AddElapsed(m_counterBaseWeather, RestartClock(m_baseWeatherClockStart));

    if (IsXPlaneUpTo11ForWind(simulatorId) && m_settings->getWeatherMode() == 1) {
        m_window->SetDirectWindControl(QStringLiteral("no DWC, XPlane weather file mode"), true);
        return;
    }

    if (m_counterBaseWeather > kBaseWeatherInterval || m_counterBaseWeather == -1) {
        m_counterBaseWeather = 0;
        m_weatherWorker->AddJob(
            Job(WeatherWorkerJob::JobNearestWeatherDwc, QStringLiteral("search nearest weather for DWC")));
        m_weatherWorker->start();
        return;
    }

    m_directWind->SetAircraftData(m_aircraft);
    if (IsXPlaneUpTo11ForWind(simulatorId) || simulatorId == kXPlane12) {
        m_directWind->UpdateWindLayers();
        const std::vector<XPlaneWindLayer> layers = m_directWind->GetWindLayers();
        m_connectWorker->AddJob(Job(JobSetXPlaneWind, layers, QStringLiteral("Set XPWind")));
        m_connectWorker->start();
        QStringList texts;
        QString tooltip;
        for (const XPlaneWindLayer& layer : layers) {
            texts.append(LayerText(layer));
            tooltip += LayerText(layer) + QLatin1Char(' ');
        }
        const QString text = texts.join(QLatin1Char(' '));
        m_window->SetTargetWind(text);
        // After the build the layers to send are the model's layers.
        m_window->SetTargetWindTooltip(text + QLatin1Char('\n') + tooltip);
        return;
    }

    m_directWind->Update();
    const aviation::weather::Wind wind = m_directWind->GetWind();
    m_connectWorker->AddJob(connectjobs::SetWindAtAircraft(wind.GetDirection(), wind.GetSpeed()));
    m_connectWorker->start();
    m_window->SetTargetWind(wind);
}

void Controller::SetXPlaneVisibility()
{
    const int simulatorId = m_connectWorker->GetSimulatorId();
    if (m_xplaneVisibility == -1.0F || ConnectedInterfaceType() != kInterfaceBridge || !IsXPlaneUpTo11(simulatorId))
        return;

    const int visibility =
        updateschedule::XPlaneVisibility(m_xplaneVisibility, m_aircraft.heightAboveGround, m_settings->getVisMax());
    EmitDebugString(QStringLiteral("(WeatherManager)  set visibility xplane: %1 m").arg(visibility), 0);
    m_connectWorker->AddJob(connectjobs::SetXPlaneVisibility(visibility));
    m_connectWorker->start();
    m_counterVisibility = 0;
}
