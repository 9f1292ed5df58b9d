/*
 * Plays the bridge server's side of the TCP protocol for tests. A BridgePeer starts its own
 * thread, where a BridgePeerWorker listens on localhost, buffers each connection's bytes, cuts
 * them into frames with FsInterfaceTcpClient::TakeFrame and hands each message to
 * BridgePeer::Handle. Handle runs on that thread under the peer's mutex: it logs the message,
 * applies any write, builds the standard answer and applies a scripted fault, which the worker
 * then carries out when sending. The setters and getters lock the same mutex, so a test thread can
 * change the aircraft, fuel, payload, radios or faults while the peer is serving.
 */
#include "support/bridgepeer.h"

#include <QHash>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include "fsinterface/fsinterfacetcpclient.h"
#include "fsinterface/payloadtext.h"

using aviation::structs::AircraftData;
using aviation::structs::AircraftFuel;
using aviation::structs::AircraftPayload;
using aviation::structs::RadioFrequencys;

namespace testsupport {

namespace {

// Command of an ordinary answer; kRefused is used for requests the peer turns down and for the
// ErrorCommand fault.
constexpr std::uint8_t kAnswer = 7;
constexpr std::uint8_t kRefused = 8;

QByteArray Bytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<int>(text.size()));
}

// A well-formed frame, built the way the client's own message class writes it.
QByteArray Frame(std::uint8_t command, std::uint8_t msgId, const QByteArray& data)
{
    return Bytes(BridgeMessage(command, msgId, data.constData(), data.size()).ToString());
}

// A header written by hand, for the faults a well-formed message cannot express.
QByteArray RawHeader(std::uint8_t command, std::uint8_t msgId, const QByteArray& length)
{
    // For example, command 7, id 2 and length "99999999" give "@0007;0002;99999999;".
    return QByteArray("@") + QByteArray::number(command).rightJustified(4, '0') + ';' +
           QByteArray::number(msgId).rightJustified(4, '0') + ';' + length + ';';
}

std::string Flag(std::uint8_t value)
{
    // Any nonzero value gives "1".
    return value ? "1" : "0";
}

std::string Name(const std::wstring& text)
{
    // Converts to Latin-1 first, so the text matches what the client reads.
    return payloadtext::CleanText(payloadtext::ToLatin1(text));
}

} // namespace

// Owns the listening socket and the connections; lives on the peer's thread.
class BridgePeerWorker : public QObject
{
public:
    // m_server has this as its parent, so moveToThread on the worker moves the server along with
    // it.
    explicit BridgePeerWorker(BridgePeer* owner) : m_owner(owner), m_server(this)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] { Accept(); });
    }

    ~BridgePeerWorker() override
    {
        // The sockets must not report their end into a half-destroyed worker.
        const QList<QTcpSocket*> sockets = m_buffers.keys();
        m_buffers.clear();
        for (QTcpSocket* socket : sockets) {
            disconnect(socket, nullptr, this, nullptr);
            delete socket;
        }
    }

    // Returns 0 when listening fails; port 0 lets the system pick a free port.
    quint16 Listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port) ? m_server.serverPort() : 0; }

    void DropAll()
    {
        // Copies the keys first, so the loop does not walk the map while Forget may be changing
        // it.
        const QList<QTcpSocket*> sockets = m_buffers.keys();
        for (QTcpSocket* socket : sockets) {
            socket->abort();
        }
    }

