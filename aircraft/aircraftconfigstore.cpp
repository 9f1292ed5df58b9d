/*
 * Reads and writes the program's aircraft profiles and their list as INI files, and holds the list
 * entries last read or saved. Each file goes through OpenIni and ReadIni (profiles with a 1 MB
 * bound), and IniKeyReader hands the values to ReadProfile or ReadAircraftList. A profile save
 * builds a flat key list with ProfileValues and compares it with the same list built from the file
 * as it stands. It writes only when they differ, merging into the file's values after
 * KeysToRemove. Lookups by title or name work on the stored entries through ListNames; Fail
 * records each error, and every public operation clears it first.
 */
#include "aircraft/aircraftconfigstore.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPair>
#include <QSet>

#include <algorithm>

#include "aircraft/inikeyreader.h"
#include "services/inifile.h"
#include "services/stringhelpers.h"

namespace {

using aviation::structs::Aircraft;
using aviation::structs::AircraftPayloadStation;
using aviation::structs::PerformancePoint;

using KeyValues = QVector<QPair<QString, QVariant>>;

// Heights of the older profile form's climb pairs, in the order they are read.
const int kOlderClimbHeights[] = {5000, 10000, 20000, 30000};
// Station types run from "Unknown" to "Baggage".
constexpr int kLastStationType = 6;

// Removes every double quote, not only an outer pair: "\"Cessna\" 172" becomes "Cessna 172".
QString WithoutQuotes(QString text)
{
    return text.remove(QLatin1Char('"'));
}

// For the record's wide strings; ProfileValues uses it so that names are written without quotes.
QString WithoutQuotes(const std::wstring& text)
{
    return WithoutQuotes(WStringToQString(text));
}

// Ten keys: a speed and a rate for each of the four heights, then the descent pair. KeysToRemove
// drops them, so after a save the climb table exists only in array form.
QStringList OlderSpeedKeys()
{
    QStringList keys;
    for (int height : kOlderClimbHeights) {
        keys << QStringLiteral("Speeds/ClimbSpeed%1").arg(height) << QStringLiteral("Speeds/ClimbRate%1").arg(height);
    }
    keys << QStringLiteral("Speeds/DescentSpeed") << QStringLiteral("Speeds/DescentRate");
    return keys;
}

// A 1-based array: entries "<array>/1/height" up to the count ArraySize gives, each kept in stored
// order, zero values included.
std::vector<PerformancePoint> ReadRates(const IniKeyReader& ini, const QString& array)
{
    std::vector<PerformancePoint> rates;
    const int count = ini.ArraySize(array);
    for (int i = 1; i <= count; ++i) {
        const QString entry = QStringLiteral("%1/%2/").arg(array).arg(i);
        PerformancePoint point;
        point.height = ini.Int(entry + QStringLiteral("height"));
        point.speed = ini.Int(entry + QStringLiteral("speed"));
        point.rate = ini.Int(entry + QStringLiteral("rate"));
        point.fuelFlow = ini.Float(entry + QStringLiteral("fuelflow"));
        rates.push_back(point);
    }
    return rates;
}

void ReadProfile(const IniKeyReader& ini, Aircraft& record)
{
    // Every field is overwritten from the file; keys the file lacks take IniKeyReader's defaults,
    // except the two defaults given below.
    record.title = QStringToWString(ini.Text(QStringLiteral("Name")));
    record.atcType = QStringToWString(ini.Text(QStringLiteral("Type")));
    record.manufacturer = QStringToWString(WithoutQuotes(ini.Text(QStringLiteral("Manufacturer"))));
    record.checklistPath = QStringToWString(ini.Text(QStringLiteral("Path_Checklist")));
    record.author = QStringToWString(ini.Text(QStringLiteral("Author")));
    record.version = QStringToWString(ini.Text(QStringLiteral("Version")));
    record.atcModel = QStringToWString(ini.Text(QStringLiteral("Code")));
    record.atcAirline = QStringToWString(ini.Text(QStringLiteral("Airline")));
    record.atcId = QStringToWString(ini.Text(QStringLiteral("Registration")));
    // Without these keys, passengers count as weight and each weighs 175.
    record.paxAsWeight = ini.Bool(QStringLiteral("PaxAsWeight"), true) ? 1 : 0;
    record.paxWeight = ini.Int(QStringLiteral("PaxWeight"), 175);

    record.emptyWeight = ini.Float(QStringLiteral("Weights/EmptyWeight"));
    record.maxTakeOffWeight = ini.Float(QStringLiteral("Weights/maxTakeOffWeight"));
    record.maxLandingWeight = ini.Float(QStringLiteral("Weights/maxLandingWeight"));
    record.maxRampWeight = ini.Float(QStringLiteral("Weights/maxRampWeight"));

    const int stations = ini.ArraySize(QStringLiteral("Payload"));
    for (int i = 1; i <= stations; ++i) {
        const QString entry = QStringLiteral("Payload/%1/").arg(i);
        // A stored type of 9 or -1 is read as 0. The station's weight starts at zero; only its
        // maxWeight comes from the file.
        int type = ini.Int(entry + QStringLiteral("Type"));
        // The type indexes the table of station names.
        if (type < 0 || type > kLastStationType)
            type = 0;
        record.payload.AddStation(AircraftPayloadStation(QStringToWString(ini.Text(entry + QStringLiteral("Name"))),
                                                         0.0f, ini.Float(entry + QStringLiteral("maxWeight")),
                                                         static_cast<unsigned>(type)));
    }

    record.fuelFlow = ini.Float(QStringLiteral("Fuel/FuelFlow"));
    record.extraFuel = ini.Float(QStringLiteral("Fuel/ExtraFuel"));
    record.taxiFuel = ini.Float(QStringLiteral("Fuel/TaxiFuel"));
    record.holdingFuel = ini.Float(QStringLiteral("Fuel/HoldingFuel"));

    record.cruiseAltitude = ini.Int(QStringLiteral("Speeds/CruiseAlt"));
    record.cruiseSpeed = ini.Int(QStringLiteral("Speeds/cruiseSpeed"));
    record.maxAltitude = ini.Int(QStringLiteral("Speeds/maxAlt"));
    // The older form kept one speed and rate per height; a pair with both set becomes a climb entry.
    record.climbTable.clear();
    // Older pairs come first, then the array: a file with ClimbSpeed5000 and ClimbRate5000 plus a
    // two-entry ClimbRates array gives three points, the 5000 one first. A pair with either value
    // zero is skipped.
    for (int height : kOlderClimbHeights) {
        PerformancePoint point;
        point.height = height;
        point.speed = ini.Int(QStringLiteral("Speeds/ClimbSpeed%1").arg(height));
        point.rate = ini.Int(QStringLiteral("Speeds/ClimbRate%1").arg(height));
        if (point.speed != 0 && point.rate != 0)
            record.climbTable.push_back(point);
    }
    for (const PerformancePoint& point : ReadRates(ini, QStringLiteral("Speeds/ClimbRates")))
        record.climbTable.push_back(point);
    // The descent table is replaced whole, with no older-form entries.
    record.descentTable = ReadRates(ini, QStringLiteral("Speeds/DescentRates"));
}

// Two points give "Speeds/ClimbRates/1/height" through ".../2/fuelflow", then
// "Speeds/ClimbRates/size" = 2; an empty table writes only size = 0.
void WriteRates(KeyValues& values, const QString& array, const std::vector<PerformancePoint>& rates)
{
    int i = 0;
    for (const PerformancePoint& point : rates) {
        const QString entry = QStringLiteral("%1/%2/").arg(array).arg(++i);
        values.append({entry + QStringLiteral("height"), point.height});
        values.append({entry + QStringLiteral("speed"), point.speed});
        values.append({entry + QStringLiteral("rate"), point.rate});
        // Kept as the INI layer's own float notation, which readers of the older files expect.
        values.append({entry + QStringLiteral("fuelflow"), QVariant(point.fuelFlow)});
    }
    values.append({array + QStringLiteral("/size"), static_cast<int>(rates.size())});
}

KeyValues ProfileValues(const Aircraft& record)
{
    // SaveAircraftConfig compares two of these lists element by element, so their order and
    // contents must come from this function alone. Weights are rounded, so 1000.4 and 1000 give
    // equal lists and a difference that small does not cause a write.
    KeyValues values{
        {QStringLiteral("UnitWeight"), QStringLiteral("lbs")},
        {QStringLiteral("UnitVolume"), QStringLiteral("gal")},
        {QStringLiteral("Name"), WithoutQuotes(record.title)},
        {QStringLiteral("Manufacturer"), WithoutQuotes(record.manufacturer)},
        {QStringLiteral("Type"), WithoutQuotes(record.atcType)},
        {QStringLiteral("Code"), WithoutQuotes(record.atcModel)},
        {QStringLiteral("Airline"), WithoutQuotes(record.atcAirline)},
        {QStringLiteral("Registration"), WithoutQuotes(record.atcId)},
        {QStringLiteral("Author"), WithoutQuotes(record.author)},
        {QStringLiteral("Version"), WithoutQuotes(record.version)},
        {QStringLiteral("Path_Checklist"), WStringToQString(record.checklistPath)},
        {QStringLiteral("PaxAsWeight"), record.paxAsWeight != 0},
        {QStringLiteral("PaxWeight"), record.paxWeight},
        {QStringLiteral("Weights/EmptyWeight"), RoundToInt(record.emptyWeight)},
        {QStringLiteral("Weights/maxTakeOffWeight"), RoundToInt(record.maxTakeOffWeight)},
        {QStringLiteral("Weights/maxLandingWeight"), RoundToInt(record.maxLandingWeight)},
        {QStringLiteral("Weights/maxRampWeight"), RoundToInt(record.maxRampWeight)},
    };
    // Stations are numbered from 1; Payload/size is their count, 0 when there are none.
    int i = 0;
    for (const AircraftPayloadStation& station : record.payload.GetStations()) {
        const QString entry = QStringLiteral("Payload/%1/").arg(++i);
        values.append({entry + QStringLiteral("Name"), WStringToQString(station.name)});
        values.append({entry + QStringLiteral("maxWeight"), RoundToInt(station.maxWeight)});
        values.append({entry + QStringLiteral("Type"), static_cast<int>(station.type)});
    }
    values.append({QStringLiteral("Payload/size"), i});
    values.append({QStringLiteral("Fuel/FuelFlow"), RoundToInt(record.fuelFlow)});
    values.append({QStringLiteral("Fuel/ExtraFuel"), RoundToInt(record.extraFuel)});
    values.append({QStringLiteral("Fuel/TaxiFuel"), RoundToInt(record.taxiFuel)});
    values.append({QStringLiteral("Fuel/HoldingFuel"), RoundToInt(record.holdingFuel)});
    values.append({QStringLiteral("Speeds/CruiseAlt"), record.cruiseAltitude});
    values.append({QStringLiteral("Speeds/cruiseSpeed"), record.cruiseSpeed});
    values.append({QStringLiteral("Speeds/maxAlt"), record.maxAltitude});
    WriteRates(values, QStringLiteral("Speeds/ClimbRates"), record.climbTable);
    WriteRates(values, QStringLiteral("Speeds/DescentRates"), record.descentTable);
    return values;
}

// Keys of the file that a save drops: the whole payload group, the older speed keys and every
// twin of a written key that differs from it only in letter case.
QStringList KeysToRemove(const QStringList& existing, const KeyValues& values)
{
    // Exact spellings go in one set and lowercase forms in the other. A file key
    // "speeds/cruisespeed" against the written "Speeds/cruiseSpeed" matches folded but not
    // exactly, so it is removed and only the written spelling remains.
    QSet<QString> written;
    QSet<QString> foldedWritten;
    for (const auto& value : values) {
        written.insert(value.first);
        foldedWritten.insert(value.first.toLower());
    }
    QSet<QString> older;
    for (const QString& key : OlderSpeedKeys())
        older.insert(key.toLower());
    QStringList remove;
    for (const QString& key : existing) {
        const QString folded = key.toLower();
        // The whole payload group goes because ProfileValues rewrites it: a file with five
        // stations saved from a record with three keeps no Payload/4 or Payload/5.
        if (folded.startsWith(QLatin1String("payload/")) || older.contains(folded) ||
            (foldedWritten.contains(folded) && !written.contains(key)))
            remove << key;
    }
    return remove;
}

// The group of a list entry: the base name of its file, then a running number where an earlier
// entry took that name, so no entry overwrites another.
QString GroupName(const QString& filename, QSet<QString>& used)
{
    // Cut at the first dot: "c172.v2.ini" gives "c172". With no dot, indexOf is -1 and left(-1)
    // keeps the whole name. A name starting with a dot leaves nothing, so it becomes "aircraft".
    QString base = AircraftConfigStore::FileNamePart(filename);
    base = base.left(base.indexOf(QLatin1Char('.')));
    if (base.isEmpty())
        base = QStringLiteral("aircraft");
    // "c172.ini" and then "C172.ini" give the groups "c172" and "C172_2".
    QString name = base;
    // Compared without case: groups of one name on a platform that ignores it would merge.
    for (int n = 2; used.contains(name.toLower()); ++n)
        name = QStringLiteral("%1_%2").arg(base).arg(n);
    used.insert(name.toLower());
    return name;
}

// A profile holds a few kB: a file far larger is none, and reading it whole would hold the window
// (a 1 GB file for half a minute).
constexpr qint64 kMaxProfileBytes = 1024 * 1024;

// The INI file at the path, read whole; with a bound (maxBytes not -1), a larger file is refused
// with no more of it read than the bound.
IniContents ReadIni(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    // With no bound, or with no regular file at the path (missing or a folder), ReadIniFile
    // decides the status and reason.
    if (maxBytes < 0 || !info.isFile())
        return ReadIniFile(path);
    // Marked as existing and unreadable, so OpenIni reports the reason set below.
    IniContents refused;
    refused.exists = true;
    refused.status = IniContents::Status::Unreadable;
    const QString tooLarge = AircraftConfigStore::tr("it holds %1 bytes, far more than an aircraft profile does "
                                                     "(at most %2), so it was not read")
                                 .arg(info.size())
                                 .arg(maxBytes);
    // The size is checked before opening, so an oversized file is never read.
    if (info.size() > maxBytes) {
        refused.reason = tooLarge;
        return refused;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        refused.reason = file.errorString();
        return refused;
    }
    // It may have grown since it was looked at.
    const QByteArray data = file.read(maxBytes + 1);
    // One byte past the bound is requested: with a bound of 1048576, a file grown to 1048577 bytes
    // returns that many and is refused.
    if (data.size() > maxBytes) {
        refused.reason = tooLarge;
        return refused;
    }
    // Parsed from the bytes already read, so the file is read only once.
    return ParseIni(data);
}

// The INI file at the path as the program's reader reads it; false, with the error naming the file,
// when a folder stands there or the file is unreadable, too large, badly formed or holds a value
// the reader refuses. A missing file reads empty.
bool OpenIni(const QString& path, const QString& unreadable, IniContents& contents, QString& error,
             qint64 maxBytes = -1)
{
    contents = ReadIni(path, maxBytes);
    if (contents.status == IniContents::Status::Ok)
        return true;
    // A folder gets its own message; any other failure gets the caller's text plus the reason.
    if (contents.status == IniContents::Status::Unreadable && QFileInfo(path).isDir())
        error = AircraftConfigStore::tr("%1 is not a file.").arg(path);
    else
        error = unreadable.arg(path) + QLatin1Char(' ') + AircraftConfigStore::tr("Reason: %1").arg(contents.reason);
    return false;
}

// The type a station's name suggests: an index of the station type names, 0 when none.
unsigned SuggestedType(const AircraftPayloadStation& station)
{
    // The trimmed name is compared exactly, letter case included, with the type names from index
    // 1, so index 0 is never matched by name.
    const QString name = WStringToQString(station.name).trimmed();
    for (std::size_t i = 1; i < station.typeNames.size(); ++i) {
        if (name == WStringToQString(station.typeNames[i]))
            return static_cast<unsigned>(i);
    }
    const QString lower = name.toLower();
    // Returns the index of the given type name, or 0 when the list lacks it.
    const auto typeNamed = [&station](const wchar_t* typeName) {
        const auto found = std::find(station.typeNames.begin(), station.typeNames.end(), std::wstring(typeName));
        return found == station.typeNames.end() ? 0u : static_cast<unsigned>(found - station.typeNames.begin());
    };
    // The order decides: "Pilot bag" gives Pilot, and "Passenger baggage" gives Cargo, since the
    // cargo words are checked before the passenger ones.
    if (lower.contains(QLatin1String("pilot")))
        return typeNamed(L"Pilot");
    for (const char* word : {"baggage", "bag", "bay", "cargo"}) {
        if (lower.contains(QLatin1String(word)))
            return typeNamed(L"Cargo");
    }
    if (lower.contains(QLatin1String("passenger")) || lower.contains(QLatin1String("pax")))
        return typeNamed(L"Passenger");
    return 0;
}

} // namespace

