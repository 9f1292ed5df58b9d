/*
 * Wraps the weather stores for Qt callers: each public method converts between QString and
 * std::wstring outside the lock, calls the privately inherited WeatherManager under m_lock, and
 * returns copies. Calls that change reports end in Changed, which moves the version on and emits
 * sigReportsChanged once the lock is released. A bundle is decoded on a StagedWeather made by
 * Stage, which copies only the places under the lock. The decode then runs on the staged stores
 * with no wrapper lock held, and Adopt or AdoptIfTakesOver swaps the reports in under the lock.
 * StagedWeather forwards its progress and debug hooks to the wrapper's signals.
 */
#include "weather/weatherwrapper.h"

#include <QDebug>
#include <QMutexLocker>
#include <QThreadPool>
#include <limits>

#include "aviation/clock.h"
#include "aviation/position.h"
#include "aviation/wstringhelpers.h"
#include "navdata/qairport.h"
#include "services/settingsweather.h"
#include "services/stringhelpers.h"

namespace {

// Search radius in NM used by GetNearestAirport.
constexpr int kNearestAirportNm = 20;

QStringList ToStringList(const std::vector<std::wstring>& texts)
{
    QStringList list;
    // Reserving avoids regrowth while each wide string is converted in order.
    list.reserve(static_cast<int>(texts.size()));
    for (const std::wstring& text : texts) {
        list << WStringToQString(text);
    }
    return list;
}

// The text between the last opening and the last closing marker. Without an opening marker the
// section is empty; without a closing marker (or one before the opening) it runs to the end.
QString CutSection(const QString& text, const QString& open, const QString& close)
{
    // For example, in "[METAR]a[/METAR][METAR]b" the last opening marker ends at the "b". The last
    // closing marker lies before it, so the result is "b".
    const int openPos = text.lastIndexOf(open);
    if (openPos < 0) {
        return QString();
    }
    const int start = openPos + open.size();
    const int closePos = text.lastIndexOf(close);
    if (closePos < start) {
        return text.mid(start);
    }
    return text.mid(start, closePos - start);
}

// Loads a bundle's sections into stores of either kind (the weather in use or staged stores).
void LoadBundleInto(aviation::weather::WeatherManager& stores, const QString& bundle, bool withSynops,
                    bool dropDuplicateMetars)
{
    using aviation::weather::WeatherManager;
    // Each of the three kinds is always passed to Initialize, with an empty text when its section
    // is missing or SYNOPs are left out.
    const auto load = [&stores](const QString& text, WeatherManager::SectionKind kind, bool dropDuplicates) {
        stores.Initialize(QStringToWString(text), kind, dropDuplicates);
    };
    load(CutSection(bundle, QStringLiteral("[METAR]"), QStringLiteral("[/METAR]")), WeatherManager::SectionKind::Metar,
         dropDuplicateMetars);
    // Duplicate dropping applies to METARs only; SYNOP and TAF sections always pass false.
    load(withSynops ? CutSection(bundle, QStringLiteral("[SYNOP]"), QStringLiteral("[/SYNOP]")) : QString(),
         WeatherManager::SectionKind::Synop, false);
    load(CutSection(bundle, QStringLiteral("[TAF]"), QStringLiteral("[/TAF]")), WeatherManager::SectionKind::Taf,
         false);
}

} // namespace

// The cast keeps the low 32 bits of the clock's seconds as the seed.
WeatherWrapper::WeatherWrapper(QObject* parent) : QObject(parent), m_random(static_cast<quint32>(aviation::UtcNow()))
{
}

WeatherWrapper::~WeatherWrapper() = default;

void WeatherWrapper::NotifyProgress(int value, int total, const std::wstring& text)
{
    // A bundle of tens of thousands of reports counts every tenth line; the window's thread would
    // also free their texts, made here on the loading thread (its allocator's lock held by this
    // thread's load). The bar shows no more than a step in a while anyway.
    if (!m_progressPace.Sends(value, total))
        return;
    // The values are widened to qint64 to match the signal's parameters.
    emit sigProgress(qint64(value), qint64(total), WStringToQString(text));
}

