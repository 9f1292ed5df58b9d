/*
 * Drives FsInterfaceTcpClient against a scripted BridgePeer on the loopback address, checking the
 * exact frames it writes and how it reads each answer. A Rig owns the peer, a client aimed at the
 * peer's port and a spy on the client's debug signal. Tests connect first, because the handshake
 * sends a greeting (command 1, id 1) and a simulator query (command 2, id 80) before any request.
 * The peer can answer one message id with a Fault, and the tests check the return code each fault
 * yields. Static parsers for the greeting, the simulator answer and one frame are tested directly
 * on bytes.
 */
#include <QtTest>

#include <QDateTime>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/fsinterfacetcpclient.h"
#include "fsinterface/newweather.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"
#include "support/bridgepeer.h"

using aviation::structs::AircraftData;
using aviation::structs::AircraftFuel;
using aviation::structs::AircraftPayload;
using aviation::structs::RadioFrequencys;
using testsupport::BridgePeer;
using Fault = testsupport::BridgePeer::Fault;
using Operation = std::function<int(FsInterfaceTcpClient&)>;

// Registering both types lets QTest data columns and QFETCH carry operations and faults by value.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Fault)

namespace {

// How long a test waits for a peer that was told to stay silent.
constexpr int kSilenceTimeoutMs = 400;

// Copies the message data with its explicit size, so NUL bytes inside it survive into the
// QByteArray that the tests compare.
QByteArray Data(const BridgeMessage& message)
{
    const std::string data = message.GetDataString();
    return QByteArray(data.data(), static_cast<int>(data.size()));
}

// A client of the peer with its log lines recorded.
struct Rig
{
    // Members are built in declaration order. The peer comes first, so peer.port() is valid when
    // the client is created, and the spy comes after the client it listens to.
    Rig()
        : client(QStringLiteral("127.0.0.1"), peer.port(), QStringLiteral("Nimbrava v.3.0.0")),
          log(&client, &FsInterfaceBase::sigDebugString)
    {
    }

    // Collects the text of each logged line whose level argument equals level. In these tests
    // level 0 holds written frames, level 1 connection progress and level 3 errors.
    QStringList Lines(int level) const
    {
        QStringList lines;
        for (const QList<QVariant>& line : log) {
            if (line.at(1).toInt() == level) {
                lines << line.at(0).toString();
            }
        }
        return lines;
    }

    // Requests after the handshake.
    QList<BridgeMessage> Requests() const { return peer.Received().mid(2); }

    BridgePeer peer;
    FsInterfaceTcpClient client;
    QSignalSpy log;
};

} // namespace

class TestFsInterfaceTcpClient : public QObject
{
    Q_OBJECT

private slots:
    void handshake();
    void apiVersions_data();
    void apiVersions();
    void handshakeFaults_data();
    void handshakeFaults();
    void simulatorQueryOfOtherForm_data();
    void simulatorQueryOfOtherForm();
    void greetingText_data();
    void greetingText();
    void simulatorAnswerText_data();
    void simulatorAnswerText();
    void nobodyListening();
    void aircraftData();
    void dataRequests();
    void stringRequests();
    void writes_data();
    void writes();
    void writesReachTheSimulator();
    void answerRules_data();
    void answerRules();
    void framing_data();
    void framing();
    void surplusFrameKeptForNextRead();
    void sendFile();
    void notServed();
    void disconnectAndReconnect();
    void takeFrame_data();
    void takeFrame();
};

void TestFsInterfaceTcpClient::handshake()
{
    Rig rig;
    QVERIFY(rig.peer.isListening());
    QCOMPARE(rig.client.Connect(), 0);

    const QList<BridgeMessage> received = rig.peer.Received();
    QCOMPARE(received.size(), 2);
    QCOMPARE(int(received[0].GetCommand()), 1);
    QCOMPARE(int(received[0].GetMsgId()), 1);
    // The greeting data is the client API version, a semicolon and the name given to the client.
    // Those 14 plus 16 bytes make the 00000030 length in the logged frame below.
    QCOMPARE(Data(received[0]), QByteArray("CLIENTAPI=3.3;Nimbrava v.3.0.0"));
    QCOMPARE(int(received[1].GetCommand()), 2);
    QCOMPARE(int(received[1].GetMsgId()), 80);
    QCOMPARE(Data(received[1]), QByteArray("IS_FS_CONNECTED"));

    // The simulator and interface values come from the peer's default answer to the id 80 query,
    // stored during Connect.
    SimulatorId simId = SimulatorId::None;
    QString simName;
    QCOMPARE(rig.client.GetFsVersion(&simId, &simName), 0);
    QCOMPARE(simId, SimulatorId::XPlane12);
    QCOMPARE(simName, QStringLiteral("X-Plane 12"));
    InterfaceType interfaceId = InterfaceType::Automatic;
    QString interfaceName;
    QCOMPARE(rig.client.GetInterfaceName(&interfaceId, &interfaceName), 0);
    QCOMPARE(interfaceId, InterfaceType::Bridge);
    QCOMPARE(interfaceName, QStringLiteral("Nimbrava Bridge"));

    QVERIFY(rig.Lines(1).contains(QStringLiteral("(Client) - connected")));
    QVERIFY(rig.Lines(1).contains(QStringLiteral("(Client) - Server API Version = 3.3")));
    // A logged frame reads '@', command, id and data length zero-padded to four, four and eight
    // digits, each followed by ';', then the data.
    QVERIFY(rig.Lines(0).contains(QStringLiteral("(Client) - write message: @0001;0001;00000030;CLIENTAPI=3.3;"
                                                 "Nimbrava v.3.0.0")));
}

