/*
 * Maps positions to 5-degree areas and keeps, for each area, the time its remembered miss runs
 * out, all under one mutex. Follow drops every miss when the generation changes; Remember sets or
 * renews an area's end time; Covers first erases the misses whose end has passed, then tests the
 * position's area. The whole world uses the single key -1, apart from every grid area.
 */
#include "core/upperairmisses.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QMutexLocker>

#include "aviation/position.h"

namespace {

constexpr int kWorld = -1;
// With 5 degrees: 72 columns and 36 rows.
constexpr int kColumns = 360 / UpperAirMisses::kAreaDegrees;
constexpr int kRows = 180 / UpperAirMisses::kAreaDegrees;

} // namespace

int UpperAirMisses::AreaOf(const aviation::Position& position, bool wholeWorld)
{
    if (wholeWorld) {
        return kWorld;
    }
    // The poles belong to the rows next to them; longitudes outside -180..180 to their own column.
    const double latitude = std::fmax(-90.0, std::fmin(position.GetLatitude(), 89.999));
    const double longitude = aviation::NormalizeDegrees(position.GetLongitude() + 180.0);
    // E.g. latitude 52.3: (52.3 + 90) / 5 = 28.46, so row 28; latitude 90 is clamped to 89.999 and
    // lands in row 35.
    const int row = std::min(kRows - 1, static_cast<int>(std::floor((latitude + 90.0) / kAreaDegrees)));
    const int column = std::min(kColumns - 1, static_cast<int>(std::floor(longitude / kAreaDegrees)));
    return row * kColumns + column;
}

void UpperAirMisses::Follow(int upperAirGeneration)
{
    QMutexLocker lock(&m_lock);
    // The same generation keeps its misses.
    if (upperAirGeneration == m_generation) {
        return;
    }
    m_generation = upperAirGeneration;
    m_until.clear();
}

void UpperAirMisses::Remember(const aviation::Position& position, bool wholeWorld, qint64 nowMs)
{
    QMutexLocker lock(&m_lock);
    m_until.insert(AreaOf(position, wholeWorld), nowMs + kLifetimeMs);
}

bool UpperAirMisses::Covers(const aviation::Position& position, bool wholeWorld, qint64 nowMs)
{
    QMutexLocker lock(&m_lock);
    for (auto it = m_until.begin(); it != m_until.end();) {
        // An entry ending exactly at nowMs counts as run out.
        it = it.value() <= nowMs ? m_until.erase(it) : std::next(it);
    }
    return m_until.contains(AreaOf(position, wholeWorld));
}
