/*
 * Receives the bridge's UDP datagrams and turns each accepted one into an aircraft record.
 * SetBridgeHost sets which sender addresses count, either at once or from an asynchronous name
 * lookup, and Bind opens the socket. Each readyRead calls ReadPending, which reads one datagram
 * and drops it unless the sender is one of those addresses. ParseAircraft then checks the header's
 * command, message id and length and the field count before CAIRCRAFT::FromString builds the
 * record, and each rejection goes out through sigDatagramDropped with its reason.
 */
#include "fsinterface/bridgereceiver.h"

#include <QDebug>
#include <QHostInfo>
#include <QUdpSocket>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "aviation/wstringhelpers.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/fsinterfacetcpclient.h"

namespace {

// The message id of the aircraft answer; ParseAircraft accepts only this id together with the
// Answer command.
constexpr std::uint8_t kAircraftMessage = 2;

} // namespace

// The socket has this object as its Qt parent, so it is deleted together with the receiver.
BridgeReceiver::BridgeReceiver(QObject* parent) : QObject(parent), m_socket(new QUdpSocket(this))
{
    // AircraftData travels by value in sigAircraftData, and queued connections need its type
    // registered.
    qRegisterMetaType<aviation::structs::AircraftData>();
    connect(m_socket, &QUdpSocket::readyRead, this, &BridgeReceiver::ReadPending);
}

BridgeReceiver::~BridgeReceiver()
{
    Close();
}

bool BridgeReceiver::Bind(const QString& localAddress, const QString& portText)
{
    return Bind(localAddress, PortFromText(portText));
}

bool BridgeReceiver::Bind(const QString& localAddress, quint16 port)
{
    // Port 0 is refused without calling bind, and a failed bind also leaves the receiver unbound.
    m_bound = port != 0 && m_socket->bind(QHostAddress(localAddress), port);
    return m_bound;
}

quint16 BridgeReceiver::PortFromText(const QString& portText)
{
    bool portRead = false;
    // Accepts decimal only, with surrounding spaces allowed: " 49001 " gives 49001, while
    // "49001x", "0x1F" or "70000" (beyond 16 bits) fail and give 0.
    const quint16 port = portText.trimmed().toUShort(&portRead, 10);
    return portRead ? port : 0;
}

bool BridgeReceiver::IsBound() const
{
    return m_bound;
}

quint16 BridgeReceiver::LocalPort() const
{
    return m_socket->localPort();
}

void BridgeReceiver::SetBridgeHost(const QString& host)
{
    // Aborting the previous lookup keeps its late answer from replacing the addresses of the new
    // host.
    if (m_lookup != -1) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
    }
    // Cleared first, so until a lookup answers, no sender is accepted.
    m_bridgeAddresses.clear();
    const QHostAddress address(host);
    // A literal IP address needs no lookup and takes effect at once.
    if (!address.isNull()) {
        m_bridgeAddresses = {address};
        return;
    }
    m_lookup = QHostInfo::lookupHost(host, this, [this](const QHostInfo& info) {
        // Ignores the answer of a lookup that is no longer the current one.
        if (info.lookupId() != m_lookup) {
            return;
        }
        m_lookup = -1;
        // The answer's addresses are stored even on failure, and the signal then carries the error
        // text.
        m_bridgeAddresses = info.addresses();
        if (info.error() != QHostInfo::NoError) {
            emit sigBridgeNotFound(info.errorString());
        }
    });
}

void BridgeReceiver::Close()
{
    if (m_lookup != -1) {
        QHostInfo::abortHostLookup(m_lookup);
        m_lookup = -1;
    }
    m_bridgeAddresses.clear();
    m_socket->close();
    m_bound = false;
}

bool BridgeReceiver::IsFromBridge(const QHostAddress& sender) const
{
    return std::any_of(m_bridgeAddresses.begin(), m_bridgeAddresses.end(), [&sender](const QHostAddress& address) {
        // Tolerant conversion lets an IPv4 sender that appears as an IPv4-mapped IPv6 address
        // match a stored IPv4 address, and the reverse.
        return address.isEqual(sender, QHostAddress::TolerantConversion);
    });
}

void BridgeReceiver::ReadPending()
{
    if (!m_socket->hasPendingDatagrams()) {
        return;
    }
    const qint64 size = m_socket->pendingDatagramSize();
    // pendingDatagramSize gives -1 when nothing is waiting; clamping to 0 keeps the buffer size
    // from going negative.
    QByteArray datagram(static_cast<int>(std::max<qint64>(size, 0)), '\0');
    QHostAddress sender;
    quint16 senderPort = 0;
    const qint64 read = m_socket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
    // A failed read returns -1, and clamping leaves an empty datagram.
    datagram.resize(static_cast<int>(std::max<qint64>(read, 0)));
    qDebug() << "Message from: " << sender.toString();
    qDebug() << "Message port: " << senderPort;
    qDebug() << "Message: " << datagram;

    // Anyone on the network may send to the port: only the bridge's own datagrams count.
    if (!IsFromBridge(sender)) {
        emit sigDatagramDropped(sender.toString(), QStringLiteral("not the bridge"));
        return;
    }
    aviation::structs::AircraftData aircraft;
    QString reason;
    if (!ParseAircraft(datagram, aircraft, reason)) {
        emit sigDatagramDropped(sender.toString(), reason);
        return;
    }
    emit sigAircraftData(aircraft);
}

bool BridgeReceiver::ParseAircraft(const QByteArray& datagram, aviation::structs::AircraftData& aircraft,
                                   QString& reason)
{
    // Everything from the first NUL on is cut off, and a datagram without a NUL is used whole.
    const int end = datagram.indexOf('\0');
    const QByteArray text = end < 0 ? datagram : datagram.left(end);
    const BridgeMessage message = BridgeMessage::FromString(std::string(text.constData(), text.size()));
    if (message.GetCommand() != FsInterfaceTcpClient::Answer || message.GetMsgId() != kAircraftMessage) {
        reason = QStringLiteral("not an aircraft answer");
        return false;
    }
    // The data must be what the header announces: a shorter one was cut, a longer one carries
    // something that is not this message.
    const std::string data = message.GetDataString();
    const auto length = static_cast<std::int64_t>(data.size());
    // Compares the data bytes with the header's length field. For example, a header announcing 120
    // bytes with 118 bytes of data is "truncated".
    if (length < message.GetLength()) {
        reason = QStringLiteral("truncated");
        return false;
    }
    if (length > message.GetLength()) {
        reason = QStringLiteral("too long");
        return false;
    }
    std::vector<std::string> fields;
    aviation::SplitString(data, ':', fields);
    // Requires the same 17-field minimum as CAIRCRAFT::FromString. A record that stops early
    // inside FromString is still returned as success, with the fields read before the stop.
    if (fields.size() < static_cast<std::size_t>(kAircraftFields)) {
        reason = QStringLiteral("no aircraft record");
        return false;
    }
    aircraft = CAIRCRAFT::FromString(message);
    return true;
}
