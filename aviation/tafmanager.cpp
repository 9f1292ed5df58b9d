#include "aviation/tafmanager.h"

#include <cstdio>

#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

constexpr std::size_t kMinBlockLength = 10;

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsUpperAlnum(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || IsDigit(c);
}

// The line without its leading and trailing blanks.
std::wstring Trimmed(const std::wstring& line)
{
    std::size_t from = 0;
    while (from < line.size() && IsBlank(line[from])) {
        ++from;
    }
    std::size_t to = line.size();
    while (to > from && IsBlank(line[to - 1])) {
        --to;
    }
    return line.substr(from, to - from);
}

// The first blank-separated word at pos and the position after it.
std::wstring WordAt(const std::wstring& text, std::size_t& pos)
{
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    const std::size_t from = pos;
    while (pos < text.size() && !IsBlank(text[pos])) {
        ++pos;
    }
    return text.substr(from, pos - from);
}

bool IsPrefixWord(const std::wstring& word)
{
    return word == L"TAF" || word == L"AMD" || word == L"COR" || word == L"RTD";
}

bool BeginsWithTaf(const std::wstring& trimmed)
{
    std::size_t pos = 0;
    return WordAt(trimmed, pos) == L"TAF";
}

// A station's new report: its identifier, then the time it was issued (171500Z) or the period it
// covers (1715/1818). No change group or weather group starts so.
bool BeginsWithReport(const std::wstring& trimmed)
{
    std::size_t pos = 0;
    const std::wstring station = WordAt(trimmed, pos);
    if (station.size() != 4 || station[0] < L'A' || station[0] > L'Z') {
        return false;
    }
    for (wchar_t c : station) {
        if (!IsUpperAlnum(c)) {
            return false;
        }
    }
    const std::wstring when = WordAt(trimmed, pos);
    if (when.size() == 7 && when[6] == L'Z') {
        for (std::size_t i = 0; i < 6; ++i) {
            if (!IsDigit(when[i])) {
                return false;
            }
        }
        return true;
    }
    if (when.size() == 9 && when[4] == L'/') {
        for (std::size_t i = 0; i < 9; ++i) {
            if (i != 4 && !IsDigit(when[i])) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// A date line of a report file (2026/12/13 11:00) stands between reports, never inside one.
bool IsDateLine(const std::wstring& trimmed)
{
    if (trimmed.size() < 10 || trimmed[4] != L'/' || trimmed[7] != L'/') {
        return false;
    }
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (!IsDigit(trimmed[i])) {
            return false;
        }
    }
    return true;
}

// Nothing but the word TAF and amendment words yet: the station's line still belongs to it.
bool WaitsForStation(const std::wstring& block)
{
    std::size_t pos = 0;
    for (std::wstring word = WordAt(block, pos); !word.empty(); word = WordAt(block, pos)) {
        if (!IsPrefixWord(word)) {
            return false;
        }
    }
    return true;
}

// The TAFs of a section, each on one line. Lines end at a line feed, a CR LF or a lone CR. A TAF
// begins at a line whose first word is TAF, or at a line that starts a station's report, however
// far either is indented; it ends at a blank line, at a date line or where the next begins. Its
// other lines (change groups, indented or not, and groups that wrap) continue it, joined by one
// blank. Text before the first TAF is no TAF.
std::vector<std::wstring> CutIntoTafs(const std::wstring& section)
{
    std::vector<std::wstring> blocks;
    bool open = false;
    std::wstring block;
    const auto close = [&] {
        if (open) {
            blocks.push_back(block);
        }
        open = false;
        block.clear();
    };
    std::size_t from = 0;
    while (from <= section.size()) {
        const LineSpan span = NextLine(section, from);
        const std::wstring line = section.substr(from, span.end - from);
        from = span.next;
        const std::wstring trimmed = Trimmed(line);
        if (trimmed.empty() || IsDateLine(trimmed)) {
            close();
            continue;
        }
        // A station's line right after "TAF AMD" is that TAF's station, not the next TAF.
        const bool starts = BeginsWithTaf(trimmed) || (BeginsWithReport(trimmed) && !(open && WaitsForStation(block)));
        if (starts) {
            close();
            open = true;
            block = trimmed;
        } else if (open) {
            block += L' ';
            block += trimmed;
        }
    }
    close();
    return blocks;
}

// The stored text: the TAF without the word TAF before it.
std::wstring WithoutTafWord(const std::wstring& block)
{
    std::size_t pos = 0;
    if (WordAt(block, pos) != L"TAF") {
        return block;
    }
    while (pos < block.size() && IsBlank(block[pos])) {
        ++pos;
    }
    return block.substr(pos);
}

// The station of a stored text; amendment and correction words stand before it.
std::wstring TafStation(const std::wstring& text)
{
    std::size_t pos = 0;
    for (;;) {
        const std::wstring word = text.substr(pos, 4);
        if (word == L"AMD " || word == L"COR " || word == L"RTD ") {
            pos += 4;
            while (pos < text.size() && text[pos] == L' ') {
                ++pos;
            }
            continue;
        }
        return text.substr(pos, 4);
    }
}

} // namespace

TafManager::TafManager() = default;

TafManager::~TafManager() = default;

std::wstring TafManager::GetTaf(const std::wstring& identifier) const
{
    const std::size_t position = m_tafIndex.Find(identifier);
    return position == 0 || position > m_tafs.size() ? std::wstring() : m_tafs[position - 1];
}

void TafManager::SwapTafs(TafManager& other)
{
    m_tafs.swap(other.m_tafs);
    m_tafIndex.Swap(other.m_tafIndex);
}

void TafManager::ClearTafs()
{
    m_tafs.clear();
    m_tafIndex.Clear();
}

void TafManager::LoadTafSection(const std::wstring& section)
{
    NotifyProgress(0, 1, L"Initialize of TAF");
    const std::vector<std::wstring> blocks = CutIntoTafs(section);
    const std::size_t count = blocks.size();
    for (std::size_t i = 1; i <= count; ++i) {
        const std::wstring& block = blocks[i - 1];
        if ((i - 1) % 11 == 0) {
            wchar_t progress[96];
            std::swprintf(progress, sizeof(progress) / sizeof(progress[0]), L"Initialize of TAF %i from %zu",
                          static_cast<int>(i), count);
            NotifyProgress(static_cast<int>(i), static_cast<int>(count), progress);
        }
        if (block.size() >= kMinBlockLength) {
            m_tafs.push_back(WithoutTafWord(block));
            m_tafIndex.Set(TafStation(m_tafs.back()), m_tafs.size());
        }
    }
    NotifyProgress(0, 0, L"TAF initialization completed");
    NotifyDebugString(L"(WeatherManager) - TAF initialization completed: " + std::to_wstring(m_tafs.size()), 1);
}

} // namespace aviation::weather