void TestFsInterfaceTcpClient::apiVersions_data()
{
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("hint");

    QTest::newRow("same") << QByteArray("SERVERAPI=3.3") << 0 << QString();
    // Versions are compared as numbers, so 3.30 matches 3.3.
    QTest::newRow("same number") << QByteArray("SERVERAPI=3.30") << 0 << QString();
    QTest::newRow("older server") << QByteArray("SERVERAPI=3.2") << 100
                                  << "(Client) - Please update your Server version (Corvalis or Nimbrava-Bridge)";
    QTest::newRow("newer server") << QByteArray("SERVERAPI=3.4") << 100
                                  << "(Client) - Please update your Client version (Nimbrava 3.0)";
    QTest::newRow("no version") << QByteArray("WELCOME") << 0 << QString();
}

void TestFsInterfaceTcpClient::apiVersions()
{
    QFETCH(QByteArray, greeting);
    QFETCH(int, code);
    QFETCH(QString, hint);

    Rig rig;
    rig.peer.SetAnswerData(1, greeting);
    // Connect answers 100 for a mismatch in either direction; only the hint line tells which side
    // is older.
    QCOMPARE(rig.client.Connect(), code);
    // A version mismatch stops before the simulator query.
    QCOMPARE(rig.peer.Received(80).size(), code == 0 ? 1 : 0);
    if (!hint.isEmpty()) {
        const QStringList errors = rig.Lines(3);
        QCOMPARE(errors.size(), 2);
        // A mismatch logs two error lines: first both versions, then the hint naming the side to
        // update.
        QVERIFY(errors[0].startsWith(QStringLiteral("(Client) - Wrong Client-Server API Version. Server API: ")));
        QVERIFY(errors[0].endsWith(QStringLiteral(" Client API: 3.3")));
        QCOMPARE(errors[1], hint);
    }
}

void TestFsInterfaceTcpClient::handshakeFaults_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");

    // Only the bridge's own greeting counts as a bridge.
    QTest::newRow("greeting with other id") << 1 << Fault::WrongId << 1;
    QTest::newRow("greeting refused") << 1 << Fault::ErrorCommand << 1;
    // Silence and a dropped connection both end in 13, the base's time-out text. A greeting split
    // across several writes is reassembled and succeeds.
    QTest::newRow("greeting never comes") << 1 << Fault::Silence << 13;
    QTest::newRow("dropped at greeting") << 1 << Fault::Drop << 13;
    QTest::newRow("greeting in pieces") << 1 << Fault::Split << 0;
    QTest::newRow("query answered with other id") << 80 << Fault::WrongId << 1;
    QTest::newRow("query never answered") << 80 << Fault::Silence << 13;
    QTest::newRow("dropped at query") << 80 << Fault::Drop << 13;
}

void TestFsInterfaceTcpClient::handshakeFaults()
{
    QFETCH(int, msgId);
    QFETCH(Fault, fault);
    QFETCH(int, code);

    Rig rig;
    // Only the silent case shortens the deadline, so the run stays short while every other fault
    // resolves without waiting.
    if (fault == Fault::Silence) {
        rig.client.SetTimeout(kSilenceTimeoutMs);
    }
    rig.peer.ScriptFault(msgId, fault);
    QCOMPARE(rig.client.Connect(), code);
    // When the greeting fails, the id 80 query is never sent and exactly one error line is logged.
    if (code == 1 && msgId == 1) {
        QCOMPARE(rig.peer.Received(80).size(), 0);
        QCOMPARE(rig.Lines(3).size(), 1);
    }
}

void TestFsInterfaceTcpClient::simulatorQueryOfOtherForm_data()
{
    QTest::addColumn<QByteArray>("answer");

    // Each row is a simulator answer the client cannot read: a wrong field count, a field without
    // '=', or nothing at all.
    QTest::newRow("four fields") << QByteArray("FS_CONNECTED=1;SIMID=8;SIMNAME=X-Plane 11;INTERFACEID=4");
    QTest::newRow("six fields") << QByteArray("FS_CONNECTED=1;SIMID=8;SIMNAME=X;INTERFACEID=4;INTERFACENAME=B;X=1");
    QTest::newRow("field without value") << QByteArray("FS_CONNECTED=1;SIMID=8;SIMNAME;INTERFACEID=4;INTERFACENAME=B");
    QTest::newRow("empty") << QByteArray();
}

void TestFsInterfaceTcpClient::simulatorQueryOfOtherForm()
{
    QFETCH(QByteArray, answer);

    Rig rig;
    // The first Connect stores the peer's default simulator answer; the replaced answer is only
    // served on the second handshake.
    QCOMPARE(rig.client.Connect(), 0);
    rig.peer.SetAnswerData(80, answer);
    // Reconnecting keeps what the earlier handshake told.
    QCOMPARE(rig.client.Connect(), 0);
    SimulatorId simId = SimulatorId::None;
    QString simName;
    rig.client.GetFsVersion(&simId, &simName);
    QCOMPARE(simId, SimulatorId::XPlane12);
    QCOMPARE(simName, QStringLiteral("X-Plane 12"));
}

