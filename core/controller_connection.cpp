// Connecting to and disconnecting from the simulator: the connect slot's wait, during which the
// connection worker's results are held back; the results themselves are the connection results'.

#include "core/controller.h"

#include <QTimer>

#include "core/backendbase.h"
#include "core/connectionresults.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"

namespace {

constexpr int kConnectWaitMs = 500;

} // namespace

void Controller::SetConnectPause(DelayFunction delay)
{
    m_connectPause = std::move(delay);
}

void Controller::OnConnectClicked()
{
    // A second click while one is under way would queue the same connect or disconnect twice.
    if (m_connectWaiting) {
        EmitDebugString(QStringLiteral("(Controller) - connect or disconnect under way, click ignored"), 0);
        return;
    }
    if (m_connectWorker->IsConnected()) {
        m_connectWorker->AddJob(Job(JobDisconnect, QStringLiteral("Disconnect")));
        m_connectWorker->start();
        m_connection->CloseBridgeReceiver();
    } else {
        m_connectWorker->AddJob(Job(JobConnect, QStringLiteral("Connect")));
        m_connectWorker->start();
    }

    // The worker's results are held until the wait has ended and handled then, in order.
    m_connectWaiting = true;
    WaitForConnectWorker();
}

void Controller::WaitForConnectWorker()
{
    auto step = [this] {
        if (m_connectWorker->isRunning())
            WaitForConnectWorker();
        else
            EndConnectWait();
    };
    if (m_connectPause)
        m_connectPause(kConnectWaitMs, step);
    else
        QTimer::singleShot(kConnectWaitMs, this, step);
}

void Controller::EndConnectWait()
{
    m_connectWaiting = false;
    if (m_connectWorker->IsConnected()) {
        m_window->SetConnectActionText(QStringLiteral("Disconnect"));
    } else {
        m_window->SetConnectActionText(QStringLiteral("Connect"));
        m_window->LiveData().ClearData();
    }
    // A result may click connect again (a lost connection): the rest then waits for that wait.
    while (!m_connectWaiting && !m_heldConnectResults.empty()) {
        const ConnectJobResult result = std::move(m_heldConnectResults.front());
        m_heldConnectResults.pop_front();
        OnJobConnectWorkerFinished(result);
    }
}

void Controller::OnConnectWorkerJobEnded(const ConnectJobResult& result)
{
    if (m_connectWaiting || !m_heldConnectResults.empty()) {
        m_heldConnectResults.push_back(result);
        return;
    }
    OnJobConnectWorkerFinished(result);
}
