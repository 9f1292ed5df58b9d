#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>

class StagedWeather;
class WeatherWrapper;

// The weather the user chose to fly, the one whose weather is in use, and the one rule by which a
// decoded bundle becomes the weather in use. Each choice (current weather, a history pick, a stored
// weather) counts the generation one up; every download and its decode carry the generation they
// were started for, and a bundle of an older generation never takes over, however late it comes.
// The chosen weather and the weather in use differ from the choice until its bundle takes over:
// the METARs, the upper air and what is said of them (past or current, the time) are the weather
// in use's, and change together when another choice's bundle takes over. The upper air has a
// generation of its own, counted up at that take-over, which empties the stores' upper air in the
// same step; upper air fetched for an earlier generation never lands. Choices are made on the GUI
// thread; the take-over runs on the weather worker's thread and upper air lands on any thread, each
// under the upper air's lock, so that once a choice took over nothing fetched for the one before
// lands. That lock is never held with the choice's own while upper air is being taken, so the
// window's reads of the choice never wait for a large file to go into the stores.
class WeatherChoice
{
public:
    enum class Kind { Current, Historical, Stored };
    enum class TakeOver {
        Taken,    // the bundle is the weather in use now
        Kept,     // the bundle decoded too few reports: the weather in use stays
        Outdated, // the bundle came for a choice no longer in use: dropped
    };

    // A choice: its kind, what identifies it (a past choice's picked time or stored file, as the
    // one who chose hands it; nothing for current weather) and its generation. upperAir: for the
    // choice in use, the generation of the upper air in the stores.
    struct Choice
    {
        Kind kind = Kind::Current;
        QVariant what;
        int generation = 0;
        int upperAir = 0;
    };

    // GUI thread: the weather to fly from now on; returns the new generation. The weather in use
    // stays until the choice's bundle takes over.
    int Choose(Kind kind, const QVariant& what = QVariant());
    Kind Chosen() const;
    int Generation() const;
    bool IsLatest(int generation) const;
    // The choice whose bundle took over last, with the generation of its upper air: the weather in
    // use is its. Current weather until one took over.
    Choice InUse() const;
    // GUI thread: the latest choice cannot be had (no file, too few reports, a stored file gone).
    // A choice made while the weather in use was the user's (past weather flown, or current weather)
    // gives way to the choice in use, under a generation of its own so that nothing still coming
    // for the failed one lands. One made while current weather was chosen and not yet in use gives
    // way to current weather, and so does a choice in use whose own weather can no longer be had.
    // Whatever is chosen, the weather in use stays, upper air included, until another bundle takes
    // over. Returns the choice now chosen.
    Choice BackToWeatherInUse();
    // "current weather", "historical weather", "stored weather".
    static QString Name(Kind kind);

    // Any thread: the bundle staged for generation replaces the weather in the stores when it is of
    // the latest choice and the stores' own rule lets it take over (enough METARs). When it is
    // another choice's weather than the one in use, the stores' upper air goes in the same step and
    // the upper air's generation counts up; such a bundle without a METAR never takes over.
    // metarsInUse: the METARs in use before.
    TakeOver Adopt(int generation, WeatherWrapper& stores, StagedWeather& staged, int* metarsInUse);

    // The generation of the upper air in the stores; any thread, waits for nothing.
    int UpperAirGeneration() const { return m_upperAirNow.load(); }
    // Any thread: runs take (which puts upper air into the stores) when upperAir is the generation of
    // the upper air in use; false when it is of a weather no longer in use (nothing runs). The upper
    // air's lock is held across take, so that no take-over comes in between.
    bool TakeUpperAir(int upperAir, const std::function<void()>& take);

private:
    mutable QMutex m_lock;
    // Taken before m_lock by a take-over, alone by TakeUpperAir; guards m_inUse.upperAir's changes.
    QMutex m_upperAirLock;
    // m_inUse.upperAir, for reads that wait for nothing.
    std::atomic_int m_upperAirNow{0};
    Kind m_kind = Kind::Current;
    QVariant m_what;
    int m_generation = 0;
    // The kind chosen before the latest choice: a failed choice made while current weather was
    // chosen gives way to current weather.
    Kind m_kindBefore = Kind::Current;
    // Whose bundle took over last; its generation is the latest while no other choice was made
    // since. Its upperAir is the upper air's generation.
    Choice m_inUse;
};
