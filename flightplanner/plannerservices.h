#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class NavdataBase;
class QThread;
class Settings;

namespace aviation {
class Position;
}
namespace aviation::weather {
class Grib;
class Metar;
class Station;
class Synop;
} // namespace aviation::weather

// What the planner engine needs of the program around it: the navigation data, the weather and
// the settings. The program's EngineHost provides it; tests provide their own. The plans the engine
// calculates go back to its caller, not through here. GUI thread only, but for the weather lookup.
class PlannerServices
{
public:
    virtual ~PlannerServices();

    // The active navigation source; null until one is open.
    virtual NavdataBase* GetNavdata() const = 0;
    // The weather-station airports, in their stored order (empty when none were handed over).
    virtual std::vector<aviation::weather::Station> GetAirports() = 0;
    virtual bool GetAirport(const QString& ident, aviation::weather::Station& out) = 0;
    // Nearest METAR, SYNOP and upper-air report; 1 when no METAR was found, else 0. May download
    // upper-air data for the position first (blocking). Called on the GUI thread and on the
    // engine's job thread, with objects of the calling thread's own for any download.
    virtual int GetWeatherAtPosition(const aviation::Position& position, aviation::weather::Metar& metar,
                                     aviation::weather::Synop& synop, aviation::weather::Grib& grib) = 0;
    // A number that changes whenever the weather the lookups answer from changes (new METARs, new
    // or dropped upper air): weather a calculation looked up under another number is stale. 0 for a
    // program whose weather never changes. Any thread.
    virtual quint64 WeatherVersion() const;
    // Why a place has no upper air, in words that say what is missing and where it is set ("no
    // upper-air address is set: ..."); empty when nothing more is known than that none came.
    // Any thread.
    virtual QString WhyNoUpperAir() const;
    // GUI thread: the engine's job on that thread was cancelled; a download it waits for is
    // aborted, and the lookup returns at once.
    virtual void CancelWeatherLookups(QThread* jobThread);
    virtual Settings* GetSettings() const = 0;
};
