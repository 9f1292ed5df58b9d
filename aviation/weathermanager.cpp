/*
 * Loads the sections of a weather bundle into the inherited METAR, SYNOP, TAF and upper-air stores
 * and places each report at its station. AddAirport, AddFallbackAirport and DecodeWeatherStations
 * fill the station vectors and their 1-based indexes, which PlaceAt reads; a METAR or SYNOP
 * section loaded before them finds no stations, so its reports land in the failed lists.
 * Initialize clears the chosen METAR, SYNOP or TAF store and hands the text to its loader. Each
 * loader reports progress and stops early when GoesOn turns false. SwapReports trades every report
 * store and failed list with another manager, and CopyPlacesFrom copies its station lists.
 */
#include "aviation/weathermanager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string_view>
#include <utility>

#include "aviation/position.h"
#include "aviation/synopsection.h"
#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

// A line shorter than this is never a report; the limit also keeps the read of character 4 inside
// the line.
constexpr std::size_t kMinMetarLength = 10;
constexpr std::size_t kMinSynopLength = 10;
// Shorter station lines are skipped, so the code read at columns 7 to 10 always lies inside the
// line.
constexpr std::size_t kMinStationLineLength = 49;
constexpr int kStationProgressLines = 500;
constexpr std::size_t kStationCodeColumn = 7;
constexpr std::size_t kStationCodeLength = 4;

// True only for exactly four uppercase letters or digits: "EDDF" passes, "eddf" and "ED F" fail.
bool IsStationCode(const std::wstring& code)
{
    if (code.size() != kStationCodeLength) {
        return false;
    }
    for (wchar_t c : code) {
        if (!((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9'))) {
            return false;
        }
    }
    return true;
}

// The format must take an int and then a size_t, in that order.
std::wstring Format(const wchar_t* format, int value, std::size_t total)
{
    wchar_t text[128];
    std::swprintf(text, sizeof(text) / sizeof(text[0]), format, value, total);
    return text;
}

// Splitting at line feeds leaves the CR of a CR LF ending on the line; removing it keeps lengths
// and column reads right.
void StripCarriageReturn(std::wstring& line)
{
    if (!line.empty() && line.back() == L'\r') {
        line.pop_back();
    }
}

// The first line of an upper-air file: its time, grid and name, or the server's error.
bool IsUpperAirFileLine(const std::wstring& line)
{
    return line.size() > 1 && line.find(L'#') != std::wstring::npos;
}

// The report from its station on: a leading type word ("METAR ", "SPECI ") and a correction
// marker ("COR ") before the station, as bulletins and several feeds write them, are left out, so
// the stored report reads like every other (the simulator and the exports get this text).
std::wstring_view WithoutTypeWord(std::wstring_view line)
{
    // A word is skipped only when a blank follows it inside the line, and the blanks after it go
    // with it: "METAR EDDF 1" becomes "EDDF 1", while "METARX" or a lone "METAR" stays as it is.
    std::size_t pos = 0;
    const auto skipWord = [&line, &pos](std::wstring_view word) {
        if (line.compare(pos, word.size(), word) != 0 || pos + word.size() >= line.size() ||
            line[pos + word.size()] != L' ') {
            return false;
        }
        pos += word.size();
        while (pos < line.size() && line[pos] == L' ') {
            ++pos;
        }
        return true;
    };
    // SPECI is tried only when METAR is absent, and COR only after them, so "COR METAR EDDF" keeps
    // "METAR EDDF".
    if (!skipWord(L"METAR")) {
        skipWord(L"SPECI");
    }
    skipWord(L"COR");
    // The view points into the caller's text and is valid only while that text lives.
    return line.substr(pos);
}

// The METAR lines accepted so far in a section, for dropping exact repeats: views into the
// section's text in an open-addressing table sized once for all its reports.
class LineSet
{
public:
    // The capacity is the smallest power of two, at least 16, that is not below twice count, so
    // the mask in SlotOf works and an empty slot always remains while no more than count lines go
    // in. Example: 100 lines give 256 slots, and 0 gives 16.
    explicit LineSet(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * count) {
            capacity *= 2;
        }
        m_slots.resize(capacity);
    }

    // An empty slot holds a view with a null data pointer; the lines stored here are never shorter
    // than ten characters.
    bool Contains(std::wstring_view line) const { return m_slots[SlotOf(line)].data() != nullptr; }
    void Insert(std::wstring_view line) { m_slots[SlotOf(line)] = line; }

private:
    std::size_t SlotOf(std::wstring_view line) const
    {
        std::size_t slot = std::hash<std::wstring_view>()(line) & (m_slots.size() - 1);
        // Linear probing: steps on from the hash slot, wrapping at the end, until it reaches the
        // line itself or an empty slot.
        while (m_slots[slot].data() != nullptr && m_slots[slot] != line) {
            slot = (slot + 1) & (m_slots.size() - 1);
        }
        return slot;
    }

    std::vector<std::wstring_view> m_slots;
};

// Seconds since 1970 from up to ten characters after "TIME:"; no digits read 0.
std::int64_t ReadTime(const std::wstring& field)
{
    // Leading blanks are skipped, then digits are read up to the first other character: "
    // 1700000000#" reads 1700000000.
    std::size_t i = 0;
    while (i < field.size() && field[i] == L' ') {
        ++i;
    }
    std::int64_t value = 0;
    for (; i < field.size() && field[i] >= L'0' && field[i] <= L'9'; ++i) {
        value = value * 10 + (field[i] - L'0');
    }
    return value;
}

// Reads count numbers separated by commas after the mark in the header ("AREA:50,51,8,9"); false when
// the mark is missing or a number is not there or not finite.
bool ReadNumbers(const std::wstring& header, const wchar_t* mark, double* values, int count)
{
    const std::size_t at = header.find(mark);
    if (at == std::wstring::npos) {
        return false;
    }
    // wcstod skips leading whitespace and takes a sign and an exponent; each comma must follow a
    // number directly.
    const wchar_t* text = header.c_str() + at + std::wcslen(mark);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*text != L',') {
                return false;
            }
            ++text;
        }
        wchar_t* end = nullptr;
        values[i] = std::wcstod(text, &end);
        if (end == text || !std::isfinite(values[i])) {
            return false;
        }
        text = end;
    }
    return true;
}

