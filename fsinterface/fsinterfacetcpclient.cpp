/*
 * Talks to a bridge server over TCP with framed BridgeMessage requests and answers, all blocking.
 * Each step writes a frame, then waits on the socket until a whole answer frame arrives or
 * m_timeoutMs runs out. Connect sends the greeting and checks the server API version. It then asks
 * which simulator and interface sit behind the bridge and caches them for GetFsVersion and
 * GetInterfaceName. Received bytes collect in m_received across reads. A broken, partial or lost
 * stream drops the connection, so no later answer is read from the middle of a frame.
 */
#include "fsinterface/fsinterfacetcpclient.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QStringList>
#include <QTcpSocket>

#include "fsinterface/bridgemessage.h"

namespace {

// Message id of the greeting; the same id must come back in the answer.
constexpr std::uint8_t kHandshakeId = 1;
// The simulator query goes out with id 80, and its answer must come back with id 81.
constexpr std::uint8_t kSimQueryId = 80;
constexpr std::uint8_t kSimAnswerId = 81;

QString Latin1(const std::string& bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

FsInterfaceTcpClient::FsInterfaceTcpClient(const QString& host, std::uint16_t port, const QString& clientName,
                                           QObject* parent)
    : FsInterfaceBase(parent), m_host(host), m_port(port), m_clientName(clientName)
{
}

FsInterfaceTcpClient::~FsInterfaceTcpClient()
{
    // The socket is this object's child, but it is deleted here with its signals cut first.
    ReleaseSocket();
}

void FsInterfaceTcpClient::SetTimeout(int milliseconds)
{
    m_timeoutMs = milliseconds;
}

void FsInterfaceTcpClient::Log(const QString& text, int level)
{
    emit sigDebugString(text, level);
}

int FsInterfaceTcpClient::Connect()
{
    // Uses the host and port given to the constructor.
    return ConnectToServer(m_host, m_port);
}

int FsInterfaceTcpClient::Disconnect()
{
    ReleaseSocket();
    return NoError;
}

void FsInterfaceTcpClient::ReleaseSocket()
{
    if (m_socket) {
        // Cutting every signal to this object first means neither displayError nor readReady runs
        // for this socket again.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        // Used only on this thread and never inside one of its own signals: safe to delete now.
        delete m_socket;
        m_socket = nullptr;
    }
    // Leftover bytes would belong to the old stream.
    m_received.clear();
}

int FsInterfaceTcpClient::ConnectToServer(const QString& host, std::uint16_t port)
{
    qDebug() << "Connect to Server IP:" << host << " Port:" << port;
    // The socket is made once and reused. errorOccurred is wired only at creation, so reconnects
    // add no duplicate connections.
    if (!m_socket) {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, &FsInterfaceTcpClient::displayError);
    }
    // A second connect on the same object starts from a clean stream.
    m_socket->abort();
    m_received.clear();
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    // Gives up after m_timeoutMs and aborts the pending attempt.
    if (!m_socket->waitForConnected(m_timeoutMs)) {
        m_socket->abort();
        return NotConnected;
    }
    Log(QStringLiteral("(Client) - connected"), 1);

    // E.g. client API "3.0" and name "Client" give "CLIENTAPI=3.0;Client".
    const QByteArray hello = ("CLIENTAPI=" + m_clientApiVersion + ";" + m_clientName).toLatin1();
    // SendMessage gives 0 on any write failure, which is reported as TimeOut, the same as a
    // missing answer.
    if (SendMessage(BridgeMessage(Helo, kHandshakeId, hello.constData(), hello.size())) == 0) {
        return TimeOut;
    }
    BridgeMessage answer;
    if (ReadAnswer(answer) != ReadResult::Frame) {
        return TimeOut;
    }
    // Anything but the greeting is some other program on that port, not a bridge.
    if (answer.GetCommand() != Helo || answer.GetMsgId() != kHandshakeId) {
        Log(QStringLiteral("(Client) - no bridge greeting, answer: ") + Latin1(answer.ToString()), 3);
        return NotConnected;
    }

    // A greeting without exactly one '=' skips the version check, and the connection goes on.
    if (ReadGreeting(answer.GetDataString(), m_serverApiVersion)) {
        Log(QStringLiteral("(Client) - Server API Version = ") + m_serverApiVersion, 1);
        // The versions are compared as numbers, so "3.0" and "3" match; text that is not a number
        // reads as 0.
        const double server = m_serverApiVersion.toDouble();
        const double client = m_clientApiVersion.toDouble();
        if (server != client) {
            Log(QStringLiteral("(Client) - Wrong Client-Server API Version. Server API: ") + m_serverApiVersion +
                    QStringLiteral(" Client API: ") + m_clientApiVersion,
                3);
            // A client newer than the server asks for a server update; otherwise it asks for a
            // client update.
            Log(QStringLiteral("(Client) - ") +
                    (client > server ? QStringLiteral("Please update your Server version (Corvalis or Nimbrava-Bridge)")
                                     : QStringLiteral("Please update your Client version (Nimbrava 3.0)")),
                3);
            return ApiVersionMismatch;
        }
    }
    // Connect's result is the result of the simulator query.
    return IsFsConnected();
}

int FsInterfaceTcpClient::IsFsConnected()
{
    if (SendMessage(BridgeMessage(Cofs, kSimQueryId, "IS_FS_CONNECTED")) == 0) {
        return TimeOut;
    }
    BridgeMessage answer;
    if (ReadAnswer(answer) != ReadResult::Frame) {
        return TimeOut;
    }
    // Only the message id is checked, not the command.
    if (answer.GetMsgId() != kSimAnswerId) {
        return NotConnected;
    }
    // An answer of another form keeps what we had.
    SimulatorAnswer simulator;
    if (ReadSimulatorAnswer(answer.GetDataString(), simulator)) {
        m_bridgeSimId = simulator.simId;
        m_simName = simulator.simName;
        m_interfaceId = simulator.interfaceId;
        m_interfaceName = simulator.interfaceName;
    }
    return NoError;
}

bool FsInterfaceTcpClient::ReadGreeting(const std::string& data, QString& serverApiVersion)
{
    // E.g. "X=3.0" gives "3.0", while "a=b=c" and text with no '=' fail.
    const QStringList parts = Latin1(data).split(QLatin1Char('='));
    if (parts.size() != 2) {
        return false;
    }
    serverApiVersion = parts.at(1);
    return true;
}

bool FsInterfaceTcpClient::ReadSimulatorAnswer(const std::string& data, SimulatorAnswer& answer)
{
    // Needs exactly five ';' fields. The first is skipped, and each of the others must hold '=';
    // its value is the text after the first '='. E.g. "a;b=5;c=Sim;d=2;e=Bridge" gives 5, Sim, 2
    // and Bridge.
    const QStringList parts = Latin1(data).split(QLatin1Char(';'));
    if (parts.size() != 5) {
        return false;
    }
    QStringList values;
    for (int i = 1; i < parts.size(); ++i) {
        const int equals = parts.at(i).indexOf(QLatin1Char('='));
        if (equals < 0) {
            return false;
        }
        values << parts.at(i).mid(equals + 1);
    }
    // toInt gives 0 for text that is not a number.
    answer.simId = SimulatorIdFromInt(values.at(0).toInt());
    answer.simName = values.at(1);
    answer.interfaceId = InterfaceTypeFromInt(values.at(2).toInt());
    answer.interfaceName = values.at(3);
    return true;
}

int FsInterfaceTcpClient::GetFsVersion(SimulatorId* simId, QString* simName)
{
    // Returns the values cached from the last accepted simulator answer; nothing is sent.
    if (simId) {
        *simId = m_bridgeSimId;
    }
    if (simName) {
        *simName = m_simName;
    }
    return NoError;
}

int FsInterfaceTcpClient::GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName)
{
    if (interfaceId) {
        *interfaceId = m_interfaceId;
    }
    if (interfaceName) {
        *interfaceName = m_interfaceName;
    }
    return NoError;
}