void TestFsInterfaceTcpClient::greetingText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("version");

    QTest::newRow("version") << QByteArray("SERVERAPI=3.3") << true << "3.3";
    QTest::newRow("any key") << QByteArray("X=4.0") << true << "4.0";
    QTest::newRow("empty version") << QByteArray("SERVERAPI=") << true << "";
    QTest::newRow("bare separator") << QByteArray("=") << true << "";
    // ReadGreeting needs exactly one '='. With none or two it returns false and leaves out
    // untouched, which the preset 'kept' shows.
    QTest::newRow("two separators") << QByteArray("SERVERAPI=3.3=1") << false << "kept";
    QTest::newRow("no separator") << QByteArray("WELCOME") << false << "kept";
    QTest::newRow("empty") << QByteArray() << false << "kept";
    // The value is decoded as Latin-1 and an embedded NUL is kept, so the five bytes after '='
    // become five characters.
    QTest::newRow("Latin-1 and NUL") << QByteArray("K=3.\xe9\0x", 7) << true << QString::fromLatin1("3.\xe9\0x", 5);
}

void TestFsInterfaceTcpClient::greetingText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(QString, version);

    QString out = QStringLiteral("kept");
    // toStdString copies the byte array with its length, so the NUL and the byte 0xe9 reach the
    // parser as written.
    QCOMPARE(FsInterfaceTcpClient::ReadGreeting(text.toStdString(), out), read);
    QCOMPARE(out, version);
}

void TestFsInterfaceTcpClient::simulatorAnswerText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("simId");
    QTest::addColumn<QString>("simName");
    QTest::addColumn<int>("interfaceId");
    QTest::addColumn<QString>("interfaceName");

    QTest::newRow("answer") << QByteArray("FS_CONNECTED=1;SIMID=13;SIMNAME=X-Plane 12;INTERFACEID=4;INTERFACENAME=B")
                            << true << 13 << "X-Plane 12" << 4 << "B";
    // Fields are taken by position, not by key. The values of the second to fifth fields, after
    // their first '=', become simulator id, simulator name, interface id and interface name. The
    // first field is not split at all.
    QTest::newRow("values after the first separator")
        << QByteArray("q;a=8=9;b==X;c=;d=e=f") << true << 0 << "=X" << 0 << "e=f";
    // A value that is empty, not a number or beyond the int range becomes 0, as 99999999999 shows.
    QTest::newRow("numbers that are none") << QByteArray("q;a=x;b=;c=99999999999;d=") << true << 0 << "" << 0 << "";
    QTest::newRow("field without separator")
        << QByteArray("FS_CONNECTED=1;SIMID=8;SIMNAME;INTERFACEID=4;INTERFACENAME=B") << false << -1 << "kept" << -1
        << "kept";
    // Exactly five fields are needed. Four fail here, and six fail in simulatorQueryOfOtherForm.
    // Any failure leaves every field of the answer as it was.
    QTest::newRow("four fields") << QByteArray("q;a=1;b=2;c=3") << false << -1 << "kept" << -1 << "kept";
    QTest::newRow("empty") << QByteArray() << false << -1 << "kept" << -1 << "kept";
}

void TestFsInterfaceTcpClient::simulatorAnswerText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(int, simId);
    QFETCH(QString, simName);
    QFETCH(int, interfaceId);
    QFETCH(QString, interfaceName);

    // Both ids start at -1, so any field the parser leaves unwritten stays detectable.
    FsInterfaceTcpClient::SimulatorAnswer answer{SimulatorIdFromInt(-1), QStringLiteral("kept"),
                                                 InterfaceTypeFromInt(-1), QStringLiteral("kept")};
    QCOMPARE(FsInterfaceTcpClient::ReadSimulatorAnswer(text.toStdString(), answer), read);
    // Numbers the program has no name for are kept as the bridge sent them.
    QCOMPARE(ToInt(answer.simId), simId);
    QCOMPARE(answer.simName, simName);
    QCOMPARE(ToInt(answer.interfaceId), interfaceId);
    QCOMPARE(answer.interfaceName, interfaceName);
}

void TestFsInterfaceTcpClient::nobodyListening()
{
    // The probe takes a free port from the system and closes at the end of the block, leaving a
    // port that nothing listens on.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    FsInterfaceTcpClient client(QStringLiteral("127.0.0.1"), port, QStringLiteral("test"));
    // 1 is the 'Not Connected' code.
    QCOMPARE(client.Connect(), 1);
    // Operations on a client that never connected fail like a lost connection.
    AircraftData data;
    QCOMPARE(client.GetAircraftData(data), 13);
    QCOMPARE(client.ClearWeather(), 13);
}