// The grid a converted file covers, from its header line: "AREA:<south>,<north>,<west>,<east>
// STEP:<latitude>,<longitude>" (degrees). Only the converter's files give it.
bool ReadGridArea(const std::wstring& header, GribManager::GridArea& area)
{
    double bounds[4] = {};
    double steps[2] = {};
    if (!ReadNumbers(header, L"AREA:", bounds, 4) || !ReadNumbers(header, L"STEP:", steps, 2)) {
        return false;
    }
    area = GribManager::GridArea{
        bounds[0], bounds[1], bounds[2], bounds[3], std::max(0.0, steps[0]), std::max(0.0, steps[1])};
    // Example: "AREA:50,51,8,9" gives south 50, north 51, west 8 and east 9 and is accepted; an
    // area whose west bound lies east of its east bound is rejected.
    return area.south <= area.north && area.west <= area.east;
}

} // namespace

WeatherManager::WeatherManager() = default;

WeatherManager::~WeatherManager() = default;

// These empty hooks drop progress and debug text unless a derived class overrides them.
void WeatherManager::NotifyProgress(int, int, const std::wstring&)
{
}

void WeatherManager::NotifyDebugString(const std::wstring&, int)
{
}

void WeatherManager::AddAirport(const Station& airport)
{
    m_airports.push_back(airport);
    // The index stores positions counted from 1, so 0 means not found on lookup.
    m_airportIndex.Set(airport.GetICAO(), m_airports.size());
    // The airport list changed, so its position index is stale.
    m_airportPositions.Invalidate();
}