void WeatherWrapper::NotifyDebugString(const std::wstring& text, int level)
{
    emit sigDebugString(WStringToQString(text), level);
}

void WeatherWrapper::Changed(QMutexLocker& lock)
{
    // The increment runs under the lock, so every change gets a new, larger number. The first
    // change yields 1, so 0 means nothing has changed yet.
    const quint64 version = ++m_reportsVersion;
    // Told with the lock given back: a receiver may look the new reports up at once.
    lock.unlock();
    emit sigReportsChanged(version);
}

void WeatherWrapper::Initialize(const QString& text, SectionKind kind, bool dropDuplicates)
{
    // The conversion happens before locking, which keeps the time the lock is held short.
    const std::wstring wide = QStringToWString(text);
    QMutexLocker lock(&m_lock);
    WeatherManager::Initialize(wide, kind, dropDuplicates);
    Changed(lock);
}

void WeatherWrapper::LoadBundle(const QString& bundle, bool withSynops, bool dropDuplicateMetars)
{
    QMutexLocker lock(&m_lock);
    // All three sections load under one lock and end in one Changed, so readers see one version
    // step, never a half-loaded bundle.
    LoadBundleInto(*this, bundle, withSynops, dropDuplicateMetars);
    Changed(lock);
}

std::unique_ptr<StagedWeather> WeatherWrapper::Stage()
{
    // The constructor is private to this friend, so make_unique cannot reach it. The object is
    // built before locking.
    std::unique_ptr<StagedWeather> staged(new StagedWeather(*this));
    QMutexLocker lock(&m_lock);
    // The places are copied under the lock so that no AddAirport call changes them during the
    // copy.
    staged->CopyPlacesFrom(*this);
    return staged;
}

void WeatherWrapper::Adopt(StagedWeather& staged)
{
    QMutexLocker lock(&m_lock);
    // After the swap, the staged stores hold the reports that were in use.
    WeatherManager::SwapReports(staged);
    Changed(lock);
}

bool WeatherWrapper::AdoptIfTakesOver(StagedWeather& staged, int* metarsInUse, UpperAir upperAir)
{
    QMutexLocker lock(&m_lock);
    // The count is read under the same lock as the swap, so the decision and the swap see the same
    // stores.
    const int metars = static_cast<int>(MetarManager::GetMetarCount());
    if (metarsInUse != nullptr) {
        *metarsInUse = metars;
    }
    // The staged counts are read without the staged object being locked; the caller holds it.
    if (!TakesOver(staged.GetMetarCount(), staged.GetSynopCount(), metars,
                   static_cast<int>(SynopManager::GetSynopCount()))) {
        return false;
    }
    WeatherManager::SwapReports(staged);
    // In the same step: no reader sees the new METARs under the upper air of the weather before.
    if (upperAir == UpperAir::Drop) {
        GribManager::ClearGribs();
    }
    Changed(lock);
    return true;
}

// Traced: new 12 takes over anything. New 3 loses against 50 in use but replaces 4 in use. New 0
// with 100 SYNOPs replaces 0 METARs and 80 SYNOPs, but not 0 METARs and 120 SYNOPs.
bool WeatherWrapper::TakesOver(int newMetars, int newSynops, int currentMetars, int currentSynops)
{
    if (newMetars >= kGoodWeatherMetars) {
        return true;
    }
    if (currentMetars >= kGoodWeatherMetars) {
        return false;
    }
    // This branch is reached only when both METAR counts are below kGoodWeatherMetars.
    if (newMetars > 0) {
        return true;
    }
    // No METAR in the bundle: it takes over only weather without METARs and with no more SYNOPs.
    return currentMetars == 0 && newSynops >= currentSynops;
}

// Only a reference to the wrapper is kept, which is why the staged stores must not outlive it.
StagedWeather::StagedWeather(WeatherWrapper& wrapper) : m_wrapper(wrapper)
{
}

StagedWeather::~StagedWeather() = default;

void StagedWeather::Initialize(const QString& text, SectionKind kind, bool dropDuplicates)
{
    // No lock is taken: these stores are separate from the wrapper's, so decoding here never
    // blocks the wrapper's readers.
    WeatherManager::Initialize(QStringToWString(text), kind, dropDuplicates);
}