private:
    void Accept()
    {
        // Takes every pending connection, since one newConnection signal may stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            // Sends small frames at once instead of letting them wait to be merged.
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            m_buffers.insert(socket, QByteArray());
            {
                QMutexLocker lock(&m_owner->m_mutex);
                // m_connections counts every accepted connection, m_open only those not yet
                // forgotten.
                ++m_owner->m_connections;
                ++m_owner->m_open;
            }
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] { Forget(socket); });
        }
    }

    void Forget(QTcpSocket* socket)
    {
        // Nothing is removed for a socket already forgotten, so the open count falls only once per
        // socket.
        if (m_buffers.remove(socket) == 0) {
            return;
        }
        {
            QMutexLocker lock(&m_owner->m_mutex);
            --m_owner->m_open;
        }
        // Deleted later because this runs from the socket's own signal.
        socket->deleteLater();
    }

    void Read(QTcpSocket* socket)
    {
        if (!m_buffers.contains(socket)) {
            return;
        }
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // One read may hold several frames or part of one; frames are taken until only a partial
        // one is left in the buffer.
        for (;;) {
            BridgeMessage message;
            QByteArray skipped;
            const auto status = FsInterfaceTcpClient::TakeFrame(buffer, message, skipped);
            if (status == FsInterfaceTcpClient::FrameStatus::NeedMore) {
                return;
            }
            if (status == FsInterfaceTcpClient::FrameStatus::Broken) {
                socket->abort();
                return;
            }
            // Handle takes the peer's mutex itself; it runs here, on the peer's thread.
            const BridgePeer::Answer answer = m_owner->Handle(message);
            // Aborts without an answer, and frames still in the buffer are not handled.
            if (answer.fault == BridgePeer::Fault::Drop) {
                socket->abort();
                return;
            }
            if (answer.send) {
                Send(socket, answer);
            }
        }
    }

    void Send(QTcpSocket* socket, const BridgePeer::Answer& answer)
    {
        const QByteArray frame = Frame(answer.command, answer.msgId, answer.data);
        switch (answer.fault) {
        case BridgePeer::Fault::Duplicate:
            // Both copies go out in a single write, so the client sees one frame directly after
            // the other.
            socket->write(frame + frame);
            break;
        case BridgePeer::Fault::NegativeLength:
            socket->write(RawHeader(answer.command, answer.msgId, "-0000001") + answer.data);
            break;
        case BridgePeer::Fault::AbsurdLength:
            socket->write(RawHeader(answer.command, answer.msgId, "99999999") + answer.data);
            break;
        case BridgePeer::Fault::Split: {
            // Inside the header, then inside the data, then the rest: three writes the client
            // must put together.
            const int first = 7;
            // For a frame shorter than 24 bytes the second part runs to the end, and the third
            // write is empty.
            const int second = qMin(frame.size(), 24);
            socket->write(frame.left(first));
            socket->flush();
            // The socket may be deleted by Forget before the timers fire; QPointer turns it null
            // then, and the write is skipped.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(30, this, [guarded, frame, first, second] {
                if (guarded) {
                    guarded->write(frame.mid(first, second - first));
                    guarded->flush();
                }
            });
            QTimer::singleShot(60, this, [guarded, frame, second] {
                if (guarded) {
                    guarded->write(frame.mid(second));
                    guarded->flush();
                }
            });
            // Returns here, skipping the flush at the end, because the writes come later from the
            // timers.
            return;
        }
        case BridgePeer::Fault::Late: {
            int delay = 0;
            {
                QMutexLocker lock(&m_owner->m_mutex);
                // Read under the mutex because a test thread may set it with SetLateAnswerDelay.
                delay = m_owner->m_lateMs;
            }
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(delay, this, [guarded, frame] {
                if (guarded) {
                    guarded->write(frame);
                    guarded->flush();
                }
            });
            return;
        }
        default:
            socket->write(frame);
            break;
        }
        // Flushes at once instead of waiting for the event loop, so the answer leaves promptly.
        socket->flush();
    }

    BridgePeer* m_owner;
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

BridgePeer::BridgePeer(quint16 port)
    : m_aircraft(DefaultAircraft()), m_radios{12345, 12170, 12880, 13200, 11030, 10850, 11310, 11700, 2000, 355, 384}
{
    m_fuel.AddTank(aviation::structs::AircraftFuelTank(50.0, 40.0, 3, L"Left Main"));
    m_fuel.AddTank(aviation::structs::AircraftFuelTank(50.0, 40.0, 7, L"Right Main"));
    m_fuel.SetWeightPerGallon(6.0);
    m_payload.AddStation(aviation::structs::AircraftPayloadStation(L"Pilot", 170.0f, 300.0f, 1));
    m_payload.AddStation(aviation::structs::AircraftPayloadStation(L"Rear Cargo", 40.0f, 120.0f, 5));
    // Default contents of the config file answer for message id 24.
    m_configFile = QByteArrayLiteral("[Bridge]\nUdpPort=49005\n");

    // The worker is created on the caller's thread and moved before it listens. The blocking call
    // returns only after Listen has run on the peer's thread, so m_port is set, possibly to 0,
    // before the constructor returns.
    m_thread.setObjectName(QStringLiteral("BridgePeer"));
    m_thread.start();
    m_worker = new BridgePeerWorker(this);
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker, [this, port] { m_port = m_worker->Listen(port); }, Qt::BlockingQueuedConnection);
}