void TestFsInterfaceTcpClient::aircraftData()
{
    Rig rig;
    // DefaultAircraft supplies the remaining values that the comparisons below expect.
    AircraftData sent = BridgePeer::DefaultAircraft();
    sent.onGround = 1;
    sent.parkingBrake = 1;
    // The title mixes a non-ASCII letter with the ':' and '|' characters of the wire format; each
    // separator arrives as a space.
    sent.title = L"Caf\u00e9 Racer: Mk|2";
    rig.peer.SetAircraft(sent);
    QCOMPARE(rig.client.Connect(), 0);

    AircraftData data;
    QCOMPARE(rig.client.GetAircraftData(data), 0);
    QCOMPARE(rig.Requests().size(), 1);
    QCOMPARE(Data(rig.Requests()[0]), QByteArray("Request Aircraft data"));
    // Data requests use command 6, with the message id selecting what is asked; aircraft data is
    // id 2.
    QCOMPARE(int(rig.Requests()[0].GetCommand()), 6);
    QCOMPARE(int(rig.Requests()[0].GetMsgId()), 2);

    QCOMPARE(data.altitude, 1884);
    QCOMPARE(data.heightAboveGround, 1520);
    QCOMPARE(data.verticalSpeed, -500);
    QCOMPARE(data.heading, 273.25);
    QCOMPARE(data.position.GetLatitude(), 50.033333);
    QCOMPARE(data.wind.GetSpeed(), 12.25);
    QCOMPARE(int(data.onGround), 1);
    QCOMPARE(int(data.parkingBrake), 1);
    QCOMPARE(int(data.engineOff), 0);
    // Latin-1 on the wire; separators inside a name must not shift the fields after it.
    QVERIFY(data.title == L"Caf\u00e9 Racer  Mk 2");
    QVERIFY(data.atcType == L"C172");
    QCOMPARE(data.outsideTemperature, 8.5f);
    QCOMPARE(data.simulatorTime, 1765712400u);
    // The limits the bridge does not know take the gross weight.
    QCOMPARE(data.maxTakeOffWeight, 2550.0f);
    QCOMPARE(data.maxRampWeight, 2550.0f);
}

void TestFsInterfaceTcpClient::dataRequests()
{
    Rig rig;
    // Fixing the peer's clock lets GetSimDateTime be compared as seconds since the epoch.
    rig.peer.SetSimTime(1765712400);
    QCOMPARE(rig.client.Connect(), 0);

    AircraftFuel fuel;
    QCOMPARE(rig.client.GetAircraftFuel(fuel), 0);
    QCOMPARE(fuel.GetTanks().size(), std::size_t(2));
    QCOMPARE(fuel.GetTanks()[1].id, 7u);
    QCOMPARE(fuel.GetTanks()[1].capacity, 40.0);
    QCOMPARE(fuel.GetWeightPerGallon(), 6.0);

    AircraftPayload payload;
    QCOMPARE(rig.client.GetAircraftPayload(payload), 0);
    QCOMPARE(payload.GetStationCount(), 2);
    QVERIFY(payload.GetStations()[1].name == L"Rear Cargo");
    QCOMPARE(payload.GetStations()[1].maxWeight, 120.0f);

    RadioFrequencys radios{};
    QCOMPARE(rig.client.GetRadios(radios), 0);
    QCOMPARE(int(radios.com1Active), 12345);
    QCOMPARE(int(radios.nav2Standby), 11700);
    QCOMPARE(int(radios.transponder), 2000);
    QCOMPARE(int(radios.adf), 355);
    QCOMPARE(int(radios.eleventh), 384);

    QDateTime when;
    QCOMPARE(rig.client.GetSimDateTime(when), 0);
    QCOMPARE(when.toSecsSinceEpoch(), qint64(1765712400));

    const QList<BridgeMessage> requests = rig.Requests();
    // Each Get sends one request and reads one answer, so the four calls leave exactly four
    // requests, in call order.
    QCOMPARE(requests.size(), 4);
    const QList<QPair<int, QByteArray>> expected{{3, "Request Aircraft fuel"},
                                                 {4, "Request Aircraft payload"},
                                                 {18, "Request Radio Data"},
                                                 {23, "Request DateTime from FS"}};
    for (int i = 0; i < requests.size(); ++i) {
        QCOMPARE(int(requests[i].GetCommand()), 6);
        QCOMPARE(int(requests[i].GetMsgId()), expected[i].first);
        QCOMPARE(Data(requests[i]), expected[i].second);
    }
}

void TestFsInterfaceTcpClient::stringRequests()
{
    Rig rig;
    // The peer answers the string request with this port.
    rig.peer.SetUdpPort(49123);
    QCOMPARE(rig.client.Connect(), 0);

    QString text = QStringLiteral("127.0.0.1");
    // RequestString sends its argument and replaces it with the answer: the address goes out and
    // the port comes back as text.
    QCOMPARE(rig.client.RequestString(text), 0);
    QCOMPARE(text, QStringLiteral("49123"));
    QCOMPARE(rig.peer.UdpClientAddress(), QStringLiteral("127.0.0.1"));
    QCOMPARE(int(rig.Requests().last().GetMsgId()), 25);

    // The configuration file is fetched and dropped.
    QString config = QStringLiteral("stale");
    QCOMPARE(rig.client.RequestConfigFile(config), 0);
    QVERIFY(config.isEmpty());
    QCOMPARE(Data(rig.Requests().last()), QByteArray("get Nimbrava config file"));
    QCOMPARE(int(rig.Requests().last().GetMsgId()), 24);

    // A refused string request leaves the (empty) refusal as the answer.
    rig.peer.ScriptFault(25, Fault::ErrorCommand);
    text = QStringLiteral("127.0.0.1");
    // A refusal gives 11, the same code a refused data answer gives in answerRules.
    QCOMPARE(rig.client.RequestString(text), 11);
    QVERIFY(text.isEmpty());
}

