// Connecting to and disconnecting from the simulator around the connection worker's jobs, and
// the bridge's aircraft datagrams.

#include "core/controller.h"

#include <QAction>
#include <QDebug>
#include <QHostInfo>
#include <QThread>
#include <QUdpSocket>

#include <algorithm>
#include <string>
#include <vector>

#include "aviation/wstringhelpers.h"
#include "core/backendbase.h"
#include "core/userprompt.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfacetcpclient.h"
#include "services/settings.h"
#include "services/simulatorids.h"

#include "ui/dockwidgetdata.h"

namespace {

using simulatorids::kInterfaceBridge;

constexpr int kApiVersionMismatch = 100;
constexpr int kConnectWaitMs = 500;
constexpr std::uint8_t kAircraftMessage = 2;
// The aircraft answer's fields up to the parking brake; fewer is no aircraft.
constexpr std::size_t kAircraftFields = 17;

bool IsConnectSuccess(int code)
{
    return code == FsInterfaceBase::NoError || code == FsInterfaceBase::AlreadyConnected;
}

bool IsFrom(const QList<QHostAddress>& bridge, const QHostAddress& sender)
{
    for (const QHostAddress& address : bridge) {
        if (address.isEqual(sender, QHostAddress::TolerantConversion))
            return true;
    }
    return false;
}

} // namespace

void Controller::SetConnectPause(std::function<void(int)> pause)
{
    m_connectPause = std::move(pause);
}

int Controller::ConnectedInterfaceType() const
{
    return m_bridgeConnection ? kInterfaceBridge : m_connectWorker->GetInterfaceType();
}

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
    auto pause = [this](int ms) {
        if (m_connectPause)
            m_connectPause(ms);
        else
            QThread::msleep(static_cast<unsigned long>(ms));
    };
    pause(kConnectWaitMs);
    while (m_connectWorker->isRunning())
        pause(kConnectWaitMs);

    if (m_connectWorker->IsConnected()) {
        m_window->SetConnectActionText(QStringLiteral("Disconnect"));
    } else {
        m_window->SetConnectActionText(QStringLiteral("Connect"));
        m_window->GetDockWidgetData()->ClearData();
    }
}

int Controller::HandleConnectResult(int error)
{
    if (!IsConnectSuccess(error)) {
        if (error == kApiVersionMismatch) {
            m_prompt->Show(m_window, UserPrompt::Icon::Critical, QStringLiteral("Nimbrava-Connection Error"),
                           QStringLiteral("Not compatible Client-Server API Version!\nCheck the debug log."));
        }
        return error;
    }

    const int simulatorId = m_connectWorker->GetSimulatorId();
    const int interfaceSetting = m_settings->getInterfaceType();
    m_bridgeConnection = interfaceSetting == kInterfaceBridge;
    DockWidgetData* dock = m_window->GetDockWidgetData();
    dock->SetSimInterfaceInfo(m_connectWorker->GetSimulatorName() + QStringLiteral(" - ") +
                              m_connectWorker->GetInterfaceName());
    m_settings->setSimulatorId(simulatorId);
    emit sigIsConnected(interfaceSetting);
    if (m_settings->getFsMessage()) {
        m_connectWorker->AddJob(
            Job(JobShowText, QStringLiteral("Nimbrava %1 connected").arg(m_settings->getProgramVersion())));
    }
    switch (simulatorId) {
    case simulatorids::kP3dV4:
        dock->SetDirectWindControl(QStringLiteral("is not available for P3Dv4"), true);
        break;
    case simulatorids::kP3dV5:
        dock->SetDirectWindControl(QStringLiteral("is not available for P3Dv5"), true);
        break;
    case simulatorids::kFs2020:
        dock->SetDirectWindControl(QStringLiteral("is not available for FS2020"), true);
        break;
    default:
        dock->SetDirectWindControl(QString(), false);
        break;
    }
    if (m_bridgeConnection) {
        m_connectWorker->AddJob(Job(JobRequestString, m_settings->getInterfaceMyIp()));
        m_connectWorker->start();
    }
    if (m_settings->getStartupClearWx())
        OnClearWX();
    if (m_downloadRunning)
        m_window->GetFormAction(BackendBase::FormAction::SetWxIcao)->setEnabled(true);
    // An interface that was already connected answers 2; that is a connection too.
    return FsInterfaceBase::NoError;
}

