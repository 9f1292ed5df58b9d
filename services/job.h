#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <vector>

#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"

// A unit of work for a worker thread: an id, a name (also the text argument and, for some jobs, the
// answer) and what the work needs. Jobs are values: copied into a queue and out of it.
struct Job
{
    // The default job is the queue's empty answer: id -1, "no job".
    Job(int id = -1, const QString& name = QStringLiteral("no job"));
    Job(int id, const std::vector<XPlaneWindLayer>& windLayers, const QString& name);
    Job(int id, const QString& name, const QByteArray& data);
    Job(int id, const XPlaneWeather& weather, const QString& name);

    QString getName() const { return name; }
    int getId() const { return id; }
    XPlaneWeather getWeather() const { return weather; }

    QString name;
    int id;
    XPlaneWeather weather;
    std::vector<XPlaneWindLayer> windLayers;
    QByteArray data;
};

Q_DECLARE_METATYPE(Job)
