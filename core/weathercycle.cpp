#include "core/weathercycle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "services/settings.h"
#include "services/simulatorids.h"
#include "weather/weatherworkerjob.h"

namespace {

constexpr qint32 kDirectWindInterval = 1000;
constexpr qint32 kNearestInterval = 61000;
constexpr qint32 kVisibilityInterval = 11000;
constexpr int kWeatherTickMs = 1000;
constexpr int kFastPollHeightFt = 200;
constexpr int kFastPollSpeedKt = 20;
constexpr int kNoVisibilityLimit = 100000;

// The counters run for days while their action is not due: they stop at the top instead of
// wrapping round to a negative "due at once".
void AddElapsed(qint32& counter, qint64 elapsed)
{
    const qint64 sum = static_cast<qint64>(counter) + elapsed;
    counter = static_cast<qint32>(std::min<qint64>(sum, std::numeric_limits<qint32>::max()));
}

// A counter at -1 (due at once) stays due until its action runs, however long the tick was; so a
// connect makes the next tick act as the first one does.
void AddElapsedUnlessDue(qint32& counter, qint64 elapsed)
{
    if (counter != -1)
        AddElapsed(counter, elapsed);
}

qint64 SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Truncated towards zero and kept inside int, so an absurd value cannot overflow the cast.
int ToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

} // namespace

QString WeatherCycle::Countdown::UpdateInfo() const
{
    return QStringLiteral("Weather update in %1s / %2NM").arg(secondsLeft).arg(milesLeft);
}

QString WeatherCycle::Countdown::ProgressText() const
{
    return QStringLiteral("Weather update in %1s/%2NM").arg(secondsLeft).arg(milesLeft);
}

