// The simulators' aircraft.cfg files: a line scanner for the handful of keys a profile starts from,
// not an INI parser (sections are not told apart; for most keys the last line wins).

#include "aircraft/aircraftconfigstore.h"

#include <QFile>

#include "aircraft/inikeyreader.h"
#include "services/stringhelpers.h"
#include "services/windowstext.h"

namespace {

using aviation::structs::AircraftPayloadStation;

// A line that starts with the key (which ends with "="): its text up to a "//" comment, trimmed.
bool LeadingKeyValue(const QString& line, const QString& key, QString& value)
{
    if (!line.startsWith(key))
        return false;
    value = line.mid(key.size());
    const int comment = value.indexOf(QLatin1String("//"));
    if (comment >= 0)
        value.truncate(comment);
    value = value.trimmed();
    return true;
}

QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// "key  = value" -> "key= value", in one pass over the line.
QString WithoutBlanksBeforeEquals(const QString& line)
{
    QString out;
    out.reserve(line.size());
    int blanks = 0;
    for (const QChar c : line) {
        if (c == QLatin1Char(' ')) {
            ++blanks;
            continue;
        }
        if (c != QLatin1Char('=')) {
            out += QString(blanks, QLatin1Char(' '));
        }
        blanks = 0;
        out += c;
    }
    out += QString(blanks, QLatin1Char(' '));
    return out;
}

} // namespace

bool AircraftConfigStore::ReadSimAircraftCfg(const QString& path, aviation::structs::Aircraft& record)
{
    m_lastError.clear();
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return Fail(tr("The aircraft file %1 cannot be read.").arg(path));
    const QStringList lines = DecodeWindowsText(input.readAll()).split(QLatin1Char('\n'));

    int loads = 0;
    int names = 0;
    std::vector<AircraftPayloadStation> stations;
    // Files without the ui_ keys still name the aircraft for air traffic control: the profile takes
    // its manufacturer, type and registration from those, so that no two read as "unknown".
    bool typeGiven = false;
    QString atcType;
    QString atcModel;
    QString registration;
    for (QString line : lines) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("//")))
            continue;
        line.remove(QLatin1Char('\t'));
        line = WithoutBlanksBeforeEquals(line);
        line.replace(QLatin1String("= "), QLatin1String("="));

        QString value;
        if (LeadingKeyValue(line, QStringLiteral("title="), value)) {
            record.texts.push_back(QStringToWString(value));
        } else if (LeadingKeyValue(line, QStringLiteral("ui_type="), value)) {
            record.atcType = QStringToWString(value);
            typeGiven = !WithoutQuotes(value).trimmed().isEmpty();
        } else if (LeadingKeyValue(line, QStringLiteral("atc_model="), value)) {
            record.atcModel = QStringToWString(value);
            atcModel = WithoutQuotes(value).trimmed();
        } else if (LeadingKeyValue(line, QStringLiteral("atc_type="), value)) {
            atcType = WithoutQuotes(value).trimmed();
        } else if (LeadingKeyValue(line, QStringLiteral("atc_id="), value)) {
            // The first, as the title that names the profile is the first.
            if (registration.isEmpty())
                registration = WithoutQuotes(value).trimmed();
        } else if (MatchCfgKey(line, QStringLiteral("ui_manufacturer="))) {
            record.manufacturer = QStringToWString(WithoutQuotes(line));
        } else if (MatchCfgKey(line, QStringLiteral("max_gross_weight="))) {
            const float weight = TextToFloat(line);
            record.maxGrossWeight = weight;
            record.maxTakeOffWeight = weight;
            record.maxLandingWeight = weight;
            record.maxRampWeight = weight;
        } else if (MatchCfgKey(line, QStringLiteral("empty_weight="))) {
            record.emptyWeight = TextToFloat(line);
        } else if (MatchCfgKey(line, QStringLiteral("cruise_speed="))) {
            record.cruiseSpeed = RoundToInt(TextToFloat(line));
        } else if (MatchCfgKey(line, QStringLiteral("station_load.%1=").arg(loads))) {
            // Weight, three position values and, in newer files, the station's name. A load of
            // fewer parts is skipped and its number looked for again.
            const QStringList parts = line.split(QLatin1Char(','));
            if (parts.size() == 4 || parts.size() == 5) {
                const QString name = parts.size() == 5 ? parts.at(4) : QString();
                stations.emplace_back(QStringToWString(name), TextToFloat(parts.at(0)), 0.0f, 0u);
            }
            if (parts.size() >= 4)
                ++loads;
        } else if (MatchCfgKey(line, QStringLiteral("station_name.%1=").arg(names))) {
            if (names < static_cast<int>(stations.size()))
                stations[static_cast<std::size_t>(names)].name = QStringToWString(WithoutQuotes(line));
            ++names;
        }
    }

    record.title = record.texts.empty() ? std::wstring(L"not found") : record.texts.front();
    if (record.manufacturer.empty() && !atcType.isEmpty())
        record.manufacturer = QStringToWString(atcType);
    if (!typeGiven) {
        if (!atcModel.isEmpty())
            record.atcType = QStringToWString(atcModel);
        else if (!record.texts.empty())
            record.atcType = record.texts.front();
    }
    if (!registration.isEmpty())
        record.atcId = QStringToWString(registration);
    aviation::structs::AircraftPayload read;
    for (const AircraftPayloadStation& station : stations)
        read.AddStation(station);
    SuggestStationTypes(read);
    for (const AircraftPayloadStation& station : read.GetStations())
        record.payload.AddStation(station);
    return true;
}

bool AircraftConfigStore::MatchCfgKey(QString& line, const QString& key)
{
    if (line.startsWith(QLatin1String("//")))
        return false;
    const int comment = line.indexOf(QLatin1String("//"));
    if (comment > 0)
        line.truncate(comment);
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return false;
    const QString keyPart = line.left(equals + 1).remove(QLatin1Char(' '));
    if (!keyPart.contains(key))
        return false;
    line = line.mid(equals + 1).trimmed();
    return true;
}
