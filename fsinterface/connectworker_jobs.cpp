#include "fsinterface/connectworker.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>

#include "aviation/position.h"
#include "aviation/wind.h"
#include "fsinterface/bridgereceiver.h"
#include "fsinterface/connectworker_p.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "services/job.h"
#include "services/settings.h"

namespace {

constexpr int kItemPauseMs = 100;

QString StationCode(const NewWeather& record)
{
    const char* end = std::find(record.Icao, record.Icao + sizeof(record.Icao), '\0');
    return QString::fromLatin1(record.Icao, static_cast<int>(end - record.Icao));
}

} // namespace

void ConnectWorker::RunJob(const Job& job, ConnectJobResult& outcome)
{
    FsInterfaceBase* fs = m_interface;
    int& code = outcome.code;
    constexpr int none = FsInterfaceBase::NotInitialized;

    switch (job.getId()) {
    case JobConnect:
        code = Connect();
        break;
    case JobDisconnect:
        if (fs) {
            code = fs->Disconnect();
            ReleaseInterface();
        } else {
            code = none;
        }
        {
            QMutexLocker locker(&m_shared->lock);
            m_shared->connected = false;
        }
        break;
    case JobAircraftData:
    case JobAircraftDataEditor:
    case JobAircraftDataEditorTimer:
        if (fs) {
            // The interface fills in what it reads; the rest keeps the last values.
            code = fs->GetAircraftData(m_shared->lastAircraft);
            outcome.aircraft = m_shared->lastAircraft;
        } else {
            code = none;
        }
        if (code != FsInterfaceBase::NoError && code != FsInterfaceBase::SimInPause) {
            Log(QStringLiteral("(ConnectWorker) get aircraft data failed: %1").arg(FsInterfaceBase::GetErrorText(code)),
                3);
        }
        break;
    case JobGetFuel:
        if (fs) {
            aviation::structs::AircraftFuel fuel;
            code = fs->GetAircraftFuel(fuel);
            outcome.fuel = fuel;
        } else {
            code = none;
        }
        if (code != FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) get aircraft fuel failed, code: %1").arg(code), 3);
        }
        break;
    case JobSetFuel:
        if (!fs) {
            code = none;
        } else if (const auto* wanted = job.getPayload<FuelPayload>(); wanted && wanted->fuel) {
            aviation::structs::AircraftFuel fuel = *wanted->fuel;
            code = fs->SetAircraftFuel(fuel);
        } else {
            code = FsInterfaceBase::BadArguments;
        }
        if (code != FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) set aircraft fuel failed"), 3);
        }
        break;
    case JobSetPayload:
    case JobSetPayload2:
        if (!fs) {
            code = none;
        } else if (const auto* wanted = job.getPayload<LoadPayload>(); wanted && wanted->payload) {
            aviation::structs::AircraftPayload payload = *wanted->payload;
            code = fs->SetAircraftPayload(payload);
        } else {
            code = FsInterfaceBase::BadArguments;
        }
        if (code != FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) set aircraft payload failed"), 3);
        }
        break;
    case JobGetPayload:
    case JobGetPayloadEditor:
        if (fs) {
            aviation::structs::AircraftPayload payload;
            code = fs->GetAircraftPayload(payload);
            outcome.payload = payload;
        } else {
            code = none;
        }
        if (code != FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) get aircraft payload failed"), 3);
        }
        break;
    case JobSetWeather:
    case JobSetXPlaneWeatherText:
        code = RunSetWeather(job);
        break;
    case JobSetWeatherTheme:
        code = RunSetTheme(job);
        break;
    case JobSetXPlaneWeather:
    case JobSetXPlaneWeather12:
        if (fs) {
            XPlaneWeather weather = job.getWeather();
            code = fs->SetXPlaneWeather(weather, m_settings ? m_settings->getSimulatorId() : SimulatorId::None);
            if (code == FsInterfaceBase::NoError) {
                Log(QStringLiteral("(ConnectWorker) - Set Weather "), 1);
            } else {
                Log(QStringLiteral("(ConnectWorker) - Set Weather failed. "), 3);
            }
        } else {
            code = none;
        }
        break;
    case JobSetXPlaneWind:
        code = fs ? fs->SetXPlaneWind(job.windLayers) : none;
        break;
    case JobSetXPlaneVisibility:
        if (!fs) {
            code = none;
        } else if (const auto* visibility = job.getPayload<VisibilityPayload>()) {
            code = fs->SetVisibility(visibility->metres);
        } else {
            code = FsInterfaceBase::BadArguments;
        }
        break;
    case JobSetGlobalWindFile:
        if (fs) {
            code = fs->SetGlobalWindFile(job.data);
            if (code == FsInterfaceBase::NoError) {
                Log(QStringLiteral("(ConnectWorker) - Set Global Wind File "), 1);
            } else {
                Log(QStringLiteral("(ConnectWorker) - Set Global Wind File failed. "), 3);
            }
        } else {
            code = none;
        }
        break;
    case JobSetTurbulenceFile:
        if (fs) {
            code = fs->SetTurbulenceWindFile(job.data);
            if (code == FsInterfaceBase::NoError) {
                Log(QStringLiteral("(ConnectWorker) - Set Turbulence Wind File "), 1);
            } else {
                Log(QStringLiteral("(ConnectWorker) - Set Turbulence Wind File failed. "), 3);
            }
        } else {
            code = none;
        }
        break;
    case JobActivateXPlaneWeather:
        code = fs ? fs->ActivateWeather() : none;
        break;
    case JobClearWeather:
        code = fs ? fs->ClearWeather() : none;
        break;
    case JobCreateStations:
    case JobCreateStations2:
        code = RunCreateStation(job);
        break;
    case JobGetSimMetar:
        code = RunGetSimMetar(job, outcome);
        break;
    case JobGetCloudsRGB:
        code = RunGetClouds(job, outcome);
        break;
    case JobLoadFlightplan:
        if (!fs) {
            code = none;
        } else if (const auto* file = job.getPayload<TextPayload>()) {
            code = fs->LoadFlightplan(file->text);
        } else {
            code = FsInterfaceBase::BadArguments;
        }
        break;
    case JobShowText:
        if (!fs) {
            code = none;
        } else if (m_settings && m_settings->getFsMessage()) {
            const auto* text = job.getPayload<TextPayload>();
            code = text ? fs->ShowText(text->text.toLatin1().toStdString(), m_settings->getFsMessageTime())
                        : FsInterfaceBase::BadArguments;
        }
        break;
    case JobSetWindAtAircraft:
        code = RunSetWindAtAircraft(job);
        break;
    case JobGetRadios:
        if (fs) {
            // An interface that reads only some of them keeps the others as last read.
            aviation::structs::RadioFrequencys radios = m_shared->lastRadios;
            code = fs->GetRadios(radios);
            m_shared->lastRadios = radios;
            outcome.radios = radios;
        } else {
            code = none;
        }
        if (code != FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) get radio frequency"), 3);
        }
        break;
    case JobSetRadios:
        if (!fs) {
            code = none;
        } else if (const auto* wanted = job.getPayload<RadiosPayload>(); wanted && wanted->radios) {
            aviation::structs::RadioFrequencys radios = *wanted->radios;
            code = fs->SetRadios(radios);
        } else {
            code = FsInterfaceBase::BadArguments;
        }
        break;
    case JobGetSimDateTime:
        if (fs) {
            QDateTime when;
            code = fs->GetSimDateTime(when);
            outcome.name = when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
            outcome.values = SimDateTimePayload{when};
        } else {
            code = none;
        }
        break;
    case JobGetConfigFile:
        if (!fs) {
            code = none;
        } else if (auto* bridge = dynamic_cast<BridgeOperations*>(fs)) {
            QString answer;
            code = bridge->RequestConfigFile(answer);
            outcome.name = answer;
        } else {
            code = FsInterfaceBase::NotImplemented;
        }
        break;
    case JobRequestString:
        code = RunRequestUdpPort(job, outcome);
        break;
    case 41:
        code = fs ? FsInterfaceBase::NotImplemented : none;
        break;
    case 42:
    case 43:
    case 44:
        code = fs ? FsInterfaceBase::WrongFsVersion : none;
        break;
    default:
        break;
    }
}