void TestFsInterfaceTcpClient::writes_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QByteArray>("data");

    // Each row pairs an operation with the message id and exact bytes of its single write frame.
    // Some expected bytes come from the same BridgeMessage serializers, so those rows check
    // routing and framing rather than text formatting.
    AircraftFuel fuel;
    fuel.AddTank(aviation::structs::AircraftFuelTank(80.0, 12.5, 4, L"named after its id"));
    fuel.SetWeightPerGallon(6.7);
    AircraftPayload payload;
    payload.AddStation(aviation::structs::AircraftPayloadStation(L"Pilot", 170.5f, 300.0f, 1));
    // The explicit length keeps the NUL, CR and LF in the file bytes, which must pass through
    // unaltered.
    QByteArray fileBytes("wind\0file\r\n", 11);

    QTest::newRow("clear weather") << Operation([](FsInterfaceTcpClient& c) { return c.ClearWeather(); }) << 22
                                   << QByteArray("Clear Wx");
    QTest::newRow("fuel")
        << Operation([fuel](FsInterfaceTcpClient& c) {
               AircraftFuel copy = fuel;
               return c.SetAircraftFuel(copy);
           })
        << 3
        << QByteArray("NumOfStation=1:FuelWeight=6.700000:StationID=4|Name=Center|Capacity=12.500000|Level=80.000000");
    QTest::newRow("payload") << Operation([payload](FsInterfaceTcpClient& c) {
        AircraftPayload copy = payload;
        return c.SetAircraftPayload(copy);
    }) << 4 << QByteArray("NumOfStation=1:StationName=Pilot|Type=1|MaxWeight=300.000000|Weight=170.500000");
    QTest::newRow("new weather") << Operation([](FsInterfaceTcpClient& c) {
        NewWeather weather;
        return c.SetNewWeather(weather);
    }) << 7 << QByteArray(BridgeMessage::FromNewWeather(NewWeather()).c_str());
    QTest::newRow("wind at aircraft") << Operation([](FsInterfaceTcpClient& c) {
        aviation::weather::Wind wind(270, 15, -1, 0);
        return c.SetWindAtAircraft(wind);
    }) << 6 << QByteArray("Dir=270.00:Speed=15.00:Gust=-1.00");
    QTest::newRow("weather text") << Operation([](FsInterfaceTcpClient& c) {
        return c.SetWeatherText(QStringLiteral("EDDF 141650Z 25012KT CAVOK \u00fc"));
    }) << 8 << QByteArray("EDDF 141650Z 25012KT CAVOK \xc3\xbc");
    XPlaneWeather xplane;
    xplane.WX = "+RA BR";
    xplane.WindLayer.push_back(XPlaneWindLayer{1524.4f, 270.5f, 15, 0, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("x-plane weather") << Operation([xplane](FsInterfaceTcpClient& c) {
        XPlaneWeather copy = xplane;
        // The simulator id picks both message id and serializer: XPlaneUpTo11Code8 uses 9 with
        // FromXPlaneWeather, and XPlane12 uses 28 with FromXPlaneWeather12.
        return c.SetXPlaneWeather(copy, SimulatorId::XPlaneUpTo11Code8);
    }) << 9 << QByteArray(BridgeMessage::FromXPlaneWeather(xplane).c_str());
    QTest::newRow("x-plane 12 weather") << Operation([xplane](FsInterfaceTcpClient& c) {
        XPlaneWeather copy = xplane;
        return c.SetXPlaneWeather(copy, SimulatorId::XPlane12);
    }) << 28 << QByteArray(BridgeMessage::FromXPlaneWeather12(xplane).c_str());
    QTest::newRow("x-plane wind") << Operation([xplane](FsInterfaceTcpClient& c) {
        return c.SetXPlaneWind(xplane.WindLayer);
    }) << 13 << QByteArray(BridgeMessage::FromWindLayers(xplane.WindLayer).c_str());
    QTest::newRow("visibility") << Operation([](FsInterfaceTcpClient& c) { return c.SetVisibility(9999); }) << 17
                                << QByteArray("9999");
    QTest::newRow("global wind file") << Operation([fileBytes](FsInterfaceTcpClient& c) {
        return c.SetGlobalWindFile(fileBytes);
    }) << 14 << fileBytes;
    QTest::newRow("turbulence file") << Operation([fileBytes](FsInterfaceTcpClient& c) {
        return c.SetTurbulenceWindFile(fileBytes);
    }) << 15 << fileBytes;
    QTest::newRow("activate") << Operation([](FsInterfaceTcpClient& c) { return c.ActivateWeather(); }) << 16
                              << QByteArray("Activate Weather Xplane");
    QTest::newRow("radios") << Operation([](FsInterfaceTcpClient& c) {
        // The initializer follows the struct order, ending transponder, adf, eleventh. The frame
        // lists adf before transponder and leaves eleventh out.
        RadioFrequencys radios{11800, 11800, 11800, 11800, 10800, 10800, 10800, 10800, 7000, 384, 384};
        return c.SetRadios(radios);
    }) << 18
                            << QByteArray(
                                   "comm1active=11800:comm1standby=11800:comm2active=11800:comm2standby=11800:"
                                   "nav1active=10800:nav1standby=10800:nav2active=10800:nav2standby=10800:adf=384:"
                                   "transponder=7000");
    QTest::newRow("show text") << Operation([](FsInterfaceTcpClient& c) { return c.ShowText("Hello pilot", 30); }) << 20
                               << QByteArray("Hello pilot");
    QTest::newRow("theme, windows path") << Operation([](FsInterfaceTcpClient& c) {
        // Only the file name after the last backslash or slash is sent.
        return c.SetWeatherTheme("C:\\Sim\\Weather\\themes\\storm.WTB");
    }) << 10 << QByteArray("storm.WTB");
    QTest::newRow("theme, unix path") << Operation([](FsInterfaceTcpClient& c) {
        return c.SetWeatherTheme("/home/pilot/themes/fog.WTB");
    }) << 10 << QByteArray("fog.WTB");
}

void TestFsInterfaceTcpClient::writes()
{
    QFETCH(Operation, operation);
    QFETCH(int, msgId);
    QFETCH(QByteArray, data);

    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    QCOMPARE(operation(rig.client), 0);
    const QList<BridgeMessage> requests = rig.Requests();
    QCOMPARE(requests.size(), 1);
    // Every write is command 5, and the header length must equal the data size.
    QCOMPARE(int(requests[0].GetCommand()), 5);
    QCOMPARE(int(requests[0].GetMsgId()), msgId);
    QCOMPARE(Data(requests[0]), data);
    QCOMPARE(requests[0].GetLength(), qint64(data.size()));
}

void TestFsInterfaceTcpClient::writesReachTheSimulator()
{
    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    AircraftFuel fuel;
    fuel.AddTank(aviation::structs::AircraftFuelTank(25.0, 30.0, 1, L"Center"));
    fuel.SetWeightPerGallon(6.7);
    QCOMPARE(rig.client.SetAircraftFuel(fuel), 0);
    RadioFrequencys radios{12150, 12345, 11800, 11800, 10800, 10800, 10800, 10800, 7700, 415, 384};
    QCOMPARE(rig.client.SetRadios(radios), 0);

    AircraftFuel back;
    // Reading back returns the values just written, so the fuel and radio formats round-trip
    // through the peer.
    QCOMPARE(rig.client.GetAircraftFuel(back), 0);
    QCOMPARE(back.GetTanks().size(), std::size_t(1));
    QCOMPARE(back.GetTanks()[0].level, 25.0);
    RadioFrequencys radiosBack{};
    QCOMPARE(rig.client.GetRadios(radiosBack), 0);
    QCOMPARE(int(radiosBack.com1Active), 12150);
    QCOMPARE(int(radiosBack.transponder), 7700);
}

void TestFsInterfaceTcpClient::answerRules_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("msgId");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");

    const Operation aircraft = [](FsInterfaceTcpClient& c) {
        AircraftData data;
        return c.GetAircraftData(data);
    };
    const Operation radios = [](FsInterfaceTcpClient& c) {
        RadioFrequencys r{};
        return c.GetRadios(r);
    };
    const Operation clear = [](FsInterfaceTcpClient& c) { return c.ClearWeather(); };
    const Operation visibility = [](FsInterfaceTcpClient& c) { return c.SetVisibility(800); };
    const Operation config = [](FsInterfaceTcpClient& c) {
        QString answer;
        return c.RequestConfigFile(answer);
    };

    // A data answer must be the answer to this request.
    QTest::newRow("data: other id") << aircraft << 2 << Fault::WrongId << 10;
    QTest::newRow("data: refused") << aircraft << 2 << Fault::ErrorCommand << 11;
    QTest::newRow("data: silence") << aircraft << 2 << Fault::Silence << 13;
    QTest::newRow("data: dropped") << aircraft << 2 << Fault::Drop << 13;
    // Unlike aircraft data, a silent radio answer gives 10 instead of 13.
    QTest::newRow("radios: silence") << radios << 18 << Fault::Silence << 10;
    QTest::newRow("radios: dropped") << radios << 18 << Fault::Drop << 13;
    // A required answer may say anything, but must come.
    QTest::newRow("required: refused") << clear << 22 << Fault::ErrorCommand << 0;
    QTest::newRow("required: other id") << clear << 22 << Fault::WrongId << 0;
    QTest::newRow("required: silence") << clear << 22 << Fault::Silence << 13;
    QTest::newRow("required: dropped") << clear << 22 << Fault::Drop << 13;
    // An awaited answer may stay away, but the connection must hold.
    QTest::newRow("awaited: silence") << visibility << 17 << Fault::Silence << 0;
    QTest::newRow("awaited: refused") << visibility << 17 << Fault::ErrorCommand << 0;
    QTest::newRow("awaited: dropped") << visibility << 17 << Fault::Drop << 13;
    // The config file request tolerates silence as an awaited write does.
    QTest::newRow("config: silence") << config << 24 << Fault::Silence << 0;
}