qint64 FsInterfaceTcpClient::SendMessage(const BridgeMessage& message)
{
    const std::string frame = message.ToString();
    Log(QStringLiteral("(Client) - write message: ") +
            QString::fromLocal8Bit(frame.data(), static_cast<int>(frame.size())),
        0);
    return WriteFrame(frame);
}

qint64 FsInterfaceTcpClient::WriteFrame(const std::string& frame)
{
    // 0 means nothing was sent, whether the frame is empty, there is no socket, it is not
    // connected, or the write falls short.
    if (frame.empty() || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        return 0;
    }
    if (m_socket->write(frame.data(), static_cast<qint64>(frame.size())) != static_cast<qint64>(frame.size())) {
        return 0;
    }
    // The socket keeps what is not on the wire yet and sends only that on each wait.
    const QDeadlineTimer deadline(m_timeoutMs);
    // One deadline covers every wait, so the whole flush takes at most m_timeoutMs.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return 0;
        }
    }
    return static_cast<qint64>(frame.size());
}

FsInterfaceTcpClient::ReadResult FsInterfaceTcpClient::ReadAnswer(BridgeMessage& message)
{
    // message starts empty on every call.
    message = BridgeMessage();
    if (!m_socket) {
        return ReadResult::Lost;
    }
    const QDeadlineTimer deadline(m_timeoutMs);
    for (;;) {
        // m_received may still hold bytes from an earlier call; new bytes are added behind them.
        m_received += m_socket->readAll();
        QByteArray skipped;
        const FrameStatus status = TakeFrame(m_received, message, skipped);
        // Bytes that TakeFrame passed over are only logged.
        if (!skipped.isEmpty()) {
            Log(QStringLiteral("(ServerThread) - Wrong Message: %1").arg(QString::fromLatin1(skipped)), 3);
        }
        if (status == FrameStatus::Complete) {
            return ReadResult::Frame;
        }
        // After a bad header the stream position is unknown, so the connection is dropped rather
        // than resynced.
        if (status == FrameStatus::Broken) {
            Log(QStringLiteral("(Client) - broken frame header: ") + QString::fromLatin1(m_received.left(20)), 3);
            DropConnection();
            return ReadResult::Lost;
        }
        // The socket is closed and drained, so nothing more can arrive.
        if (m_socket->state() != QAbstractSocket::ConnectedState && m_socket->bytesAvailable() == 0) {
            Log(QStringLiteral("(Client) - connection lost"), 3);
            DropConnection();
            return ReadResult::Lost;
        }
        // An expired deadline skips the wait. After a timed-out or failed wait, queued data or a
        // closed socket loops once more, so the next pass either completes the frame or reports
        // the loss.
        if (deadline.hasExpired() || !m_socket->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            if (m_socket->bytesAvailable() > 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
                continue; // the peer closed after its last bytes: take them, then see
            }
            // Nothing at all within the deadline gives NoAnswer and keeps the connection.
            if (m_received.isEmpty()) {
                return ReadResult::NoAnswer;
            }
            // Half an answer: its rest would be read as the next answer.
            Log(QStringLiteral("(ServerThread) - Message not complete."), 3);
            DropConnection();
            return ReadResult::Lost;
        }
    }
}

