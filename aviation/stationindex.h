#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace aviation::weather {

// Station identifier -> 1-based position in a store's list; a later entry of an identifier
// replaces the earlier. Trailing blanks are no part of an identifier (three-letter codes carry a
// padding blank in the airport lists). Identifiers of up to nine printable ASCII characters (ICAO
// codes, WMO numbers) are packed into one number in an open-addressing table, so that a look-up
// allocates nothing and reads about one cache line however large the store; others go to a map.
class StationIndex
{
public:
    void Reserve(std::size_t count);
    void Set(std::wstring_view identifier, std::size_t position);
    // 0 when the identifier is unknown.
    std::size_t Find(std::wstring_view identifier) const;
    void Clear();
    void Swap(StationIndex& other);

private:
    struct Slot
    {
        std::uint64_t key; // 0: empty
        std::size_t position;
    };

    static bool Pack(std::wstring_view identifier, std::uint64_t& key);
    std::size_t SlotOf(std::uint64_t key) const;
    void Grow(std::size_t capacity);

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
    std::unordered_map<std::wstring, std::size_t> m_other;
};

// The identifier as an index compares it: without trailing blanks.
std::wstring StationKey(const std::wstring& identifier);

} // namespace aviation::weather