int ConnectWorker::RunSetWeather(const Job& job)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* weather = job.getPayload<WeatherSetPayload>();
    const bool noRecords = !weather || !weather->records || weather->records->empty();
    if (noRecords && (!weather || weather->metarLines.isEmpty())) {
        Log(QStringLiteral("(ConnectWorker) - Set Weather failed. Weather data is empty"), 3);
        return FsInterfaceBase::NoWeatherToSet;
    }
    if (noRecords) {
        return SendMetarLines(weather->metarLines, weather->windLines);
    }
    // A copy: the interface writes into the records it sends.
    return SendFsuipcRecords(*weather->records);
}

int ConnectWorker::SendMetarLines(const QStringList& metarLines, const QStringList& windLines)
{
    SimulatorId simId = SimulatorId::None;
    InterfaceType type = InterfaceType::Automatic;
    {
        QMutexLocker locker(&m_shared->lock);
        simId = m_shared->simulatorId;
        type = m_shared->interfaceType;
    }
    int code = FsInterfaceBase::NoError;
    if (IsXPlaneUpTo11(simId)) {
        // X-Plane up to 11 takes everything as one text.
        QString text = QStringLiteral("-----METAR-----\r\n");
        for (const QString& line : metarLines) {
            text += line + QLatin1Char('\n');
        }
        text += QStringLiteral("-----WIND-----\r\n");
        for (const QString& line : windLines) {
            text += line + QLatin1Char('\n');
        }
        code = m_interface->SetWeatherText(text);
        if (code == FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) - Set Weather "), 1);
        } else {
            Log(QStringLiteral("(ConnectWorker) - Set Weather failed. "), 3);
        }
    } else {
        if (HasSimConnect(type)) {
            if (auto* simConnect = dynamic_cast<SimConnectWeatherOperations*>(m_interface)) {
                simConnect->SetWeatherModeCustom();
            }
        }
        const int count = metarLines.size();
        for (int i = 0; i < count; ++i) {
            const QString& line = metarLines.at(i);
            const QString station = line.left(4);
            code = m_interface->SetWeatherText(line);
            if (code == FsInterfaceBase::NoError) {
                Log(QStringLiteral("(ConnectWorker) - Set Weather ") + station, 1);
            } else {
                Log(QStringLiteral("(ConnectWorker) - Set Weather failed. ") + line, 3);
            }
            emit sigProgressBar(i + 1, count,
                                QStringLiteral("Set Weather %1, %2/%3").arg(station).arg(i + 1).arg(count));
            m_pause(kItemPauseMs);
        }
    }
    emit sigProgressBar(0, 0, QStringLiteral("Set Weather success"));
    return code;
}