void FsInterfaceTcpClient::DropConnection()
{
    // The buffer is cleared too, so the next read starts on a fresh stream.
    m_received.clear();
    if (m_socket) {
        m_socket->abort();
    }
}

qint64 FsInterfaceTcpClient::ReadMessage(QByteArray& raw)
{
    BridgeMessage message;
    // On failure, readReady is unhooked from this socket.
    if (ReadAnswer(message) != ReadResult::Frame) {
        if (m_socket) {
            disconnect(m_socket, &QIODevice::readyRead, this, &FsInterfaceTcpClient::readReady);
        }
        return 0;
    }
    const std::string frame = message.ToString();
    // The frame is serialized again and appended to raw. The return is its length, or 0 on
    // failure.
    raw.append(frame.data(), static_cast<int>(frame.size()));
    Log(QStringLiteral("(ServerThread) - %1 %2")
            .arg(QString::fromStdString(message.GetCommandName()))
            .arg(message.GetMsgId()),
        0);
    return static_cast<qint64>(frame.size());
}

void FsInterfaceTcpClient::readReady()
{
    m_scratch.clear();
    // Reads one message into m_scratch, then unhooks itself, so each hookup of this slot serves a
    // single readyRead.
    ReadMessage(m_scratch);
    if (m_socket) {
        disconnect(m_socket, &QIODevice::readyRead, this, &FsInterfaceTcpClient::readReady);
    }
}

void FsInterfaceTcpClient::displayError(QAbstractSocket::SocketError socketError)
{
    switch (socketError) {
    // A peer close is not logged here; ReadAnswer reports it.
    case QAbstractSocket::RemoteHostClosedError:
        break;
    case QAbstractSocket::HostNotFoundError:
        qDebug() << tr("The host was not found. Please check the host name and port settings.");
        break;
    case QAbstractSocket::ConnectionRefusedError:
        qDebug() << tr("The connection was refused by the peer. Make sure the fortune server is running, and "
                       "check that the host name and port settings are correct.");
        break;
    case QAbstractSocket::SocketAccessError:
        qDebug() << tr("The socket operation failed because the application lacked the required privileges");
        break;
    case QAbstractSocket::SocketTimeoutError:
        qDebug() << tr("The socket operation timed out.");
        break;
    default:
        // Other errors use the socket's own error text.
        qDebug() << tr("The following error occurred: %1.").arg(m_socket ? m_socket->errorString() : QString());
        break;
    }
}
