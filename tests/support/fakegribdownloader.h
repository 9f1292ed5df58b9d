#pragma once

#include <QString>
#include <QVector>

#include "aviation/position.h"
#include "weather/gribdownloader.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

// Stands in for the upper-air download: records each request and hands a fixture text to the
// stores as the real download does, without taking the worker mutex. An empty text fails (0).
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
        if (m_text.isEmpty()) {
            return 0;
        }
        m_weather->Initialize(m_text, 3);
        return 1;
    }

    void SetText(const QString& text) { m_text = text; }

    QVector<aviation::Position> requests;
    QVector<bool> singles;

private:
    WeatherWrapper* m_weather;
    QString m_text;
};

} // namespace testsupport
