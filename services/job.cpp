#include "services/job.h"

#include <utility>

Job::Job(int id, const QString& name) : name(name), id(id)
{
}

Job::Job(int id, const std::vector<XPlaneWindLayer>& windLayers, const QString& name)
    : name(name), id(id), windLayers(windLayers)
{
}

Job::Job(int id, const QString& name, const QByteArray& data) : name(name), id(id), data(data)
{
}

Job::Job(int id, const XPlaneWeather& weather, const QString& name) : name(name), id(id), weather(weather)
{
}

Job::Job(int id, const QString& name, JobPayload payload) : name(name), id(id), payload(std::move(payload))
{
}
