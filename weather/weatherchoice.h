#pragma once

#include <QMutex>
#include <QString>

class StagedWeather;
class WeatherWrapper;

// The weather the user chose to fly, and the one rule by which a decoded bundle becomes the
// weather in use. Each choice (current weather, a history pick, a stored weather) counts the
// generation one up; every download and its decode carry the generation they were started for,
// and a bundle of an older generation never takes over, however late it comes. Choices are made on
// the GUI thread; the take-over runs on the weather worker's thread, under the same lock, so that
// once a choice is made nothing downloaded for the one before can land.
class WeatherChoice
{
public:
    enum class Kind { Current, Historical, Stored };
    enum class TakeOver {
        Taken,    // the bundle is the weather in use now
        Kept,     // the bundle decoded too few reports: the weather in use stays
        Outdated, // the bundle came for a choice no longer in use: dropped
    };

    // GUI thread: the weather to fly from now on; returns the new generation.
    int Choose(Kind kind);
    Kind Chosen() const;
    int Generation() const;
    bool IsLatest(int generation) const;
    // "current weather", "historical weather", "stored weather".
    static QString Name(Kind kind);

    // Any thread: the bundle staged for generation replaces the weather in the stores when it is of
    // the latest choice and the stores' own rule lets it take over (enough METARs). metarsInUse:
    // the METARs in use before.
    TakeOver Adopt(int generation, WeatherWrapper& stores, StagedWeather& staged, int* metarsInUse);

private:
    mutable QMutex m_lock;
    Kind m_kind = Kind::Current;
    int m_generation = 0;
};