QString AircraftConfigEntry::DisplayName() const
{
    // An empty manufacturer leaves a leading blank; ListNames removes it with simplified().
    return WithoutQuotes(manufacturer + QLatin1Char(' ') + type);
}

bool AircraftConfigEntry::operator==(const AircraftConfigEntry& other) const
{
    // The group counts too, so two entries for the same file under different group names differ.
    return filename == other.filename && group == other.group && manufacturer == other.manufacturer &&
           type == other.type && variations == other.variations;
}

QString AircraftConfigStore::WriteFailureText(const QString& path) const
{
    // Falls back to a generic message when no failure text was recorded.
    return m_lastError.isEmpty() ? tr("Can not write file %1").arg(path) : m_lastError;
}

bool AircraftConfigStore::Fail(const QString& message)
{
    m_lastError = message;
    return false;
}

bool AircraftConfigStore::LoadAircraftConfig(const QString& path)
{
    // The path is stored before any check, so file names it even when the load fails.
    file = path;
    m_lastError.clear();
    // A missing file returns false with no error, and the loaded record stays as it was.
    if (!QFileInfo::exists(path))
        return false;
    QString error;
    IniContents contents;
    if (!OpenIni(path, tr("The aircraft profile %1 cannot be read or is badly formed."), contents, error,
                 kMaxProfileBytes))
        return Fail(error);
    // Reset first, so that keys this file lacks do not keep values from the profile loaded before.
    aircraft = Aircraft();
    ReadProfile(IniKeyReader(contents.values), aircraft);
    return true;
}