BridgePeer::~BridgePeer()
{
    // The worker and its sockets go in their own thread.
    BridgePeerWorker* worker = m_worker;
    // The worker is deleted by the peer thread's event loop, so this must happen before quit; the
    // blocking call returns only after the delete is done.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// Fixed values a test can compare with what the client parsed.
AircraftData BridgePeer::DefaultAircraft()
{
    AircraftData data;
    data.heightAboveGround = 1520;
    data.altitude = 1884;
    data.trueAirspeed = 112;
    data.groundSpeed = 118;
    data.heading = 273.25;
    data.verticalSpeed = -500;
    data.wind = aviation::weather::Wind(250.5f, 12.25f, -1.0f, 0.0f);
    data.magneticVariation = -2.5f;
    data.visibility = 16.09f;
    data.position = aviation::Position(50.033333, 8.570556);
    data.landingLight = 1;
    data.title = L"Cessna 172 Skyhawk";
    data.atcId = L"D-EABC";
    data.atcAirline = L"Privat";
    data.atcType = L"C172";
    data.fuelFlow = 54.5f;
    data.emptyWeight = 1691.0f;
    data.maxGrossWeight = 2550.0f;
    data.totalWeight = 2301.5f;
    data.landingRate = -142;
    data.simulatorTime = 1765712400;
    data.outsideTemperature = 8.5f;
    return data;
}

// key=value pairs joined by ':' in a fixed order; names go through Name, and flags become 0 or 1.
std::string BridgePeer::AircraftText(const AircraftData& data)
{
    using payloadtext::Fixed;
    using payloadtext::Int;
    std::string text;
    text += "AltAGL=" + Int(data.heightAboveGround);
    text += ":Alt=" + Int(data.altitude);
    text += ":TAS=" + Int(data.trueAirspeed);
    text += ":GS=" + Int(data.groundSpeed);
    text += ":HDG=" + Fixed(data.heading, 2);
    text += ":VS=" + Int(data.verticalSpeed);
    text += ":WindFromD=" + Fixed(data.wind.GetDirection(), 2);
    text += ":WindSpeedKt=" + Fixed(data.wind.GetSpeed(), 2);
    text += ":MagVar=" + Fixed(data.magneticVariation, 2);
    text += ":Vis=" + Fixed(data.visibility, 2);
    text += ":Lat=" + Fixed(data.position.GetLatitude(), 6);
    text += ":Lon=" + Fixed(data.position.GetLongitude(), 6);
    text += ":IsOnGround=" + Flag(data.onGround);
    text += ":EngineIsOff=" + Flag(data.engineOff);
    text += ":LandingLightIsOn=" + Flag(data.landingLight);
    text += ":DoorIsOpen=" + Flag(data.doorOpen);
    text += ":ParkingBrakeIsSet=" + Flag(data.parkingBrake);
    text += ":Name=" + Name(data.title);
    text += ":Reg=" + Name(data.atcId);
    text += ":Airline=" + Name(data.atcAirline);
    text += ":Type=" + Name(data.atcType);
    text += ":FuelFlow=" + Fixed(data.fuelFlow, 1);
    text += ":EmptyWeight=" + Fixed(data.emptyWeight, 1);
    text += ":MaxGrossWeight=" + Fixed(data.maxGrossWeight, 1);
    text += ":TotalWeight=" + Fixed(data.totalWeight, 1);
    text += ":LandRate=" + Int(data.landingRate);
    text += ":SimUTC=" + Int(data.simulatorTime);
    text += ":OAT=" + Fixed(data.outsideTemperature, 1);
    return text;
}

BridgePeer::Answer BridgePeer::Handle(const BridgeMessage& message)
{
    // The observer is copied under the lock and called after the lock is released, so it may call
    // the peer's own locking methods without a deadlock on the mutex.
    std::function<void(const BridgeMessage&)> observer;
    Answer answer;
    {
        QMutexLocker lock(&m_mutex);
        m_received.append(message);
        observer = m_observer;
        auto scripted = m_faults.find(message.GetMsgId());
        // A negative times never counts down, so the fault applies for good; a positive one counts
        // down; 0 means used up. With times 2, two answers carry the fault and the rest are
        // normal.
        if (scripted != m_faults.end() && scripted->times != 0) {
            answer.fault = scripted->fault;
            if (scripted->times > 0) {
                --scripted->times;
            }
        }
        // A write is applied before the answer is built, so a read in the same exchange already
        // sees it.
        if (message.GetCommand() == 5) {
            ApplyWrite(message);
        }
        answer.data = StandardData(message, answer.command, answer.msgId);
        // Data set with SetAnswerData replaces the standard data, but the command and id chosen by
        // StandardData stay.
        auto replaced = m_answerData.constFind(message.GetMsgId());
        if (replaced != m_answerData.constEnd()) {
            answer.data = *replaced;
        }
    }
    if (observer) {
        observer(message);
    }
    switch (answer.fault) {
    case Fault::Silence:
    case Fault::Drop:
        answer.send = false;
        break;
    case Fault::WrongId:
        // The cast to uint8 wraps, so id 255 becomes 0.
        answer.msgId = static_cast<std::uint8_t>(answer.msgId + 1);
        break;
    case Fault::ErrorCommand:
        answer.command = kRefused;
        answer.data = QByteArrayLiteral("Error: request refused by the bridge");
        break;
    default:
        break;
    }
    return answer;
}

QByteArray BridgePeer::StandardData(const BridgeMessage& message, std::uint8_t& command, std::uint8_t& msgId)
{
    // By default the answer echoes the request's id with kAnswer as its command; the cases below
    // override this.
    command = kAnswer;
    msgId = message.GetMsgId();
    switch (message.GetCommand()) {
    case 1: // handshake
        command = 1;
        return ("SERVERAPI=" + m_serverApi).toLatin1();
    case 2: // is a simulator attached?
        command = 2;
        msgId = 81;
        return QStringLiteral("FS_CONNECTED=1;SIMID=%1;SIMNAME=%2;INTERFACEID=%3;INTERFACENAME=%4")
            .arg(ToInt(m_simId))
            .arg(m_simName)
            .arg(ToInt(m_interfaceId))
            .arg(m_interfaceName)
            .toLatin1();
    case 5: // a write: acknowledged
        return QByteArrayLiteral("OK");
    // Command 6 is a read, and its answer depends on the message id switched on below.
    case 6:
        break;
    default:
        command = kRefused;
        return QByteArrayLiteral("Unknown command");
    }
    switch (message.GetMsgId()) {
    case 2:
        return Bytes(AircraftText(m_aircraft));
    case 3:
        return Bytes(BridgeMessage::FromAircraftFuel(m_fuel));
    case 4:
        return Bytes(BridgeMessage::FromAircraftPayload(m_payload));
    case 18:
        return Bytes(BridgeMessage::FromRadioFrequencys(m_radios));
    case 23:
        return "Time=" + QByteArray::number(m_simTime);
    case 24:
        return m_configFile;
    case 25: {
        // Records the data of the request as the client's UDP address and answers with the peer's
        // UDP port.
        const std::string address = message.GetDataString();
        m_udpClientAddress = QString::fromLatin1(address.data(), static_cast<int>(address.size()));
        return QByteArray::number(m_udpPort);
    }
    default:
        command = kRefused;
        return QByteArrayLiteral("Unknown request");
    }
}

void BridgePeer::ApplyWrite(const BridgeMessage& message)
{
    // Other ids change nothing but are still acknowledged with OK.
    switch (message.GetMsgId()) {
    case 3:
        m_fuel = message.ToAircraftFuel();
        break;
    case 4:
        m_payload = message.ToAircraftPayload();
        break;
    case 18:
        m_radios = message.ToRadioFrequencys();
        break;
    default:
        break;
    }
}

void BridgePeer::SetServerApi(const QString& version)
{
    QMutexLocker lock(&m_mutex);
    m_serverApi = version;
}

void BridgePeer::SetSimulator(SimulatorId simId, const QString& simName, InterfaceType interfaceId,
                              const QString& interfaceName)
{
    QMutexLocker lock(&m_mutex);
    m_simId = simId;
    m_simName = simName;
    m_interfaceId = interfaceId;
    m_interfaceName = interfaceName;
}

void BridgePeer::SetAircraft(const AircraftData& data)
{
    QMutexLocker lock(&m_mutex);
    m_aircraft = data;
}

AircraftData BridgePeer::Aircraft() const
{
    QMutexLocker lock(&m_mutex);
    return m_aircraft;
}

void BridgePeer::SetFuel(const AircraftFuel& fuel)
{
    QMutexLocker lock(&m_mutex);
    m_fuel = fuel;
}

AircraftFuel BridgePeer::Fuel() const
{
    QMutexLocker lock(&m_mutex);
    return m_fuel;
}

void BridgePeer::SetPayload(const AircraftPayload& payload)
{
    QMutexLocker lock(&m_mutex);
    m_payload = payload;
}

AircraftPayload BridgePeer::Payload() const
{
    QMutexLocker lock(&m_mutex);
    return m_payload;
}

void BridgePeer::SetRadios(const RadioFrequencys& radios)
{
    QMutexLocker lock(&m_mutex);
    m_radios = radios;
}

RadioFrequencys BridgePeer::Radios() const
{
    QMutexLocker lock(&m_mutex);
    return m_radios;
}

void BridgePeer::SetSimTime(qint64 seconds)
{
    QMutexLocker lock(&m_mutex);
    m_simTime = seconds;
}

void BridgePeer::SetConfigFile(const QByteArray& contents)
{
    QMutexLocker lock(&m_mutex);
    m_configFile = contents;
}

void BridgePeer::SetUdpPort(quint16 port)
{
    QMutexLocker lock(&m_mutex);
    m_udpPort = port;
}

void BridgePeer::SetAnswerData(int msgId, const QByteArray& data)
{
    QMutexLocker lock(&m_mutex);
    m_answerData.insert(msgId, data);
}

void BridgePeer::ScriptFault(int msgId, Fault fault, int times)
{
    QMutexLocker lock(&m_mutex);
    // Replaces any fault scripted earlier for the same id.
    m_faults.insert(msgId, ScriptedFault{fault, times});
}

void BridgePeer::ClearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
}

