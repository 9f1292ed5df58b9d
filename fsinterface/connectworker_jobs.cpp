/*
 * Carries out each kind of connection job on the worker's thread. RunJob finds the row for the
 * job's id in kRows and checks that the interface the row needs is held: any interface, or one
 * that is a bridge. If it is missing, the job answers NotInitialized without calling the handler.
 * The handler's code becomes the result's code, and the row's after function, when present, logs a
 * failure with that code. Handlers take their inputs from the job's payload and write what they
 * read into the ConnectJobResult; the last aircraft data and radios stay in the shared state, so
 * later reads start from them.
 */
#include "fsinterface/connectworker.h"

#include <QDateTime>
#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>

#include "aviation/position.h"
#include "aviation/wind.h"
#include "fsinterface/bridgereceiver.h"
#include "fsinterface/connectworker_p.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfaceoperations.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/xplaneweather.h"

namespace {

// Passed to m_pause after each METAR line or weather record sent, so a long list is handed to the
// simulator at a steady pace.
constexpr int kItemPauseMs = 100;

QString StationCode(const NewWeather& record)
{
    // The Icao field is a fixed char array that need not end in a NUL: the scan stops at the first
    // NUL or at the array's end, so a full array yields all its characters.
    const char* end = std::find(record.Icao, record.Icao + sizeof(record.Icao), '\0');
    return QString::fromLatin1(record.Icao, static_cast<int>(end - record.Icao));
}

} // namespace

// The work of each kind of connection job, done for one job: the worker, the job and its result.
// A handler runs only when what its row needs is there, so it uses the interface without asking.
struct ConnectWorker::Handlers
{
    // What a job needs before its handler may run; without it the job answers "no interface".
    enum class Needs { Nothing, Interface, Bridge };

    struct Row
    {
        int id;
        Needs needs;
        // Pointers to members, so one Handlers object built for a job can call whichever handler
        // its row names.
        int (Handlers::*run)();
        // Runs after the handler or the "no interface" answer, with the job's code; may be null.
        void (Handlers::*after)(int code);
    };

    // The row of a job id; null for an id no job kind has (such a job does nothing and ends with 0).
    static const Row* Find(int id);

    // These references live only for the RunJob call that builds the Handlers object; a handler
    // must not keep them.
    ConnectWorker& worker;
    const Job& job;
    ConnectJobResult& outcome;

    // Dereferences without a check. RunJob calls a handler only when its row's needs are met, and
    // the one Needs::Nothing row (connect) never calls Fs.
    FsInterfaceBase& Fs() const { return *worker.m_interface; }
    void Log(const QString& text, int level) const { worker.Log(text, level); }

    int Connect() { return worker.Connect(); }
    int Disconnect();
    int GetAircraftData();
    int GetFuel();
    int SetFuel();
    int SetPayload();
    int GetPayload();
    int SetWeather();
    int SendMetarLines(const QStringList& metarLines, const QStringList& windLines);
    int SendFsuipcRecords(std::vector<NewWeather> records);
    int SetTheme();
    int SetXPlaneWeather();
    int SetXPlaneWind();
    int SetVisibility();
    // The wind file a job carries; empty when it carries none.
    QByteArray FileBytes() const
    {
        // Null when the job carries another payload type or none, which sends an empty byte array
        // on to the interface.
        const auto* file = job.getPayload<FileBytesPayload>();
        return file ? file->bytes : QByteArray();
    }
    int SetGlobalWindFile();
    int SetTurbulenceFile();
    int ActivateWeather() { return Fs().ActivateWeather(); }
    int ClearWeather() { return Fs().ClearWeather(); }
    int CreateStation();
    int GetSimMetar();
    int GetClouds();
    int LoadFlightplan();
    int ShowText();
    int SetWindAtAircraft();
    int GetRadios();
    int SetRadios();
    int GetSimDateTime();
    int GetConfigFile();
    int RequestUdpPort();
    int NotImplemented() { return FsInterfaceBase::NotImplemented; }
    int WrongFsVersion() { return FsInterfaceBase::WrongFsVersion; }

