#pragma once

#include <QSemaphore>
#include <QString>
#include <QVector>

#include <atomic>

#include "aviation/position.h"
#include "weather/gribdownloader.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

// Stands in for the upper-air download: records each request and hands a fixture text to the
// stores as the real download does. When asked to, it also records whether the stores' lock was
// free when the request came (nobody may hold it across a download). An empty text fails (0).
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
        if (m_checkLock) {
            lockFree.append(m_weather->Answers());
        }
        if (m_text.isEmpty()) {
            return 0;
        }
        m_weather->Initialize(m_text, WeatherWrapper::SectionKind::Grib);
        return 1;
    }

    void SetText(const QString& text) { m_text = text; }
    // Records, per request, whether the stores' lock was free.
    void SetCheckStoreLock(bool on) { m_checkLock = on; }
    // While on, each request releases entered and then waits for release, like an answer held open.
    void SetHold(bool on) { m_hold = on; }

    QSemaphore entered;
    QSemaphore release;

    QVector<aviation::Position> requests;
    QVector<bool> singles;
    // Per request, while checked: whether the stores' lock was free.
    QVector<bool> lockFree;

private:
    WeatherWrapper* m_weather;
    QString m_text;
    bool m_checkLock = false;
    std::atomic<bool> m_hold{false};
};

} // namespace testsupport
