#pragma once

#include <QMutex>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "aviation/metarlist.h"
#include "aviation/weathermanager.h"
#include "services/settingsweather.h"
#include "weather/progresspace.h"

class QAirport;
class StagedWeather;

namespace aviation {
class Position;
}

// The one Qt-facing object over the weather stores: converts strings, takes the navigation data's
// airports as weather stations and turns the stores' hooks into signals. It reads no settings:
// callers pass what a call depends on. Emits on the calling thread; receivers connect queued or
// automatically. The conversions for the simulators are the builders beside it.
// It owns the stores' lock: every call takes it for itself, from any thread, and hands out copies,
// so no caller locks by hand and none can hold the lock across a download or a wait. The hooks'
// signals of a load come while the lock is held: a receiver connected directly must not call back.
class WeatherWrapper : public QObject, private aviation::weather::WeatherManager
{
    Q_OBJECT

public:
    explicit WeatherWrapper(QObject* parent = nullptr);
    ~WeatherWrapper() override;

    // Store hooks, public so that other parts can log through the facade. A load's steps between
    // its start and its end reach the signal at most once every kProgressStepMs, whatever its size.
    void NotifyProgress(int value, int total, const std::wstring& text) override;
    static constexpr qint64 kProgressStepMs = ProgressPace::kStepMs;
    void NotifyDebugString(const std::wstring& text, int level) override;

    using SectionKind = aviation::weather::WeatherManager::SectionKind;
    // dropDuplicates stores a repeated METAR line once; the other kinds ignore it. Upper air merges
    // into what is stored, one report per place.
    void Initialize(const QString& text, SectionKind kind, bool dropDuplicates = false);
    // A whole weather bundle: its "[METAR]", "[SYNOP]" (unless withSynops is false, which leaves the
    // SYNOP store empty) and "[TAF]" sections, each from its last opening marker to its last closing
    // one (or the end), loaded as Initialize loads them.
    void LoadBundle(const QString& bundle, bool withSynops, bool dropDuplicateMetars);

    // A bundle is decoded beside the weather in use, so that the stores' lock is held only for two
    // short steps: Stage copies the places (airports, weather stations) into new stores, the
    // decode runs on those with no lock held, and Adopt swaps their reports in. The staged stores
    // must not outlive this object.
    std::unique_ptr<StagedWeather> Stage();
    void Adopt(StagedWeather& staged);
    // Whether a take-over keeps the upper air in the stores or drops it with the reports it gives up
    // (the new reports are another time's weather).
    enum class UpperAir { Keep, Drop };
    // Adopt when the staged reports take over the weather in use (TakesOver), in one step; the
    // staged stores then hold the reports given up. metarsInUse: the METARs in use before.
    bool AdoptIfTakesOver(StagedWeather& staged, int* metarsInUse = nullptr, UpperAir upperAir = UpperAir::Keep);
    // The fewest METARs of a bundle that decoded: fewer means a broken or empty file.
    static constexpr int kGoodWeatherMetars = 10;
    // Whether a bundle of newMetars and newSynops replaces weather of currentMetars: one that
    // decoded always; a short one only where there is no weather that decoded to lose, and never
    // by holding fewer reports of either kind than it replaces when it brought no METAR at all
    // (a bundle of nothing keeps the weather in use).
    static bool TakesOver(int newMetars, int newSynops, int currentMetars, int currentSynops);
    // dropDuplicates for METAR sections of that weather source (the setting's value): the NOAA data
    // set repeats lines.
    static bool DropsDuplicateMetars(WeatherSource weatherSource);
    void DecodeWeatherStations(const QString& text);
    void AddAirport(const QAirport& airport);
    void AddAirport(const aviation::weather::Station& airport);
    // Where METARs of airports the airports above lack are placed (the built-in list beside
    // navigation data that may not hold every reporting airport).
    void AddFallbackAirport(const QAirport& airport);
    int PurgeOutdatedSynops(int maxAgeSeconds);

