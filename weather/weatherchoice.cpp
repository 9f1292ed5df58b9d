#include "weather/weatherchoice.h"

#include <QMutexLocker>

#include "weather/weatherwrapper.h"

int WeatherChoice::Choose(Kind kind, const QVariant& what)
{
    QMutexLocker lock(&m_lock);
    m_kind = kind;
    m_what = what;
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

WeatherChoice::Choice WeatherChoice::InUse() const
{
    QMutexLocker lock(&m_lock);
    return m_inUse;
}

WeatherChoice::Choice WeatherChoice::BackToWeatherInUse()
{
    QMutexLocker lock(&m_lock);
    // The failed choice is the one in use (its own next download failed): nothing older to go
    // back to.
    if (m_inUse.generation == m_generation)
        m_inUse = Choice();
    m_kind = m_inUse.kind;
    m_what = m_inUse.what;
    // The weather in use is this choice's, under its new generation: a later failure of its own
    // is told apart from one of a newer choice.
    m_inUse.generation = ++m_generation;
    return m_inUse;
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
    if (!stores.AdoptIfTakesOver(staged, metarsInUse))
        return TakeOver::Kept;
    m_inUse = Choice{m_kind, m_what, m_generation};
    return TakeOver::Taken;
}