void TestFsInterfaceTcpClient::answerRules()
{
    QFETCH(Operation, operation);
    QFETCH(int, msgId);
    QFETCH(Fault, fault);
    QFETCH(int, code);

    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    // Only silence waits for the deadline; every other fault must be seen however slow the machine.
    if (fault == Fault::Silence) {
        rig.client.SetTimeout(kSilenceTimeoutMs);
    }
    rig.peer.ScriptFault(msgId, fault);
    QCOMPARE(operation(rig.client), code);
    // Whatever the fault, the client sends its request once and does not retry.
    QCOMPARE(rig.Requests().size(), 1);
}

void TestFsInterfaceTcpClient::framing_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("code");

    QTest::newRow("answer in pieces") << Fault::Split << 0;
    // A negative or oversized length in the header is treated as a broken stream, not as data
    // still to come.
    QTest::newRow("negative length") << Fault::NegativeLength << 13;
    QTest::newRow("absurd length") << Fault::AbsurdLength << 13;
}

void TestFsInterfaceTcpClient::framing()
{
    QFETCH(Fault, fault);
    QFETCH(int, code);

    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    // Id 2 is the aircraft data request, so the fault hits the answer that GetAircraftData reads.
    rig.peer.ScriptFault(2, fault);
    AircraftData data;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(rig.client.GetAircraftData(data), code);
    // A broken header ends the wait at once instead of waiting for data that will never come.
    QVERIFY(timer.elapsed() < FsInterfaceTcpClient::kDefaultTimeoutMs);
    if (code == 0) {
        QCOMPARE(data.altitude, 1884);
        QCOMPARE(data.outsideTemperature, 8.5f);
    } else {
        // The stream cannot be trusted: the connection is closed.
        QTRY_COMPARE(rig.peer.OpenConnections(), 0);
        // After the close, later operations fail with 13 until Connect is called again.
        QCOMPARE(rig.client.ClearWeather(), 13);
    }
}

