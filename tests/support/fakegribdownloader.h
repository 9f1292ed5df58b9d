#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QString>
#include <QVector>

#include <atomic>

#include "aviation/position.h"
#include "weather/gribdownloader.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

// Stands in for the upper-air download: records each request and hands a fixture text to the
// stores as the real download does, under the store lock when one is set. It also records whether
// that lock was free when the request came (no job may hold it across a download). An empty text
// fails (0).
class FakeGribDownloader : public GribDownloader
{
public:
    explicit FakeGribDownloader(WeatherWrapper* weather, QString text = QString())
        : m_weather(weather), m_text(std::move(text))
    {
    }

    int DownloadGrib(const aviation::Position& position, bool single) override
    {
        requests.append(position);
        singles.append(single);
        if (m_hold) {
            entered.release();
            release.acquire();
        }
        if (m_storeLock != nullptr) {
            const bool free = m_storeLock->tryLock();
            if (free) {
                m_storeLock->unlock();
            }
            lockFree.append(free);
        }
        if (m_text.isEmpty()) {
            return 0;
        }
        QMutexLocker lock(m_storeLock);
        m_weather->Initialize(m_text, 3);
        return 1;
    }

    void SetText(const QString& text) { m_text = text; }
    // The worker's store lock (not owned).
    void SetStoreLock(QMutex* lock) { m_storeLock = lock; }
    // While on, each request releases entered and then waits for release, like an answer held open.
    void SetHold(bool on) { m_hold = on; }

    QSemaphore entered;
    QSemaphore release;

    QVector<aviation::Position> requests;
    QVector<bool> singles;
    // Per request, with a store lock set: whether it was free.
    QVector<bool> lockFree;

private:
    WeatherWrapper* m_weather;
    QString m_text;
    QMutex* m_storeLock = nullptr;
    std::atomic<bool> m_hold{false};
};

} // namespace testsupport
