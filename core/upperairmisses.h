#pragma once

#include <QHash>
#include <QMutex>
#include <QtGlobal>

namespace aviation {
class Position;
}

// The areas where an upper-air download for a weather lookup lately brought no report: a lookup
// there answers at once for a while instead of downloading again, so that a long plan or a grid of
// map points starts at most one download per area the server does not cover. With the user's own
// upper-air address, whose one file would serve every place, the world is one area. Times are
// milliseconds of the caller's monotonic clock. Any thread: the planner looks the weather up on
// its job thread while the GUI thread may look too.
class UpperAirMisses
{
public:
    // How long a miss is remembered.
    static constexpr qint64 kLifetimeMs = 5 * 60 * 1000;
    // Degrees of latitude and of longitude of one area: about the reach of one upper-air report.
    static constexpr int kAreaDegrees = 5;

    // The misses are of the upper air of that generation (WeatherChoice::UpperAirGeneration): those
    // of the upper air of a weather no longer in use are forgotten, its source is not the one asked
    // now.
    void Follow(int upperAirGeneration);
    void Remember(const aviation::Position& position, bool wholeWorld, qint64 nowMs);
    // True while a miss of the position's area is remembered; forgets the misses that ran out.
    bool Covers(const aviation::Position& position, bool wholeWorld, qint64 nowMs);

private:
    static int AreaOf(const aviation::Position& position, bool wholeWorld);

    QMutex m_lock;
    // Area -> the time its miss runs out.
    QHash<int, qint64> m_until;
    int m_generation = 0;
};
