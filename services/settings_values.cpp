// Accessors of the cached keys; the key table holds names, blocks and defaults.
#include "services/settings.h"

#include <QDebug>

#include <QCoreApplication>

// Every getter here converts what value returns for its key; by QVariant's rules a value that does
// not convert gives 0 from toInt, false from toBool and an empty string or byte array from the
// others.
QString Settings::getWorkFolder() const
{
    return value(SettingKey::WorkFolder).toString();
}

// Changing the work folder moves every folder built from it, since the folder getters append their
// subfolder names to this value as it stands.
void Settings::setWorkFolder(const QString& value)
{
    setValue(SettingKey::WorkFolder, value);
}

int Settings::getLoggerLevel() const
{
    return value(SettingKey::LoggerLevel).toInt();
}

void Settings::setLoggerLevel(int value)
{
    setValue(SettingKey::LoggerLevel, value);
}

// Window layouts are kept as raw bytes; the lost-values report shows only their names, never their
// contents.
QByteArray Settings::getWindowState() const
{
    return value(SettingKey::WindowState).toByteArray();
}

void Settings::setWindowState(const QByteArray& value)
{
    setValue(SettingKey::WindowState, value);
}

// Stored and returned as raw bytes, like the window state.
QByteArray Settings::getWindowGeometry() const
{
    return value(SettingKey::WindowGeometry).toByteArray();
}

void Settings::setWindowGeometry(const QByteArray& value)
{
    setValue(SettingKey::WindowGeometry, value);
}

QByteArray Settings::getFlightplannerWindowGeometry() const
{
    return value(SettingKey::FlightplannerWindowGeometry).toByteArray();
}

void Settings::setFlightplannerWindowGeometry(const QByteArray& value)
{
    setValue(SettingKey::FlightplannerWindowGeometry, value);
}

QString Settings::getProfile() const
{
    return value(SettingKey::Profile).toString();
}

// A name that is not a bare file name is refused and the profile is cleared rather than left at
// its old value, so no profile is in use afterwards.
void Settings::setProfile(const QString& value)
{
    if (!IsBareFileName(value)) {
        qWarning().noquote() << QStringLiteral("(Settings) - The profile name %1 names a folder; no profile is used")
                                    .arg(value);
        setValue(SettingKey::Profile, QString());
        return;
    }
    setValue(SettingKey::Profile, value);
}

QString Settings::getFlightplanDatabaseAuthKey() const
{
    return value(SettingKey::FlightplanDatabaseAuthKey).toString();
}

void Settings::setFlightplanDatabaseAuthKey(const QString& value)
{
    setValue(SettingKey::FlightplanDatabaseAuthKey, value);
}

bool Settings::getStartupWindowsGeometry() const
{
    return value(SettingKey::StartupWindowsGeometry).toBool();
}

void Settings::setStartupWindowsGeometry(bool value)
{
    setValue(SettingKey::StartupWindowsGeometry, value);
}

bool Settings::getStartupNewVersion() const
{
    return value(SettingKey::StartupNewVersion).toBool();
}

void Settings::setStartupNewVersion(bool value)
{
    setValue(SettingKey::StartupNewVersion, value);
}

bool Settings::getStartupNewVersionBeta() const
{
    return value(SettingKey::StartupNewVersionBeta).toBool();
}

void Settings::setStartupNewVersionBeta(bool value)
{
    setValue(SettingKey::StartupNewVersionBeta, value);
}

int Settings::getMapType() const
{
    return value(SettingKey::MapType).toInt();
}

void Settings::setMapType(int value)
{
    setValue(SettingKey::MapType, value);
}

bool Settings::getMapCenter() const
{
    return value(SettingKey::MapCenter).toBool();
}

void Settings::setMapCenter(bool value)
{
    setValue(SettingKey::MapCenter, value);
}

bool Settings::getMapWind() const
{
    return value(SettingKey::MapWind).toBool();
}

void Settings::setMapWind(bool value)
{
    setValue(SettingKey::MapWind, value);
}

bool Settings::getMapAirports() const
{
    return value(SettingKey::MapAirports).toBool();
}

void Settings::setMapAirports(bool value)
{
    setValue(SettingKey::MapAirports, value);
}

// QVariant::value gives a default-constructed, invalid QGeoCoordinate when the stored value is not
// a coordinate, so a caller should check isValid before using it.
QGeoCoordinate Settings::getMapLastPos() const
{
    return value(SettingKey::MapLastPos).value<QGeoCoordinate>();
}

