#include "aviation/synopsection.h"

#include <cwctype>

#include "aviation/wstringhelpers.h"

namespace aviation::weather {

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r';
}

bool StartsWithType(const std::wstring& text, std::size_t from)
{
    return text.compare(from, 4, L"AAXX") == 0 || text.compare(from, 4, L"BBXX") == 0 ||
           text.compare(from, 4, L"OOXX") == 0;
}

// Five digits (or slashes) and then a blank or the end: a station group or a day-hour group.
bool IsGroupOfFive(const std::wstring& text, std::size_t from)
{
    if (text.size() < from + 5) {
        return false;
    }
    for (std::size_t i = from; i < from + 5; ++i) {
        if (!std::iswdigit(text[i]) && text[i] != L'/') {
            return false;
        }
    }
    return text.size() == from + 5 || IsBlank(text[from + 5]) || text[from + 5] == L'=';
}

std::wstring Trimmed(const std::wstring& text, std::size_t from, std::size_t to)
{
    while (from < to && IsBlank(text[from])) {
        ++from;
    }
    while (to > from && IsBlank(text[to - 1])) {
        --to;
    }
    return text.substr(from, to - from);
}

// A bulletin's header: the type word and, for land stations, the day-hour group, nothing else.
bool IsBulletinHeader(const std::wstring& piece)
{
    if (!StartsWithType(piece, 0)) {
        return false;
    }
    std::size_t at = 4;
    while (at < piece.size() && IsBlank(piece[at])) {
        ++at;
    }
    if (at == piece.size()) {
        return true;
    }
    if (!IsGroupOfFive(piece, at)) {
        return false;
    }
    at += 5;
    while (at < piece.size() && IsBlank(piece[at])) {
        ++at;
    }
    return at == piece.size() && piece.compare(0, 4, L"AAXX") == 0;
}

class Splitter
{
public:
    void Line(const std::wstring& line)
    {
        // A line with a zero byte is left out, and the report it belonged to ends there.
        if (Trimmed(line, 0, line.size()).empty() || line.find(L'\0') != std::wstring::npos) {
            Finish();
            return;
        }
        std::size_t from = 0;
        bool lineStart = true;
        while (from <= line.size()) {
            const std::size_t end = line.find(L'=', from);
            const std::size_t to = end == std::wstring::npos ? line.size() : end;
            Piece(line, from, to, lineStart);
            if (end == std::wstring::npos) {
                break;
            }
            Finish();
            from = end + 1;
            lineStart = false;
        }
    }

    std::vector<std::wstring> Take()
    {
        Finish();
        return std::move(m_reports);
    }

private:
    void Piece(const std::wstring& line, std::size_t from, std::size_t to, bool lineStart)
    {
        const std::wstring piece = Trimmed(line, from, to);
        if (piece.empty()) {
            return;
        }
        const bool atColumnZero = lineStart && !IsBlank(line[from]);
        if (StartsWithType(piece, 0)) {
            Finish();
            if (IsBulletinHeader(piece)) {
                m_bulletin = piece;
                return;
            }
            m_bulletin.clear();
            m_current = piece;
            return;
        }
        // In a bulletin each station's report begins with its station group at the start of a line.
        const bool stationStart = !m_bulletin.empty() && (atColumnZero || m_current.empty()) && IsGroupOfFive(piece, 0);
        if (stationStart || m_current.empty()) {
            Finish();
            m_current = m_bulletin.empty() ? piece : m_bulletin + L" " + piece;
            return;
        }
        m_current += L' ';
        m_current += piece;
    }

    void Finish()
    {
        if (!m_current.empty()) {
            m_reports.push_back(std::move(m_current));
            m_current.clear();
        }
    }

    std::vector<std::wstring> m_reports;
    std::wstring m_current;
    // "AAXX 13121" while the lines of a bulletin follow its header line.
    std::wstring m_bulletin;
};

} // namespace

std::vector<std::wstring> SplitSynopReports(const std::wstring& section)
{
    Splitter splitter;
    std::size_t from = 0;
    while (from < section.size()) {
        const LineSpan span = NextLine(section, from);
        splitter.Line(section.substr(from, span.end - from));
        from = span.next;
    }
    return splitter.Take();
}

} // namespace aviation::weather