    void Disconnected(int code);
    void AircraftDataRead(int code);
    void FuelRead(int code);
    void FuelWritten(int code);
    void PayloadWritten(int code);
    void PayloadRead(int code);
    void RadiosRead(int code);

    static const Row kRows[];
};

// Several ids share one handler; the three aircraft data jobs, for example, all read the same way
// and differ only in who receives the result. Find takes the first row with a matching id, so a
// repeated id would never reach its later row.
const ConnectWorker::Handlers::Row ConnectWorker::Handlers::kRows[] = {
    {JobConnect, Needs::Nothing, &Handlers::Connect, nullptr},
    {JobDisconnect, Needs::Interface, &Handlers::Disconnect, &Handlers::Disconnected},
    {JobAircraftData, Needs::Interface, &Handlers::GetAircraftData, &Handlers::AircraftDataRead},
    {JobAircraftDataEditor, Needs::Interface, &Handlers::GetAircraftData, &Handlers::AircraftDataRead},
    {JobAircraftDataEditorTimer, Needs::Interface, &Handlers::GetAircraftData, &Handlers::AircraftDataRead},
    {JobGetFuel, Needs::Interface, &Handlers::GetFuel, &Handlers::FuelRead},
    {JobSetFuel, Needs::Interface, &Handlers::SetFuel, &Handlers::FuelWritten},
    {JobSetPayload, Needs::Interface, &Handlers::SetPayload, &Handlers::PayloadWritten},
    {JobGetPayload, Needs::Interface, &Handlers::GetPayload, &Handlers::PayloadRead},
    {JobGetPayloadEditor, Needs::Interface, &Handlers::GetPayload, &Handlers::PayloadRead},
    {JobSetPayload2, Needs::Interface, &Handlers::SetPayload, &Handlers::PayloadWritten},
    {JobSetWeather, Needs::Interface, &Handlers::SetWeather, nullptr},
    {JobSetWeatherTheme, Needs::Interface, &Handlers::SetTheme, nullptr},
    {JobSetXPlaneWeather, Needs::Interface, &Handlers::SetXPlaneWeather, nullptr},
    {JobSetXPlaneWeather12, Needs::Interface, &Handlers::SetXPlaneWeather, nullptr},
    {JobSetXPlaneWeatherText, Needs::Interface, &Handlers::SetWeather, nullptr},
    {JobSetXPlaneWind, Needs::Interface, &Handlers::SetXPlaneWind, nullptr},
    {JobSetXPlaneVisibility, Needs::Interface, &Handlers::SetVisibility, nullptr},
    {JobSetGlobalWindFile, Needs::Interface, &Handlers::SetGlobalWindFile, nullptr},
    {JobSetTurbulenceFile, Needs::Interface, &Handlers::SetTurbulenceFile, nullptr},
    {JobActivateXPlaneWeather, Needs::Interface, &Handlers::ActivateWeather, nullptr},
    {JobClearWeather, Needs::Interface, &Handlers::ClearWeather, nullptr},
    {JobCreateStations, Needs::Interface, &Handlers::CreateStation, nullptr},
    {JobCreateStations2, Needs::Interface, &Handlers::CreateStation, nullptr},
    {JobGetSimMetar, Needs::Interface, &Handlers::GetSimMetar, nullptr},
    {JobGetCloudsRGB, Needs::Interface, &Handlers::GetClouds, nullptr},
    {JobLoadFlightplan, Needs::Interface, &Handlers::LoadFlightplan, nullptr},
    {JobShowText, Needs::Interface, &Handlers::ShowText, nullptr},
    {JobSetWindAtAircraft, Needs::Interface, &Handlers::SetWindAtAircraft, nullptr},
    {JobGetRadios, Needs::Interface, &Handlers::GetRadios, &Handlers::RadiosRead},
    {JobSetRadios, Needs::Interface, &Handlers::SetRadios, nullptr},
    {JobGetSimDateTime, Needs::Interface, &Handlers::GetSimDateTime, nullptr},
    {JobGetConfigFile, Needs::Interface, &Handlers::GetConfigFile, nullptr},
    // Only the bridge client has a port for datagrams; any other interface counts as none.
    {JobRequestString, Needs::Bridge, &Handlers::RequestUdpPort, nullptr},
    // Ids of jobs no interface here carries out.
    {41, Needs::Interface, &Handlers::NotImplemented, nullptr},
    {42, Needs::Interface, &Handlers::WrongFsVersion, nullptr},
    {43, Needs::Interface, &Handlers::WrongFsVersion, nullptr},
    {44, Needs::Interface, &Handlers::WrongFsVersion, nullptr},
};