void TestFsInterfaceTcpClient::surplusFrameKeptForNextRead()
{
    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    // Duplicate makes the peer answer the radio request twice, leaving a whole second frame in the
    // client's buffer.
    rig.peer.ScriptFault(18, Fault::Duplicate);
    RadioFrequencys first{};
    QCOMPARE(rig.client.GetRadios(first), 0);
    // Read by its length, the first frame ends where the second begins.
    QCOMPARE(int(first.transponder), 2000);

    RadioFrequencys changed{12150, 12345, 11800, 11800, 10800, 10800, 10800, 10800, 7700, 415, 384};
    rig.peer.SetRadios(changed);
    RadioFrequencys second{};
    QCOMPARE(rig.client.GetRadios(second), 0);
    // The second read takes the surplus answer, not a mix of two.
    QCOMPARE(int(second.transponder), 2000);
    RadioFrequencys third{};
    // The third read takes the answer to the second request, sent after SetRadios, so it shows the
    // changed transponder.
    QCOMPARE(rig.client.GetRadios(third), 0);
    QCOMPARE(int(third.transponder), 7700);
}

void TestFsInterfaceTcpClient::sendFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("storm.WTB"));
    QByteArray bytes;
    // 70000 bytes is more than a 16-bit count can hold, and the values run from 0 to 250 including
    // NUL, so both the length field and binary data are exercised.
    for (int i = 0; i < 70000; ++i) {
        bytes.append(char(i % 251));
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    // A missing file fails with 15 before anything is sent, and an error line is logged.
    QCOMPARE(rig.client.SendFile(dir.filePath(QStringLiteral("missing.WTB")).toStdString()), 15);
    QCOMPARE(rig.Requests().size(), 0);
    QVERIFY(rig.Lines(3).contains(QStringLiteral("(Client) - no good file failed! ")));

    QCOMPARE(rig.client.SendFile(path.toStdString()), 0);
    QCOMPARE(rig.Requests().size(), 1);
    // The file goes out as one frame with id 11 and its raw bytes as data.
    QCOMPARE(int(rig.Requests()[0].GetMsgId()), 11);
    QCOMPARE(Data(rig.Requests()[0]), bytes);

    rig.peer.ScriptFault(11, Fault::ErrorCommand);
    // A refusal gives 12 here, and a dropped connection gives 13.
    QCOMPARE(rig.client.SendFile(path.toStdString()), 12);
    QVERIFY(rig.Lines(3).contains(QStringLiteral("(Client) - Error: request refused by the bridge")));

    rig.peer.ScriptFault(11, Fault::Drop);
    QCOMPARE(rig.client.SendFile(path.toStdString()), 13);
}

void TestFsInterfaceTcpClient::notServed()
{
    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    QString metar;
    // These three operations answer 200, the not-implemented code, without sending any request.
    QCOMPARE(rig.client.GetSimMetar(&metar, 50.0, 8.5), 200);
    QCOMPARE(rig.client.CreateWeatherStation("EDDF", "Frankfurt", 50.0f, 8.5f, 100.0f), 200);
    QCOMPARE(rig.client.LoadFlightplan(QStringLiteral("/tmp/plan.pln")), 200);
    QCOMPARE(rig.Requests().size(), 0);
}