WeatherCycle::WeatherCycle(Settings* settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_timerOneSecond(this), m_timerWeather(this)
{
    m_timerOneSecond.setObjectName(QStringLiteral("timerOneSecond"));
    m_timerWeather.setObjectName(QStringLiteral("timerWeather"));
    connect(&m_timerOneSecond, &QTimer::timeout, this, &WeatherCycle::sigOneSecond);
    connect(&m_timerWeather, &QTimer::timeout, this, &WeatherCycle::sigWeatherTick);
    m_timerWeather.setInterval(kWeatherTickMs);
}

void WeatherCycle::SetElapsedClock(ElapsedClock clock)
{
    m_elapsedClock = std::move(clock);
}

void WeatherCycle::StartPolling()
{
    m_timerOneSecond.start(m_settings->getServerUpdateTimeMax());
}

void WeatherCycle::Stop()
{
    m_timerWeather.stop();
    m_timerOneSecond.stop();
}

void WeatherCycle::StartWeatherTimer()
{
    m_timerWeather.start();
}

void WeatherCycle::StopWeatherTimer()
{
    m_timerWeather.stop();
}

bool WeatherCycle::WeatherTimerRunning() const
{
    return m_timerWeather.isActive();
}

int WeatherCycle::PollInterval() const
{
    return m_timerOneSecond.interval();
}

void WeatherCycle::FollowAircraft(int heightAboveGroundFt, int groundSpeedKt)
{
    const int interval = PollInterval(m_timerOneSecond.interval(), heightAboveGroundFt, groundSpeedKt,
                                      m_settings->getServerUpdateTimeMin(), m_settings->getServerUpdateTimeMax());
    if (interval != m_timerOneSecond.interval())
        m_timerOneSecond.setInterval(interval);
}

qint64 WeatherCycle::ElapsedNow() const
{
    return m_elapsedClock ? m_elapsedClock() : SteadyMilliseconds();
}

qint64 WeatherCycle::RestartClock(qint64& start) const
{
    const qint64 now = ElapsedNow();
    const qint64 elapsed = start < 0 ? 0 : std::max<qint64>(0, now - start);
    start = now;
    return elapsed;
}

WeatherCycle::Countdown WeatherCycle::Count(const aviation::Position& aircraft)
{
    m_baseWeatherAskedThisTick = false;
    m_nearestQueuedThisTick = false;
    const qint64 elapsed = RestartClock(m_weatherClockStart);
    AddElapsedUnlessDue(m_counterUpdate, elapsed);
    AddElapsed(m_counterVisibility, elapsed);
    AddElapsedUnlessDue(m_counterNearest, elapsed);
    AddElapsedUnlessDue(m_counterDirectWind, elapsed);
    AddElapsed(m_counterDownload, elapsed);

    m_distance = IsNoPosition(m_lastUpdatePosition) ? 0.0 : m_lastUpdatePosition.DistanceTo(aircraft);
    Countdown countdown;
    countdown.updateTime = m_settings->getWeatherUpdateTime();
    countdown.elapsedSeconds = m_counterUpdate / 1000;
    countdown.secondsLeft = countdown.updateTime - countdown.elapsedSeconds;
    countdown.milesLeft = static_cast<int>(m_settings->getWeatherRange() / 2 - m_distance);
    countdown.download = DownloadCountdown(m_settings->getWeatherDownloadUpdateTime() - m_counterDownload / 1000);
    return countdown;
}

bool WeatherCycle::DownloadDue() const
{
    return m_counterDownload / 1000 > m_settings->getWeatherDownloadUpdateTime();
}

void WeatherCycle::DownloadStarted()
{
    m_counterDownload = 0;
}

bool WeatherCycle::DirectWindDue() const
{
    return m_counterDirectWind > kDirectWindInterval || m_counterDirectWind == -1;
}

void WeatherCycle::DirectWindStepped()
{
    m_counterDirectWind = 0;
}

bool WeatherCycle::NearestDue() const
{
    return m_counterNearest >= kNearestInterval || m_counterNearest == -1;
}

void WeatherCycle::NearestQueued()
{
    m_counterNearest = 0;
    ++m_searchesPending;
    m_nearestQueuedThisTick = true;
}

bool WeatherCycle::UpdateDue(bool approachExempt) const
{
    const bool due = m_counterUpdate / 1000 > m_settings->getWeatherUpdateTime() || m_counterUpdate == -1 ||
                     m_distance > m_settings->getWeatherRange() / 2 || m_stationChanged;
    return (due && !approachExempt) || m_forceUpdate;
}

void WeatherCycle::UpdateQueued(const aviation::Position& aircraft)
{
    m_forceUpdate = false;
    m_lastUpdatePosition = aircraft;
    m_distance = 0.0;
    m_counterUpdate = 0;
    // The update is built where the aircraft is now; the search queued last looked there too (the
    // controller queues both with the same aircraft), so its answer names the station sent.
    // With no search under way and no station known, the next answer names it.
    m_answersToFlown = m_searchesPending > 0 ? m_searchesPending : (m_stationNearest.isEmpty() ? 1 : 0);
    m_stationFlown = m_stationNearest;
    m_stationChanged = false;
    // One asked for in this tick was asked with the same aircraft: it brings the report sent.
    if (!m_baseWeatherAskedThisTick)
        m_baseWeatherDue = true;
}

bool WeatherCycle::NearestStationFound(const QString& station)
{
    m_searchesPending = std::max(0, m_searchesPending - 1);
    const QString before = m_stationNearest;
    m_stationNearest = station;
    if (m_answersToFlown > 0) {
        // An answer to a search made before the last update: the update's own answer follows.
        if (--m_answersToFlown > 0)
            return false;
        m_stationFlown = station;
        m_stationChanged = false;
        return false;
    }
    // Where no report is found there is nothing newer to send; back at the station sent, nothing
    // is due any more.
    m_stationChanged = !station.isEmpty() && !m_stationFlown.isEmpty() && station != m_stationFlown;
    return m_stationChanged && station != before;
}

bool WeatherCycle::VisibilityDue() const
{
    return m_counterVisibility >= kVisibilityInterval;
}

void WeatherCycle::VisibilitySent()
{
    m_counterVisibility = 0;
}

void WeatherCycle::ForceUpdate()
{
    m_forceUpdate = true;
}

void WeatherCycle::Connected()
{
    m_counterUpdate = -1;
    m_counterNearest = -1;
    m_counterDirectWind = -1;
    m_baseWeatherDue = true;
    m_lastUpdatePosition = aviation::Position();
    m_distance = 0.0;
    // Whatever the simulator flew before is not known.
    m_stationFlown.clear();
    m_stationNearest.clear();
    m_stationChanged = false;
    // The searches still under way answer in turn; none of them names what is sent from here.
    m_answersToFlown = 0;
}

void WeatherCycle::NewWeatherInUse(bool chosenByUser)
{
    m_counterUpdate = -1;
    if (chosenByUser)
        m_forceUpdate = true;
    // The nearest station of the weather before may hold no report in the new one.
    m_stationNearest.clear();
    m_stationChanged = false;
    UpperAirRenewed();
}

void WeatherCycle::UpperAirRenewed()
{
    m_counterNearest = -1;
    m_baseWeatherDue = true;
}

void WeatherCycle::BaseWeatherRequested()
{
    m_baseWeatherDue = false;
    m_baseWeatherAskedThisTick = true;
}

int WeatherCycle::PollInterval(int currentMs, int heightAboveGroundFt, int groundSpeedKt, int fastMs, int slowMs)
{
    if (heightAboveGroundFt < kFastPollHeightFt && groundSpeedKt > kFastPollSpeedKt)
        return fastMs;
    if (currentMs == fastMs && (heightAboveGroundFt > kFastPollHeightFt || groundSpeedKt < kFastPollSpeedKt))
        return slowMs;
    return currentMs;
}

QString WeatherCycle::DownloadCountdown(int remainingSeconds)
{
    if (remainingSeconds <= 0)
        return QString();
    if (remainingSeconds <= 100)
        return QStringLiteral("Weather download in %1s").arg(remainingSeconds);
    return QStringLiteral("Weather download in %1min").arg(remainingSeconds / 60);
}

int WeatherCycle::UpdateJob(InterfaceType interfaceType, SimulatorId simulatorId, WeatherMode weatherMode)
{
    const bool fileMode = weatherMode == WeatherMode::File;
    switch (interfaceType) {
    case InterfaceType::Fsuipc:
        return WeatherWorkerJob::JobWeatherFsuipcList;
    case InterfaceType::SimConnect:
    case InterfaceType::FsuipcSimConnect:
        return fileMode ? WeatherWorkerJob::JobWeatherFile : WeatherWorkerJob::JobWeatherSimConnectList;
    case InterfaceType::Bridge:
        if (IsXPlaneUpTo11(simulatorId))
            return fileMode ? WeatherWorkerJob::JobWeatherXPlaneFiles : WeatherWorkerJob::JobWeatherXPlane;
        if (simulatorId == SimulatorId::XPlane12)
            return fileMode ? WeatherWorkerJob::JobWeatherXPlaneFiles : WeatherWorkerJob::JobWeatherXPlane12;
        return 0;
    default:
        return 0;
    }
}

int WeatherCycle::XPlaneVisibility(float storedMetres, int heightAboveGroundFt, int visMax)
{
    const int stored = ToInt(storedMetres);
    if (heightAboveGroundFt < 100)
        return stored;
    int visibility = ToInt(static_cast<double>(storedMetres) + 2.0 * heightAboveGroundFt);
    visibility = std::max(visibility, stored);
    if (visMax != kNoVisibilityLimit)
        visibility = std::min(visibility, visMax);
    return visibility;
}

QString WeatherCycle::ApproachText(const QString& flown, const QString& nearest)
{
    const QString held = QStringLiteral("No Update, Approach");
    if (flown.isEmpty())
        return held;
    if (nearest.isEmpty() || nearest == flown)
        return held + QStringLiteral(" - flying in %1 weather").arg(flown);
    return held + QStringLiteral(" - flying in %1 weather (%2 nearest)").arg(flown, nearest);
}

bool WeatherCycle::IsNoPosition(const aviation::Position& position)
{
    // 0/0 is what the simulator reports before it has an aircraft; one still loading may report a
    // position that is not a number, which no distance or weather search can use either.
    const double latitude = position.GetLatitude();
    const double longitude = position.GetLongitude();
    return !std::isfinite(latitude) || !std::isfinite(longitude) || (latitude == 0.0 && longitude == 0.0);
}
