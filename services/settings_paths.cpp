// Folder names and server addresses; text only, nothing here touches the disk or the network.
#include "services/settings.h"

#include <QMutexLocker>

#include "aviation/position.h"
#include "services/fileversioninfo.h"
#include "services/stringhelpers.h"

namespace {

// No public server exists for these: a deployment sets "url/host" and "url/fileinfo" in the ini file.
const QString kDefaultHost = QStringLiteral("https://www.nimbrava.example");
// A path with its query, not a whole address: getUrlCheckLogin joins it to getUrlHost, so setting
// url/host alone moves the login check as well, unless url/checklogin gives a path of its own.
const QString kDefaultCheckLogin = QStringLiteral("/index.php?option=com_nimbrava_user&view=checkloginv3");
const QString kDefaultFileInfo = QStringLiteral("https://info.nimbrava.example/");
const QString kDefaultFlightplanDatabase = QStringLiteral("https://api.flightplandatabase.com");
const QString kDefaultFlightplanDatabaseImages = QStringLiteral("https://static.flightplandatabase.com");
// No ini key overrides this path; getUrlWeatherEvents always joins it to the current host.
const QString kWeatherEventsPath = QStringLiteral("/index.php?option=com_eventwx&format=json&layout=json");

// The running program's file; the platform's search finds it without a folder.
const QString kProgramFile = QStringLiteral("nimbravav3.exe");

} // namespace

// Each folder getter appends its subfolder, with a closing slash, to the work folder as it stands,
// so the result is a proper path only when the work folder value ends in a slash; nothing here
// creates the folder.
QString Settings::getAircraftFilesFolder() const
{
    return getWorkFolder() + QStringLiteral("aircraftfiles/");
}

QString Settings::getBackupsFolder() const
{
    return getWorkFolder() + QStringLiteral("Backups/");
}

QString Settings::getChartsFolder() const
{
    return getWorkFolder() + QStringLiteral("Charts/");
}

QString Settings::getWeatherFilesFolder() const
{
    return getWorkFolder() + QStringLiteral("weatherfiles/");
}

QString Settings::getStoredWxFolder() const
{
    return getWorkFolder() + QStringLiteral("storedwx/");
}

QString Settings::getProfilesFolder() const
{
    return getWorkFolder() + QStringLiteral("profiles/");
}

QString Settings::getFlightsFolder() const
{
    return getWorkFolder() + QStringLiteral("flights/");
}

QString Settings::getResFolder() const
{
    return getWorkFolder() + QStringLiteral("res/");
}

QString Settings::getTempFolder() const
{
    // Spelled like the default work folder so that both share one folder on case-sensitive file systems.
    return DocumentsFolder() + QStringLiteral("/NimbravaV3/") + QStringLiteral("/tmp/");
}

// A relative folder: getPmdgExportFolder puts it below the simulator folder, and on its own it
// names no place on the disk.
QString Settings::getPmdgWxFolder() const
{
    return QStringLiteral("PMDG/WX");
}

// The export folder comes from the first source that gives one: the own setting (empty while it
// equals its default), then the simulator folder plus the relative folder, e.g. a simulator folder
// of C:/Sim gives C:/Sim/PMDG/WX; with neither, the result is empty and the caller has no folder
// to write to.
QString Settings::getPmdgExportFolder() const
{
    const QString own = getPathExportPmdg();
    if (!own.isEmpty()) {
        return own;
    }
    const QString simulator = getPathSim();
    return simulator.isEmpty() ? QString() : simulator + QStringLiteral("/") + getPmdgWxFolder();
}

// The weather server address is a member guarded by m_mutex, so this read and setWeatherServerUrl
// can run on different threads without one seeing a half-assigned string.
QString Settings::getWeatherServerUrl() const
{
    QMutexLocker lock(&m_mutex);
    return m_weatherServerUrl;
}

void Settings::setWeatherServerUrl(const QString& url)
{
    QMutexLocker lock(&m_mutex);
    m_weatherServerUrl = url;
}

// Reads the base once through the locked getter and joins the path to it; the getUrlWeather
// methods below pass paths that begin with a slash.
QString Settings::getWeatherServerAddress(const QString& path) const
{
    return JoinAddress(getWeatherServerUrl(), path);
}

// compressed picks the .gz file, otherwise the plain text one; the two methods below make the same
// choice.
QString Settings::getUrlWeatherVatsim(bool compressed) const
{
    return getWeatherServerAddress(compressed ? QStringLiteral("/weather_vatsim.gz") : QStringLiteral("/metar_vatsim.txt"));
}

QString Settings::getUrlWeatherIvao(bool compressed) const
{
    return getWeatherServerAddress(compressed ? QStringLiteral("/weather_ivao.gz") : QStringLiteral("/metar_ivao.txt"));
}

QString Settings::getUrlWeatherNoaa(bool compressed) const
{
    return getWeatherServerAddress(compressed ? QStringLiteral("/weather_noaa.gz") : QStringLiteral("/metar_noaa.txt"));
}

QString Settings::getUrlWeatherFs2020() const
{
    return getWeatherServerAddress(QStringLiteral("/metar_fs2020.txt"));
}

// Only the path and query are built here; the caller still has to join them to a server.
// Coordinates get two decimals, e.g. latitude 47.456 becomes 47.46, and single selects
// mode=single, otherwise mode=multi.
QString Settings::getGribUrl(const aviation::Position& position, bool single) const
{
    // QString::number is locale-independent: the decimal separator is always ".".
    return QStringLiteral("/get_gribv3.php?lat=%1&lon=%2&mode=%3&key=%4")
        .arg(QString::number(position.GetLatitude(), 'f', 2), QString::number(position.GetLongitude(), 'f', 2),
             single ? QStringLiteral("single") : QStringLiteral("multi"), getWeatherServerAccessKey());
}

// The ini value url/host is read first, with kDefaultHost passed as the fallback for when the file
// gives none.
QString Settings::getUrlHost() const
{
    return liveValue(QStringLiteral("url/host"), kDefaultHost);
}

// Host and path are read separately, so each can be changed in the ini file without the other.
QString Settings::getUrlCheckLogin() const
{
    const QString path = liveValue(QStringLiteral("url/checklogin"), kDefaultCheckLogin);
    return JoinAddress(getUrlHost(), path);
}

QString Settings::getUrlWeatherEvents() const
{
    return JoinAddress(getUrlHost(), kWeatherEventsPath);
}

QString Settings::getUrlFileInfo() const
{
    return liveValue(QStringLiteral("url/fileinfo"), kDefaultFileInfo);
}

// Both map values have an empty fallback, so a caller must treat the empty string as unset.
QString Settings::getMapTileHost() const
{
    return liveValue(QStringLiteral("map/tilehost"), QString());
}

QString Settings::getMapProviders() const
{
    return liveValue(QStringLiteral("map/providers"), QString());
}

QString Settings::getUrlFlightplanDatabase() const
{
    return liveValue(QStringLiteral("url/flightplandatabase"), kDefaultFlightplanDatabase);
}

QString Settings::getUrlFlightplanDatabaseImages() const
{
    return liveValue(QStringLiteral("url/flightplandatabaseimages"), kDefaultFlightplanDatabaseImages);
}

// Empty when the program file's version data cannot be loaded; otherwise commas become dots, e.g.
// 3,1,0,2 becomes 3.1.0.2.
QString Settings::getProgramVersion() const
{
    FileVersionInfo info;
    if (!info.load(kProgramFile)) {
        return QString();
    }
    return info.getFileVersion().replace(QLatin1Char(','), QLatin1Char('.'));
}