int ConnectWorker::SendFsuipcRecords(std::vector<NewWeather> records)
{
    int code = FsInterfaceBase::NoError;
    const int count = static_cast<int>(records.size());
    for (int i = 0; i < count; ++i) {
        const QString station = StationCode(records[i]);
        code = m_interface->SetNewWeather(records[i]);
        if (code == FsInterfaceBase::NoError) {
            Log(QStringLiteral("Set Weather ") + station, 1);
        } else {
            Log(QStringLiteral("Set Weather failed. ") + station, 3);
        }
        emit sigProgressBar(i + 1, count, QStringLiteral("Set Weather %1, %2/%3").arg(station).arg(i + 1).arg(count));
        m_pause(kItemPauseMs);
    }
    emit sigProgressBar(0, 0, QStringLiteral("Set Weather success"));

    SimulatorId simId = SimulatorId::None;
    InterfaceType type = InterfaceType::Automatic;
    {
        QMutexLocker locker(&m_shared->lock);
        simId = m_shared->simulatorId;
        type = m_shared->interfaceType;
    }
    if (simId == SimulatorId::Fs2004 && type == InterfaceType::Fsuipc) {
        if (auto* fsuipc = dynamic_cast<FsuipcWeatherOperations*>(m_interface)) {
            code = fsuipc->WriteWeatherCommand(256);
        }
    }
    return code;
}

