#pragma once

#include <QtGlobal>

class Settings;

namespace aviation {
class Position;
namespace weather {
class Station;
}
} // namespace aviation

// What the flight recorder needs of the program around it: the settings, the airport list and
// the monotonic clock the program's timers count on. The application core is the host.
class RecorderHost
{
public:
    virtual ~RecorderHost() = default;

    virtual Settings* GetSettings() const = 0;
    // The airport nearest to the position within 20 NM; out stays as it is when there is none.
    virtual void GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out) = 0;
    // Milliseconds of a monotonic clock.
    virtual qint64 GetElapsedMilliseconds() const = 0;
};