bool AircraftConfigStore::SaveAircraftConfig(const QString& path, const Aircraft& record)
{
    file = path;
    m_lastError.clear();
    // Cleared first, so SaveLeftFileAsItWas reports only on this call.
    m_leftAsItWas = false;
    // Rewriting a file the INI layer could not read whole would drop what it skipped.
    QString error;
    IniContents contents;
    if (!OpenIni(path, tr("The aircraft profile %1 cannot be read or is badly formed; it is left as it is."), contents,
                 error, kMaxProfileBytes))
        return Fail(error);
    const KeyValues values = ProfileValues(record);
    // A file that already reads as the record stays as it is, byte for byte: a save without an
    // edit changes nothing, whatever the file's own spelling, order or comments.
    if (contents.exists) {
        // The file is read back through ReadProfile and ProfileValues, so its spelling, key case,
        // order, comments and unknown keys all drop out of the comparison.
        Aircraft stored;
        ReadProfile(IniKeyReader(contents.values), stored);
        if (ProfileValues(stored) == values) {
            m_leftAsItWas = true;
            return true;
        }
    }
    // Starts from every value in the file, so keys the program does not know survive; stale and
    // twin keys go, then every written key is set.
    IniValues written = contents.values;
    for (const QString& key : KeysToRemove(written.keys(), values))
        written.remove(key);
    for (const auto& value : values)
        written.insert(value.first, value.second);
    if (!WriteIniFile(path, written, error))
        return Fail(tr("The aircraft profile %1 cannot be written: %2").arg(path, error));
    return true;
}

