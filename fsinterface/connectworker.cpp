/*
 * Runs connection jobs on its own thread and hands each job's result back to the thread that owns
 * the worker. AddJob puts jobs on a queue in the Shared state, and run() takes them one at a time,
 * fills a ConnectJobResult through RunJob and pushes it onto the pending list under the shared
 * lock. For each result it queues one DeliverNext call, which pops the oldest result and emits it.
 * A timeout drops the interface and ends the loop, leaving the remaining jobs queued, and the
 * destructor may start the thread once more only to delete the interface there.
 */
#include "fsinterface/connectworker.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "fsinterface/connectworker_p.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/job.h"

namespace {

aviation::structs::RadioFrequencys StartRadios()
{
    // COM radios at 118.00 MHz, NAV radios at 108.00 MHz, squawk 7000, ADF 384 kHz.
    return aviation::structs::RadioFrequencys{11800, 11800, 11800, 11800, 10800, 10800, 10800, 10800, 7000, 384, 384};
}

} // namespace

// The shared state starts with StartRadios' values in lastRadios.
ConnectWorker::Shared::Shared() : lastRadios(StartRadios())
{
}

ConnectWorker::ConnectWorker(QObject* parent, Settings* settings)
    : JobThread(parent), m_settings(settings), m_shared(std::make_unique<Shared>()),
      m_factory(FsInterfaceFactory::Default()), m_pause([](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); })
{
    // ConnectJobResult travels in sigJobResult and must be a registered type for queued delivery.
    qRegisterMetaType<ConnectJobResult>();
}

ConnectWorker::~ConnectWorker()
{
    // The owner waits for the thread; this only makes sure.
    wait();
    if (!m_interface) {
        return;
    }
    if (m_interface->thread() == this) {
        // The interface and its sockets belong to the worker thread: release it there.
        m_releaseRun = true;
        // With m_releaseRun set, run() only releases the interface and returns, so wait() comes
        // back as soon as that is done.
        QThread::start();
        wait();
    } else {
        ReleaseInterface();
    }
}

int ConnectWorker::AddJob(const Job& job)
{
    m_shared->queue.AddJob(job);
    // Always returns 1, whatever the queue holds.
    return 1;
}

int ConnectWorker::GetJobCount() const
{
    return m_shared->queue.Count();
}

void ConnectWorker::run()
{
    if (m_releaseRun) {
        m_releaseRun = false;
        ReleaseInterface();
        return;
    }
    bool lost = false;
    for (;;) {
        // The loop ends when the queue is empty or a timeout has set lost, and LeaveIfIdle is
        // given that condition.
        if (LeaveIfIdle([&] { return lost || m_shared->queue.Count() == 0; })) {
            break;
        }
        const Job job = m_shared->queue.NextJob();
        Log(QStringLiteral("(ConnectWorker) - Next Job ID: %1, Name: %2").arg(job.getId()).arg(job.getName()), 0);
        // A job with id -1 is skipped with no result and no signal.
        if (job.getId() == -1) {
            continue;
        }
        ConnectJobResult outcome;
        outcome.id = job.getId();
        outcome.name = job.getName();
        outcome.values = job.payload;
        RunJob(job, outcome);
        const int code = outcome.code;
        Log(QStringLiteral("(ConnectWorker) - Job finished ID: %1, Name: %2").arg(outcome.id).arg(outcome.name), 0);
        {
            QMutexLocker locker(&m_shared->lock);
            // The result is pushed before the queued call is posted, and each DeliverNext call
            // takes only the front entry, so the results come out in run order.
            m_shared->pending.push_back(std::move(outcome));
        }
        // The end is announced on the thread that owns the worker, in the order the jobs ran.
        QMetaObject::invokeMethod(
            this, [this] { DeliverNext(); }, Qt::QueuedConnection);

        // After a timeout the interface is disconnected and deleted on this thread, and lost makes
        // the next check leave the loop with the rest of the jobs still queued.
        if (code == FsInterfaceBase::TimeOut && m_interface) {
            m_interface->Disconnect();
            ReleaseInterface();
            lost = true; // the jobs behind it wait for the next start
        }
    }
    RunLoopEnding();
}

void ConnectWorker::DeliverNext()
{
    ConnectJobResult outcome;
    {
        QMutexLocker locker(&m_shared->lock);
        // Returns without emitting when nothing is pending.
        if (m_shared->pending.empty()) {
            return;
        }
        // The result is moved out under the lock and emitted after the lock is released, so slots
        // run without it held.
        outcome = std::move(m_shared->pending.front());
        m_shared->pending.pop_front();
    }
    emit sigJobResult(outcome);
    emit sigJobFinish(outcome.id, outcome.name, outcome.code);
}

void ConnectWorker::ReleaseInterface()
{
    if (!m_interface) {
        return;
    }
    // Its signals to this worker are cut before the delete, so nothing from it reaches the worker
    // afterwards.
    disconnect(m_interface, nullptr, this, nullptr);
    delete m_interface;
    m_interface = nullptr;
}

void ConnectWorker::Log(const QString& text, int level)
{
    emit sigOutputDebugString(text, level);
}

void ConnectWorker::OnDebugString(QString item, int level)
{
    emit sigOutputDebugString(item, level);
}

void ConnectWorker::DataReceived(QByteArray byteArray)
{
    emit sigDataReceived(byteArray);
}

bool ConnectWorker::IsConnected() const
{
    // Each getter reads the shared state under the shared lock.
    QMutexLocker locker(&m_shared->lock);
    return m_shared->connected;
}

InterfaceType ConnectWorker::GetInterfaceType() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->interfaceType;
}

SimulatorId ConnectWorker::GetSimulatorId() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->simulatorId;
}

QString ConnectWorker::GetSimulatorName() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->simulatorName;
}

QString ConnectWorker::GetInterfaceName() const
{
    QMutexLocker locker(&m_shared->lock);
    return m_shared->interfaceName;
}

void ConnectWorker::SetInterfaceFactory(FsInterfaceFactory* factory)
{
    // A null factory restores the default rather than being stored.
    m_factory = factory ? factory : FsInterfaceFactory::Default();
}

void ConnectWorker::SetPauseFunction(std::function<void(int)> pause)
{
    m_pause = std::move(pause);
}