void WeatherManager::CopyPlacesFrom(const WeatherManager& other)
{
    // Only the station lists and their indexes are copied; the reports of both managers stay as
    // they are.
    m_airports = other.m_airports;
    m_airportIndex = other.m_airportIndex;
    m_airportPositions.Invalidate();
    m_weatherStations = other.m_weatherStations;
    m_weatherStationIndex = other.m_weatherStationIndex;
    m_weatherStationCodes = other.m_weatherStationCodes;
    m_fallbackAirports = other.m_fallbackAirports;
    m_fallbackAirportIndex = other.m_fallbackAirportIndex;
}

void WeatherManager::SwapReports(WeatherManager& other)
{
    SwapMetars(other);
    SwapSynops(other);
    SwapTafs(other);
    // The failed lists follow their stores, so each manager keeps the failures of its own load.
    m_metarFailed.swap(other.m_metarFailed);
    m_synopFailed.swap(other.m_synopFailed);
}

bool WeatherManager::GetAirport(const std::wstring& identifier, Station& out) const
{
    const auto find = [&identifier, &out](const std::vector<Station>& list, const StationIndex& index) {
        const std::size_t position = index.Find(identifier);
        if (position == 0 || position > list.size()) {
            return false;
        }
        out = list[position - 1];
        return true;
    };
    // The main list is searched first; the fallback list only when the main list lacks the
    // identifier.
    return find(m_airports, m_airportIndex) || find(m_fallbackAirports, m_fallbackAirportIndex);
}

void WeatherManager::GetAirportsInRadius(const aviation::Position& position, int radiusNm,
                                         std::vector<Station>& out) const
{
    // Results are appended after whatever out already holds, and the whole vector, older entries
    // included, is then sorted by distance, equal distances keeping their order.
    for (std::size_t i : m_airportPositions.WithinRadius(m_airports, position, static_cast<double>(radiusNm))) {
        out.push_back(m_airports[i]);
        out.back().SetDistanceNm(out.back().GetDistance(position, 0));
    }
    std::stable_sort(out.begin(), out.end(), [&position](const Station& a, const Station& b) {
        return a.GetDistance(position, 0) < b.GetDistance(position, 0);
    });
}

bool WeatherManager::PlaceAt(const std::vector<Station>& stations, const StationIndex& index, Station& report)
{
    const std::size_t position = index.Find(report.GetICAO());
    if (position == 0 || position > stations.size()) {
        return false;
    }
    // The station's place, names and elevation; the report keeps its own observation time.
    const std::int64_t observationTime = report.GetObservationTime();
    // The whole Station part of the report is replaced by the stored station's.
    report = stations[position - 1];
    report.SetObservationTime(observationTime);
    return true;
}

bool WeatherManager::FindAirport(Station& report) const
{
    return PlaceAt(m_airports, m_airportIndex, report) || PlaceAt(m_fallbackAirports, m_fallbackAirportIndex, report);
}

void WeatherManager::AddFallbackAirport(const Station& airport)
{
    m_fallbackAirports.push_back(airport);
    m_fallbackAirportIndex.Set(airport.GetICAO(), m_fallbackAirports.size());
}

bool WeatherManager::FindWeatherStation(Station& report) const
{
    // Only weather stations are searched, never airports.
    return PlaceAt(m_weatherStations, m_weatherStationIndex, report);
}

void WeatherManager::DecodeWeatherStations(const std::wstring& text)
{
    if (text.empty()) {
        return;
    }
    std::vector<std::wstring> lines;
    aviation::SplitWString(text, L'\n', lines);
    const int count = static_cast<int>(lines.size());
    int sinceReport = 0;
    for (int i = 1; i <= count; ++i) {
        if (sinceReport > kStationProgressLines) {
            NotifyProgress(i, count, L"Decoding Weather Station");
            sinceReport = 0;
        }
        ++sinceReport;
        std::wstring& line = lines[i - 1];
        StripCarriageReturn(line);
        if (line.size() < kMinStationLineLength) {
            continue;
        }
        Station station;
        if (station.DecodeStationLine(line)) {
            m_weatherStations.push_back(station);
            m_weatherStationIndex.Set(station.GetICAO(), m_weatherStations.size());
            // Columns 7-10: the ICAO code of the airport the station stands on, when it has one.
            const std::wstring code = StationKey(line.substr(kStationCodeColumn, kStationCodeLength));
            // Pushed in the same branch as the station, so this list stays parallel to
            // m_weatherStations and the station index's position minus one addresses a station's
            // code too.
            m_weatherStationCodes.push_back(IsStationCode(code) ? code : std::wstring());
        }
    }
    NotifyProgress(0, 0, std::wstring());
}