void Controller::HandleDisconnectResult()
{
    m_window->SetConnectActionText(QStringLiteral("Connect"));
    // Cleared first: clearing empties the connection field too, and it is to read "not connected".
    m_window->GetDockWidgetData()->ClearData();
    m_window->GetDockWidgetData()->SetSimInterfaceInfo(QStringLiteral("not connected"));
    m_window->GetFormAction(BackendBase::FormAction::SetWxIcao)->setEnabled(false);
    // Gone with the connection, so the next bridge connect binds afresh and polls until then.
    if (m_udpSocket) {
        m_udpSocket->close();
        m_udpSocket->deleteLater();
        m_udpSocket = nullptr;
    }
    m_udpBound = false;
    m_bridgeConnection = false;
    m_bridgeAddresses.clear();
    if (m_bridgeLookup != -1) {
        QHostInfo::abortHostLookup(m_bridgeLookup);
        m_bridgeLookup = -1;
    }
}

// The host's addresses as a bridge sender may show them. A name is looked up without waiting on
// the window; until its answer comes, no datagram counts as the bridge's.
void Controller::LookUpBridge(const QString& host)
{
    const QHostAddress address(host);
    if (!address.isNull()) {
        m_bridgeAddresses = {address};
        return;
    }
    m_bridgeLookup = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
        if (info.lookupId() != m_bridgeLookup)
            return;
        m_bridgeLookup = -1;
        m_bridgeAddresses = info.addresses();
        if (info.error() != QHostInfo::NoError)
            EmitDebugString(QStringLiteral("(Controller) - bridge address not found: ") + info.errorString(), 3);
    });
}

void Controller::HandleUdpPortResult(const QString& jobName)
{
    if (m_udpSocket)
        return;
    bool portRead = false;
    const quint16 port = jobName.trimmed().toUShort(&portRead, 10);
    const QString address = m_settings->getInterfaceMyIp();
    if (address.isEmpty()) {
        OnDebugString(QStringLiteral("(Controller) - UDP bind failed: IP not selected"), 3);
        return;
    }
    m_udpSocket = new QUdpSocket(this);
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &Controller::udpReadReady);
    // Port 0 would bind anywhere the bridge never sends to.
    m_udpBound = portRead && port != 0 && m_udpSocket->bind(QHostAddress(address), port);
    if (m_udpBound) {
        LookUpBridge(m_settings->getInterfaceIp());
        OnDebugString(QStringLiteral("(Controller) - UDP bind IP:%1 Port:%2 ").arg(address, jobName), 1);
    } else {
        OnDebugString(QStringLiteral("(Controller) - UDP bind failed IP:%1 Port:%2 ").arg(address, jobName), 3);
    }
}

void Controller::udpReadReady()
{
    if (!m_udpSocket || !m_udpSocket->hasPendingDatagrams())
        return;
    const qint64 size = m_udpSocket->pendingDatagramSize();
    QByteArray datagram(static_cast<int>(std::max<qint64>(size, 0)), '\0');
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 read = m_udpSocket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
    datagram.resize(static_cast<int>(std::max<qint64>(read, 0)));
    qDebug() << "Message from: " << sender.toString();
    qDebug() << "Message port: " << senderPort;
    qDebug() << "Message: " << datagram;

    auto drop = [this, &sender](const QString& why) {
        EmitDebugString(QStringLiteral("(Controller) - UDP datagram from %1 dropped: %2").arg(sender.toString(), why),
                        0);
    };
    // Anyone on the network may send to the port: only the bridge's own datagrams count.
    if (!IsFrom(m_bridgeAddresses, sender)) {
        drop(QStringLiteral("not the bridge"));
        return;
    }
    const int end = datagram.indexOf('\0');
    const QByteArray text = end < 0 ? datagram : datagram.left(end);
    const BridgeMessage message = BridgeMessage::FromString(std::string(text.constData(), text.size()));
    if (message.GetCommand() != FsInterfaceTcpClient::Answer || message.GetMsgId() != kAircraftMessage) {
        drop(QStringLiteral("not an aircraft answer"));
        return;
    }
    const std::string data = message.GetDataString();
    if (static_cast<std::int64_t>(data.size()) < message.GetLength()) {
        drop(QStringLiteral("truncated"));
        return;
    }
    std::vector<std::string> fields;
    aviation::SplitString(data, ':', fields);
    if (fields.size() < kAircraftFields) {
        drop(QStringLiteral("no aircraft record"));
        return;
    }
    m_aircraft = CAIRCRAFT::FromString(message);
    OnJobConnectWorkerFinished(JobAircraftData, QStringLiteral("Aircraft data from UDP"), 0);
}