    // Queries hand out copies; reports come decoded.
    bool GetMetar(const aviation::Position& position, aviation::weather::Metar& out);
    bool GetSynop(const aviation::Position& position, aviation::weather::Synop& out);
    // Nothing while the upper air is switched off (see SetUpperAirOff).
    bool GetGrib(const aviation::Position& position, aviation::weather::Grib& out);
    // Drops the upper air: the weather in use changed to another time.
    void ClearGribs();
    // The upper air in use replaced whole by the reports of text, in one step: no lookup meanwhile
    // finds none, or a mix of the old and the new. A text without an upper-air report (an empty
    // answer, an error page, a file cut after its first line) replaces nothing: 0 then, else the
    // number of reports.
    int ReplaceGribs(const QString& text);
    // The upper-air reports text holds, as ReplaceGribs and an upper-air section read them.
    static int UpperAirReportCount(const QString& text);
    // True: no upper-air report is handed out (the reports stay stored), so the winds come from the
    // surface reports only; false (as made): the upper air is used. A switch changes what every
    // look-up answers, so it counts as a change of the reports: false when it was so already.
    bool SetUpperAirOff(bool off);
    // The three queries for one place, as the planner's weather lookup takes them.
    struct ReportsFound
    {
        bool metar = false;
        bool synop = false;
        bool grib = false;
    };
    ReportsFound GetReports(const aviation::Position& position, aviation::weather::Metar& metar,
                            aviation::weather::Synop& synop, aviation::weather::Grib& grib);
    // Nearest airport within 20 NM; out unchanged when there is none.
    void GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out);
    bool GetAirport(const QString& icao, aviation::weather::Station& out);
    void GetAirportsInRadius(const aviation::Position& position, int radiusNm,
                             std::vector<aviation::weather::Station>& out);
    std::vector<aviation::weather::Station> GetAirports();
    std::vector<aviation::weather::Metar> GetMetars();
    std::vector<aviation::weather::Synop> GetSynops();
    // All METARs and SYNOPs of one moment, as stored.
    struct Snapshot
    {
        std::vector<aviation::weather::Metar> metars;
        std::vector<aviation::weather::Synop> synops;
    };
    Snapshot GetSnapshot();
    int GetAirportCount();
    int GetWeatherStationCount();
    int GetMetarCount();
    int GetSynopCount();
    QString GetTaf(const QString& icao);
    // Raw texts of the last section's reports that found no airport or weather station.
    QStringList GetMetarStationsFailed();
    QStringList GetSynopStationsFailed();

    // True when a report of that day, hour and minute ("DDHHMM") was observed at most three hours
    // before the clock's now, placed in this or the previous month.
    static bool IsFresh(const std::wstring& timeText);
    // How old a report may be and still be fresh.
    static constexpr std::int64_t kFreshSeconds = 3 * 3600;
    // The UTC seconds of that day, hour and minute, placed as IsFresh places them; none when the
    // text holds no time.
    static std::optional<std::int64_t> ObservedAt(const std::wstring& timeText);
    // Weather is as new as its newest report: the index of the one observed last among those whose
    // time reads, and that time (as ObservedAt gives it); -1 when none reads.
    struct Newest
    {
        int index = -1;
        std::int64_t observed = 0;
    };
    static Newest NewestOf(const std::vector<aviation::weather::Metar>& reports);

    // Changes whenever the reports change (a bundle or upper air loaded or adopted, upper air
    // dropped or switched off or on, SYNOPs purged): what was looked up under another number is no
    // longer the weather in use. Any thread.
    quint64 ReportsVersion() const { return m_reportsVersion.load(); }

    // Whether the stores' lock could be taken within waitMs (it is given back at once): lets
    // checks show that nobody holds it across a download or a wait.
    bool Answers(int waitMs = 0) const;

    // The generator for the converters' random draws (the worker hands it to the builders), seeded
    // once from the clock; Qt seeds qrand per thread, so a worker thread would otherwise draw
    // unseeded numbers.
    QRandomGenerator& Random() { return m_random; }
    void SeedRandom(quint32 seed) { m_random.seed(seed); }

signals:
    void sigProgress(qint64 value, qint64 total, const QString& text);
    void sigDebugString(const QString& text, int level);
    // The reports changed (ReportsVersion moved on to version): every view drawn from the weather
    // in use looks it up again. Emitted on the thread that changed them, the lock given back.
    void sigReportsChanged(quint64 version);

private:
    // The version moves on under the lock; the change is told once the lock is given back.
    void Changed(QMutexLocker& lock);
    // The queries without the lock, for calls that take it once for several.
    bool NearestMetar(const aviation::Position& position, aviation::weather::Metar& out);
    bool NearestGrib(const aviation::Position& position, aviation::weather::Grib& out);

    // Guards the stores (every base's contents); never held across I/O.
    mutable QMutex m_lock;
    std::atomic<quint64> m_reportsVersion{0};
    ProgressPace m_progressPace;
    QRandomGenerator m_random;
    bool m_upperAirOff = false;
};

// New report stores for one bundle, placing reports like the wrapper that staged them; their
// progress and debug lines go out through that wrapper's signals.
class StagedWeather : private aviation::weather::WeatherManager
{
public:
    ~StagedWeather() override;

    // As WeatherWrapper::Initialize and WeatherWrapper::LoadBundle.
    using SectionKind = aviation::weather::WeatherManager::SectionKind;
    void Initialize(const QString& text, SectionKind kind, bool dropDuplicates = false);
    void LoadBundle(const QString& bundle, bool withSynops, bool dropDuplicateMetars);
    int PurgeOutdatedSynops(int maxAgeSeconds);
    int GetMetarCount() const;
    int GetSynopCount() const;
    // A copy of the METARs, in store order, to be shared; freed on a pool thread.
    aviation::weather::MetarList SharedMetars() const;
    // The airports the reports are placed at, as the wrapper had them when it staged these.
    int GetAirportCount() const;
    // Asked before each report is read; false ends the loading there (its reports so far stay).
    void SetGoesOn(std::function<bool()> goesOn) { m_goesOn = std::move(goesOn); }

private:
    friend class WeatherWrapper;
    explicit StagedWeather(WeatherWrapper& wrapper);
    void NotifyProgress(int value, int total, const std::wstring& text) override;
    void NotifyDebugString(const std::wstring& text, int level) override;
    bool GoesOn() override;

    WeatherWrapper& m_wrapper;
    std::function<bool()> m_goesOn;
};
