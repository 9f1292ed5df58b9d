#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <variant>
#include <vector>

#include "services/jobpayload.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"

// A unit of work for a worker thread: an id, a name (only what is logged) and what the work needs,
// typed. Jobs are values: copied into a queue and out of it.
struct Job
{
    // The default job is the queue's empty answer: id -1, "no job".
    Job(int id = -1, const QString& name = QStringLiteral("no job"));
    Job(int id, const std::vector<XPlaneWindLayer>& windLayers, const QString& name);
    Job(int id, const QString& name, const QByteArray& data);
    Job(int id, const XPlaneWeather& weather, const QString& name);
    Job(int id, const QString& name, JobPayload payload);

    QString getName() const { return name; }
    int getId() const { return id; }
    XPlaneWeather getWeather() const { return weather; }
    // The job's values of that kind; null when it carries none or another kind.
    template <typename T> const T* getPayload() const { return std::get_if<T>(&payload); }

    QString name;
    int id;
    XPlaneWeather weather;
    std::vector<XPlaneWindLayer> windLayers;
    QByteArray data;
    JobPayload payload;
};

Q_DECLARE_METATYPE(Job)
