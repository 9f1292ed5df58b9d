#include "aviation/stationindex.h"

#include <utility>

namespace aviation::weather {

namespace {

constexpr std::size_t kPackedLength = 9;
constexpr std::size_t kFirstCapacity = 16;

std::wstring_view Trimmed(std::wstring_view identifier)
{
    const std::size_t end = identifier.find_last_not_of(L' ');
    return end == std::wstring_view::npos ? std::wstring_view() : identifier.substr(0, end + 1);
}

} // namespace

std::wstring StationKey(const std::wstring& identifier)
{
    return std::wstring(Trimmed(identifier));
}

bool StationIndex::Pack(std::wstring_view identifier, std::uint64_t& key)
{
    if (identifier.size() > kPackedLength) {
        return false;
    }
    // Seven bits a character below a top bit that keeps every key, the empty one too, above 0.
    key = std::uint64_t(1) << 63;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        const wchar_t c = identifier[i];
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
        key |= static_cast<std::uint64_t>(c) << (7 * i);
    }
    return true;
}

std::size_t StationIndex::SlotOf(std::uint64_t key) const
{
    // Neighbouring codes differ in a few bits: mixed (a 64-bit finaliser) they spread over the table.
    std::uint64_t mixed = key;
    mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
    mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBull;
    mixed ^= mixed >> 31;
    std::size_t slot = static_cast<std::size_t>(mixed) & (m_slots.size() - 1);
    while (m_slots[slot].key != 0 && m_slots[slot].key != key) {
        slot = (slot + 1) & (m_slots.size() - 1);
    }
    return slot;
}

void StationIndex::Grow(std::size_t capacity)
{
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(capacity, Slot{0, 0});
    for (const Slot& slot : old) {
        if (slot.key != 0) {
            m_slots[SlotOf(slot.key)] = slot;
        }
    }
}

void StationIndex::Reserve(std::size_t count)
{
    // At most half full, so that a probe ends after a slot or two.
    std::size_t capacity = kFirstCapacity;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    if (capacity > m_slots.size()) {
        Grow(capacity);
    }
}

void StationIndex::Set(std::wstring_view identifier, std::size_t position)
{
    identifier = Trimmed(identifier);
    std::uint64_t key = 0;
    if (!Pack(identifier, key)) {
        m_other[std::wstring(identifier)] = position;
        return;
    }
    if (2 * (m_used + 1) > m_slots.size()) {
        Grow(m_slots.empty() ? kFirstCapacity : 2 * m_slots.size());
    }
    Slot& slot = m_slots[SlotOf(key)];
    if (slot.key == 0) {
        slot.key = key;
        ++m_used;
    }
    slot.position = position;
}

std::size_t StationIndex::Find(std::wstring_view identifier) const
{
    identifier = Trimmed(identifier);
    std::uint64_t key = 0;
    if (!Pack(identifier, key)) {
        const auto it = m_other.find(std::wstring(identifier));
        return it == m_other.end() ? 0 : it->second;
    }
    if (m_slots.empty()) {
        return 0;
    }
    return m_slots[SlotOf(key)].position;
}

void StationIndex::Clear()
{
    // The table keeps its size: the next bundle is about as large.
    m_slots.assign(m_slots.size(), Slot{0, 0});
    m_used = 0;
    m_other.clear();
}

void StationIndex::Swap(StationIndex& other)
{
    m_slots.swap(other.m_slots);
    std::swap(m_used, other.m_used);
    m_other.swap(other.m_other);
}

} // namespace aviation::weather