QList<BridgeMessage> BridgePeer::Received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QList<BridgeMessage> BridgePeer::Received(int msgId) const
{
    QMutexLocker lock(&m_mutex);
    QList<BridgeMessage> matching;
    for (const BridgeMessage& message : m_received) {
        if (message.GetMsgId() == msgId) {
            matching.append(message);
        }
    }
    return matching;
}

void BridgePeer::ClearReceived()
{
    QMutexLocker lock(&m_mutex);
    m_received.clear();
}

// Every connection ever accepted; OpenConnections counts only those not yet closed.
int BridgePeer::ConnectionCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

int BridgePeer::OpenConnections() const
{
    QMutexLocker lock(&m_mutex);
    return m_open;
}

void BridgePeer::DropConnections()
{
    BridgePeerWorker* worker = m_worker;
    // Blocks until every socket on the peer's thread has been aborted.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->DropAll(); }, Qt::BlockingQueuedConnection);
}

QString BridgePeer::UdpClientAddress() const
{
    QMutexLocker lock(&m_mutex);
    return m_udpClientAddress;
}

bool BridgePeer::SendAircraftDatagram(const QHostAddress& address, quint16 port) const
{
    // A frame with message id 2 and the aircraft as it is now; Aircraft() takes the lock itself.
    // Returns true only if the whole datagram was written.
    const QByteArray datagram = Frame(kAnswer, 2, Bytes(AircraftText(Aircraft())));
    QUdpSocket socket;
    return socket.writeDatagram(datagram, address, port) == datagram.size();
}