bool AircraftConfigStore::ReadAircraftList(QVector<AircraftConfigEntry>& list, const QString& path)
{
    // Both are cleared first, so after a failure the list and the stored entries are empty.
    list.clear();
    entries.clear();
    m_lastError.clear();
    if (!QFileInfo::exists(path))
        return true;
    QString error;
    IniContents contents;
    if (!OpenIni(path, tr("The aircraft list %1 cannot be read or is badly formed."), contents, error))
        return Fail(error);
    const IniKeyReader ini(contents.values);
    // Every group becomes an entry; its variations form a 1-based array.
    for (const QString& group : ini.Groups()) {
        AircraftConfigEntry entry;
        entry.group = group;
        entry.filename = ini.Text(group + QStringLiteral("/filename"));
        entry.manufacturer = ini.Text(group + QStringLiteral("/manufacturer"));
        entry.type = ini.Text(group + QStringLiteral("/type"));
        const QString variations = group + QStringLiteral("/variations");
        const int count = ini.ArraySize(variations);
        for (int i = 1; i <= count; ++i)
            entry.variations << ini.Text(QStringLiteral("%1/%2/name").arg(variations).arg(i));
        list.append(entry);
    }
    // The stored entries change only after the whole file has been read.
    entries = list;
    return true;
}

