#include "services/settingskey.h"

#include <QGeoCoordinate>
#include <QStandardPaths>

namespace {

const SettingKeyInfo kKeys[] = {
    {"paths/workfolder", SettingBlock::Application, SettingType::String, "/NimbravaV3/", true},
    {"main/loggerlevel", SettingBlock::Application, SettingType::Int, "1", false},
    {"main/windowstate", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/windowgeometry", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/flightplannerwindowstate", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/flightplannerwindowgeometry", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/profile", SettingBlock::Application, SettingType::String, "", false},
    {"flightplan/flightplandatabaseauthkey", SettingBlock::Application, SettingType::Credential, "", false},
    {"startup/windowsgeometry", SettingBlock::Application, SettingType::Bool, "true", false},
    {"startup/newversion", SettingBlock::Application, SettingType::Bool, "true", false},
    {"startup/newversionbeta", SettingBlock::Application, SettingType::Bool, "false", false},
    {"map/type", SettingBlock::Application, SettingType::Int, "0", false},
    {"map/center", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/wind", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/airports", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/lastpos", SettingBlock::Application, SettingType::Coordinate, "51.3:13.5", false},
    {"units/weight", SettingBlock::Application, SettingType::Int, "1", false},
    {"units/volume", SettingBlock::Application, SettingType::Int, "1", false},
    {"rec/username", SettingBlock::Application, SettingType::String, "", false},
    {"rec/userhash", SettingBlock::Application, SettingType::Credential, "", false},
    {"recorder/enable", SettingBlock::Application, SettingType::Bool, "false", false},
    {"rec/callsign", SettingBlock::Application, SettingType::String, "", false},
    {"rec/usefstime", SettingBlock::Application, SettingType::Bool, "false", false},
    {"interface/serverupdatetimemin", SettingBlock::Application, SettingType::Int, "200", false},
    {"interface/serverupdatetimemax", SettingBlock::Application, SettingType::Int, "1000", false},
    {"paths/exportmetarfile", SettingBlock::Application, SettingType::String, "", false},
    {"server/weatherurl1", SettingBlock::Application, SettingType::String, "", false},
    {"server/weatherurl2", SettingBlock::Application, SettingType::String, "", false},
    {"server/accesskey", SettingBlock::Application, SettingType::String, "60718", false},
    {"main/fsmessage", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"main/fsmessagetime", SettingBlock::Profile, SettingType::Int, "5", false},
    {"main/showtaf", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"main/showsysemtraymessage", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"main/minimizetotray", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"paths/sim", SettingBlock::Profile, SettingType::String, "", false},
    {"airac/use", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"airac/pmdg", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"airac/pmdg_path", SettingBlock::Profile, SettingType::String, "", false},
    {"airac/carenado", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"airac/carenado_path", SettingBlock::Profile, SettingType::String, "", false},
    {"airac/aerosoft", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"airac/aerosoft_path", SettingBlock::Profile, SettingType::String, "", false},
    {"airac/usedb", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"pathsexport/pmdg", SettingBlock::Profile, SettingType::String, "{ FS } /PMDG", false},
    {"pathsexport/aerosoftairubfp", SettingBlock::Profile, SettingType::String, "/Aerosoft/General/A3XX Flightplans/",
     true},
    {"paths/flightplanP3D", SettingBlock::Profile, SettingType::String, "./", false},
    {"paths/flightplanFSX", SettingBlock::Profile, SettingType::String, "./", false},
    {"paths/flightplanFS9", SettingBlock::Profile, SettingType::String, "./", false},
    {"paths/flightplanXPlane", SettingBlock::Profile, SettingType::String, "./", false},
    {"interface/interfacetype", SettingBlock::Profile, SettingType::Int, "1", false},
    {"interface/ip", SettingBlock::Profile, SettingType::String, "127.0.0.1", false},
    {"interface/port", SettingBlock::Profile, SettingType::Int, "1234", false},
    {"interface/myip", SettingBlock::Profile, SettingType::String, "127.0.0.1", false},
    {"startup/clearwx", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"startup/downloadwx", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"startup/autoconnect", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/source", SettingBlock::Profile, SettingType::Int, "3", false},
    {"weather/wxservertype", SettingBlock::Profile, SettingType::Int, "0", false},
    {"waather/urlexternmetar", SettingBlock::Profile, SettingType::String, "", false},
    {"waather/urlexternsynop", SettingBlock::Profile, SettingType::String, "", false},
    {"waather/urlexterngrib", SettingBlock::Profile, SettingType::String, "", false},
    {"weather/updatetime", SettingBlock::Profile, SettingType::Int, "600", false},
    {"weather/downloadupdatetime", SettingBlock::Profile, SettingType::Int, "600", false},
    {"weather/range", SettingBlock::Profile, SettingType::Int, "100", false},
    {"weather/mode", SettingBlock::Profile, SettingType::Int, "0", false},
    {"weather/synopoff", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/griboff", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/noupdateapproach", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/gustysurfacewind", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/fswinddwc", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/fswinddegreespersecond", SettingBlock::Profile, SettingType::Int, "1", false},
    {"weather/fswindknotspersecond", SettingBlock::Profile, SettingType::Int, "1", false},
    {"weather/vis9999", SettingBlock::Profile, SettingType::Int, "30", false},
    {"weather/vis_min", SettingBlock::Profile, SettingType::Int, "0", false},
    {"weather/vis_max", SettingBlock::Profile, SettingType::Int, "100000", false},
    {"weather/cavok_cover", SettingBlock::Profile, SettingType::Int, "1", false},
    {"weather/cavok_height", SettingBlock::Profile, SettingType::Int, "5000", false},
    {"weather/turbulenceincloud", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/generatestratus", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/mixedclouds", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/generatecirrus", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/icinginclouds", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"paths/gribconverter", SettingBlock::Application, SettingType::String, "", false},
};

static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == SettingKeyCount, "one table row per key");

} // namespace

const SettingKeyInfo& SettingInfo(SettingKey key)
{
    return kKeys[static_cast<int>(key)];
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QVariant SettingDefault(SettingKey key)
{
    const SettingKeyInfo& info = SettingInfo(key);
    const QString text = QString::fromUtf8(info.defaultText);
    switch (info.type) {
    case SettingType::Int:
        return text.toInt();
    case SettingType::Bool:
        return text == QLatin1String("true");
    case SettingType::Bytes:
        return QByteArray();
    case SettingType::Coordinate: {
        const QStringList parts = text.split(QLatin1Char(':'));
        return QVariant::fromValue(QGeoCoordinate(parts.value(0).toDouble(), parts.value(1).toDouble()));
    }
    case SettingType::String:
    case SettingType::Credential:
        break;
    }
    return info.belowDocuments ? DocumentsFolder() + text : text;
}