// Wrapped with QVariant::fromValue because QGeoCoordinate has no QVariant constructor of its own.
void Settings::setMapLastPos(const QGeoCoordinate& value)
{
    setValue(SettingKey::MapLastPos, QVariant::fromValue(value));
}

int Settings::getUnitsWeight() const
{
    return value(SettingKey::UnitsWeight).toInt();
}

void Settings::setUnitsWeight(int value)
{
    setValue(SettingKey::UnitsWeight, value);
}

int Settings::getUnitsVolume() const
{
    return value(SettingKey::UnitsVolume).toInt();
}

void Settings::setUnitsVolume(int value)
{
    setValue(SettingKey::UnitsVolume, value);
}

QString Settings::getRecUsername() const
{
    return value(SettingKey::RecUsername).toString();
}

void Settings::setRecUsername(const QString& value)
{
    setValue(SettingKey::RecUsername, value);
}

QString Settings::getRecUserhash() const
{
    return value(SettingKey::RecUserhash).toString();
}

void Settings::setRecUserhash(const QString& value)
{
    setValue(SettingKey::RecUserhash, value);
}

// The recorder switch is treated apart in the reports: its lost line comes first and an extra note
// says that no flight is recorded meanwhile.
bool Settings::getRecorderEnable() const
{
    return value(SettingKey::RecorderEnable).toBool();
}

void Settings::setRecorderEnable(bool value)
{
    setValue(SettingKey::RecorderEnable, value);
}

QString Settings::getRecCallsign() const
{
    return value(SettingKey::RecCallsign).toString();
}

void Settings::setRecCallsign(const QString& value)
{
    setValue(SettingKey::RecCallsign, value);
}

bool Settings::getRecUseFsTime() const
{
    return value(SettingKey::RecUseFsTime).toBool();
}

void Settings::setRecUseFsTime(bool value)
{
    setValue(SettingKey::RecUseFsTime, value);
}

// Minimum and maximum are separate keys; nothing here keeps the minimum at or below the maximum.
int Settings::getServerUpdateTimeMin() const
{
    return value(SettingKey::ServerUpdateTimeMin).toInt();
}

void Settings::setServerUpdateTimeMin(int value)
{
    setValue(SettingKey::ServerUpdateTimeMin, value);
}

int Settings::getServerUpdateTimeMax() const
{
    return value(SettingKey::ServerUpdateTimeMax).toInt();
}

void Settings::setServerUpdateTimeMax(int value)
{
    setValue(SettingKey::ServerUpdateTimeMax, value);
}

QString Settings::getExportMetarFile() const
{
    return value(SettingKey::ExportMetarFile).toString();
}

void Settings::setExportMetarFile(const QString& value)
{
    setValue(SettingKey::ExportMetarFile, value);
}

QString Settings::getWeatherServerUrl1() const
{
    return value(SettingKey::WeatherServerUrl1).toString();
}

QString Settings::getWeatherServerUrl2() const
{
    return value(SettingKey::WeatherServerUrl2).toString();
}

// The access key goes into every upper-air query that getGribUrl builds.
QString Settings::getWeatherServerAccessKey() const
{
    return value(SettingKey::WeatherServerAccessKey).toString();
}

bool Settings::getFsMessage() const
{
    return value(SettingKey::FsMessage).toBool();
}

void Settings::setFsMessage(bool value)
{
    setValue(SettingKey::FsMessage, value);
}

int Settings::getFsMessageTime() const
{
    return value(SettingKey::FsMessageTime).toInt();
}

void Settings::setFsMessageTime(int value)
{
    setValue(SettingKey::FsMessageTime, value);
}

bool Settings::getShowTaf() const
{
    return value(SettingKey::ShowTaf).toBool();
}

void Settings::setShowTaf(bool value)
{
    setValue(SettingKey::ShowTaf, value);
}

bool Settings::getShowSystemTrayMessage() const
{
    return value(SettingKey::ShowSystemTrayMessage).toBool();
}

void Settings::setShowSystemTrayMessage(bool value)
{
    setValue(SettingKey::ShowSystemTrayMessage, value);
}

bool Settings::getMinimizeToTray() const
{
    return value(SettingKey::MinimizeToTray).toBool();
}

void Settings::setMinimizeToTray(bool value)
{
    setValue(SettingKey::MinimizeToTray, value);
}

// An empty simulator folder leaves getPmdgExportFolder without its fallback, so that returns empty
// unless the own export folder is set.
QString Settings::getPathSim() const
{
    return value(SettingKey::PathSim).toString();
}

void Settings::setPathSim(const QString& value)
{
    setValue(SettingKey::PathSim, value);
}