// The list is discarded; only the stored entries and the error remain.
bool AircraftConfigStore::LoadAircraftList(const QString& path)
{
    QVector<AircraftConfigEntry> list;
    return ReadAircraftList(list, path);
}

bool AircraftConfigStore::SaveAircraftList(const QVector<AircraftConfigEntry>& list, const QString& path)
{
    m_lastError.clear();
    QString error;
    IniContents contents;
    // The old file is read only so that a badly formed list is not overwritten; its values are not
    // merged, so groups missing from the list disappear.
    if (!OpenIni(path, tr("The aircraft list %1 cannot be read or is badly formed; it is left as it is."),
                 contents, error))
        return Fail(error);
    IniValues values;
    QSet<QString> used;
    for (const AircraftConfigEntry& entry : list) {
        // The entry's own group is not used; GroupName names each group anew from the file name.
        const QString group = GroupName(entry.filename, used) + QLatin1Char('/');
        values.insert(group + QStringLiteral("filename"), entry.filename);
        values.insert(group + QStringLiteral("manufacturer"), entry.manufacturer);
        values.insert(group + QStringLiteral("type"), entry.type);
        for (int i = 0; i < entry.variations.size(); ++i)
            values.insert(QStringLiteral("%1variations/%2/name").arg(group).arg(i + 1), entry.variations.at(i));
        values.insert(group + QStringLiteral("variations/size"), entry.variations.size());
    }
    if (!WriteIniFile(path, values, error))
        return Fail(tr("The aircraft list %1 cannot be written: %2").arg(path, error));
    // The stored entries change only after a successful write.
    entries = list;
    return true;
}

