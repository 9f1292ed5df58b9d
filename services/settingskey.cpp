/*
 * Holds one metadata row per SettingKey (ini name, block, type, default text, Documents flag and
 * an Int range) and reads it by the enum's ordinal. The functions built on that table turn the
 * default text into a typed QVariant, check a value read from a file against the key's type and
 * range, and turn a value back into ini text. SettingKeyNamed maps an ini name back to its key.
 */
#include "services/settingskey.h"

#include <QGeoCoordinate>
#include <QHash>
#include <QStandardPaths>

namespace {

// Row i describes SettingKey value i, so rows must stay in enum order. Only Int rows give a
// minimum and maximum; every other row keeps the full int range from the struct's member defaults.
// Each Int default here lies inside its own range.
const SettingKeyInfo kKeys[] = {
    {"paths/workfolder", SettingBlock::Application, SettingType::String, "/NimbravaV3/", true},
    {"main/loggerlevel", SettingBlock::Application, SettingType::Int, "1", false, 0, 6},
    {"main/windowstate", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/windowgeometry", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/flightplannerwindowstate", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/flightplannerwindowgeometry", SettingBlock::Application, SettingType::Bytes, "", false},
    {"main/profile", SettingBlock::Application, SettingType::String, "", false},
    {"flightplan/flightplandatabaseauthkey", SettingBlock::Application, SettingType::Credential, "", false},
    {"startup/windowsgeometry", SettingBlock::Application, SettingType::Bool, "true", false},
    {"startup/newversion", SettingBlock::Application, SettingType::Bool, "true", false},
    {"startup/newversionbeta", SettingBlock::Application, SettingType::Bool, "false", false},
    {"map/type", SettingBlock::Application, SettingType::Int, "0", false, 0, 1},
    {"map/center", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/wind", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/airports", SettingBlock::Application, SettingType::Bool, "true", false},
    {"map/lastpos", SettingBlock::Application, SettingType::Coordinate, "51.3:13.5", false},
    {"units/weight", SettingBlock::Application, SettingType::Int, "1", false, 1, 2},
    {"units/volume", SettingBlock::Application, SettingType::Int, "1", false, 1, 2},
    {"rec/username", SettingBlock::Application, SettingType::String, "", false},
    {"rec/userhash", SettingBlock::Application, SettingType::Credential, "", false},
    {"recorder/enable", SettingBlock::Application, SettingType::Bool, "false", false},
    {"rec/callsign", SettingBlock::Application, SettingType::String, "", false},
    {"rec/usefstime", SettingBlock::Application, SettingType::Bool, "false", false},
    {"interface/serverupdatetimemin", SettingBlock::Application, SettingType::Int, "200", false, 100, 2000},
    {"interface/serverupdatetimemax", SettingBlock::Application, SettingType::Int, "1000", false, 500, 4000},
    {"paths/exportmetarfile", SettingBlock::Application, SettingType::String, "", false},
    {"server/weatherurl1", SettingBlock::Application, SettingType::String, "", false},
    {"server/weatherurl2", SettingBlock::Application, SettingType::String, "", false},
    {"server/accesskey", SettingBlock::Application, SettingType::String, "60718", false},
    {"main/fsmessage", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"main/fsmessagetime", SettingBlock::Profile, SettingType::Int, "5", false, 1, 50},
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
    {"paths/flightplanimport", SettingBlock::Profile, SettingType::String, "", false},
    {"interface/interfacetype", SettingBlock::Profile, SettingType::Int, "1", false, 0, 4},
    {"interface/ip", SettingBlock::Profile, SettingType::String, "127.0.0.1", false},
    {"interface/port", SettingBlock::Profile, SettingType::Int, "1234", false, 1, 65535},
    {"interface/myip", SettingBlock::Profile, SettingType::String, "127.0.0.1", false},
    {"startup/clearwx", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"startup/downloadwx", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"startup/autoconnect", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/source", SettingBlock::Profile, SettingType::Int, "3", false, 1, 3},
    {"weather/wxservertype", SettingBlock::Profile, SettingType::Int, "0", false, 0, 3},
    {"waather/urlexternmetar", SettingBlock::Profile, SettingType::String, "", false},
    {"waather/urlexternsynop", SettingBlock::Profile, SettingType::String, "", false},
    {"waather/urlexterngrib", SettingBlock::Profile, SettingType::String, "", false},
    {"weather/updatetime", SettingBlock::Profile, SettingType::Int, "600", false, 300, 7200},
    {"weather/downloadupdatetime", SettingBlock::Profile, SettingType::Int, "600", false, 300, 7200},
    {"weather/range", SettingBlock::Profile, SettingType::Int, "100", false, 40, 600},
    {"weather/mode", SettingBlock::Profile, SettingType::Int, "0", false, 0, 1},
    {"weather/synopoff", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/griboff", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/noupdateapproach", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/gustysurfacewind", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/fswinddwc", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/fswinddegreespersecond", SettingBlock::Profile, SettingType::Int, "1", false, 1, 99},
    {"weather/fswindknotspersecond", SettingBlock::Profile, SettingType::Int, "1", false, 1, 20},
    {"weather/vis9999", SettingBlock::Profile, SettingType::Int, "30", false, 10, 50},
    {"weather/vis_min", SettingBlock::Profile, SettingType::Int, "0", false, 0, 1000},
    {"weather/vis_max", SettingBlock::Profile, SettingType::Int, "100000", false, 20000, 100000},
    {"weather/cavok_cover", SettingBlock::Profile, SettingType::Int, "1", false, 1, 8},
    {"weather/cavok_height", SettingBlock::Profile, SettingType::Int, "5000", false, 1000, 10000},
    {"weather/turbulenceincloud", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/generatestratus", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/mixedclouds", SettingBlock::Profile, SettingType::Bool, "false", false},
    {"weather/generatecirrus", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"weather/icinginclouds", SettingBlock::Profile, SettingType::Bool, "true", false},
    {"paths/gribconverter", SettingBlock::Application, SettingType::String, "", false},
    {"main/language", SettingBlock::Application, SettingType::String, "", false},
};

// Checks only the row count against the enum, so a row placed at the wrong position still compiles
// and would describe the wrong key.
static_assert(sizeof(kKeys) / sizeof(kKeys[0]) == SettingKeyCount, "one table row per key");

} // namespace

// Indexes the table directly without a bounds check, so key must be a real key below
// SettingKey::Count.
const SettingKeyInfo& SettingInfo(SettingKey key)
{
    return kKeys[static_cast<int>(key)];
}

QString DocumentsFolder()
{
    // The flagged defaults begin with a slash, so plain concatenation onto this folder yields a
    // path inside Documents.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QVariant SettingDefault(SettingKey key)
{
    const SettingKeyInfo& info = SettingInfo(key);
    // Every branch below parses this same text: Int, Bool and Coordinate turn it into a typed
    // value, Bytes ignores it, and String and Credential return it as it is.
    const QString text = QString::fromUtf8(info.defaultText);
    switch (info.type) {
    case SettingType::Int:
        // For example, "600" becomes 600. Default text is not checked against minimum and maximum
        // here.
        return text.toInt();
    case SettingType::Bool:
        // Only the exact lowercase "true" gives true. The wider forms that CheckedSettingValue
        // accepts (TRUE, 1) are not used for defaults.
        return text == QLatin1String("true");
    case SettingType::Bytes:
        // The Bytes default is always an empty array, whatever its default text says.
        return QByteArray();
    case SettingType::Coordinate: {
        const QStringList parts = text.split(QLatin1Char(':'));
        // "51.3:13.5" becomes latitude 51.3, longitude 13.5. A missing part is an empty string and
        // reads as 0, and no validity check is made here.
        return QVariant::fromValue(QGeoCoordinate(parts.value(0).toDouble(), parts.value(1).toDouble()));
    }
    case SettingType::String:
    case SettingType::Credential:
        break;
    }
    // belowDocuments applies only to String and Credential keys, which reach this line. For
    // example, paths/workfolder yields the Documents folder followed by its default text.
    return info.belowDocuments ? DocumentsFolder() + text : text;
}

QVariant CheckedSettingValue(SettingKey key, const QVariant& stored)
{
    const SettingKeyInfo& info = SettingInfo(key);
    switch (info.type) {
    case SettingType::Int: {
        bool ok = false;
        // The stored value is read as trimmed text, so " 42 " gives 42. Both range bounds are
        // inclusive: interface/port takes 65535 but not 65536, and weather/range rejects 30
        // because its minimum is 40.
        const int value = stored.toString().trimmed().toInt(&ok);
        if (!ok || value < info.minimum || value > info.maximum) {
            return QVariant();
        }
        return value;
    }
    case SettingType::Bool: {
        // The check ignores case and surrounding spaces, so "TRUE" and " 0 " are accepted, but
        // "yes" gives an invalid QVariant.
        const QString text = stored.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            return false;
        }
        return QVariant();
    }
    case SettingType::Coordinate: {
        // The text must hold exactly one colon, so "1:2:3" is rejected. Each half is trimmed
        // before parsing.
        const QStringList parts = stored.toString().split(QLatin1Char(':'));
        if (parts.size() != 2) {
            return QVariant();
        }
        bool latitudeOk = false;
        bool longitudeOk = false;
        const double latitude = parts[0].trimmed().toDouble(&latitudeOk);
        const double longitude = parts[1].trimmed().toDouble(&longitudeOk);
        const QGeoCoordinate coordinate(latitude, longitude);
        // Both halves must parse, and isValid also needs the latitude within -90..90 and the
        // longitude within -180..180. So "91:0" is rejected even though both numbers parse.
        if (!latitudeOk || !longitudeOk || !coordinate.isValid()) {
            return QVariant();
        }
        return QVariant::fromValue(coordinate);
    }
    case SettingType::Bytes:
        // Bytes are passed through unchecked, so this type never yields an invalid QVariant.
        return stored.toByteArray();
    case SettingType::String:
    case SettingType::Credential:
        break;
    }
    // String and Credential values are never rejected. Even empty text comes back as a valid
    // QVariant holding an empty string.
    return stored.toString();
}

// Six significant digits in 'g' format round 51.123456789 to "51.1235", so a coordinate saved and
// read back keeps only that precision.
QString CoordinateText(const QGeoCoordinate& coordinate)
{
    // arg() without %L is locale-independent: always a decimal point.
    return QStringLiteral("%1:%2").arg(coordinate.latitude(), 0, 'g', 6).arg(coordinate.longitude(), 0, 'g', 6);
}

QString SettingText(SettingKey key, const QVariant& value)
{
    // Bool is written as "true" or "false", which both SettingDefault and CheckedSettingValue read
    // back. Every other type uses QVariant::toString.
    switch (SettingInfo(key).type) {
    case SettingType::Coordinate:
        return CoordinateText(value.value<QGeoCoordinate>());
    case SettingType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return value.toString();
    }
}

std::optional<SettingKey> SettingKeyNamed(const QString& name)
{
    // The static map is built once, on the first call; C++ makes that initialization run only once
    // even if several threads call at the same moment. If two rows shared a name, the later row
    // would win because insert replaces the earlier entry.
    static const QHash<QString, SettingKey> keys = [] {
        QHash<QString, SettingKey> byName;
        for (int i = 0; i < SettingKeyCount; ++i) {
            // Table names are read as Latin-1. Lookup is an exact, case-sensitive match on the
            // full "group/key" text.
            byName.insert(QString::fromLatin1(kKeys[i].name), static_cast<SettingKey>(i));
        }
        return byName;
    }();
    const auto found = keys.constFind(name);
    // Any name not in the table returns nullopt instead of a key.
    if (found == keys.constEnd())
        return std::nullopt;
    return *found;
}
