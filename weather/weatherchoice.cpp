#include "weather/weatherchoice.h"

#include <QMutexLocker>

#include "weather/weatherwrapper.h"

int WeatherChoice::Choose(Kind kind)
{
    QMutexLocker lock(&m_lock);
    m_kind = kind;
    return ++m_generation;
}

WeatherChoice::Kind WeatherChoice::Chosen() const
{
    QMutexLocker lock(&m_lock);
    return m_kind;
}

int WeatherChoice::Generation() const
{
    QMutexLocker lock(&m_lock);
    return m_generation;
}

bool WeatherChoice::IsLatest(int generation) const
{
    QMutexLocker lock(&m_lock);
    return generation == m_generation;
}

QString WeatherChoice::Name(Kind kind)
{
    switch (kind) {
    case Kind::Historical:
        return QStringLiteral("historical weather");
    case Kind::Stored:
        return QStringLiteral("stored weather");
    case Kind::Current:
        break;
    }
    return QStringLiteral("current weather");
}

WeatherChoice::TakeOver WeatherChoice::Adopt(int generation, WeatherWrapper& stores, StagedWeather& staged,
                                             int* metarsInUse)
{
    // Held across the swap: a choice made meanwhile waits for it, and is then the one that counts.
    QMutexLocker lock(&m_lock);
    if (generation != m_generation)
        return TakeOver::Outdated;
    return stores.AdoptIfTakesOver(staged, metarsInUse) ? TakeOver::Taken : TakeOver::Kept;
}
