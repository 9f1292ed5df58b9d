// Connecting to and disconnecting from the simulator around the connection worker's jobs, and
// the bridge's aircraft datagrams.

#include "core/controller.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include "core/backendbase.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "fsinterface/bridgereceiver.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/userprompt.h"
#include "weather/weatherworker.h"

namespace {

constexpr int kConnectWaitMs = 500;
// The bridge sends its datagrams every second or faster.
constexpr qint64 kDatagramSilenceMs = 5000;

bool IsConnectSuccess(int code)
{
    return code == FsInterfaceBase::NoError || code == FsInterfaceBase::AlreadyConnected;
}

QString ConnectionLostText()
{
    return QStringLiteral("connection lost");
}

QString Tr(const char* text)
{
    return QCoreApplication::translate("Controller", text);
}

QString NoSimulatorText(const QString& interfaceName)
{
    return Tr("Not connected: no simulator answered through %1. Start the simulator, then press Connect; the "
              "interface is chosen in Settings > Interface.")
        .arg(interfaceName);
}

// A connect that failed, for the status bar: what failed and what the user can do.
QString ConnectFailedText(const Settings& settings, int code)
{
    if (code == FsInterfaceBase::ApiVersionMismatch) {
        return Tr("Not connected: the bridge speaks another version of the protocol. Use the bridge that comes "
                  "with this version of Nimbrava, then press Connect.");
    }
    switch (settings.getInterfaceType()) {
    case InterfaceType::Bridge:
        return Tr("Not connected: the Nimbrava bridge at %1, port %2 did not answer. Start the bridge beside the "
                  "simulator, check its address and port in Settings > Interface, then press Connect.")
            .arg(settings.getInterfaceIp().trimmed())
            .arg(settings.getInterfacePort());
    case InterfaceType::Automatic:
        return NoSimulatorText(QStringLiteral("FSUIPC or SimConnect"));
    case InterfaceType::Fsuipc:
        return NoSimulatorText(QStringLiteral("FSUIPC"));
    case InterfaceType::SimConnect:
        return NoSimulatorText(QStringLiteral("SimConnect"));
    case InterfaceType::FsuipcSimConnect:
        return NoSimulatorText(QStringLiteral("FSUIPC and SimConnect"));
    }
    return Tr("Not connected: no interface to the simulator is chosen. Choose one in Settings > Interface, then "
              "press Connect.");
}

} // namespace

void Controller::SetConnectPause(DelayFunction delay)
{
    m_connectPause = std::move(delay);
}