bool BridgePeer::SendDatagram(const QByteArray& datagram, const QHostAddress& address, quint16 port,
                              const QHostAddress& from)
{
    QUdpSocket socket;
    // Binding to from, with any port, makes the receiver see that source address.
    if (!socket.bind(from, 0))
        return false;
    return socket.writeDatagram(datagram, address, port) == datagram.size();
}

QByteArray BridgePeer::FrameText(std::uint8_t command, std::uint8_t msgId, const QByteArray& data)
{
    return Frame(command, msgId, data);
}

quint16 BridgePeer::FreeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    // The port is released when probe goes out of scope; it is 0 if binding failed.
    return probe.localPort();
}

void BridgePeer::SetFlight(std::vector<FlightProfile::Record> records)
{
    QMutexLocker lock(&m_mutex);
    m_flight = std::move(records);
    m_flightIndex = 0;
    // The first record becomes the aircraft straight away; because the index is reset to 0, the
    // first FlyOn returns that record again.
    if (!m_flight.empty()) {
        m_aircraft = m_flight.front().data;
        m_simTime = m_aircraft.simulatorTime;
    }
}

FlightProfile::Stage BridgePeer::FlyOn()
{
    QMutexLocker lock(&m_mutex);
    if (m_flightIndex < m_flight.size()) {
        const FlightProfile::Record& record = m_flight[m_flightIndex++];
        m_aircraft = record.data;
        m_simTime = record.data.simulatorTime;
        return record.stage;
    }
    // Past the last record, each call moves the simulator time on by one second and returns
    // StageCount.
    m_aircraft.simulatorTime += 1;
    m_simTime = m_aircraft.simulatorTime;
    return FlightProfile::StageCount;
}

void BridgePeer::SetLateAnswerDelay(int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    m_lateMs = milliseconds;
}

void BridgePeer::SetObserver(std::function<void(const BridgeMessage&)> observer)
{
    QMutexLocker lock(&m_mutex);
    m_observer = std::move(observer);
}

} // namespace testsupport