void StagedWeather::LoadBundle(const QString& bundle, bool withSynops, bool dropDuplicateMetars)
{
    LoadBundleInto(*this, bundle, withSynops, dropDuplicateMetars);
}

int StagedWeather::PurgeOutdatedSynops(int maxAgeSeconds)
{
    return SynopManager::PurgeOutdated(maxAgeSeconds);
}

int StagedWeather::GetAirportCount() const
{
    return WeatherManager::GetAirportCount();
}

int StagedWeather::GetMetarCount() const
{
    return MetarManager::GetMetarCount();
}

int StagedWeather::GetSynopCount() const
{
    return SynopManager::GetSynopCount();
}

aviation::weather::MetarList StagedWeather::SharedMetars() const
{
    // Freed on a pool thread: the last holder is often the window, whose thread a bundle's worth of
    // reports would hold for a while.
    return aviation::weather::MetarList(new std::vector<aviation::weather::Metar>(MetarManager::GetMetars()),
                                        [](const std::vector<aviation::weather::Metar>* metars) {
                                            if (QThreadPool* pool = QThreadPool::globalInstance())
                                                pool->start([metars] { delete metars; });
                                            else
                                                delete metars;
                                        });
}

void StagedWeather::NotifyProgress(int value, int total, const std::wstring& text)
{
    // Progress goes through the wrapper's pacing, so a staged decode reaches sigProgress no more
    // often than a direct load does.
    m_wrapper.NotifyProgress(value, total, text);
}

void StagedWeather::NotifyDebugString(const std::wstring& text, int level)
{
    m_wrapper.NotifyDebugString(text, level);
}

bool StagedWeather::GoesOn()
{
    // Without a callback the loading always goes on.
    return !m_goesOn || m_goesOn();
}

bool WeatherWrapper::DropsDuplicateMetars(WeatherSource weatherSource)
{
    // Only the NOAA source gets duplicate METAR lines dropped.
    return weatherSource == WeatherSource::Noaa;
}

void WeatherWrapper::DecodeWeatherStations(const QString& text)
{
    const std::wstring wide = QStringToWString(text);
    QMutexLocker lock(&m_lock);
    // Stations change nothing Changed reports, so no version step follows.
    WeatherManager::DecodeWeatherStations(wide);
}

namespace {

aviation::weather::Station StationOf(const QAirport& airport)
{
    // Builds the weather station from the airport's ident, name, region, elevation and
    // latitude/longitude.
    return aviation::weather::Station(QStringToWString(airport.ident), QStringToWString(airport.name),
                                      QStringToWString(airport.region), airport.elevation,
                                      aviation::Position(airport.lat, airport.lon));
}

} // namespace

void WeatherWrapper::AddAirport(const QAirport& airport)
{
    // The station is built outside the lock; only the insertion holds it.
    const aviation::weather::Station station = StationOf(airport);
    QMutexLocker lock(&m_lock);
    WeatherManager::AddAirport(station);
}

void WeatherWrapper::AddFallbackAirport(const QAirport& airport)
{
    const aviation::weather::Station station = StationOf(airport);
    QMutexLocker lock(&m_lock);
    WeatherManager::AddFallbackAirport(station);
}

void WeatherWrapper::AddAirport(const aviation::weather::Station& airport)
{
    QMutexLocker lock(&m_lock);
    WeatherManager::AddAirport(airport);
}

int WeatherWrapper::PurgeOutdatedSynops(int maxAgeSeconds)
{
    QMutexLocker lock(&m_lock);
    const int purged = SynopManager::PurgeOutdated(maxAgeSeconds);
    // When nothing was purged, the version and the signal stay as they were, and the locker
    // releases on return.
    if (purged > 0) {
        Changed(lock);
    }
    return purged;
}

std::optional<std::int64_t> WeatherWrapper::ObservedAt(const std::wstring& timeText)
{
    // The text is read as DDHHMM: "231450" gives day 23, hour 14, minute 50.
    const int day = aviation::TwoDigits(timeText, 0);
    const int hour = aviation::TwoDigits(timeText, 2);
    const int minute = aviation::TwoDigits(timeText, 4);
    // Out-of-range fields such as day 32 or minute 60 give no time at all.
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return std::nullopt;
    }
    aviation::weather::Station observed;
    // The day, hour and minute are placed in full time by a Station, so the result is computed the
    // same way stations compute their observation time.
    observed.SetObservationTime(day, hour, minute);
    return observed.GetObservationTime();
}

