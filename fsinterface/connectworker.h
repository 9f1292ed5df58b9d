#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworkerjob.h"
#include "services/jobthread.h"
#include "services/simulatorids.h"

class FsInterfaceBase;
class FsInterfaceFactory;
struct Job;
class Settings;

// The thread that talks to the simulator: it owns the simulator interface and runs the simulator
// jobs of its queue one after another, so calls that block for seconds never block the window.
// A job brings its inputs with it; it ends with sigJobResult, which carries what it produced, and
// then sigJobFinish.
class ConnectWorker : public JobThread
{
    Q_OBJECT

public:
    ConnectWorker(QObject* parent, Settings* settings);
    ~ConnectWorker() override;

    // Appends the job; it runs after the next start. Returns 1.
    int AddJob(const Job& job);
    int GetJobCount() const;

    // The connect step of job 1: creates the interface the settings choose when none is held and
    // connects it; returns the code. It runs on the calling thread: the program runs it only as
    // job 1 on the worker's thread (the settings dialog's test too, on a worker of its own).
    int Connect();
    bool IsConnected() const;

    // Of the open connection: interface id (1 FSUIPC, 2 SimConnect, 3 both, or the bridge's id),
    // simulator id and the two names, as the last successful connect reported them.
    InterfaceType GetInterfaceType() const;
    SimulatorId GetSimulatorId() const;
    QString GetSimulatorName() const;
    QString GetInterfaceName() const;

    // What a connect reaches in place of the interface, address and port the settings hold: the
    // settings dialog tests the values typed into it before they are saved. Set before the start.
    struct Target
    {
        InterfaceType type = InterfaceType::Automatic;
        QString host;
        std::uint16_t port = 0;
    };
    void SetTarget(const Target& target) { m_target = target; }

    // Seams: where interfaces come from (not owned; FsInterfaceFactory::Default() at first) and
    // the pause after each weather item (100 ms).
    void SetInterfaceFactory(FsInterfaceFactory* factory);
    void SetPauseFunction(std::function<void(int milliseconds)> pause);

signals:
    // Right before sigJobFinish of the same job, on the thread that owns the worker.
    void sigJobResult(const ConnectJobResult& result);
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
    struct Shared;
    // One handler per kind of job and the table that picks it by the job's id.
    struct Handlers;

    // Runs the job's handler; a job that needs the interface and finds none answers 14 here.
    void RunJob(const Job& job, ConnectJobResult& outcome);
    InterfaceType CreateInterface(InterfaceType type);
    FsInterfaceBase* NewInterface(InterfaceType type);
    void ReleaseInterface();
    void DeliverNext();
    void Log(const QString& text, int level);

    Settings* m_settings;
    std::optional<Target> m_target;
    std::unique_ptr<Shared> m_shared;
    FsInterfaceBase* m_interface = nullptr;
    FsInterfaceFactory* m_factory;
    std::function<void(int)> m_pause;
    bool m_releaseRun = false;
};
