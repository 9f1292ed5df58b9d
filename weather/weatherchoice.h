#pragma once

#include <QMutex>
#include <QString>
#include <QVariant>

class StagedWeather;
class WeatherWrapper;

// The weather the user chose to fly, and the one rule by which a decoded bundle becomes the
// weather in use. Each choice (current weather, a history pick, a stored weather) counts the
// generation one up; every download and its decode carry the generation they were started for,
// and a bundle of an older generation never takes over, however late it comes. Choices are made on
// the GUI thread; the take-over runs on the weather worker's thread, under the same lock, so that
// once a choice is made nothing downloaded for the one before can land. It also knows whose
// weather is in use: a choice that fails gives way to that one, not to current weather.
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
    // one who chose hands it; nothing for current weather) and its generation.
    struct Choice
    {
        Kind kind = Kind::Current;
        QVariant what;
        int generation = 0;
    };

    // GUI thread: the weather to fly from now on; returns the new generation.
    int Choose(Kind kind, const QVariant& what = QVariant());
    Kind Chosen() const;
    int Generation() const;
    bool IsLatest(int generation) const;
    // The choice whose bundle took over last: the weather in use is its. Current weather until one
    // took over.
    Choice InUse() const;
    // GUI thread: the latest choice cannot be had (no file, too few reports). The choice whose
    // weather is in use is the choice again, with a generation of its own so that nothing still
    // coming for the failed one lands; when the failed choice is that one itself, its weather can
    // no longer be had, and current weather is chosen. Returns the choice now.
    Choice BackToWeatherInUse();
    // "current weather", "historical weather", "stored weather".
    static QString Name(Kind kind);

    // Any thread: the bundle staged for generation replaces the weather in the stores when it is of
    // the latest choice and the stores' own rule lets it take over (enough METARs). metarsInUse:
    // the METARs in use before.
    TakeOver Adopt(int generation, WeatherWrapper& stores, StagedWeather& staged, int* metarsInUse);

private:
    mutable QMutex m_lock;
    Kind m_kind = Kind::Current;
    QVariant m_what;
    int m_generation = 0;
    // Whose bundle took over last; its generation is the latest while no other choice was made since.
    Choice m_inUse;
};
