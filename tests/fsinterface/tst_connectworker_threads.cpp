/*
 * Checks how ConnectWorker behaves across threads, driving it through WorkerRig with a scripted
 * simulator state that records calls and answers reads. The tests check that each job result
 * carries its own job's data, that a job added while the run loop is ending still runs, that jobs
 * added from two threads keep their per-thread order, and that tearing the rig down destroys the
 * simulator state on the worker thread. HeldWorker provides the pause point needed to hit the
 * end-of-run window on purpose rather than by chance.
 */
#include <QtTest>

#include <QSemaphore>

#include <atomic>
#include <thread>

#include "aviation/aircraft.h"
#include "support/workerrig.h"

using testsupport::ScriptedFsState;

namespace {

// Stops on the worker thread right after the run loop decided to return, until released.
class HeldWorker : public ConnectWorker
{
public:
    using ConnectWorker::ConnectWorker;

    // Released by the worker thread once it reaches the end of the run loop, so the test thread
    // knows the run has decided to return.
    QSemaphore ending;
    // Acquired by the worker thread while paused, so it stays inside RunLoopEnding until the test
    // releases it.
    QSemaphore release;
    std::atomic<bool> hold{false};

protected:
    void RunLoopEnding() override
    {
        // exchange(false) makes the pause one-shot: only the first run to end after hold is set
        // stops here, and later runs pass straight through.
        if (hold.exchange(false)) {
            ending.release();
            release.acquire();
        }
    }
};

} // namespace

class TestConnectWorkerThreads : public QObject
{
    Q_OBJECT

private slots:
    void resultsStayWithTheirJob();
    void jobAppendedWhileRunEnds();
    void manyJobsFromTwoThreads();
    void destructionReleasesOnWorkerThread();
};

void TestConnectWorkerThreads::resultsStayWithTheirJob()
{
    WorkerRig<> rig(InterfaceType::Fsuipc);
    int reads = 0;
    rig.factory.Script(InterfaceType::Fsuipc, [&](ScriptedFsState& state) {
        ScriptedFsState* raw = &state;
        // The counter grows on each aircraft read, so the values show which read produced them:
        // the first read gives altitude 1000, radios read after it give squawk 1200 + 1 = 1201,
        // and the second read gives 2000.
        state.SetOnCall([raw, &reads](const QString& op) {
            if (op == QLatin1String("GetAircraftData")) {
                aviation::structs::AircraftData data;
                data.altitude = 1000 * ++reads;
                raw->SetAircraftData(data);
            } else if (op == QLatin1String("GetRadios")) {
                aviation::structs::RadioFrequencys radios{};
                radios.transponder = static_cast<std::uint16_t>(1200 + reads);
                raw->SetRadios(radios);
            }
        });
    });
    // Each end carries what its own job read, whatever ran after it.
    QStringList seen;
    // Each result is turned into its id plus any aircraft or radio data it carries; the connect
    // result carries neither, so its line is just "1".
    QObject::connect(&rig.worker, &ConnectWorker::sigJobResult, [&](const ConnectJobResult& result) {
        QString line = QString::number(result.id);
        if (result.aircraft)
            line += QStringLiteral(" altitude %1").arg(result.aircraft->altitude);
        if (result.radios)
            line += QStringLiteral(" squawk %1").arg(result.radios->transponder);
        seen << line;
    });

    // Every job has run before the first end is handled here.
    QVERIFY(
        rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobAircraftData, QStringLiteral("Aircraft data")),
                 Job(JobGetRadios, QStringLiteral("radios")), Job(JobAircraftData, QStringLiteral("Aircraft data"))}));
    QCOMPARE(seen, (QStringList{"1", "4 altitude 1000", "36 squawk 1201", "4 altitude 2000"}));
}

void TestConnectWorkerThreads::jobAppendedWhileRunEnds()
{
    WorkerRig<HeldWorker> rig(InterfaceType::Fsuipc);
    rig.worker.hold = true;
    rig.worker.AddJob(Job(28, QStringLiteral("first")));
    rig.worker.start();
    rig.worker.ending.acquire();

    // The run has decided to return: this job and this start must still lead to a run.
    rig.worker.AddJob(Job(18, QStringLiteral("second")));
    QSemaphore starting;
    // The second start() comes from another thread while the worker thread is still paused in
    // RunLoopEnding, so the restart has to happen during the end of the run.
    std::thread starter([&] {
        starting.release();
        rig.worker.start();
    });
    // Waiting here means the starter thread is running before the worker is let go, so the start()
    // call overlaps the end of the run.
    starting.acquire();
    rig.worker.release.release();
    starter.join();

    QTRY_COMPARE(rig.finished.count(), 2);
    // The second finished signal must belong to the job added during the pause, not be a repeat of
    // the first job.
    QCOMPARE(rig.finished.at(1).at(1).toString(), QStringLiteral("second"));
    QVERIFY(rig.worker.wait(10000));
    QCOMPARE(rig.worker.GetJobCount(), 0);
}

void TestConnectWorkerThreads::manyJobsFromTwoThreads()
{
    WorkerRig<> rig(InterfaceType::Fsuipc);
    QVERIFY(rig.Connect(SimulatorId::Fs2020));
    constexpr int perThread = 200;
    auto produce = [&](const QString& prefix) {
        for (int i = 0; i < perThread; ++i) {
            rig.worker.AddJob(Job(JobAircraftData, prefix + QString::number(i)));
            rig.worker.start();
        }
    };
    std::thread a(produce, QStringLiteral("A"));
    std::thread b(produce, QStringLiteral("B"));
    a.join();
    b.join();
    // The extra one is the connect job that rig.Connect ran, which is why the loop below starts at
    // index 1.
    QTRY_COMPARE(rig.finished.count(), 1 + 2 * perThread);

    int nextA = 0;
    int nextB = 0;
    for (int i = 1; i < rig.finished.count(); ++i) {
        const QString name = rig.finished.at(i).at(1).toString();
        QCOMPARE(rig.finished.at(i).at(2).toInt(), 0);
        // Jobs from the two threads may interleave, but each prefix must appear in the order its
        // own thread added them.
        if (name.startsWith(QLatin1Char('A'))) {
            QCOMPARE(name.mid(1).toInt(), nextA++);
        } else {
            QCOMPARE(name.mid(1).toInt(), nextB++);
        }
    }
    QCOMPARE(nextA, perThread);
    QCOMPARE(nextB, perThread);
    // Each added job reads once, so exactly 400 reads show that no job was lost or run twice.
    QCOMPARE(rig.factory.Last()->CountOf(QStringLiteral("GetAircraftData")), 2 * perThread);
    QCOMPARE(rig.worker.GetJobCount(), 0);
}

void TestConnectWorkerThreads::destructionReleasesOnWorkerThread()
{
    auto rig = std::make_unique<WorkerRig<>>(InterfaceType::Bridge);
    QVERIFY(rig->Connect(SimulatorId::XPlane12));
    auto state = rig->factory.Last();
    // Only the address is kept, to compare against the thread the state records once the rig has
    // been destroyed.
    const QThread* workerThread = &rig->worker;
    rig.reset();
    QVERIFY(state->IsDestroyed());
    QCOMPARE(static_cast<const QThread*>(state->DestroyedOn()), workerThread);
}

QTEST_GUILESS_MAIN(TestConnectWorkerThreads)
#include "tst_connectworker_threads.moc"