void WeatherManager::Initialize(const std::wstring& text, SectionKind kind, bool dropDuplicates)
{
    switch (kind) {
    case SectionKind::Metar:
        MetarManager::Clear();
        LoadMetarSection(text, dropDuplicates);
        break;
    case SectionKind::Synop:
        SynopManager::Clear();
        LoadSynopSection(text);
        break;
    case SectionKind::Grib:
        // The upper-air store is not cleared here, so a second section adds to the first.
        LoadGribSection(text);
        break;
    case SectionKind::Taf:
        ClearTafs();
        LoadTafSection(text);
        break;
    default:
        break;
    }
}

void WeatherManager::LoadMetarSection(const std::wstring& text, bool dropDuplicates)
{
    NotifyProgress(0, 1, L"Initialize of metar data");
    m_metarFailed.clear();
    // Lines as the text is cut at its line ends (no empty last one after a final one); each is
    // looked at in place, and only a report is copied out. The stores are sized once for the lines
    // that may be reports, so the load grows with the text alone.
    std::size_t count = 0;
    std::size_t candidates = 0;
    // The first pass counts the lines for the second loop and the lines long enough to be reports,
    // which size the METAR store and the duplicate table once.
    for (std::size_t from = 0; from < text.size(); ++count) {
        const LineSpan span = NextLine(text, from);
        // Index 4 lies inside the line because the line has at least ten characters.
        if (span.end - from >= kMinMetarLength && text[from + 4] != L'/') {
            ++candidates;
        }
        from = span.next;
    }
    ReserveMetars(candidates);
    LineSet accepted(dropDuplicates ? candidates : 0);
    std::size_t from = 0;
    for (std::size_t i = 1; i <= count && GoesOn(); ++i) {
        const LineSpan span = NextLine(text, from);
        std::wstring_view line(text.data() + from, span.end - from);
        from = span.next;
        // The type word is removed before the length and duplicate checks, so "METAR EDDF ..." and
        // "EDDF ..." count as the same report.
        line = WithoutTypeWord(line);
        // Short lines and date lines such as 2026/12/13 11:50 are no reports.
        if (line.size() < kMinMetarLength || line[4] == L'/') {
            continue;
        }
        Metar metar{std::wstring(line)};
        // A header that fails to decode is only logged; the report still goes on to placement.
        if (metar.DecodeHeader() != 0) {
            NotifyDebugString(metar.GetErrorText(), 0);
        }
        // Only placed reports are inserted, so each repeat of a line with no airport lands in the
        // failed list again.
        if (dropDuplicates && accepted.Contains(line)) {
            continue;
        }
        if (!FindAirport(metar)) {
            m_metarFailed.emplace_back(line);
        } else {
            AddMetar(std::move(metar));
            if (dropDuplicates) {
                accepted.Insert(line);
            }
        }
        // Progress is reported every ten lines.
        if (i % 10 == 0) {
            NotifyProgress(static_cast<int>(i), static_cast<int>(count),
                           Format(L"Initialize of metar data %i from %zu", static_cast<int>(i), count));
        }
    }
    NotifyProgress(0, 0, L"metar initialization completed");
    NotifyDebugString(L"(WeatherManager) - metar initialization completed: " + std::to_wstring(m_metars.size()), 1);
}