QStringList AircraftConfigStore::ListNames(const QVector<AircraftConfigEntry>& list)
{
    // With no display name, the file name without its last extension is used: "dir/c172.ini" gives
    // "c172". A name such as ".ini" stays whole, since the dot sits at 0.
    const auto plain = [](const AircraftConfigEntry& entry) {
        const QString name = entry.DisplayName().simplified();
        if (!name.isEmpty())
            return name;
        const QString file = FileNamePart(entry.filename);
        const int dot = file.lastIndexOf(QLatin1Char('.'));
        return dot > 0 ? file.left(dot) : file;
    };
    QStringList names;
    QHash<QString, int> uses;
    for (const AircraftConfigEntry& entry : list) {
        names << plain(entry);
        // Counted in lowercase, so "Cessna 172" and "cessna 172" both get brackets.
        ++uses[names.last().toLower()];
    }
    // Two "Cessna 172" entries with files a.ini and b.ini read "Cessna 172 (a.ini)" and "Cessna
    // 172 (b.ini)".
    for (int i = 0; i < names.size(); ++i) {
        if (uses.value(names.at(i).toLower()) > 1)
            names[i] += QStringLiteral(" (%1)").arg(FileNamePart(list.at(i).filename));
    }
    return names;
}

QStringList AircraftConfigStore::GetAircraftNames() const
{
    return ListNames(entries);
}

QString AircraftConfigStore::ListName(const AircraftConfigEntry& entry) const
{
    // The entry is found with operator==, all fields compared; one not among the stored entries is
    // named on its own, so it never gets brackets.
    const QStringList names = ListNames(entries);
    for (int i = 0; i < entries.size(); ++i) {
        if (entries.at(i) == entry)
            return names.at(i);
    }
    return ListNames({entry}).value(0);
}

