// Connecting to and disconnecting from the simulator around the connection worker's jobs.

#include "core/controller.h"

#include <QThread>
#include <QUdpSocket>

#include "core/availableparts.h"
#include "core/backendbase.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"

#if NIMBRAVA_HAS_PANELS
#include "ui/dockwidgetdata.h"
#endif

void Controller::OnConnectClicked()
{
    if (m_connectWorker->IsConnected()) {
        m_connectWorker->AddJob(Job(JobDisconnect, QStringLiteral("Disconnect")));
        m_connectWorker->start();
        if (m_udpSocket) {
            m_udpSocket->close();
            m_udpSocket->deleteLater();
            m_udpSocket = nullptr;
            m_udpBound = false;
        }
    } else {
        m_connectWorker->AddJob(Job(JobConnect, QStringLiteral("Connect")));
        m_connectWorker->start();
    }

    // The window waits for the worker: its results are handled once this slot has returned.
    QThread::msleep(500);
    while (m_connectWorker->isRunning())
        QThread::msleep(500);

    if (m_connectWorker->IsConnected()) {
        m_window->SetConnectActionText(QStringLiteral("Disconnect"));
    } else {
        m_window->SetConnectActionText(QStringLiteral("Connect"));
#if NIMBRAVA_HAS_PANELS
        m_window->GetDockWidgetData()->ClearData();
#endif
    }
}