int ConnectWorker::RunSetTheme(const Job& job)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* file = job.getPayload<TextPayload>();
    if (!file) {
        return FsInterfaceBase::BadArguments;
    }
    const QString& name = file->text;
    const std::string path = QFile::encodeName(name).toStdString();
    int code = 0;
    if (auto* bridge = dynamic_cast<BridgeOperations*>(m_interface)) {
        code = bridge->SendFile(path);
    } else {
        code = m_interface->SetWeatherTheme(path);
    }
    if (code == FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) - Set Weather Theme. File: ") + name, 1);
    } else {
        Log(QStringLiteral("(ConnectWorker) - Set Weather Theme failed. File: ") + name, 3);
    }
    return code;
}

int ConnectWorker::RunCreateStation(const Job& job)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* station = job.getPayload<StationPayload>();
    if (!station) {
        return FsInterfaceBase::StationIncomplete;
    }
    const QByteArray icao = station->icao.toLatin1();
    const QByteArray stationName = station->name.toLatin1();
    const int code = m_interface->CreateWeatherStation(
        icao.constData(), stationName.constData(), static_cast<float>(station->latitude),
        static_cast<float>(station->longitude), static_cast<float>(station->altitude));
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) Create Station Failed, ICAO: %1").arg(station->icao), 3);
    }
    return code;
}

int ConnectWorker::RunGetSimMetar(const Job& job, ConnectJobResult& outcome)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* place = job.getPayload<PositionPayload>();
    if (!place) {
        return FsInterfaceBase::PositionMissing;
    }
    QString metar;
    const int code = m_interface->GetSimMetar(&metar, place->latitude, place->longitude);
    outcome.name = metar;
    outcome.simMetar = metar;
    return code;
}

int ConnectWorker::RunRequestUdpPort(const Job& job, ConnectJobResult& outcome)
{
    auto* bridge = dynamic_cast<BridgeOperations*>(m_interface);
    if (!bridge) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* address = job.getPayload<TextPayload>();
    if (!address) {
        return FsInterfaceBase::BadArguments;
    }
    QString answer = address->text;
    const int code = bridge->RequestString(answer);
    // The log shows the answer as it came.
    outcome.name = answer;
    if (const quint16 port = BridgeReceiver::PortFromText(answer); port != 0) {
        outcome.udpPort = port;
    }
    return code;
}

int ConnectWorker::RunSetWindAtAircraft(const Job& job)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    const auto* wanted = job.getPayload<WindPayload>();
    // Written so that NaN fails too.
    if (!wanted || !(wanted->direction >= 0.0 && wanted->direction <= 360.0) ||
        !(wanted->speed >= 0.0 && wanted->speed <= 400.0)) {
        return FsInterfaceBase::BadArguments;
    }
    aviation::weather::Wind wind(wanted->direction, wanted->speed, -1.0, 0.0);
    return m_interface->SetWindAtAircraft(wind);
}

int ConnectWorker::RunGetClouds(const Job& job, ConnectJobResult& outcome)
{
    if (!m_interface) {
        return FsInterfaceBase::NotInitialized;
    }
    InterfaceType type = InterfaceType::Automatic;
    {
        QMutexLocker locker(&m_shared->lock);
        type = m_shared->interfaceType;
    }
    auto* simConnect = dynamic_cast<SimConnectWeatherOperations*>(m_interface);
    const auto* box = job.getPayload<CloudBoxPayload>();
    if (!HasSimConnect(type) || !simConnect || !box) {
        return FsInterfaceBase::NotImplemented;
    }
    const int range = box->range;
    const qint64 tilt = box->tilt;
    const aviation::structs::AircraftData& aircraft = m_shared->lastAircraft;
    aviation::Position southWest(aircraft.position.GetLatitude(), aircraft.position.GetLongitude());
    aviation::Position northEast = southWest;
    southWest.Move(225.0, range);
    northEast.Move(45.0, range);
    const qint64 altitude = aircraft.altitude;
    const qint64 lower = altitude - tilt / 2;
    const qint64 upper = altitude + 2 + tilt;

    std::vector<unsigned char> bytes;
    const int code = simConnect->RequestCloudState(
        static_cast<float>(southWest.GetLatitude()), static_cast<float>(southWest.GetLongitude()),
        static_cast<float>(lower), static_cast<float>(northEast.GetLatitude()),
        static_cast<float>(northEast.GetLongitude()), static_cast<float>(upper), bytes);
    if (code == FsInterfaceBase::CloudsReceived) {
        outcome.clouds = std::move(bytes);
    }
    return code;
}
