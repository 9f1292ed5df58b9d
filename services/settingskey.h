#pragma once

#include <QString>
#include <QVariant>

#include <limits>
#include <optional>

class QGeoCoordinate;

// Every key of the settings file: its block, type and default. Settings::load and Settings::save
// walk this table in order, so a key added here is read and written without further code.
enum class SettingKey : int {
    WorkFolder,
    LoggerLevel,
    WindowState,
    WindowGeometry,
    FlightplannerWindowState,
    FlightplannerWindowGeometry,
    Profile,
    FlightplanDatabaseAuthKey,
    StartupWindowsGeometry,
    StartupNewVersion,
    StartupNewVersionBeta,
    MapType,
    MapCenter,
    MapWind,
    MapAirports,
    MapLastPos,
    UnitsWeight,
    UnitsVolume,
    RecUsername,
    RecUserhash,
    RecorderEnable,
    RecCallsign,
    RecUseFsTime,
    ServerUpdateTimeMin,
    ServerUpdateTimeMax,
    ExportMetarFile,
    WeatherServerUrl1,
    WeatherServerUrl2,
    WeatherServerAccessKey,
    FsMessage,
    FsMessageTime,
    ShowTaf,
    ShowSystemTrayMessage,
    MinimizeToTray,
    PathSim,
    AiracUse,
    AiracPmdg,
    AiracPmdgPath,
    AiracCarenado,
    AiracCarenadoPath,
    AiracAerosoft,
    AiracAerosoftPath,
    AiracUseDb,
    PathExportPmdg,
    PathExportAerosoftAirbusFp,
    PathFlightplanP3D,
    PathFlightplanFSX,
    PathFlightplanFS9,
    PathFlightplanXPlane,
    PathFlightplanImport,
    InterfaceType,
    InterfaceIp,
    InterfacePort,
    InterfaceMyIp,
    StartupClearWx,
    StartupDownloadWx,
    StartupAutoConnect,
    WeatherSource,
    WxServerType,
    UrlExternMetar,
    UrlExternSynop,
    UrlExternGrib,
    WeatherUpdateTime,
    WeatherDownloadUpdateTime,
    WeatherRange,
    WeatherMode,
    SynopOff,
    GribOff,
    NoUpdateApproach,
    GustySurfaceWind,
    FsWindDwc,
    FsWindDegreesPerSecond,
    FsWindKnotsPerSecond,
    Vis9999,
    VisMin,
    VisMax,
    CavokCover,
    CavokHeight,
    TurbulenceInCloud,
    GenerateStratus,
    MixedClouds,
    GenerateCirrus,
    IcingInClouds,
    GribConverter,
    Language,
    Count
};
// Carried by Settings::valueChanged, also queued to another thread.
Q_DECLARE_METATYPE(SettingKey)

constexpr int SettingKeyCount = static_cast<int>(SettingKey::Count);

enum class SettingBlock { Application, Profile };

// Credential values never stay in the ini file; Coordinate is "latitude:longitude" text.
enum class SettingType { String, Int, Bool, Bytes, Coordinate, Credential };

struct SettingKeyInfo
{
    const char* name;
    SettingBlock block;
    SettingType type;
    const char* defaultText;
    // The default is appended to the user's Documents folder.
    bool belowDocuments;
    // The values an Int key takes; anything else read from a file falls back to the default.
    int minimum = std::numeric_limits<int>::min();
    int maximum = std::numeric_limits<int>::max();
};

const SettingKeyInfo& SettingInfo(SettingKey key);

// The default as a value of the key's type.
QVariant SettingDefault(SettingKey key);

// The value a file holds for the key, checked against its type and range. Empty (invalid) when the
// text is no value of the key: not a whole number, or outside the key's range; not true, false, 1
// or 0; not two numbers as latitude:longitude on the globe. Strings and bytes are taken as stored.
QVariant CheckedSettingValue(SettingKey key, const QVariant& stored);

// A value as the ini file spells it; a coordinate as "latitude:longitude".
QString SettingText(SettingKey key, const QVariant& value);
QString CoordinateText(const QGeoCoordinate& coordinate);

// The key of that ini name ("group/key"); none for a name the program does not know.
std::optional<SettingKey> SettingKeyNamed(const QString& name);

// The user's Documents folder, without trailing slash.
QString DocumentsFolder();