const ConnectWorker::Handlers::Row* ConnectWorker::Handlers::Find(int id)
{
    // A linear search. The table is small, and it runs once per job.
    const auto row = std::find_if(std::begin(kRows), std::end(kRows), [id](const Row& r) { return r.id == id; });
    return row == std::end(kRows) ? nullptr : row;
}

void ConnectWorker::RunJob(const Job& job, ConnectJobResult& outcome)
{
    const Handlers::Row* row = Handlers::Find(job.getId());
    if (!row) {
        // Every job the program queues has a row: one without is a fault of the program, and its
        // end must not read as a success.
        Log(QStringLiteral("(ConnectWorker) - Programming error: no job has the ID %1 (Name: %2)")
                .arg(job.getId())
                .arg(job.getName()),
            3);
        outcome.code = FsInterfaceBase::UnknownJob;
        return;
    }
    // Needs::Nothing leaves ready true, so a connect job runs even when no interface is held,
    // which is how the first interface gets built.
    bool ready = true;
    if (row->needs == Handlers::Needs::Interface) {
        ready = m_interface != nullptr;
    } else if (row->needs == Handlers::Needs::Bridge) {
        ready = dynamic_cast<BridgeOperations*>(m_interface) != nullptr;
    }
    Handlers handlers{*this, job, outcome};
    // A job that is not ready still gets its after function, with NotInitialized. So a disconnect
    // job clears the connected flag and the read jobs log their failure either way.
    outcome.code = ready ? (handlers.*row->run)() : FsInterfaceBase::NotInitialized;
    if (row->after) {
        (handlers.*row->after)(outcome.code);
    }
}

int ConnectWorker::Handlers::Disconnect()
{
    // The interface is released whatever Disconnect answers, so even a failed disconnect leaves
    // the worker without one, and the next Connect builds a new one.
    const int code = Fs().Disconnect();
    worker.ReleaseInterface();
    return code;
}

void ConnectWorker::Handlers::Disconnected(int)
{
    // Also without an interface: the flag never outlives a disconnect job.
    QMutexLocker locker(&worker.m_shared->lock);
    worker.m_shared->connected = false;
}

int ConnectWorker::Handlers::GetAircraftData()
{
    // The interface fills in what it reads; the rest keeps the last values.
    const int code = Fs().GetAircraftData(worker.m_shared->lastAircraft);
    // The copy goes to the result even when the read fails, so a caller must check the code before
    // trusting it.
    outcome.aircraft = worker.m_shared->lastAircraft;
    return code;
}

void ConnectWorker::Handlers::AircraftDataRead(int code)
{
    // A paused simulator is no failure.
    if (code != FsInterfaceBase::NoError && code != FsInterfaceBase::SimInPause) {
        Log(QStringLiteral("(ConnectWorker) get aircraft data failed: %1").arg(FsInterfaceBase::GetErrorText(code)), 3);
    }
}

int ConnectWorker::Handlers::GetFuel()
{
    aviation::structs::AircraftFuel fuel;
    // The result gets the fuel struct whatever the code: default-built, or as far as the interface
    // filled it.
    const int code = Fs().GetAircraftFuel(fuel);
    outcome.fuel = fuel;
    return code;
}

void ConnectWorker::Handlers::FuelRead(int code)
{
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) get aircraft fuel failed, code: %1").arg(code), 3);
    }
}

int ConnectWorker::Handlers::SetFuel()
{
    const auto* wanted = job.getPayload<FuelPayload>();
    // A payload without fuel counts the same as no payload, BadArguments, and the interface is
    // never called.
    if (!wanted || !wanted->fuel) {
        return FsInterfaceBase::BadArguments;
    }
    // The interface gets a copy, so the job's payload stays as the caller built it.
    aviation::structs::AircraftFuel fuel = *wanted->fuel;
    return Fs().SetAircraftFuel(fuel);
}

