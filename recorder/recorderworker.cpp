#include "recorder/recorderworker.h"

RecorderWorker::RecorderWorker(QObject* parent) : QObject(parent)
{
}

RecorderWorker::~RecorderWorker() = default;

void RecorderWorker::setAircraftData(const aviation::structs::AircraftData&)
{
}

QString RecorderWorker::GetStatusText() const
{
    return QString();
}

QTime RecorderWorker::GetFlightTime() const
{
    return QTime(0, 0);
}

void RecorderWorker::restart()
{
}
