#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

#include "aviation/position.h"
#include "services/settingsweather.h"
#include "services/simulatorids.h"

class Settings;

// The clocks of the program's two main loops: the one-second timer that polls the aircraft, and
// the weather timer with the counters that say when a download, a direct-wind step, a nearest-weather
// search, a weather update and X-Plane's visibility are due. It also knows whose report the aircraft
// flies in, so that a new nearest station is sent at once. It only decides; the controller acts on
// each decision and reports back what it did. GUI thread only.
class WeatherCycle : public QObject
{
    Q_OBJECT

public:
    // Milliseconds of a monotonic clock; an empty one is the steady clock.
    using ElapsedClock = std::function<qint64()>;

    // What a weather tick shows: the countdowns to the next update and the next download.
    struct Countdown
    {
        // Seconds to the update by time, and nautical miles to the update by distance.
        int secondsLeft = 0;
        int milesLeft = 0;
        // Whole seconds since the last update, and weather/updatetime.
        int elapsedSeconds = 0;
        int updateTime = 0;
        // "Weather download in ..."; empty when the download is due.
        QString download;

        // "Weather update in %1s / %2NM" for the live-data dock.
        QString UpdateInfo() const;
        // The same without blanks around the slash, for the progress display.
        QString ProgressText() const;
    };

    // The settings are not owned and outlive the cycle.
    explicit WeatherCycle(Settings* settings, QObject* parent = nullptr);

    void SetElapsedClock(ElapsedClock clock);
    // The clock's reading now.
    qint64 ElapsedNow() const;

    // The one-second timer runs at the slow poll from here on.
    void StartPolling();
    // Both timers stand.
    void Stop();
    void StartWeatherTimer();
    void StopWeatherTimer();
    bool WeatherTimerRunning() const;
    int PollInterval() const;

    // One-second tick: the poll interval follows the aircraft record.
    void FollowAircraft(int heightAboveGroundFt, int groundSpeedKt);

    // Weather tick: adds the time since the last tick to every counter and measures the distance
    // from the last update's position; the due decisions below read what this tick counted.
    Countdown Count(const aviation::Position& aircraft);
    bool DownloadDue() const;
    void DownloadStarted();
    bool DirectWindDue() const;
    void DirectWindStepped();
    bool NearestDue() const;
    void NearestQueued();
    // A search was queued in this tick: an update queued now is named by its answer. The controller
    // queues one with every update that has none, so that the METAR panel and the text the
    // simulator shows change with the frame, whichever rule made the update.
    bool NearestQueuedThisTick() const { return m_nearestQueuedThisTick; }
    // Due by time, by distance or by a change of the nearest station unless the approach exempts it;
    // a forced update is always due.
    bool UpdateDue(bool approachExempt) const;
    // The next update counts its time and distance from here; the force is used up. The answer of
    // the search queued last (with it, or earlier in this tick) names the station sent; until it
    // comes, the station nearest at the last answer stands for it. The direct wind takes its base
    // weather with the update.
    void UpdateQueued(const aviation::Position& aircraft);
    // The nearest-weather search named the station whose report stands for the weather at the
    // aircraft (empty: none); the searches answer in the order they were queued. Another station
    // than the one sent makes the update due; true then, and the update is due now rather than at
    // the next tick.
    bool NearestStationFound(const QString& station);
    // The station of the weather sent last (empty: none known yet), and the one nearest now.
    QString StationFlown() const { return m_stationFlown; }
    QString StationNearest() const { return m_stationNearest; }
    // The nearest station differs from the one sent and waits for the update.
    bool StationChanged() const { return m_stationChanged; }
    bool VisibilityDue() const;
    void VisibilitySent();
    // "Set WX": the next tick updates whatever the time, distance or approach.
    void ForceUpdate();
    // A connection was made: as on the first connect, the next tick with the aircraft sends the
    // weather in use and looks up the nearest weather, and the direct wind takes its base weather
    // anew (a simulator that was away may have cleared or kept anything).
    void Connected();
    bool UpdateForced() const { return m_forceUpdate; }
    // Another weather is in use (a download decoded, a history pick, stored weather, the return to
    // current weather): it goes to the simulator with the next tick, the nearest weather and the
    // direct wind's base weather are looked up anew. One the user chose goes also on the approach.
    void NewWeatherInUse(bool chosenByUser);
    // The weather in use stayed, but its upper air was fetched anew (a pick that failed): the
    // nearest weather and the direct wind's base weather are looked up again at once.
    void UpperAirRenewed();

    // The direct wind's base weather: renewed with every update and every new weather in use, so
    // that its surface wind is the report the simulator was sent.
    bool BaseWeatherDue() const { return m_baseWeatherDue; }
    void BaseWeatherRequested();

    // The rules behind the decisions, each on its own.
    // The one-second timer's interval after an aircraft record: the fast poll below 200 ft above
    // the ground and faster than 20 kt, the slow poll again above 200 ft or slower than 20 kt; in
    // between (exactly 200 ft or 20 kt) the current interval stays.
    static int PollInterval(int currentMs, int heightAboveGroundFt, int groundSpeedKt, int fastMs, int slowMs);
    // "Weather download in %1s" up to 100 s, else in whole minutes; empty when nothing remains.
    static QString DownloadCountdown(int remainingSeconds);
    // The weather worker job an update queues for the open connection; 0 when none fits.
    static int UpdateJob(InterfaceType interfaceType, SimulatorId simulatorId, WeatherMode weatherMode);
    // The visibility sent to X-Plane, in metres: the stored one widened by 2 m per foot above the
    // ground from 100 ft on, at most visMax (100000 = no limit).
    static int XPlaneVisibility(float storedMetres, int heightAboveGroundFt, int visMax);
    // 0/0 (no aircraft yet) or a coordinate that is not a number.
    static bool IsNoPosition(const aviation::Position& position);
    // What the status bar says while the approach holds the update back: whose weather is flown,
    // and the nearer station when it is another.
    static QString ApproachText(const QString& flown, const QString& nearest);

signals:
    void sigOneSecond();
    void sigWeatherTick();

private:
    // Milliseconds since the clock's last restart (0 when it never ran), restarting it.
    qint64 RestartClock(qint64& start) const;

    Settings* m_settings;
    QTimer m_timerOneSecond;
    QTimer m_timerWeather;
    ElapsedClock m_elapsedClock;
    // Clock reading of the weather tick's last restart; -1 = never.
    qint64 m_weatherClockStart = -1;

    // Elapsed milliseconds since each action last ran; -1 = due at once.
    qint32 m_counterUpdate = -1;
    qint32 m_counterNearest = -1;
    qint32 m_counterDirectWind = -1;
    qint32 m_counterDownload = -1;
    qint32 m_counterVisibility = -1;
    bool m_baseWeatherDue = true;
    // The base weather was asked for since the tick's count.
    bool m_baseWeatherAskedThisTick = false;
    aviation::Position m_lastUpdatePosition;
    // Nautical miles from the last update's position at the last count.
    double m_distance = 0.0;
    bool m_forceUpdate = false;
    // The station whose report was sent last, and the one the last search found nearest.
    QString m_stationFlown;
    QString m_stationNearest;
    // Searches queued that have not answered yet, and how many answers are still to come up to the
    // one queued with the last update (0: none pending; it names the station sent).
    int m_searchesPending = 0;
    int m_answersToFlown = 0;
    bool m_nearestQueuedThisTick = false;
    bool m_stationChanged = false;
};
