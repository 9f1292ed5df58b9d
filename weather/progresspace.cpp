/*
 * Paces progress steps across threads through one shared atomic send time.
 */
#include "weather/progresspace.h"

#include <QDeadlineTimer>

bool ProgressPace::Sends(qint64 value, qint64 total)
{
    if (value <= 0 || value >= total)
        return true;
    const qint64 now = QDeadlineTimer::current().deadline();
    qint64 sent = m_sentMs.load();
    // A failed swap reloads sent, so another thread's newer send is checked again.
    do {
        if (sent >= 0 && now - sent < kStepMs)
            return false;
    } while (!m_sentMs.compare_exchange_weak(sent, now));
    return true;
}