InterfaceType Controller::ConnectedInterfaceType() const
{
    return m_bridgeConnection ? InterfaceType::Bridge : m_connectWorker->GetInterfaceType();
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
        CloseBridgeReceiver();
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

void Controller::RegisterConnectionHandlers()
{
    m_connectHandlers.Add({JobConnect}, [this](const ConnectJobResult& result) -> std::optional<int> {
        return HandleConnectResult(result.code);
    });
    m_connectHandlers.Add({JobDisconnect}, [this](const ConnectJobResult& result) -> std::optional<int> {
        return HandleDisconnectResult(result.code) ? FsInterfaceBase::NoError : result.code;
    });
    m_connectHandlers.Add({JobRequestString}, [this](const ConnectJobResult& result) -> std::optional<int> {
        HandleUdpPortResult(result);
        return result.code;
    });
}

int Controller::HandleConnectResult(int error)
{
    if (!IsConnectSuccess(error)) {
        // The log's line names the code; the status bar says what to do.
        m_window->OnStatusbarStatus(ConnectFailedText(*m_settings, error));
        if (error == FsInterfaceBase::ApiVersionMismatch) {
            // A connect result, maybe of an automatic connect: the user must act, but nothing
            // waits for the answer.
            const QString text = tr("Not compatible Client-Server API Version!\nCheck the debug log.");
            m_window->OnStatusbarStatus(tr("Not connected: the bridge speaks another API version"));
            m_prompt->Notify(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava-Connection Error"), text);
        }
        return error;
    }

    // The loss or cut flight told in the status bar is over.
    if (m_connectionLost || m_flightCutByDisconnect)
        m_window->OnStatusbarStatus(tr("Connected to the simulator again."));
    m_connectionLost = false;
    m_flightCutByDisconnect = false;
    // What the simulator reports from now on starts the recorder's phases afresh (a connection that
    // was there already goes on as it was).
    if (m_recorder && error != FsInterfaceBase::AlreadyConnected)
        m_recorder->Connected();
    const SimulatorId simulatorId = m_connectWorker->GetSimulatorId();
    const InterfaceType interfaceSetting = m_settings->getInterfaceType();
    m_bridgeConnection = interfaceSetting == InterfaceType::Bridge;
    m_window->LiveData().SetSimInterfaceInfo(m_connectWorker->GetSimulatorName() + QStringLiteral(" - ") +
                                  m_connectWorker->GetInterfaceName());
    m_settings->setSimulatorId(simulatorId);
    emit sigIsConnected(interfaceSetting);
    if (m_settings->getFsMessage()) {
        m_connectWorker->AddJob(
            connectjobs::ShowText(QStringLiteral("Nimbrava %1 connected").arg(m_settings->getProgramVersion())));
    }
    switch (simulatorId) {
    case SimulatorId::P3dV4:
        m_window->LiveData().SetDirectWindControl(QStringLiteral("is not available for P3Dv4"), true);
        break;
    case SimulatorId::P3dV5:
        m_window->LiveData().SetDirectWindControl(QStringLiteral("is not available for P3Dv5"), true);
        break;
    case SimulatorId::Fs2020:
        m_window->LiveData().SetDirectWindControl(QStringLiteral("is not available for FS2020"), true);
        break;
    default:
        m_window->LiveData().SetDirectWindControl(QString(), false);
        break;
    }
    if (m_bridgeConnection) {
        m_connectWorker->AddJob(connectjobs::RequestUdpPort(m_settings->getInterfaceMyIp()));
        m_connectWorker->start();
    }
    if (m_settings->getStartupClearWx())
        OnClearWX();
    if (m_downloads->DownloadRunning())
        m_window->Frame().SetActionEnabled(BackendBase::FormAction::SetWxIcao, true);
    // Every connect, a reconnect too, gets the weather in use at once, as the first one does. A
    // weather job still under way restarts the timer itself; one whose set job went down with the
    // lost connection left the timer stopped.
    m_cycle->Connected();
    if (m_downloads->WeatherDecoded() && !m_downloads->DownloadRunning() && !m_weatherWorker->isRunning())
        m_cycle->StartWeatherTimer();
    // An interface that was already connected answers 2; that is a connection too.
    return FsInterfaceBase::NoError;
}

bool Controller::HandleDisconnectResult(int error)
{
    // After a lost connection the worker has closed the link already: nothing is left to
    // disconnect, which is no error.
    const bool closedBefore = m_connectionLost && (error == FsInterfaceBase::NotInitialized ||
                                                   error == FsInterfaceBase::NotConnected);
    if (closedBefore) {
        EmitDebugString(QStringLiteral("(Controller) - Disconnected: the link to the simulator was already closed "
                                       "when the connection was lost. Press Connect once the simulator runs again."),
                        1);
    }
    m_window->SetConnectActionText(QStringLiteral("Connect"));
    // Cleared first: clearing empties the connection field too, and it is to read "not connected".
    m_window->LiveData().ClearData();
    m_window->LiveData().SetSimInterfaceInfo(m_connectionLost ? ConnectionLostText() : QStringLiteral("not connected"));
    if (m_connectionLost)
        m_window->LiveData().setFlightStatus(QStringLiteral("connection lost"), QColor(QStringLiteral("white")),
                                  QColor(QStringLiteral("black")));
    // Disconnected by the user in the middle of a flight: the flight so far is kept as after a loss
    // (after a loss it is saved already).
    if (m_recorder && !m_recorder->ConnectionLost(true).isEmpty()) {
        EmitDebugString(
            QStringLiteral("(Controller) - Disconnected: the flight so far is saved as an unfinished flight."), 1);
        m_window->OnStatusbarStatus(tr("Disconnected from the simulator. The flight so far is saved as an unfinished "
                                       "flight; it goes on when you connect again while it flies."));
        m_flightCutByDisconnect = true;
    }
    m_window->Frame().SetActionEnabled(BackendBase::FormAction::SetWxIcao, false);
    // Gone with the connection, so the next bridge connect binds afresh and polls until then.
    CloseBridgeReceiver();
    m_bridgeConnection = false;
    return closedBefore;
}

void Controller::CloseBridgeReceiver()
{
    if (m_bridgeReceiver) {
        m_bridgeReceiver->Close();
        m_bridgeReceiver->deleteLater();
        m_bridgeReceiver = nullptr;
    }
    m_udpBound = false;
}

void Controller::HandleUdpPortResult(const ConnectJobResult& result)
{
    // The log shows the bridge's answer as it came.
    const QString& answer = result.name;
    if (m_bridgeReceiver)
        return;
    const QString address = m_settings->getInterfaceMyIp();
    if (address.isEmpty()) {
        OnDebugString(QStringLiteral("(Controller) - UDP bind failed: IP not selected"), 3);
        return;
    }
    m_bridgeReceiver = new BridgeReceiver(this);
    connect(m_bridgeReceiver, &BridgeReceiver::sigAircraftData, this, &Controller::OnBridgeAircraftData);
    connect(m_bridgeReceiver, &BridgeReceiver::sigDatagramDropped, this, [this](QString sender, QString reason) {
        EmitDebugString(QStringLiteral("(Controller) - UDP datagram from %1 dropped: %2").arg(sender, reason), 0);
    });
    connect(m_bridgeReceiver, &BridgeReceiver::sigBridgeNotFound, this, [this](QString error) {
        EmitDebugString(QStringLiteral("(Controller) - bridge address not found: ") + error, 3);
    });
    m_udpBound = result.udpPort && m_bridgeReceiver->Bind(address, *result.udpPort);
    m_lastDatagramMs = m_cycle->ElapsedNow();
    if (m_udpBound) {
        // Trimmed as the connect step does: older files hold the address with a leading blank.
        m_bridgeReceiver->SetBridgeHost(m_settings->getInterfaceIp().trimmed());
        OnDebugString(QStringLiteral("(Controller) - UDP bind IP:%1 Port:%2 ").arg(address, answer), 1);
    } else {
        OnDebugString(QStringLiteral("(Controller) - UDP bind failed IP:%1 Port:%2 ").arg(address, answer), 3);
    }
}

void Controller::OnBridgeAircraftData(const aviation::structs::AircraftData& aircraft)
{
    m_lastDatagramMs = m_cycle->ElapsedNow();
    m_aircraft = aircraft;
    if (!ShowAircraft())
        return;
    ConnectJobResult result;
    result.id = JobAircraftData;
    result.name = QStringLiteral("Aircraft data from UDP");
    result.code = FsInterfaceBase::NoError;
    result.aircraft = aircraft;
    FinishConnectJob(result);
}

bool Controller::DatagramsSilent() const
{
    return m_udpBound && m_cycle->ElapsedNow() - m_lastDatagramMs > kDatagramSilenceMs;
}

void Controller::OnConnectionLost()
{
    m_connectionLost = true;
    // The log keeps its English lines; the status bar speaks the user's language.
    QVector<const char*> parts{QT_TR_NOOP("Connection to the simulator lost.")};
    if (m_recorder && !m_recorder->ConnectionLost().isEmpty())
        parts << QT_TR_NOOP("The flight so far is saved as an unfinished flight.");
    parts << QT_TR_NOOP("Press Connect to go on.");
    QStringList logged;
    QStringList shown;
    for (const char* part : qAsConst(parts)) {
        logged << QString::fromLatin1(part);
        shown << tr(part);
    }
    EmitDebugString(QStringLiteral("(Controller) - ") + logged.join(QLatin1Char(' ')), 2);
    m_window->OnStatusbarStatus(shown.join(QLatin1Char(' ')));
}