bool Settings::getAiracUse() const
{
    return value(SettingKey::AiracUse).toBool();
}

void Settings::setAiracUse(bool value)
{
    setValue(SettingKey::AiracUse, value);
}

bool Settings::getAiracPmdg() const
{
    return value(SettingKey::AiracPmdg).toBool();
}

void Settings::setAiracPmdg(bool value)
{
    setValue(SettingKey::AiracPmdg, value);
}

QString Settings::getAiracPmdgPath() const
{
    return value(SettingKey::AiracPmdgPath).toString();
}

void Settings::setAiracPmdgPath(const QString& value)
{
    setValue(SettingKey::AiracPmdgPath, value);
}

bool Settings::getAiracCarenado() const
{
    return value(SettingKey::AiracCarenado).toBool();
}

void Settings::setAiracCarenado(bool value)
{
    setValue(SettingKey::AiracCarenado, value);
}

QString Settings::getAiracCarenadoPath() const
{
    return value(SettingKey::AiracCarenadoPath).toString();
}

void Settings::setAiracCarenadoPath(const QString& value)
{
    setValue(SettingKey::AiracCarenadoPath, value);
}

bool Settings::getAiracAerosoft() const
{
    return value(SettingKey::AiracAerosoft).toBool();
}

void Settings::setAiracAerosoft(bool value)
{
    setValue(SettingKey::AiracAerosoft, value);
}

QString Settings::getAiracAerosoftPath() const
{
    return value(SettingKey::AiracAerosoftPath).toString();
}

void Settings::setAiracAerosoftPath(const QString& value)
{
    setValue(SettingKey::AiracAerosoftPath, value);
}

bool Settings::getAiracUseDb() const
{
    return value(SettingKey::AiracUseDb).toBool();
}

void Settings::setAiracUseDb(bool value)
{
    setValue(SettingKey::AiracUseDb, value);
}

QString Settings::getPathExportPmdg() const
{
    // E.g. when the stored folder equals the default, the empty result makes getPmdgExportFolder
    // fall back to the simulator folder; any other value is returned as it stands.
    const QString folder = value(SettingKey::PathExportPmdg).toString();
    // The default names no folder of its own: the wind files go below the simulator's.
    return folder == SettingDefault(SettingKey::PathExportPmdg).toString() ? QString() : folder;
}

// A value equal to the default reads back as empty through getPathExportPmdg.
void Settings::setPathExportPmdg(const QString& value)
{
    setValue(SettingKey::PathExportPmdg, value);
}

QString Settings::getPathExportAerosoftAirbusFp() const
{
    return value(SettingKey::PathExportAerosoftAirbusFp).toString();
}

void Settings::setPathExportAerosoftAirbusFp(const QString& value)
{
    setValue(SettingKey::PathExportAerosoftAirbusFp, value);
}

QString Settings::getPathFlightplanP3D() const
{
    return value(SettingKey::PathFlightplanP3D).toString();
}

void Settings::setPathFlightplanP3D(const QString& value)
{
    setValue(SettingKey::PathFlightplanP3D, value);
}

QString Settings::getPathFlightplanFSX() const
{
    return value(SettingKey::PathFlightplanFSX).toString();
}

void Settings::setPathFlightplanFSX(const QString& value)
{
    setValue(SettingKey::PathFlightplanFSX, value);
}

QString Settings::getPathFlightplanFS9() const
{
    return value(SettingKey::PathFlightplanFS9).toString();
}

void Settings::setPathFlightplanFS9(const QString& value)
{
    setValue(SettingKey::PathFlightplanFS9, value);
}

QString Settings::getPathFlightplanXPlane() const
{
    return value(SettingKey::PathFlightplanXPlane).toString();
}

void Settings::setPathFlightplanXPlane(const QString& value)
{
    setValue(SettingKey::PathFlightplanXPlane, value);
}

QString Settings::getPathFlightplanImport() const
{
    return value(SettingKey::PathFlightplanImport).toString();
}

void Settings::setPathFlightplanImport(const QString& value)
{
    setValue(SettingKey::PathFlightplanImport, value);
}

// InterfaceTypeFromInt maps the stored number back to the enum, while the weather enums below are
// cast directly.
InterfaceType Settings::getInterfaceType() const
{
    return InterfaceTypeFromInt(value(SettingKey::InterfaceType).toInt());
}

void Settings::setInterfaceType(InterfaceType value)
{
    // Stored as its number through ToInt, the form getInterfaceType reads back.
    setValue(SettingKey::InterfaceType, ToInt(value));
}