bool AircraftConfigStore::FindEntryByTitle(const QString& title, AircraftConfigEntry& entry) const
{
    // Titles are compared with letter case, and the first entry in list order wins.
    for (const AircraftConfigEntry& candidate : entries) {
        if (candidate.variations.contains(title)) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

bool AircraftConfigStore::ContainsTitle(const QString& title) const
{
    AircraftConfigEntry unused;
    return FindEntryByTitle(title, unused);
}

bool AircraftConfigStore::FindEntryByName(const QString& name, AircraftConfigEntry& entry) const
{
    // The first entry whose listed name equals the given name; when names repeat, the bracketed
    // form is needed.
    const int index = ListNames(entries).indexOf(name);
    if (index < 0)
        return false;
    entry = entries.at(index);
    // Only the returned copy loses its quotes; the stored entries keep theirs.
    entry.manufacturer = WithoutQuotes(entry.manufacturer);
    entry.type = WithoutQuotes(entry.type);
    return true;
}

void AircraftConfigStore::SuggestStationTypes(aviation::structs::AircraftPayload& payload)
{
    // A copy is taken because SetStation changes the payload during the loop; index i still points
    // to the same station.
    const std::vector<AircraftPayloadStation> stations = payload.GetStations();
    for (std::size_t i = 0; i < stations.size(); ++i) {
        AircraftPayloadStation station = stations[i];
        // A nonzero type within the type names is kept; 0 or a type past them is replaced by the
        // suggestion, which may itself be 0.
        if (station.type != 0 && station.type < station.typeNames.size())
            continue;
        station.type = SuggestedType(station);
        payload.SetStation(station, static_cast<int>(i));
    }
}

Aircraft AircraftConfigStore::NewProfileRecord()
{
    Aircraft record;
    // Otherwise a default record; only passengers as weight is switched on.
    record.paxAsWeight = 1;
    return record;
}

QString AircraftConfigStore::FileNamePart(const QString& name)
{
    // "a/b\\c.ini" gives "c.ini"; with no separator both indexes are -1 and the whole name is
    // returned.
    const int slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return name.mid(slash + 1);
}

QString AircraftConfigStore::ListPath(const QString& folder)
{
    return ProfilePath(folder, QStringLiteral("aircrafts.cfg"));
}

void AircraftConfigStore::ListProfile(QVector<AircraftConfigEntry>& list, const QString& filename,
                                      const Aircraft& record, const QStringList& titles)
{
    // Entries match by file-name part, so "x/c172.ini" and "c172.ini" are the same entry; a new
    // entry stores only the bare name.
    const QString name = FileNamePart(filename);
    auto listed = std::find_if(list.begin(), list.end(), [&name](const AircraftConfigEntry& entry) {
        return FileNamePart(entry.filename) == name;
    });
    if (listed == list.end()) {
        AircraftConfigEntry entry;
        entry.filename = name;
        list.append(entry);
        // The iterator is taken after the append, so it points into the list as it now stands.
        listed = list.end() - 1;
    }
    // Manufacturer and type always follow the record, even on an existing entry.
    listed->manufacturer = WStringToQString(record.manufacturer);
    listed->type = WStringToQString(record.atcType);
    for (const QString& title : titles) {
        // A title held by any other entry stays there; the address check skips the entry being
        // updated.
        const bool elsewhere = std::any_of(list.begin(), list.end(), [&](const AircraftConfigEntry& entry) {
            return &entry != &*listed && entry.variations.contains(title);
        });
        if (!title.isEmpty() && !elsewhere && !listed->variations.contains(title))
            listed->variations << title;
    }
}

QStringList AircraftConfigStore::SimulatorTitles(const Aircraft& record)
{
    QStringList titles;
    // The record's list of titles comes first; the single title is used only when that list is
    // empty.
    for (const std::wstring& text : record.texts)
        titles << WStringToQString(text);
    // A record that was never given a title keeps the default one, which no simulator reports.
    if (titles.isEmpty() && record.title != Aircraft().title)
        titles << WStringToQString(record.title);
    // Empty titles go, and of duplicates only the first is kept.
    titles.removeAll(QString());
    titles.removeDuplicates();
    return titles;
}

QString AircraftConfigStore::ProfilePath(const QString& folder, const QString& filename)
{
    // "..\\x.ini" gives "x.ini"; a bare "." or ".." gives an empty path.
    const QString name = FileNamePart(filename);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // An empty folder gives the bare name; a folder ending in "/" gets no second slash: "C:/a/" +
    // "x.ini".
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