void ConnectWorker::Handlers::FuelWritten(int code)
{
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) set aircraft fuel failed"), 3);
    }
}

int ConnectWorker::Handlers::SetPayload()
{
    const auto* wanted = job.getPayload<LoadPayload>();
    if (!wanted || !wanted->payload) {
        return FsInterfaceBase::BadArguments;
    }
    aviation::structs::AircraftPayload payload = *wanted->payload;
    return Fs().SetAircraftPayload(payload);
}

void ConnectWorker::Handlers::PayloadWritten(int code)
{
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) set aircraft payload failed"), 3);
    }
}

int ConnectWorker::Handlers::GetPayload()
{
    aviation::structs::AircraftPayload payload;
    const int code = Fs().GetAircraftPayload(payload);
    outcome.payload = payload;
    return code;
}

void ConnectWorker::Handlers::PayloadRead(int code)
{
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) get aircraft payload failed"), 3);
    }
}

int ConnectWorker::Handlers::SetXPlaneWeather()
{
    const auto* values = job.getPayload<XPlaneWeatherPayload>();
    // A missing payload sends a default XPlaneWeather rather than failing. The simulator id comes
    // from the settings, not from the id the connect reported.
    XPlaneWeather weather = values && values->weather ? *values->weather : XPlaneWeather();
    const int code =
        Fs().SetXPlaneWeather(weather, worker.m_settings ? worker.m_settings->getSimulatorId() : SimulatorId::None);
    if (code == FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) - Set Weather "), 1);
    } else {
        Log(QStringLiteral("(ConnectWorker) - Set Weather failed. "), 3);
    }
    return code;
}

int ConnectWorker::Handlers::SetXPlaneWind()
{
    const auto* wind = job.getPayload<WindLayersPayload>();
    // A missing payload or missing layers send an empty list of layers; missing visibility, below,
    // answers BadArguments instead.
    return Fs().SetXPlaneWind(wind && wind->layers ? *wind->layers : std::vector<XPlaneWindLayer>());
}

int ConnectWorker::Handlers::SetVisibility()
{
    const auto* visibility = job.getPayload<VisibilityPayload>();
    return visibility ? Fs().SetVisibility(visibility->metres) : FsInterfaceBase::BadArguments;
}

int ConnectWorker::Handlers::SetGlobalWindFile()
{
    // The bytes go to the interface as they are, even when empty.
    const int code = Fs().SetGlobalWindFile(FileBytes());
    if (code == FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) - Set Global Wind File "), 1);
    } else {
        Log(QStringLiteral("(ConnectWorker) - Set Global Wind File failed. "), 3);
    }
    return code;
}

int ConnectWorker::Handlers::SetTurbulenceFile()
{
    const int code = Fs().SetTurbulenceWindFile(FileBytes());
    if (code == FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) - Set Turbulence Wind File "), 1);
    } else {
        Log(QStringLiteral("(ConnectWorker) - Set Turbulence Wind File failed. "), 3);
    }
    return code;
}

int ConnectWorker::Handlers::LoadFlightplan()
{
    const auto* file = job.getPayload<TextPayload>();
    return file ? Fs().LoadFlightplan(file->text) : FsInterfaceBase::BadArguments;
}

int ConnectWorker::Handlers::ShowText()
{
    const Settings* settings = worker.m_settings;
    // With messages switched off, or with no settings, the job succeeds without touching the
    // interface. This check comes before the payload check, so a missing text is then not
    // reported.
    if (!settings || !settings->getFsMessage()) {
        // Messages in the simulator are switched off: nothing to do.
        return FsInterfaceBase::NoError;
    }
    const auto* text = job.getPayload<TextPayload>();
    // toLatin1 turns characters that Latin-1 lacks into question marks before the text reaches the
    // simulator.
    return text ? Fs().ShowText(text->text.toLatin1().toStdString(), settings->getFsMessageTime())
                : FsInterfaceBase::BadArguments;
}