WeatherWrapper::Newest WeatherWrapper::NewestOf(const std::vector<aviation::weather::Metar>& reports)
{
    Newest newest;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const std::optional<std::int64_t> observed = ObservedAt(reports[i].GetTimeText());
        // The strict comparison means ties keep the earlier index, and reports whose time does not
        // read are skipped.
        if (observed && (newest.index < 0 || *observed > newest.observed)) {
            newest.index = static_cast<int>(i);
            newest.observed = *observed;
        }
    }
    return newest;
}

bool WeatherWrapper::IsFresh(const std::wstring& timeText)
{
    const std::optional<std::int64_t> observed = ObservedAt(timeText);
    if (!observed) {
        return false;
    }
    const std::int64_t age = aviation::UtcNow() - *observed;
    // A time in the future is never fresh. With kFreshSeconds at 10800, an age of 10800 is fresh
    // and 10801 is not.
    return age >= 0 && age <= kFreshSeconds;
}

bool WeatherWrapper::NearestMetar(const aviation::Position& position, aviation::weather::Metar& out)
{
    const bool found = MetarManager::GetNearestMetar(position, out);
    // A stale METAR is still returned as found, but its station is marked outdated in the store.
    if (found && !IsFresh(out.GetTimeText())) {
        MetarManager::MarkMetarOutdated(out.GetICAO());
    }
    return found;
}

bool WeatherWrapper::NearestGrib(const aviation::Position& position, aviation::weather::Grib& out)
{
    if (m_upperAirOff) {
        // The output is reset so the caller gets no leftover values while upper air is off.
        out = aviation::weather::Grib();
        return false;
    }
    // The store's GetGrib returns 0 when it found a report.
    return GribManager::GetGrib(position, out) == 0;
}

bool WeatherWrapper::GetMetar(const aviation::Position& position, aviation::weather::Metar& out)
{
    QMutexLocker lock(&m_lock);
    // NearestMetar may mark a report outdated, so it needs the lock too; that marking emits no
    // change.
    return NearestMetar(position, out);
}

bool WeatherWrapper::GetSynop(const aviation::Position& position, aviation::weather::Synop& out)
{
    QMutexLocker lock(&m_lock);
    return SynopManager::GetNearestSynop(position, out);
}

bool WeatherWrapper::GetGrib(const aviation::Position& position, aviation::weather::Grib& out)
{
    QMutexLocker lock(&m_lock);
    return NearestGrib(position, out);
}

void WeatherWrapper::ClearGribs()
{
    QMutexLocker lock(&m_lock);
    GribManager::ClearGribs();
    Changed(lock);
}

int WeatherWrapper::UpperAirReportCount(const QString& text)
{
    // Static and lock-free: it only counts the text and never touches the stores.
    return static_cast<int>(WeatherManager::UpperAirReportCount(QStringToWString(text)));
}

int WeatherWrapper::ReplaceGribs(const QString& text)
{
    const std::wstring wide = QStringToWString(text);
    // Read before anything goes: what is no upper air leaves the upper air in use as it was.
    const int reports = static_cast<int>(WeatherManager::UpperAirReportCount(wide));
    // Counting first means an empty or broken text leaves the upper air in use untouched and takes
    // no lock.
    if (reports == 0)
        return 0;
    QMutexLocker lock(&m_lock);
    // Initialize merges upper air per place, so clearing first under the same lock turns the merge
    // into a whole replacement.
    GribManager::ClearGribs();
    WeatherManager::Initialize(wide, SectionKind::Grib, false);
    Changed(lock);
    return reports;
}

bool WeatherWrapper::SetUpperAirOff(bool off)
{
    QMutexLocker lock(&m_lock);
    // An unchanged switch does not move the version.
    if (m_upperAirOff == off)
        return false;
    m_upperAirOff = off;
    // Every look-up answers otherwise from now on: the weather in use changed.
    Changed(lock);
    return true;
}