void TestFsInterfaceTcpClient::disconnectAndReconnect()
{
    Rig rig;
    QCOMPARE(rig.client.Connect(), 0);
    QCOMPARE(rig.client.Disconnect(), 0);
    // QTRY_COMPARE runs the event loop until the peer sees the socket close.
    QTRY_COMPARE(rig.peer.OpenConnections(), 0);
    QCOMPARE(rig.client.ClearWeather(), 13);

    QCOMPARE(rig.client.Connect(), 0);
    // ConnectionCount counts every connection the peer has accepted, not only open ones: 2 after
    // this reconnect, 3 after the drop below.
    QCOMPARE(rig.peer.ConnectionCount(), 2);
    QCOMPARE(rig.client.ClearWeather(), 0);

    // The bridge goes away under a connected client, then comes back.
    rig.peer.DropConnections();
    // The first operation after the drop returns 13; a fresh Connect restores service on a new
    // connection.
    QCOMPARE(rig.client.ClearWeather(), 13);
    QCOMPARE(rig.client.Connect(), 0);
    QCOMPARE(rig.client.ClearWeather(), 0);
    QCOMPARE(rig.peer.ConnectionCount(), 3);
}

void TestFsInterfaceTcpClient::takeFrame_data()
{
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QByteArray>("skipped");

    // A frame is '@', a four-digit command, ';', a four-digit id, ';', an eight-digit length and
    // ';', then that many bytes. That gives a 20-byte header, so 'abcde' ends at byte 25.
    const int complete = int(FsInterfaceTcpClient::FrameStatus::Complete);
    const int more = int(FsInterfaceTcpClient::FrameStatus::NeedMore);
    const int broken = int(FsInterfaceTcpClient::FrameStatus::Broken);

    QTest::newRow("one frame") << QByteArray("@0007;0002;00000005;abcde") << complete << QByteArray("abcde")
                               << QByteArray() << QByteArray();
    // Only the length-counted bytes are taken; the next frame stays in the buffer.
    QTest::newRow("surplus stays") << QByteArray("@0007;0002;00000002;ab@0007;0003;00000001;c") << complete
                                   << QByteArray("ab") << QByteArray("@0007;0003;00000001;c") << QByteArray();
    QTest::newRow("empty data") << QByteArray("@0005;0016;00000000;") << complete << QByteArray() << QByteArray()
                                << QByteArray();
    QTest::newRow("nul bytes") << QByteArray("@0005;0011;00000003;a\0b", 23) << complete << QByteArray("a\0b", 3)
                               << QByteArray() << QByteArray();
    // Incomplete input returns NeedMore and leaves the buffer as it was, so more bytes can be
    // appended.
    QTest::newRow("half a header") << QByteArray("@0007;00") << more << QByteArray() << QByteArray("@0007;00")
                                   << QByteArray();
    QTest::newRow("half the data") << QByteArray("@0007;0002;00000005;abc") << more << QByteArray()
                                   << QByteArray("@0007;0002;00000005;abc") << QByteArray();
    // Bytes before the first '@' are removed from the buffer and handed back in skipped.
    QTest::newRow("noise before") << QByteArray("xy@0007;0002;00000001;z") << complete << QByteArray("z")
                                  << QByteArray() << QByteArray("xy");
    // With no '@' at all, every byte is skipped and the buffer is emptied, yet the status is still
    // NeedMore.
    QTest::newRow("only noise") << QByteArray("hello") << more << QByteArray() << QByteArray() << QByteArray("hello");
    // Broken leaves the buffer untouched. A negative, oversized or non-digit length causes it, and
    // so does a wrong separator.
    QTest::newRow("negative length") << QByteArray("@0007;0002;-0000001;abc") << broken << QByteArray()
                                     << QByteArray("@0007;0002;-0000001;abc") << QByteArray();
    QTest::newRow("absurd length") << QByteArray("@0007;0002;99999999;abc") << broken << QByteArray()
                                   << QByteArray("@0007;0002;99999999;abc") << QByteArray();
    QTest::newRow("letters in length") << QByteArray("@0007;0002;0000000x;abc") << broken << QByteArray()
                                       << QByteArray("@0007;0002;0000000x;abc") << QByteArray();
    QTest::newRow("separator missing") << QByteArray("@0007:0002;00000001;a") << broken << QByteArray()
                                       << QByteArray("@0007:0002;00000001;a") << QByteArray();
}

void TestFsInterfaceTcpClient::takeFrame()
{
    QFETCH(QByteArray, buffer);
    QFETCH(int, status);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, rest);
    QFETCH(QByteArray, skipped);

    BridgeMessage message;
    QByteArray skippedBytes;
    // The message gets data only for Complete; otherwise its data stays empty, as the empty
    // expected values show.
    QCOMPARE(int(FsInterfaceTcpClient::TakeFrame(buffer, message, skippedBytes)), status);
    QCOMPARE(Data(message), data);
    QCOMPARE(buffer, rest);
    QCOMPARE(skippedBytes, skipped);
}

QTEST_GUILESS_MAIN(TestFsInterfaceTcpClient)
#include "tst_fsinterfacetcpclient.moc"
