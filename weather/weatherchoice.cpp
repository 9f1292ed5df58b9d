#include "weather/weatherchoice.h"

#include <QMutexLocker>

#include "weather/weatherwrapper.h"

int WeatherChoice::Choose(Kind kind, const QVariant& what)
{
    QMutexLocker lock(&m_lock);
    m_kindBefore = m_kind;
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
    // The failed choice's own weather is in use (its next download failed), or the user had chosen
    // current weather before it: current weather is the choice. The weather in use flies on, its
    // upper air with it, until current weather takes over.
    const bool failedInUse = m_inUse.kind != Kind::Current && m_inUse.generation == m_generation;
    if (failedInUse || m_kindBefore == Kind::Current) {
        m_kind = Kind::Current;
        m_what = QVariant();
        ++m_generation;
        // Current weather in use is this choice's: its next bundle keeps the upper air in use.
        if (m_inUse.kind == Kind::Current)
            m_inUse.generation = m_generation;
        return Choice{m_kind, m_what, m_generation, m_inUse.upperAir};
    }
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
    // Held across the swap: a choice made meanwhile waits for it, and is then the one that counts;
    // upper air being taken is taken before it.
    QMutexLocker upperAirLock(&m_upperAirLock);
    QMutexLocker lock(&m_lock);
    if (generation != m_generation)
        return TakeOver::Outdated;
    // Current weather after current weather, or the choice in use's next bundle, is the same
    // weather: its upper air stays. Any other choice's METARs never fly under the upper air of
    // the weather before.
    const bool sameWeather =
        generation == m_inUse.generation || (m_kind == Kind::Current && m_inUse.kind == Kind::Current);
    // Another choice's bundle without a METAR would make it the choice in use with nothing of its
    // own to fly (a stored file of garbage over no weather at all).
    if (!sameWeather && staged.GetMetarCount() == 0) {
        if (metarsInUse)
            *metarsInUse = stores.GetMetarCount();
        return TakeOver::Kept;
    }
    const auto upperAir = sameWeather ? WeatherWrapper::UpperAir::Keep : WeatherWrapper::UpperAir::Drop;
    if (!stores.AdoptIfTakesOver(staged, metarsInUse, upperAir))
        return TakeOver::Kept;
    m_inUse = Choice{m_kind, m_what, m_generation, sameWeather ? m_inUse.upperAir : m_inUse.upperAir + 1};
    m_upperAirNow = m_inUse.upperAir;
    return TakeOver::Taken;
}

bool WeatherChoice::TakeUpperAir(int upperAir, const std::function<void()>& take)
{
    QMutexLocker upperAirLock(&m_upperAirLock);
    if (upperAir != m_upperAirNow.load())
        return false;
    take();
    return true;
}