QString Settings::getInterfaceIp() const
{
    return value(SettingKey::InterfaceIp).toString();
}

void Settings::setInterfaceIp(const QString& value)
{
    setValue(SettingKey::InterfaceIp, value);
}

int Settings::getInterfacePort() const
{
    return value(SettingKey::InterfacePort).toInt();
}

void Settings::setInterfacePort(int value)
{
    setValue(SettingKey::InterfacePort, value);
}

QString Settings::getInterfaceMyIp() const
{
    return value(SettingKey::InterfaceMyIp).toString();
}

void Settings::setInterfaceMyIp(const QString& value)
{
    setValue(SettingKey::InterfaceMyIp, value);
}

bool Settings::getStartupClearWx() const
{
    return value(SettingKey::StartupClearWx).toBool();
}

void Settings::setStartupClearWx(bool value)
{
    setValue(SettingKey::StartupClearWx, value);
}

bool Settings::getStartupDownloadWx() const
{
    return value(SettingKey::StartupDownloadWx).toBool();
}

void Settings::setStartupDownloadWx(bool value)
{
    setValue(SettingKey::StartupDownloadWx, value);
}

bool Settings::getStartupAutoConnect() const
{
    return value(SettingKey::StartupAutoConnect).toBool();
}

void Settings::setStartupAutoConnect(bool value)
{
    setValue(SettingKey::StartupAutoConnect, value);
}

// The load keeps these keys' numbers in their ranges, so each is one of the enum's values.
WeatherSource Settings::getWeatherSource() const
{
    return static_cast<WeatherSource>(value(SettingKey::WeatherSource).toInt());
}

void Settings::setWeatherSource(WeatherSource value)
{
    // Stored as a number through ToInt, the form the cast in the getter above expects.
    setValue(SettingKey::WeatherSource, ToInt(value));
}

WxServerType Settings::getWxServerType() const
{
    return static_cast<WxServerType>(value(SettingKey::WxServerType).toInt());
}

void Settings::setWxServerType(WxServerType value)
{
    setValue(SettingKey::WxServerType, ToInt(value));
}

bool Settings::usesOwnAddresses() const
{
    // The own-address checks rest on the server type alone.
    return getWxServerType() == WxServerType::OwnAddresses;
}

bool Settings::usesOwnUpperAirAddress() const
{
    // Needs own addresses and an upper-air address of at least kShortestAddress characters; e.g.
    // an address of 3 characters counts as none.
    constexpr int kShortestAddress = 6;
    return usesOwnAddresses() && getUrlExternGrib().size() >= kShortestAddress;
}

QString Settings::getUrlExternMetar() const
{
    return value(SettingKey::UrlExternMetar).toString();
}

void Settings::setUrlExternMetar(const QString& value)
{
    setValue(SettingKey::UrlExternMetar, value);
}

QString Settings::getUrlExternSynop() const
{
    return value(SettingKey::UrlExternSynop).toString();
}

void Settings::setUrlExternSynop(const QString& value)
{
    setValue(SettingKey::UrlExternSynop, value);
}

// Its length decides usesOwnUpperAirAddress, so a very short entry counts there as no address.
QString Settings::getUrlExternGrib() const
{
    return value(SettingKey::UrlExternGrib).toString();
}

void Settings::setUrlExternGrib(const QString& value)
{
    setValue(SettingKey::UrlExternGrib, value);
}

int Settings::getWeatherUpdateTime() const
{
    return value(SettingKey::WeatherUpdateTime).toInt();
}

void Settings::setWeatherUpdateTime(int value)
{
    setValue(SettingKey::WeatherUpdateTime, value);
}

int Settings::getWeatherDownloadUpdateTime() const
{
    return value(SettingKey::WeatherDownloadUpdateTime).toInt();
}

void Settings::setWeatherDownloadUpdateTime(int value)
{
    setValue(SettingKey::WeatherDownloadUpdateTime, value);
}

int Settings::getWeatherRange() const
{
    return value(SettingKey::WeatherRange).toInt();
}

void Settings::setWeatherRange(int value)
{
    setValue(SettingKey::WeatherRange, value);
}

WeatherMode Settings::getWeatherMode() const
{
    // Cast like the weather source, relying on the load to keep the stored number in the enum's
    // range.
    return static_cast<WeatherMode>(value(SettingKey::WeatherMode).toInt());
}

void Settings::setWeatherMode(WeatherMode value)
{
    setValue(SettingKey::WeatherMode, ToInt(value));
}

bool Settings::getSynopOff() const
{
    return value(SettingKey::SynopOff).toBool();
}

