#include "core/enginehost.h"

#include <QThread>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "core/upperairfetcher.h"
#include "core/weathercycle.h"
#include "services/settings.h"
#include "weather/weatherwrapper.h"

EngineHost::EngineHost(Settings* settings, WeatherWrapper* weather, const WeatherCycle* clock)
    : m_settings(settings), m_weather(weather), m_clock(clock), m_guiThread(QThread::currentThread())
{
}

EngineHost::~EngineHost() = default;

int EngineHost::GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                     aviation::weather::Synop& synop, aviation::weather::Grib& grib)
{
    const WeatherWrapper::ReportsFound found = m_weather->GetReports(position, metar, synop, grib);
    // Without a METAR no weather has been downloaded yet: nothing is fetched.
    if (!found.metar)
        return 1;
    if (found.grib || !m_upperAir)
        return 0;
    // An area whose download brought nothing lately is not asked again; a fetch the window's
    // thread already runs refuses another, and that is no miss. The planner's job thread waits
    // for its own download.
    const bool wholeWorld = m_upperAir->UsesOwnAddress();
    m_upperAirMisses.Follow(m_upperAir->UpperAirGeneration());
    const bool onGuiThread = QThread::currentThread() == m_guiThread;
    if (m_upperAirMisses.Covers(position, wholeWorld, GetElapsedMilliseconds()) ||
        (onGuiThread && m_upperAir->DownloadRunning()))
        return 0;
    // The download hands its data to the stores itself. On the window's thread it has only
    // started here: the area counts as a miss at once, and a place its data cover finds them next
    // time before the misses are looked at. A download the user cancelled says nothing about the
    // server: the next lookup there downloads again.
    const int fetched = DownloadGrib(position, false);
    if (!m_weather->GetGrib(position, grib) && fetched != UpperAirFetcher::kCancelled)
        m_upperAirMisses.Remember(position, wholeWorld, GetElapsedMilliseconds());
    return 0;
}

std::vector<aviation::weather::Station> EngineHost::GetAirports()
{
    return m_weather->GetAirports();
}

bool EngineHost::GetAirport(const QString& ident, aviation::weather::Station& out)
{
    return m_weather->GetAirport(ident, out);
}

QString EngineHost::WhyNoUpperAir() const
{
    // The settings dialog's words, so that the place can be found.
    if (m_settings->getGribOff())
        return QStringLiteral("upper air is switched off (\"Deactivate Grib\" in Nimbrava -> Settings, tab "
                              "\"Weather\")");
    if (m_settings->usesOwnUpperAirAddress())
        return QStringLiteral("the file of the upper-air address (Nimbrava -> Settings, tab \"Expert\", \"Url Grib:\") "
                              "holds none there");
    if (m_settings->getWeatherServerUrl().isEmpty())
        return QStringLiteral("no upper-air address is set, so none can be fetched: enter one in Nimbrava -> "
                              "Settings, tab \"Expert\", \"Extern Url\" under \"Weather Server\", \"Url Grib:\"");
    return QStringLiteral("the weather server gave none there");
}

quint64 EngineHost::WeatherVersion() const
{
    return m_weather->ReportsVersion();
}

void EngineHost::CancelWeatherLookups(QThread* jobThread)
{
    if (m_upperAir)
        m_upperAir->CancelWaits(jobThread);
}

void EngineHost::GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out)
{
    m_weather->GetNearestAirport(position, out);
}

qint64 EngineHost::GetElapsedMilliseconds() const
{
    return m_clock->ElapsedNow();
}

int EngineHost::DownloadGrib(const aviation::Position& position, bool single)
{
    return m_upperAir ? m_upperAir->DownloadGrib(position, single) : 0;
}