void WeatherManager::LoadSynopSection(const std::wstring& text)
{
    NotifyProgress(0, 1, L"Initialize of additional weather data");
    // Each piece is one whole report with its lines joined.
    const std::vector<std::wstring> pieces = SplitSynopReports(text);
    m_synopFailed.clear();
    const std::size_t count = pieces.size();
    for (std::size_t i = 1; i <= count && GoesOn(); ++i) {
        const std::wstring& report = pieces[i - 1];
        if (report.size() < kMinSynopLength) {
            continue;
        }
        Synop synop(report);
        if (synop.ParseHeader() != 0) {
            NotifyDebugString(synop.GetErrorText(), 0);
        }
        // The position is looked up separately to reach the parallel list of airport codes.
        const std::size_t station = m_weatherStationIndex.Find(synop.GetICAO());
        // A land report needs a known weather station; reports of other types are kept even when
        // no station matches.
        if (FindWeatherStation(synop) || synop.GetSynopType() != Synop::TypeLand) {
            // Ships and mobile stations carry their own position.
            if (synop.GetSynopType() == Synop::TypeLand && station != 0 &&
                !m_weatherStationCodes[station - 1].empty()) {
                // Only a land report whose station stands on an airport gets that airport's code,
                // which ToMetar then writes as the METAR's station.
                synop.SetStationCode(m_weatherStationCodes[station - 1]);
            }
            AddSynop(std::move(synop));
        } else {
            m_synopFailed.push_back(report);
        }
        if (i % 100 == 0) {
            NotifyProgress(static_cast<int>(i), static_cast<int>(count),
                           Format(L"Initialize of additional weather data %i from %zu", static_cast<int>(i), count));
        }
    }
    NotifyProgress(0, 0, L"additional weather data initialization completed");
    NotifyDebugString(
        L"(WeatherManager) - additional weather data initialization completed: " + std::to_wstring(m_synops.size()), 1);
}

std::size_t WeatherManager::UpperAirReportCount(const std::wstring& text)
{
    std::vector<std::wstring> lines;
    aviation::SplitWString(text, L'\n', lines);
    std::size_t first = 0;
    // The first line is a file header, not a report; a server error there means no reports at all.
    if (!lines.empty() && IsUpperAirFileLine(lines[0])) {
        if (lines[0].find(L"Error") != std::wstring::npos) {
            return 0;
        }
        first = 1;
    }
    std::size_t reports = 0;
    for (std::size_t i = first; i < lines.size(); ++i) {
        StripCarriageReturn(lines[i]);
        // A line counts as a report only when its Grib gives a position code.
        if (!lines[i].empty() && !Grib(lines[i], false).GetPositionCode().empty()) {
            ++reports;
        }
    }
    return reports;
}

void WeatherManager::LoadGribSection(const std::wstring& text)
{
    NotifyProgress(0, 1, L"Initalize wind data");
    std::vector<std::wstring> lines;
    aviation::SplitWString(text, L'\n', lines);
    const std::size_t count = lines.size();
    std::int64_t time = 0;
    std::size_t first = 0;
    int area = -1;
    if (!lines.empty() && IsUpperAirFileLine(lines[0])) {
        StripCarriageReturn(lines[0]);
        // A server reply instead of data: the store stays as it was.
        if (lines[0].find(L"Error") != std::wstring::npos) {
            // A server reply instead of data: the store stays as it was.
            NotifyDebugString(lines[0], 0);
            return;
        }
        const std::size_t at = lines[0].find(L"TIME:");
        if (at != std::wstring::npos) {
            // At most ten characters after "TIME:" are read; substr stops at the end of the line.
            time = ReadTime(lines[0].substr(at + 5, 10));
        }
        GridArea grid;
        if (ReadGridArea(lines[0], grid)) {
            // The area stays -1 when the header gives no valid grid.
            area = AddGridArea(grid);
        }
        first = 1;
    }
    int k = 0;
    for (std::size_t i = first; i < count && GoesOn(); ++i) {
        ++k;
        std::wstring& line = lines[i];
        StripCarriageReturn(line);
        if (!line.empty()) {
            Grib grib(line, false);
            // Every line gets the header's time, or 0 when the file has no header or no time.
            grib.SetObservationTime(time);
            AddGrib(grib, area);
        }
        if ((k - 1) % 6 == 0) {
            NotifyProgress(k, static_cast<int>(count), Format(L"Initialize of wind data %i from %zu", k, count));
        }
    }
    NotifyProgress(0, 0, L"grib data initialization completed");
}

} // namespace aviation::weather