void Settings::setSynopOff(bool value)
{
    setValue(SettingKey::SynopOff, value);
}

bool Settings::getGribOff() const
{
    return value(SettingKey::GribOff).toBool();
}

void Settings::setGribOff(bool value)
{
    setValue(SettingKey::GribOff, value);
}

bool Settings::getNoUpdateApproach() const
{
    return value(SettingKey::NoUpdateApproach).toBool();
}

void Settings::setNoUpdateApproach(bool value)
{
    setValue(SettingKey::NoUpdateApproach, value);
}

bool Settings::getGustySurfaceWind() const
{
    return value(SettingKey::GustySurfaceWind).toBool();
}

void Settings::setGustySurfaceWind(bool value)
{
    setValue(SettingKey::GustySurfaceWind, value);
}

bool Settings::getFsWindDwc() const
{
    return value(SettingKey::FsWindDwc).toBool();
}

void Settings::setFsWindDwc(bool value)
{
    setValue(SettingKey::FsWindDwc, value);
}

int Settings::getFsWindDegreesPerSecond() const
{
    return value(SettingKey::FsWindDegreesPerSecond).toInt();
}

void Settings::setFsWindDegreesPerSecond(int value)
{
    setValue(SettingKey::FsWindDegreesPerSecond, value);
}

int Settings::getFsWindKnotsPerSecond() const
{
    return value(SettingKey::FsWindKnotsPerSecond).toInt();
}

void Settings::setFsWindKnotsPerSecond(int value)
{
    setValue(SettingKey::FsWindKnotsPerSecond, value);
}

int Settings::getVis9999() const
{
    return value(SettingKey::Vis9999).toInt();
}

void Settings::setVis9999(int value)
{
    setValue(SettingKey::Vis9999, value);
}

// Minimum and maximum visibility are independent keys; their order is not checked here.
int Settings::getVisMin() const
{
    return value(SettingKey::VisMin).toInt();
}

void Settings::setVisMin(int value)
{
    setValue(SettingKey::VisMin, value);
}

int Settings::getVisMax() const
{
    return value(SettingKey::VisMax).toInt();
}

void Settings::setVisMax(int value)
{
    setValue(SettingKey::VisMax, value);
}

int Settings::getCavokCover() const
{
    return value(SettingKey::CavokCover).toInt();
}

void Settings::setCavokCover(int value)
{
    setValue(SettingKey::CavokCover, value);
}

int Settings::getCavokHeight() const
{
    return value(SettingKey::CavokHeight).toInt();
}

void Settings::setCavokHeight(int value)
{
    setValue(SettingKey::CavokHeight, value);
}

bool Settings::getTurbulenceInCloud() const
{
    return value(SettingKey::TurbulenceInCloud).toBool();
}

void Settings::setTurbulenceInCloud(bool value)
{
    setValue(SettingKey::TurbulenceInCloud, value);
}

bool Settings::getGenerateStratus() const
{
    return value(SettingKey::GenerateStratus).toBool();
}

void Settings::setGenerateStratus(bool value)
{
    setValue(SettingKey::GenerateStratus, value);
}

bool Settings::getMixedClouds() const
{
    return value(SettingKey::MixedClouds).toBool();
}

void Settings::setMixedClouds(bool value)
{
    setValue(SettingKey::MixedClouds, value);
}

bool Settings::getGenerateCirrus() const
{
    return value(SettingKey::GenerateCirrus).toBool();
}

void Settings::setGenerateCirrus(bool value)
{
    setValue(SettingKey::GenerateCirrus, value);
}

bool Settings::getIcingInClouds() const
{
    return value(SettingKey::IcingInClouds).toBool();
}

void Settings::setIcingInClouds(bool value)
{
    setValue(SettingKey::IcingInClouds, value);
}

QString Settings::getGribConverter() const
{
    // An empty setting falls back to the converter next to the program, e.g. the program folder
    // plus /nimbrava-grib2csv; without a QCoreApplication that folder cannot be asked for, so the
    // empty setting is returned as it is.
    const QString configured = value(SettingKey::GribConverter).toString();
    if (!configured.isEmpty() || !QCoreApplication::instance())
        return configured;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/nimbrava-grib2csv");
}

// Setting an empty string brings back the converter next to the program on the next read.
void Settings::setGribConverter(const QString& value)
{
    setValue(SettingKey::GribConverter, value);
}

QString Settings::getLanguage() const
{
    return value(SettingKey::Language).toString();
}

void Settings::setLanguage(const QString& value)
{
    setValue(SettingKey::Language, value);
}
