#include "services/job.h"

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
