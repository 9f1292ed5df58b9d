#include "aviation/tafmanager.h"

#include <cstdio>

namespace aviation::weather {

namespace {

constexpr std::size_t kMinBlockLength = 10;

std::wstring WithoutLineBreaks(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c != L'\n' && c != L'\r') {
            out += c;
        }
    }
    return out;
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
    // Carriage returns go first, so that Windows line ends still make blank lines.
    std::wstring text;
    text.reserve(section.size());
    for (wchar_t c : section) {
        if (c != L'\r') {
            text += c;
        }
    }
    // A block runs from "TAF" to the next blank line; the last one to the end of the text.
    std::vector<std::wstring> blocks;
    std::size_t pos = text.find(L"TAF");
    while (pos != std::wstring::npos) {
        const std::size_t blank = text.find(L"\n\n", pos);
        if (blank == std::wstring::npos) {
            blocks.push_back(text.substr(pos));
            break;
        }
        blocks.push_back(text.substr(pos, blank - pos));
        pos = text.find(L"TAF", blank);
    }

    const std::size_t count = blocks.size();
    for (std::size_t i = 1; i <= count; ++i) {
        const std::wstring block = WithoutLineBreaks(blocks[i - 1]);
        if ((i - 1) % 11 == 0) {
            wchar_t progress[96];
            std::swprintf(progress, sizeof(progress) / sizeof(progress[0]), L"Initialize of TAF %i from %zu",
                          static_cast<int>(i), count);
            NotifyProgress(static_cast<int>(i), static_cast<int>(count), progress);
        }
        if (block.size() >= kMinBlockLength) {
            m_tafs.push_back(block.substr(4));
            m_tafIndex.Set(TafStation(m_tafs.back()), m_tafs.size());
        }
    }
    NotifyProgress(0, 0, L"TAF initialization completed");
    NotifyDebugString(L"(WeatherManager) - TAF initialization completed: " + std::to_wstring(m_tafs.size()), 1);
}

} // namespace aviation::weather