int ConnectWorker::Handlers::GetRadios()
{
    // An interface that reads only some of them keeps the others as last read.
    aviation::structs::RadioFrequencys radios = worker.m_shared->lastRadios;
    const int code = Fs().GetRadios(radios);
    // Stored back whether or not the read succeeded.
    worker.m_shared->lastRadios = radios;
    outcome.radios = radios;
    return code;
}

void ConnectWorker::Handlers::RadiosRead(int code)
{
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) get radio frequency"), 3);
    }
}

int ConnectWorker::Handlers::SetRadios()
{
    const auto* wanted = job.getPayload<RadiosPayload>();
    if (!wanted || !wanted->radios) {
        return FsInterfaceBase::BadArguments;
    }
    aviation::structs::RadioFrequencys radios = *wanted->radios;
    return Fs().SetRadios(radios);
}

int ConnectWorker::Handlers::GetSimDateTime()
{
    QDateTime when;
    const int code = Fs().GetSimDateTime(when);
    // The log shows the time the simulator told.
    outcome.name = when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    outcome.values = SimDateTimePayload{when};
    return code;
}

int ConnectWorker::Handlers::GetConfigFile()
{
    // Only the bridge serves a config file; every other interface answers NotImplemented.
    auto* bridge = dynamic_cast<BridgeOperations*>(&Fs());
    if (!bridge) {
        return FsInterfaceBase::NotImplemented;
    }
    QString answer;
    const int code = bridge->RequestConfigFile(answer);
    // The log shows the answer as it came.
    outcome.name = answer;
    outcome.configFile = answer;
    return code;
}

int ConnectWorker::Handlers::SetWeather()
{
    const auto* weather = job.getPayload<WeatherSetPayload>();
    // Records win over METAR lines: the lines are sent only when records are missing or empty.
    // With neither, the job fails with NoWeatherToSet.
    const bool noRecords = !weather || !weather->records || weather->records->empty();
    if (noRecords && (!weather || weather->metarLines.isEmpty())) {
        Log(QStringLiteral("(ConnectWorker) - Set Weather failed. Weather data is empty"), 3);
        return FsInterfaceBase::NoWeatherToSet;
    }
    if (noRecords) {
        // weather cannot be null here: a missing payload has noRecords set and no lines, so it
        // returned above.
        return SendMetarLines(weather->metarLines, weather->windLines);
    }
    // A copy: the interface writes into the records it sends.
    return SendFsuipcRecords(*weather->records);
}

int ConnectWorker::Handlers::SendMetarLines(const QStringList& metarLines, const QStringList& windLines)
{
    SimulatorId simId = SimulatorId::None;
    InterfaceType type = InterfaceType::Automatic;
    {
        // Read under the lock that guards what Connect stores. A connect that has not succeeded
        // yet leaves None and Automatic here.
        QMutexLocker locker(&worker.m_shared->lock);
        simId = worker.m_shared->simulatorId;
        type = worker.m_shared->interfaceType;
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
        code = Fs().SetWeatherText(text);
        if (code == FsInterfaceBase::NoError) {
            Log(QStringLiteral("(ConnectWorker) - Set Weather "), 1);
        } else {
            Log(QStringLiteral("(ConnectWorker) - Set Weather failed. "), 3);
        }
    } else {
        // Both the stored type and the object's class must offer SimConnect before custom weather
        // mode is set, once, ahead of the lines.
        if (HasSimConnect(type)) {
            if (auto* simConnect = dynamic_cast<SimConnectWeatherOperations*>(&Fs())) {
                simConnect->SetWeatherModeCustom();
            }
        }
        const int count = metarLines.size();
        for (int i = 0; i < count; ++i) {
            const QString& line = metarLines.at(i);
            // The first four characters name the station in the log and the progress text, e.g.
            // "ABCD" from "ABCD 121250Z ...".
            const QString station = line.left(4);
            // Each line overwrites code, so the job returns the answer to the last line sent, or
            // NoError when there are none.
            code = Fs().SetWeatherText(line);
            if (code == FsInterfaceBase::NoError) {
                Log(QStringLiteral("(ConnectWorker) - Set Weather ") + station, 1);
            } else {
                Log(QStringLiteral("(ConnectWorker) - Set Weather failed. ") + line, 3);
            }
            // Progress counts from one: three lines show 1/3, 2/3, 3/3. The emit after the loop
            // with 0 and 0 resets the bar.
            emit worker.sigProgressBar(i + 1, count,
                                       QStringLiteral("Set Weather %1, %2/%3").arg(station).arg(i + 1).arg(count));
            worker.m_pause(kItemPauseMs);
        }
    }
    emit worker.sigProgressBar(0, 0, QStringLiteral("Set Weather success"));
    return code;
}

