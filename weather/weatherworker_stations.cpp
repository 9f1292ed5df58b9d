// Weather for the simulator's stations and for the aircraft (jobs 2 to 10); run under the worker mutex.

#include <QDebug>
#include <QFile>

#include "aviation/station.h"
#include "aviation/wrapper/weatherwrapper.h"
#include "services/job.h"
#include "services/settings.h"
#include "weather/gribdownloader.h"
#include "weather/weatherworker.h"
#include "weather/weatherworker_p.h"

bool WeatherWorker::HasAircraftPosition() const
{
    return m_state->aircraft.position != aviation::Position();
}

void WeatherWorker::GetGribWithDownload(const aviation::Position& place, aviation::weather::Grib& grib)
{
    if (m_weather->GetGrib(place, grib) || grib.GetStatus() != 1 || m_grib == nullptr) {
        return;
    }
    m_grib->DownloadGrib(place, false);
    m_weather->GetGrib(place, grib);
}

QStringList WeatherWorker::ReadSimStationFile()
{
    QStringList identifiers;
    QFile file(m_settings->getPathSim() + QStringLiteral("/Weather/wxstationlist.bin"));
    if (!file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("(WeatherWorker)  - FS Station File: ") + file.errorString(), 3);
        Log(QStringLiteral("(WeatherWorker)  - Path to Sim not found: ") + m_settings->getPathSim(), 3);
        return identifiers;
    }
    // Four characters per identifier, no separators; a short tail is not an identifier.
    const QByteArray bytes = file.readAll();
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        identifiers << QString::fromLatin1(bytes.constData() + i, 4);
    }
    qDebug() << "(WeatherWorker) station file" << file.fileName() << "ICAOS: " << identifiers.size();
    return identifiers;
}

std::vector<aviation::weather::Station> WeatherWorker::StationList(const QString& destination)
{
    std::vector<aviation::weather::Station> stations;
    m_weather->GetAirportsInRadius(m_state->aircraft.position, m_settings->getWeatherRange(), stations);
    aviation::weather::Station target;
    if (!destination.isEmpty() && m_weather->GetAirport(destination, target)) {
        stations.push_back(target);
    }
    return stations;
}

int WeatherWorker::NewJobPrepareWeatherFSUIPC(const Job& /*job*/)
{
    m_state->fsuipc.clear();
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::PrepareWeatherFSUIPCStation(const Job& /*job*/)
{
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::NewJobPrepareWeatherSimConnect(const Job& /*job*/)
{
    m_state->simConnect.clear();
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::PrepareWeatherSimConnect(const Job& /*job*/)
{
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::NewJobPrepareWeatherXPlane()
{
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::NewJobPrepareWeatherXPlane12()
{
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}

int WeatherWorker::NewJobPrepareWeatherXPlaneFiles()
{
    m_state->xplaneMetarLines.clear();
    m_state->xplaneWindLines.clear();
    if (!HasAircraftPosition()) {
        return WeatherWorkerJob::NoPositionError;
    }
    return WeatherWorkerJob::ConversionNotAvailable;
}
