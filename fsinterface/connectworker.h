#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "fsinterface/connectworkerjob.h"
#include "services/jobpayload.h"
#include "services/jobthread.h"

class FsInterfaceBase;
class FsInterfaceFactory;
struct Job;
class Settings;
struct NewWeather;

namespace aviation::structs {
struct AircraftData;
class AircraftPayload;
class AircraftFuel;
struct RadioFrequencys;
} // namespace aviation::structs

// The thread that talks to the simulator: it owns the simulator interface and runs the simulator
// jobs of its queue one after another, so calls that block for seconds never block the window.
// Each job ends with sigJobFinish; the job's outputs can be read while that signal is handled.
class ConnectWorker : public JobThread
{
    Q_OBJECT

public:
    ConnectWorker(QObject* parent, Settings* settings);
    ~ConnectWorker() override;

    // Appends the job; it runs after the next start. Returns 1.
    int AddJob(const Job& job);
    int GetJobCount() const;

    // The connect step; also called directly, without the thread, to test a connection.
    int Connect();
    bool IsConnected() const;

    // Of the open connection: interface id (1 FSUIPC, 2 SimConnect, 3 both, or the bridge's id),
    // simulator id and the two names, as the last successful connect reported them.
    int GetInterfaceType() const;
    int GetSimulatorId() const;
    QString GetSimulatorName() const;
    QString GetInterfaceName() const;

    // Outputs of the job whose end is being handled (or of the last such job).
    void GetAircraftData(aviation::structs::AircraftData& out) const;
    void GetAircraftFuel(aviation::structs::AircraftFuel& out) const;
    void GetAircraftPayload(aviation::structs::AircraftPayload& out) const;
    void GetCloudsRGB(std::vector<unsigned char>& out) const;
    aviation::structs::RadioFrequencys GetRadios() const;
    // The values the job carried (a created station), or its typed answer (the simulator's time).
    JobPayload GetJobPayload() const;

    // Inputs of the next set jobs; a job takes them when it starts.
    void SetAircraftFuel(const aviation::structs::AircraftFuel& fuel);
    void SetAircraftPayload(const aviation::structs::AircraftPayload& payload);
    void SetRadios(const aviation::structs::RadioFrequencys& radios);
    void SetMetarLines(const QStringList& lines);
    void SetWindLines(const QStringList& lines);
    void SetFsuipcWeather(const std::vector<NewWeather>& records);

    // Seams: where interfaces come from (not owned; FsInterfaceFactory::Default() at first) and
    // the pause after each weather item (100 ms).
    void SetInterfaceFactory(FsInterfaceFactory* factory);
    void SetPauseFunction(std::function<void(int milliseconds)> pause);

signals:
    void sigJobFinish(int jobId, QString jobName, int error);
    void sigOutputDebugString(QString item, int level);
    void sigProgressBar(qlonglong value, qlonglong total, QString text);
    void sigDataReceived(QByteArray data);

public slots:
    void OnDebugString(QString item, int level);
    void DataReceived(QByteArray byteArray);

protected:
    void run() override;

private:
    struct Outcome;
    struct Shared;

    void RunJob(const Job& job, Outcome& outcome);
    int CreateInterface(int type);
    FsInterfaceBase* NewInterface(int type);
    void ReleaseInterface();
    void DeliverNext();
    void Log(const QString& text, int level);

    int RunSetWeather();
    int SendMetarLines(const QStringList& metarLines, const QStringList& windLines);
    int SendFsuipcRecords(std::vector<NewWeather>& records);
    int RunSetTheme(const QString& name);
    int RunCreateStation(const Job& job);
    int RunGetSimMetar(const Job& job, Outcome& outcome);
    int RunSetWindAtAircraft(const Job& job);
    int RunGetClouds(const Job& job, Outcome& outcome);

    Settings* m_settings;
    std::unique_ptr<Shared> m_shared;
    FsInterfaceBase* m_interface = nullptr;
    FsInterfaceFactory* m_factory;
    std::function<void(int)> m_pause;
    bool m_releaseRun = false;
};
