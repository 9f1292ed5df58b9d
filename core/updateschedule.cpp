/*
 * Pure rules for the weather timer and the aircraft poll: the poll interval after each aircraft
 * record, the countdown text, the worker job that fits the open connection, and the visibility
 * sent to X-Plane. The functions keep no state and call nothing but the local ToInt helper, so
 * each result depends only on its arguments.
 */
#include "core/updateschedule.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "services/simulatorids.h"
#include "weather/weatherworkerjob.h"

namespace updateschedule {

namespace {

constexpr int kFastPollHeightFt = 200;
constexpr int kFastPollSpeedKt = 20;
constexpr int kNoVisibilityLimit = 100000;

// Truncated towards zero and kept inside int, so an absurd value cannot overflow the cast.
int ToInt(double value)
{
    // A NaN would pass the clamp unchanged and its cast to int would be undefined, so non-finite
    // values become 0.
    if (!std::isfinite(value))
        return 0;
    const double limited = std::clamp(value, static_cast<double>(std::numeric_limits<int>::min()),
                                      static_cast<double>(std::numeric_limits<int>::max()));
    return static_cast<int>(limited);
}

} // namespace

int PollInterval(int currentMs, int heightAboveGroundFt, int groundSpeedKt, int fastMs, int slowMs)
{
    // Tested first, so the fast poll is chosen whatever the current interval is.
    if (heightAboveGroundFt < kFastPollHeightFt && groundSpeedKt > kFastPollSpeedKt)
        return fastMs;
    // Only the fast interval is ever slowed down; any other current interval stays.
    if (currentMs == fastMs && (heightAboveGroundFt > kFastPollHeightFt || groundSpeedKt < kFastPollSpeedKt))
        return slowMs;
    return currentMs;
}

QString DownloadCountdown(int remainingSeconds)
{
    if (remainingSeconds <= 0)
        return QString();
    if (remainingSeconds <= 100)
        return QStringLiteral("Weather download in %1s").arg(remainingSeconds);
    // Integer division: 150 s shows "2min", 101 s shows "1min".
    return QStringLiteral("Weather download in %1min").arg(remainingSeconds / 60);
}

int UpdateJob(int interfaceType, int simulatorId, int weatherMode)
{
    const bool fileMode = weatherMode == 1;
    switch (interfaceType) {
    case simulatorids::kInterfaceFsuipc:
        return WeatherWorkerJob::JobWeatherFsuipcList;
    case simulatorids::kInterfaceSimConnect:
    case simulatorids::kInterfaceFsuipcSimConnect:
        // File mode matters only to SimConnect connections; FSUIPC ignores it.
        return fileMode ? WeatherWorkerJob::JobWeatherFile : WeatherWorkerJob::JobWeatherSimConnectList;
    case simulatorids::kInterfaceBridge:
        if (simulatorids::IsXPlaneUpTo11(simulatorId))
            return fileMode ? WeatherWorkerJob::JobWeatherXPlaneFiles : WeatherWorkerJob::JobWeatherXPlane;
        if (simulatorId == simulatorids::kXPlane12)
            return fileMode ? WeatherWorkerJob::JobWeatherXPlaneFiles : WeatherWorkerJob::JobWeatherXPlane12;
        // A bridge to any other simulator has no job.
        return 0;
    default:
        return 0;
    }
}

int XPlaneVisibility(float storedMetres, int heightAboveGroundFt, int visMax)
{
    const int stored = ToInt(storedMetres);
    // Below 100 ft the stored value is sent as it is, without the visMax cap.
    if (heightAboveGroundFt < 100)
        return stored;
    // 5000 m at 1000 ft gives 7000 m, then at most visMax.
    int visibility = ToInt(static_cast<double>(storedMetres) + 2.0 * heightAboveGroundFt);
    visibility = std::max(visibility, stored);
    if (visMax != kNoVisibilityLimit)
        visibility = std::min(visibility, visMax);
    return visibility;
}

} // namespace updateschedule