// Takes the records by value; SetWeather passes its copy in, so the job's payload stays unchanged.
int ConnectWorker::Handlers::SendFsuipcRecords(std::vector<NewWeather> records)
{
    int code = FsInterfaceBase::NoError;
    const int count = static_cast<int>(records.size());
    for (int i = 0; i < count; ++i) {
        const QString station = StationCode(records[i]);
        code = Fs().SetNewWeather(records[i]);
        if (code == FsInterfaceBase::NoError) {
            Log(QStringLiteral("Set Weather ") + station, 1);
        } else {
            Log(QStringLiteral("Set Weather failed. ") + station, 3);
        }
        emit worker.sigProgressBar(i + 1, count,
                                   QStringLiteral("Set Weather %1, %2/%3").arg(station).arg(i + 1).arg(count));
        worker.m_pause(kItemPauseMs);
    }
    emit worker.sigProgressBar(0, 0, QStringLiteral("Set Weather success"));

    SimulatorId simId = SimulatorId::None;
    InterfaceType type = InterfaceType::Automatic;
    {
        QMutexLocker locker(&worker.m_shared->lock);
        simId = worker.m_shared->simulatorId;
        type = worker.m_shared->interfaceType;
    }
    // Only FS2004 reached over plain FSUIPC gets the weather command after the records, and its
    // answer replaces that of the last record.
    if (simId == SimulatorId::Fs2004 && type == InterfaceType::Fsuipc) {
        if (auto* fsuipc = dynamic_cast<FsuipcWeatherOperations*>(&Fs())) {
            code = fsuipc->WriteWeatherCommand(256);
        }
    }
    return code;
}

int ConnectWorker::Handlers::SetTheme()
{
    const auto* file = job.getPayload<TextPayload>();
    if (!file) {
        return FsInterfaceBase::BadArguments;
    }
    const QString& name = file->text;
    // QFile::encodeName turns the name into the file system's local 8-bit encoding before it is
    // handed on as a std::string.
    const std::string path = QFile::encodeName(name).toStdString();
    int code = 0;
    // A bridge client takes the theme through SendFile; every other interface takes it through
    // SetWeatherTheme.
    if (auto* bridge = dynamic_cast<BridgeOperations*>(&Fs())) {
        code = bridge->SendFile(path);
    } else {
        code = Fs().SetWeatherTheme(path);
    }
    if (code == FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) - Set Weather Theme. File: ") + name, 1);
    } else {
        Log(QStringLiteral("(ConnectWorker) - Set Weather Theme failed. File: ") + name, 3);
    }
    return code;
}

int ConnectWorker::Handlers::CreateStation()
{
    const auto* station = job.getPayload<StationPayload>();
    if (!station) {
        // A missing station payload answers StationIncomplete rather than BadArguments.
        return FsInterfaceBase::StationIncomplete;
    }
    // The Latin-1 arrays are held in locals so that their constData pointers stay valid during the
    // call; the coordinates and altitude narrow from double to float.
    const QByteArray icao = station->icao.toLatin1();
    const QByteArray stationName = station->name.toLatin1();
    const int code =
        Fs().CreateWeatherStation(icao.constData(), stationName.constData(), static_cast<float>(station->latitude),
                                  static_cast<float>(station->longitude), static_cast<float>(station->altitude));
    if (code != FsInterfaceBase::NoError) {
        Log(QStringLiteral("(ConnectWorker) Create Station Failed, ICAO: %1").arg(station->icao), 3);
    }
    return code;
}

