#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QThread>

#include <functional>
#include <string>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "services/simulatorids.h"
#include "support/flightprofile.h"

namespace testsupport {

class BridgePeerWorker;

// A bridge server that speaks the bridge protocol on 127.0.0.1 in a thread of its own, so that a
// client blocking its thread is served. Answers the handshake, the simulator query, the aircraft,
// fuel, payload, radio, time, config-file and UDP-port requests and every write; records each
// frame it receives; plays scripted faults; sends aircraft datagrams. Also the heart of the
// stand-alone bridge peer program.
class BridgePeer
{
public:
    enum class Fault {
        None,
        // The answer carries another message id.
        WrongId,
        // Command 8 with an error text instead of the answer.
        ErrorCommand,
        // The request is read and never answered.
        Silence,
        // The answer leaves in three pieces, the first cutting the header, paced by the peer.
        Split,
        // The answer twice in one write.
        Duplicate,
        // The connection is closed instead of answering.
        Drop,
        // The answer's header announces a negative length.
        NegativeLength,
        // The answer's header announces more than any answer may hold, and little follows.
        AbsurdLength,
        // The answer leaves whole after the late-answer delay (SetLateAnswerDelay).
        Late,
    };

    // Listens on 127.0.0.1 at port (0: any free port).
    explicit BridgePeer(quint16 port = 0);
    ~BridgePeer();
    BridgePeer(const BridgePeer&) = delete;
    BridgePeer& operator=(const BridgePeer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }

    // What the peer answers. The API version goes into the greeting ("3.3").
    void SetServerApi(const QString& version);
    void SetSimulator(SimulatorId simId, const QString& simName, InterfaceType interfaceId,
                      const QString& interfaceName);
    void SetAircraft(const aviation::structs::AircraftData& data);
    aviation::structs::AircraftData Aircraft() const;
    // Writes of fuel, payload and radios change these, as a simulator would.
    void SetFuel(const aviation::structs::AircraftFuel& fuel);
    aviation::structs::AircraftFuel Fuel() const;
    void SetPayload(const aviation::structs::AircraftPayload& payload);
    aviation::structs::AircraftPayload Payload() const;
    void SetRadios(const aviation::structs::RadioFrequencys& radios);
    aviation::structs::RadioFrequencys Radios() const;
    // Seconds since 1970 UTC.
    void SetSimTime(qint64 seconds);
    void SetConfigFile(const QByteArray& contents);
    // The port the UDP-port request answers.
    void SetUdpPort(quint16 port);
    // Replaces the data of the answer to that message id (1 handshake, 80 simulator query, ...).
    void SetAnswerData(int msgId, const QByteArray& data);

    // The next `times` requests of that message id meet the fault; -1: every one.
    void ScriptFault(int msgId, Fault fault, int times = 1);
    void ClearFaults();
    // How long a Late answer waits on the peer's thread (4000 ms).
    void SetLateAnswerDelay(int milliseconds);

    QList<BridgeMessage> Received() const;
    QList<BridgeMessage> Received(int msgId) const;
    void ClearReceived();
    // Connections accepted so far, and those still open.
    int ConnectionCount() const;
    int OpenConnections() const;
    // Closes every open connection from the peer's side.
    void DropConnections();
    // The address the client sent with its UDP-port request; empty until then.
    QString UdpClientAddress() const;

    // One aircraft datagram (answer, message id 2) to address:port.
    bool SendAircraftDatagram(const QHostAddress& address, quint16 port) const;
    // Any bytes as one datagram to address:port, sent from the loopback address `from` (any
    // 127.x.y.z works on Linux), so a test can play a stranger as well as the bridge.
    static bool SendDatagram(const QByteArray& datagram, const QHostAddress& address, quint16 port,
                             const QHostAddress& from = QHostAddress(QHostAddress::LocalHost));
    // The bridge's text form of a message: header and data.
    static QByteArray FrameText(std::uint8_t command, std::uint8_t msgId, const QByteArray& data);
    // A UDP port on 127.0.0.1 that was free a moment ago: for the datagram side, as other tests may
    // hold the bridge's usual one.
    static quint16 FreeUdpPort();

    // A scripted flight, one record at a time: the aircraft waits at the first record until FlyOn
    // puts the next record in as the aircraft and the simulator's time and gives its stage; past
    // the last record it gives StageCount and the aircraft stays where the flight ended, its clock
    // going on by a second each time.
    void SetFlight(std::vector<FlightProfile::Record> records);
    FlightProfile::Stage FlyOn();

    // Runs on the peer's thread for every frame received, before it is answered.
    void SetObserver(std::function<void(const BridgeMessage&)> observer);

    // The aircraft answer in the bridge's own keys.
    static std::string AircraftText(const aviation::structs::AircraftData& data);
    // A plausible aircraft near Frankfurt, in flight.
    static aviation::structs::AircraftData DefaultAircraft();

private:
    friend class BridgePeerWorker;

    struct Answer
    {
        bool send = true;
        std::uint8_t command = 0;
        std::uint8_t msgId = 0;
        QByteArray data;
        Fault fault = Fault::None;
    };
    struct ScriptedFault
    {
        Fault fault = Fault::None;
        int times = 0;
    };

    // Records the frame and works out the answer; on the peer's thread.
    Answer Handle(const BridgeMessage& message);
    QByteArray StandardData(const BridgeMessage& message, std::uint8_t& command, std::uint8_t& msgId);
    void ApplyWrite(const BridgeMessage& message);

    mutable QMutex m_mutex;
    QString m_serverApi = QStringLiteral("3.3");
    SimulatorId m_simId = SimulatorId::XPlane12;
    QString m_simName = QStringLiteral("X-Plane 12");
    InterfaceType m_interfaceId = InterfaceType::Bridge;
    QString m_interfaceName = QStringLiteral("Nimbrava Bridge");
    aviation::structs::AircraftData m_aircraft;
    aviation::structs::AircraftFuel m_fuel;
    aviation::structs::AircraftPayload m_payload;
    aviation::structs::RadioFrequencys m_radios;
    qint64 m_simTime = 1765712400;
    QByteArray m_configFile;
    quint16 m_udpPort = 49005;
    QString m_udpClientAddress;
    QMap<int, QByteArray> m_answerData;
    QMap<int, ScriptedFault> m_faults;
    QList<BridgeMessage> m_received;
    std::vector<FlightProfile::Record> m_flight;
    std::size_t m_flightIndex = 0;
    int m_connections = 0;
    int m_open = 0;
    std::function<void(const BridgeMessage&)> m_observer;
    int m_lateMs = 4000;

    QThread m_thread;
    BridgePeerWorker* m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace testsupport
