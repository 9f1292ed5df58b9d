/*
 * Wires a connection worker to the scripted interface factory and to settings in a temporary home,
 * spying on its results, finishes, log and progress, so a test can queue jobs, run the thread to
 * its end and read codes, log lines and interface calls. Members are built in declaration order:
 * home before settings so the ini lands in the temporary working directory, and factory before the
 * worker that uses it.
 */
#pragma once

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <mutex>
#include <vector>

#include "fsinterface/connectworker.h"
#include "services/job.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/scriptedfsinterface.h"
#include "support/temporaryhome.h"

inline Settings::Environment RigEnvironment()
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    return environment;
}

// A connection worker on scripted interfaces with settings in a temporary home; the pause after each
// weather item is recorded instead of slept.
template <typename Worker = ConnectWorker> struct WorkerRig
{
    explicit WorkerRig(InterfaceType interfaceType = InterfaceType::Fsuipc)
        : settings(QStringLiteral("nimbrava.ini"), RigEnvironment()), worker(nullptr, &settings),
          results(&worker, &ConnectWorker::sigJobResult), finished(&worker, &ConnectWorker::sigJobFinish),
          log(&worker, &ConnectWorker::sigOutputDebugString), progress(&worker, &ConnectWorker::sigProgressBar)
    {
        settings.setInterfaceType(interfaceType);
        worker.SetInterfaceFactory(&factory);
        // Runs on the worker thread, so pauses is filled under pauseLock.
        worker.SetPauseFunction([this](int ms) {
            std::lock_guard<std::mutex> guard(pauseLock);
            pauses.push_back(ms);
        });
    }

    // Waits for the thread before the members it uses are destroyed.
    ~WorkerRig() { worker.wait(); }

    // Queues the jobs, runs them and lets their ends reach this thread.
    bool Run(const std::vector<Job>& jobs = {})
    {
        for (const Job& job : jobs) {
            worker.AddJob(job);
        }
        worker.start();
        // Waits at most 20 s, then delivers what was posted to this thread before the spies are
        // read.
        const bool ended = worker.wait(20000);
        QCoreApplication::sendPostedEvents();
        return ended;
    }

    bool Connect(SimulatorId simId = SimulatorId::P3dV4)
    {
        factory.Script(settings.getInterfaceType(), [simId](testsupport::ScriptedFsState& state) {
            state.SetFsVersion(simId, QStringLiteral("Sim"));
        });
        const int before = finished.count();
        // True only when the run ended in time, exactly one more job finished, and its code
        // (argument 2 of sigJobFinish) is 0.
        return Run({Job(JobConnect, QStringLiteral("Connect"))}) && finished.count() == before + 1 &&
               finished.last().at(2).toInt() == 0;
    }

    // Both need at least one finished job; argument 1 is its name, 2 its code.
    int LastCode() const { return finished.last().at(2).toInt(); }
    QString LastName() const { return finished.last().at(1).toString(); }
    // The typed result of the last job with that id (-1: of the last job); an empty one when none.
    ConnectJobResult ResultOf(int id = -1) const
    {
        // Searches newest first, so the latest matching result is returned.
        for (int i = results.count() - 1; i >= 0; --i) {
            const auto result = qvariant_cast<ConnectJobResult>(results.at(i).at(0));
            if (id == -1 || result.id == id) {
                return result;
            }
        }
        return {};
    }

    QStringList Lines(int level = -1) const
    {
        QStringList lines;
        for (const QList<QVariant>& line : log) {
            if (level < 0 || line.at(1).toInt() == level) {
                lines << line.at(0).toString();
            }
        }
        return lines;
    }

    // Operations the interface saw after the connect.
    QStringList Calls() const
    {
        auto state = factory.Last();
        if (!state) {
            return {};
        }
        QStringList calls = state->Operations();
        const QStringList connect{QStringLiteral("Connect"), QStringLiteral("GetFsVersion"),
                                  QStringLiteral("GetInterfaceName")};
        // The connect sequence is stripped only when it opens the record exactly; otherwise every
        // operation is returned.
        if (calls.mid(0, 3) == connect) {
            calls = calls.mid(3);
        }
        return calls;
    }

    testsupport::TemporaryHome home;
    Settings settings;
    testsupport::ScriptedFsInterfaceFactory factory;
    Worker worker;
    QSignalSpy results;
    QSignalSpy finished;
    QSignalSpy log;
    QSignalSpy progress;
    std::mutex pauseLock;
    std::vector<int> pauses;
};
