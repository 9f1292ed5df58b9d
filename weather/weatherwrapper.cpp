#include "weather/weatherwrapper.h"

#include <QDebug>
#include <limits>

#include "aviation/clock.h"
#include "aviation/position.h"
#include "aviation/wstringhelpers.h"
#include "navdata/qairport.h"
#include "services/stringhelpers.h"

namespace {

constexpr std::int64_t kFreshSeconds = 3 * 3600;
constexpr int kNearestAirportNm = 20;
constexpr int kNoaaWeatherSource = 3;

QStringList ToStringList(const std::vector<std::wstring>& texts)
{
    QStringList list;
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
template <class Stores>
void LoadBundleInto(Stores& stores, const QString& bundle, bool withSynops, bool dropDuplicateMetars)
{
    using aviation::weather::WeatherManager;
    stores.Initialize(CutSection(bundle, QStringLiteral("[METAR]"), QStringLiteral("[/METAR]")),
                      WeatherManager::SectionMetar, dropDuplicateMetars);
    stores.Initialize(withSynops ? CutSection(bundle, QStringLiteral("[SYNOP]"), QStringLiteral("[/SYNOP]"))
                                 : QString(),
                      WeatherManager::SectionSynop);
    stores.Initialize(CutSection(bundle, QStringLiteral("[TAF]"), QStringLiteral("[/TAF]")),
                      WeatherManager::SectionTaf);
}

} // namespace

WeatherWrapper::WeatherWrapper(QObject* parent) : QObject(parent), m_random(static_cast<quint32>(aviation::UtcNow()))
{
}

WeatherWrapper::~WeatherWrapper() = default;

void WeatherWrapper::NotifyProgress(int value, int total, const std::wstring& text)
{
    emit sigProgress(qint64(value), qint64(total), WStringToQString(text));
}

void WeatherWrapper::NotifyDebugString(const std::wstring& text, int level)
{
    emit sigDebugString(WStringToQString(text), level);
}

void WeatherWrapper::Initialize(const QString& text, int kind, bool dropDuplicates)
{
    WeatherManager::Initialize(QStringToWString(text), kind, dropDuplicates);
}

void WeatherWrapper::LoadBundle(const QString& bundle, bool withSynops, bool dropDuplicateMetars)
{
    LoadBundleInto(*this, bundle, withSynops, dropDuplicateMetars);
}

std::unique_ptr<StagedWeather> WeatherWrapper::Stage()
{
    std::unique_ptr<StagedWeather> staged(new StagedWeather(*this));
    staged->CopyPlacesFrom(*this);
    return staged;
}

void WeatherWrapper::Adopt(StagedWeather& staged)
{
    WeatherManager::SwapReports(staged);
}

bool WeatherWrapper::TakesOver(int newMetars, int newSynops, int currentMetars, int currentSynops)
{
    if (newMetars >= kGoodWeatherMetars) {
        return true;
    }
    if (currentMetars >= kGoodWeatherMetars) {
        return false;
    }
    if (newMetars > 0) {
        return true;
    }
    // No METAR in the bundle: it takes over only weather without METARs and with no more SYNOPs.
    return currentMetars == 0 && newSynops >= currentSynops;
}

StagedWeather::StagedWeather(WeatherWrapper& wrapper) : m_wrapper(wrapper)
{
}

StagedWeather::~StagedWeather() = default;

void StagedWeather::Initialize(const QString& text, int kind, bool dropDuplicates)
{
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

int StagedWeather::GetMetarCount() const
{
    return MetarManager::GetMetarCount();
}

int StagedWeather::GetSynopCount() const
{
    return SynopManager::GetSynopCount();
}

void StagedWeather::NotifyProgress(int value, int total, const std::wstring& text)
{
    m_wrapper.NotifyProgress(value, total, text);
}

void StagedWeather::NotifyDebugString(const std::wstring& text, int level)
{
    m_wrapper.NotifyDebugString(text, level);
}

bool WeatherWrapper::DropsDuplicateMetars(int weatherSource)
{
    return weatherSource == kNoaaWeatherSource;
}

void WeatherWrapper::DecodeWeatherStations(const QString& text)
{
    WeatherManager::DecodeWeatherStations(QStringToWString(text));
}

void WeatherWrapper::AddAirport(const QAirport& airport)
{
    const aviation::weather::Station station(QStringToWString(airport.ident), QStringToWString(airport.name),
                                             QStringToWString(airport.region), airport.elevation,
                                             aviation::Position(airport.lat, airport.lon));
    WeatherManager::AddAirport(station);
}

void WeatherWrapper::AddAirport(const aviation::weather::Station& airport)
{
    WeatherManager::AddAirport(airport);
}

int WeatherWrapper::PurgeOutdatedSynops(int maxAgeSeconds)
{
    return SynopManager::PurgeOutdated(maxAgeSeconds);
}

bool WeatherWrapper::IsFresh(const std::wstring& timeText)
{
    const int day = aviation::TwoDigits(timeText, 0);
    const int hour = aviation::TwoDigits(timeText, 2);
    const int minute = aviation::TwoDigits(timeText, 4);
    if (day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59) {
        return false;
    }
    aviation::weather::Station observed;
    observed.SetObservationTime(day, hour, minute);
    const std::int64_t age = aviation::UtcNow() - observed.GetObservationTime();
    return age >= 0 && age <= kFreshSeconds;
}

bool WeatherWrapper::GetMetar(const aviation::Position& position, aviation::weather::Metar& out)
{
    const bool found = MetarManager::GetNearestMetar(position, out);
    if (found && !IsFresh(out.GetTimeText())) {
        MetarManager::MarkMetarOutdated(out.GetICAO());
    }
    return found;
}

bool WeatherWrapper::GetSynop(const aviation::Position& position, aviation::weather::Synop& out)
{
    return SynopManager::GetNearestSynop(position, out);
}

bool WeatherWrapper::GetGrib(const aviation::Position& position, aviation::weather::Grib& out)
{
    if (m_upperAirOff && m_upperAirOff()) {
        out = aviation::weather::Grib();
        return false;
    }
    return GribManager::GetGrib(position, out) == 0;
}

void WeatherWrapper::SetUpperAirOff(std::function<bool()> off)
{
    m_upperAirOff = std::move(off);
}

WeatherWrapper::ReportsFound WeatherWrapper::GetReports(const aviation::Position& position,
                                                        aviation::weather::Metar& metar,
                                                        aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    ReportsFound found;
    found.metar = GetMetar(position, metar);
    found.synop = GetSynop(position, synop);
    found.grib = GetGrib(position, grib);
    return found;
}

void WeatherWrapper::GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out)
{
    std::vector<aviation::weather::Station> near;
    WeatherManager::GetAirportsInRadius(position, kNearestAirportNm, near);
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
    return WeatherManager::GetAirport(QStringToWString(icao), out);
}

void WeatherWrapper::GetAirportsInRadius(const aviation::Position& position, int radiusNm,
                                         std::vector<aviation::weather::Station>& out)
{
    WeatherManager::GetAirportsInRadius(position, radiusNm, out);
}

std::vector<aviation::weather::Station> WeatherWrapper::GetAirports()
{
    return WeatherManager::GetAirports();
}

int WeatherWrapper::GetAirportCount()
{
    return static_cast<int>(WeatherManager::GetAirportCount());
}

int WeatherWrapper::GetWeatherStationCount()
{
    return static_cast<int>(WeatherManager::GetWeatherStationCount());
}

int WeatherWrapper::GetMetarCount()
{
    return static_cast<int>(MetarManager::GetMetarCount());
}

int WeatherWrapper::GetSynopCount()
{
    return static_cast<int>(SynopManager::GetSynopCount());
}

QString WeatherWrapper::GetTaf(const QString& icao)
{
    qDebug() << Q_FUNC_INFO;
    return WStringToQString(TafManager::GetTaf(QStringToWString(icao)));
}

std::vector<aviation::weather::Metar> WeatherWrapper::GetMetars()
{
    return MetarManager::GetMetars();
}

std::vector<aviation::weather::Synop> WeatherWrapper::GetSynops()
{
    return SynopManager::GetSynops();
}

QStringList WeatherWrapper::GetMetarStationsFailed()
{
    return ToStringList(WeatherManager::GetMetarStationsFailed());
}

QStringList WeatherWrapper::GetSynopStationsFailed()
{
    return ToStringList(WeatherManager::GetSynopStationsFailed());
}