WeatherWrapper::ReportsFound WeatherWrapper::GetReports(const aviation::Position& position,
                                                        aviation::weather::Metar& metar,
                                                        aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    // One lock for all three lookups means they come from the same weather.
    QMutexLocker lock(&m_lock);
    ReportsFound found;
    found.metar = NearestMetar(position, metar);
    found.synop = SynopManager::GetNearestSynop(position, synop);
    found.grib = NearestGrib(position, grib);
    return found;
}

void WeatherWrapper::GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out)
{
    std::vector<aviation::weather::Station> near;
    {
        QMutexLocker lock(&m_lock);
        // Only the copy of the nearby stations holds the lock; the distance search runs after it
        // is released.
        WeatherManager::GetAirportsInRadius(position, kNearestAirportNm, near);
    }
    // Starting at the largest double means any station in range wins the first comparison; with
    // none found, out is left unchanged.
    double best = std::numeric_limits<double>::max();
    for (const aviation::weather::Station& airport : near) {
        const double distance = aviation::Position::Distance(position, airport);
        if (distance < best) {
            best = distance;
            out = airport;
        }
    }
}

bool WeatherWrapper::GetAirport(const QString& icao, aviation::weather::Station& out)
{
    QMutexLocker lock(&m_lock);
    return WeatherManager::GetAirport(QStringToWString(icao), out);
}

void WeatherWrapper::GetAirportsInRadius(const aviation::Position& position, int radiusNm,
                                         std::vector<aviation::weather::Station>& out)
{
    QMutexLocker lock(&m_lock);
    WeatherManager::GetAirportsInRadius(position, radiusNm, out);
}

std::vector<aviation::weather::Station> WeatherWrapper::GetAirports()
{
    QMutexLocker lock(&m_lock);
    return WeatherManager::GetAirports();
}

int WeatherWrapper::GetAirportCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(WeatherManager::GetAirportCount());
}

int WeatherWrapper::GetWeatherStationCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(WeatherManager::GetWeatherStationCount());
}

int WeatherWrapper::GetMetarCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(MetarManager::GetMetarCount());
}

int WeatherWrapper::GetSynopCount()
{
    QMutexLocker lock(&m_lock);
    return static_cast<int>(SynopManager::GetSynopCount());
}

QString WeatherWrapper::GetTaf(const QString& icao)
{
    qDebug() << Q_FUNC_INFO;
    const std::wstring wanted = QStringToWString(icao);
    std::wstring taf;
    {
        QMutexLocker lock(&m_lock);
        taf = TafManager::GetTaf(wanted);
    }
    return WStringToQString(taf);
}

std::vector<aviation::weather::Metar> WeatherWrapper::GetMetars()
{
    QMutexLocker lock(&m_lock);
    return MetarManager::GetMetars();
}

std::vector<aviation::weather::Synop> WeatherWrapper::GetSynops()
{
    QMutexLocker lock(&m_lock);
    return SynopManager::GetSynops();
}

QStringList WeatherWrapper::GetMetarStationsFailed()
{
    QMutexLocker lock(&m_lock);
    // The conversion runs under the lock, while the store's list is read.
    return ToStringList(WeatherManager::GetMetarStationsFailed());
}

QStringList WeatherWrapper::GetSynopStationsFailed()
{
    QMutexLocker lock(&m_lock);
    return ToStringList(WeatherManager::GetSynopStationsFailed());
}

WeatherWrapper::Snapshot WeatherWrapper::GetSnapshot()
{
    QMutexLocker lock(&m_lock);
    // METARs and SYNOPs are copied under one lock, so the snapshot never mixes two versions of the
    // weather.
    Snapshot snapshot;
    snapshot.metars = MetarManager::GetMetars();
    snapshot.synops = SynopManager::GetSynops();
    return snapshot;
}

bool WeatherWrapper::Answers(int waitMs) const
{
    // The lock is released as soon as it is taken; the mutable member lets this const method lock
    // it.
    if (!m_lock.tryLock(waitMs)) {
        return false;
    }
    m_lock.unlock();
    return true;
}
