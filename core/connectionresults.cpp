// The connection worker's connect, disconnect and UDP-port jobs end here, and the bridge's aircraft
// datagrams arrive here; a connection found lost is told here.

#include "core/connectionresults.h"

#include <QColor>
#include <QCoreApplication>
#include <QStringList>
#include <QVector>

#include "core/aircraftresults.h"
#include "core/weathercycle.h"
#include "core/weatherdownloads.h"
#include "core/windowviews.h"
#include "fsinterface/bridgereceiver.h"
#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "weather/weatherworker.h"

namespace {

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

// The words for the user keep their translations under "Controller", where they were first
// written; texts the translation tool is to find spell out QCoreApplication::translate.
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

ConnectionResults::ConnectionResults(Parts parts, QObject* parent)
    : QObject(parent), m_status(parts.status), m_liveData(parts.liveData), m_frame(parts.frame),
      m_settings(parts.settings), m_connectWorker(parts.connection), m_weatherWorker(parts.worker),
      m_cycle(parts.cycle), m_downloads(parts.downloads), m_aircraft(parts.aircraft),
      m_recorder(std::move(parts.recorder)), m_log(std::move(parts.log)), m_logNow(std::move(parts.logNow)),
      m_clearWeather(std::move(parts.clearWeather)), m_connected(std::move(parts.connected)),
      m_finish(std::move(parts.finish))
{
}

ConnectionResults::~ConnectionResults() = default;

InterfaceType ConnectionResults::ConnectedInterfaceType() const
{
    return m_bridgeConnection ? InterfaceType::Bridge : m_connectWorker->GetInterfaceType();
}

void ConnectionResults::Register(JobHandlers<ConnectJobResult, std::optional<int>>& table)
{
    table.Add({JobConnect}, [this](const ConnectJobResult& result) -> std::optional<int> {
        return HandleConnectResult(result.code);
    });
    table.Add({JobDisconnect}, [this](const ConnectJobResult& result) -> std::optional<int> {
        return HandleDisconnectResult(result.code) ? FsInterfaceBase::NoError : result.code;
    });
    table.Add({JobRequestString}, [this](const ConnectJobResult& result) -> std::optional<int> {
        HandleUdpPortResult(result);
        return result.code;
    });
}

int ConnectionResults::HandleConnectResult(int error)
{
    if (!IsConnectSuccess(error)) {
        // The log's line names the code; the status bar says what to do.
        m_status->OnStatusbarStatus(ConnectFailedText(*m_settings, error));
        if (error == FsInterfaceBase::ApiVersionMismatch) {
            // A connect result, maybe of an automatic connect: the user must act, but nothing
            // waits for the answer.
            const QString text = QCoreApplication::translate(
                "Controller", "Not compatible Client-Server API Version!\nCheck the debug log.");
            m_status->OnStatusbarStatus(
                QCoreApplication::translate("Controller", "Not connected: the bridge speaks another API version"));
            m_prompt->Notify(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava-Connection Error"), text);
        }
        return error;
    }

    // The loss or cut flight told in the status bar is over.
    if (m_connectionLost || m_flightCutByDisconnect)
        m_status->OnStatusbarStatus(QCoreApplication::translate("Controller", "Connected to the simulator again."));
    m_connectionLost = false;
    m_flightCutByDisconnect = false;
    // What the simulator reports from now on starts the recorder's phases afresh (a connection that
    // was there already goes on as it was).
    RecorderWorker* recorder = m_recorder();
    if (recorder && error != FsInterfaceBase::AlreadyConnected)
        recorder->Connected();
    const SimulatorId simulatorId = m_connectWorker->GetSimulatorId();
    const InterfaceType interfaceSetting = m_settings->getInterfaceType();
    m_bridgeConnection = interfaceSetting == InterfaceType::Bridge;
    m_liveData->SetSimInterfaceInfo(m_connectWorker->GetSimulatorName() + QStringLiteral(" - ") +
                                    m_connectWorker->GetInterfaceName());
    m_settings->setSimulatorId(simulatorId);
    m_connected(interfaceSetting);
    if (m_settings->getFsMessage()) {
        m_connectWorker->AddJob(
            connectjobs::ShowText(QStringLiteral("Nimbrava %1 connected").arg(m_settings->getProgramVersion())));
    }
    switch (simulatorId) {
    case SimulatorId::P3dV4:
        m_liveData->SetDirectWindControl(QStringLiteral("is not available for P3Dv4"), true);
        break;
    case SimulatorId::P3dV5:
        m_liveData->SetDirectWindControl(QStringLiteral("is not available for P3Dv5"), true);
        break;
    case SimulatorId::Fs2020:
        m_liveData->SetDirectWindControl(QStringLiteral("is not available for FS2020"), true);
        break;
    default:
        m_liveData->SetDirectWindControl(QString(), false);
        break;
    }
    if (m_bridgeConnection) {
        m_connectWorker->AddJob(connectjobs::RequestUdpPort(m_settings->getInterfaceMyIp()));
        m_connectWorker->start();
    }
    if (m_settings->getStartupClearWx())
        m_clearWeather();
    if (m_downloads->DownloadRunning())
        m_frame->SetActionEnabled(MainFrameView::FormAction::SetWxIcao, true);
    // Every connect, a reconnect too, gets the weather in use at once, as the first one does. A
    // weather job still under way restarts the timer itself; one whose set job went down with the
    // lost connection left the timer stopped.
    m_cycle->Connected();
    if (m_downloads->WeatherDecoded() && !m_downloads->DownloadRunning() && !m_weatherWorker->isRunning())
        m_cycle->StartWeatherTimer();
    // Without weather the simulator would get none until someone downloads it.
    m_downloads->SimulatorConnected();
    // An interface that was already connected answers 2; that is a connection too.
    return FsInterfaceBase::NoError;
}

bool ConnectionResults::HandleDisconnectResult(int error)
{
    // After a lost connection the worker has closed the link already: nothing is left to
    // disconnect, which is no error.
    const bool closedBefore =
        m_connectionLost && (error == FsInterfaceBase::NotInitialized || error == FsInterfaceBase::NotConnected);
    if (closedBefore) {
        m_log(QStringLiteral("(Controller) - Disconnected: the link to the simulator was already closed "
                             "when the connection was lost. Press Connect once the simulator runs again."),
              1);
    }
    m_status->SetConnectActionText(QStringLiteral("Connect"));
    // Cleared first: clearing empties the connection field too, and it is to read "not connected".
    m_liveData->ClearData();
    m_liveData->SetSimInterfaceInfo(m_connectionLost ? ConnectionLostText() : QStringLiteral("not connected"));
    if (m_connectionLost)
        m_liveData->setFlightStatus(QStringLiteral("connection lost"), QColor(QStringLiteral("white")),
                                    QColor(QStringLiteral("black")));
    // Disconnected by the user in the middle of a flight: the flight so far is kept as after a loss
    // (after a loss it is saved already).
    RecorderWorker* recorder = m_recorder();
    if (recorder && !recorder->ConnectionLost(true).isEmpty()) {
        m_log(QStringLiteral("(Controller) - Disconnected: the flight so far is saved as an unfinished flight."), 1);
        m_status->OnStatusbarStatus(QCoreApplication::translate(
            "Controller", "Disconnected from the simulator. The flight so far is saved as an unfinished "
                          "flight; it goes on when you connect again while it flies."));
        m_flightCutByDisconnect = true;
    }
    m_frame->SetActionEnabled(MainFrameView::FormAction::SetWxIcao, false);
    // Gone with the connection, so the next bridge connect binds afresh and polls until then.
    CloseBridgeReceiver();
    m_bridgeConnection = false;
    return closedBefore;
}

void ConnectionResults::CloseBridgeReceiver()
{
    if (m_bridgeReceiver) {
        m_bridgeReceiver->Close();
        m_bridgeReceiver->deleteLater();
        m_bridgeReceiver = nullptr;
    }
    m_udpBound = false;
}

void ConnectionResults::HandleUdpPortResult(const ConnectJobResult& result)
{
    // The log shows the bridge's answer as it came.
    const QString& answer = result.name;
    if (m_bridgeReceiver)
        return;
    const QString address = m_settings->getInterfaceMyIp();
    if (address.isEmpty()) {
        m_logNow(QStringLiteral("(Controller) - UDP bind failed: IP not selected"), 3);
        return;
    }
    m_bridgeReceiver = new BridgeReceiver(this);
    connect(m_bridgeReceiver, &BridgeReceiver::sigAircraftData, this, &ConnectionResults::OnBridgeAircraftData);
    connect(m_bridgeReceiver, &BridgeReceiver::sigDatagramDropped, this, [this](QString sender, QString reason) {
        m_log(QStringLiteral("(Controller) - UDP datagram from %1 dropped: %2").arg(sender, reason), 0);
    });
    connect(m_bridgeReceiver, &BridgeReceiver::sigBridgeNotFound, this,
            [this](QString error) { m_log(QStringLiteral("(Controller) - bridge address not found: ") + error, 3); });
    m_udpBound = result.udpPort && m_bridgeReceiver->Bind(address, *result.udpPort);
    m_lastDatagramMs = m_cycle->ElapsedNow();
    if (m_udpBound) {
        // Trimmed as the connect step does: older files hold the address with a leading blank.
        m_bridgeReceiver->SetBridgeHost(m_settings->getInterfaceIp().trimmed());
        m_logNow(QStringLiteral("(Controller) - UDP bind IP:%1 Port:%2 ").arg(address, answer), 1);
    } else {
        m_logNow(QStringLiteral("(Controller) - UDP bind failed IP:%1 Port:%2 ").arg(address, answer), 3);
    }
}

void ConnectionResults::OnBridgeAircraftData(const aviation::structs::AircraftData& aircraft)
{
    m_lastDatagramMs = m_cycle->ElapsedNow();
    if (!m_aircraft->ShowBridgeAircraft(aircraft))
        return;
    ConnectJobResult result;
    result.id = JobAircraftData;
    result.name = QStringLiteral("Aircraft data from UDP");
    result.code = FsInterfaceBase::NoError;
    result.aircraft = aircraft;
    m_finish(result);
}

bool ConnectionResults::DatagramsSilent() const
{
    return m_udpBound && m_cycle->ElapsedNow() - m_lastDatagramMs > kDatagramSilenceMs;
}

void ConnectionResults::OnConnectionLost()
{
    m_connectionLost = true;
    // The log keeps its English lines; the status bar speaks the user's language.
    QVector<const char*> parts{QT_TRANSLATE_NOOP("Controller", "Connection to the simulator lost.")};
    RecorderWorker* recorder = m_recorder();
    if (recorder && !recorder->ConnectionLost().isEmpty())
        parts << QT_TRANSLATE_NOOP("Controller", "The flight so far is saved as an unfinished flight.");
    parts << QT_TRANSLATE_NOOP("Controller", "Press Connect to go on.");
    QStringList logged;
    QStringList shown;
    for (const char* part : qAsConst(parts)) {
        logged << QString::fromLatin1(part);
        shown << Tr(part);
    }
    m_log(QStringLiteral("(Controller) - ") + logged.join(QLatin1Char(' ')), 2);
    m_status->OnStatusbarStatus(shown.join(QLatin1Char(' ')));
}