int ConnectWorker::Handlers::GetSimMetar()
{
    const auto* place = job.getPayload<PositionPayload>();
    if (!place) {
        // A job without a position answers PositionMissing, and the result keeps no METAR.
        return FsInterfaceBase::PositionMissing;
    }
    QString metar;
    const int code = Fs().GetSimMetar(&metar, place->latitude, place->longitude);
    outcome.name = metar;
    outcome.simMetar = metar;
    return code;
}

int ConnectWorker::Handlers::RequestUdpPort()
{
    // This reference cast can only succeed: the row needs Bridge, so RunJob has already checked
    // that the interface is a bridge.
    auto& bridge = dynamic_cast<BridgeOperations&>(Fs());
    const auto* address = job.getPayload<TextPayload>();
    if (!address) {
        return FsInterfaceBase::BadArguments;
    }
    // The job's text goes in as the request, and the same string holds the answer afterwards.
    QString answer = address->text;
    const int code = bridge.RequestString(answer);
    // The log shows the answer as it came.
    outcome.name = answer;
    // A port of zero from PortFromText leaves udpPort unset, while name still shows the raw
    // answer.
    if (const quint16 port = BridgeReceiver::PortFromText(answer); port != 0) {
        outcome.udpPort = port;
    }
    return code;
}

int ConnectWorker::Handlers::SetWindAtAircraft()
{
    const auto* wanted = job.getPayload<WindPayload>();
    // Written so that NaN fails too.
    if (!wanted || !(wanted->direction >= 0.0 && wanted->direction <= 360.0) ||
        !(wanted->speed >= 0.0 && wanted->speed <= 400.0)) {
        // Example: a direction of 370 or a speed of -5 fails; 0 and 360 both pass, and so does a
        // speed of 400.
        return FsInterfaceBase::BadArguments;
    }
    aviation::weather::Wind wind(wanted->direction, wanted->speed, -1.0, 0.0);
    return Fs().SetWindAtAircraft(wind);
}

int ConnectWorker::Handlers::GetClouds()
{
    InterfaceType type = InterfaceType::Automatic;
    {
        QMutexLocker locker(&worker.m_shared->lock);
        type = worker.m_shared->interfaceType;
    }
    auto* simConnect = dynamic_cast<SimConnectWeatherOperations*>(&Fs());
    const auto* box = job.getPayload<CloudBoxPayload>();
    // The payload must be present and SimConnect must be offered, by both the type stored at
    // connect and the object's class; otherwise the job answers NotImplemented.
    if (!HasSimConnect(type) || !simConnect || !box) {
        return FsInterfaceBase::NotImplemented;
    }
    const int range = box->range;
    const qint64 tilt = box->tilt;
    const aviation::structs::AircraftData& aircraft = worker.m_shared->lastAircraft;
    // The box is centred on the last position an aircraft data job read, not on a fresh read, so
    // it goes stale when no such job has run lately.
    aviation::Position southWest(aircraft.position.GetLatitude(), aircraft.position.GetLongitude());
    aviation::Position northEast = southWest;
    // Moving by range along 225 and 45 degrees places the two corners diagonally around the
    // aircraft, one to the southwest and one to the northeast.
    southWest.Move(225.0, range);
    northEast.Move(45.0, range);
    const qint64 altitude = aircraft.altitude;
    // Example: an altitude of 5000 and a tilt of 1000 give a lower bound of 4500 and an upper
    // bound of 6002.
    const qint64 lower = altitude - tilt / 2;
    const qint64 upper = altitude + 2 + tilt;

    std::vector<unsigned char> bytes;
    const int code = simConnect->RequestCloudState(
        static_cast<float>(southWest.GetLatitude()), static_cast<float>(southWest.GetLongitude()),
        static_cast<float>(lower), static_cast<float>(northEast.GetLatitude()),
        static_cast<float>(northEast.GetLongitude()), static_cast<float>(upper), bytes);
    // Only CloudsReceived counts as data; on any other code the result's clouds stay unset.
    if (code == FsInterfaceBase::CloudsReceived) {
        outcome.clouds = std::move(bytes);
    }
    return code;
}
