/*
 * Runs ConnectWorker with the real bridge client from StandardFsInterfaceFactory against a
 * loopback BridgePeer, so each job travels over a socket and back. BridgeRig ties the pieces
 * together: the peer listens first, the worker's settings point at its port, and the rig records
 * each finish signal. Codes and RequestIds turn those records and the peer's received messages
 * into lists the tests compare. The tests check job codes, the requests and payloads the peer
 * sees, the results handed back, and the connection's life through drops, disconnects, a wrong
 * server API and a port with nobody listening. The last test decodes one UDP aircraft datagram
 * sent by the peer.
 */
#include <QtTest>

#include <QDateTime>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"
#include "support/bridgepeer.h"
#include "support/workerrig.h"

using aviation::structs::AircraftData;
using aviation::structs::AircraftFuel;
using testsupport::BridgePeer;

namespace {

// A connection worker that makes its own bridge client (interface type 4) to a loopback peer.
struct BridgeRig
{
    // Members are built in declaration order (peer, standard, rig), so the peer already has its
    // port when the body reads it. They are destroyed in reverse, so the worker goes before the
    // factory it points to and before the peer it talks to; reordering the fields would break
    // both.
    BridgeRig() : rig(InterfaceType::Bridge)
    {
        // Replaces the rig's own factory, so Connect builds a working bridge client instead of a
        // scripted interface.
        rig.worker.SetInterfaceFactory(&standard);
        rig.settings.setInterfaceIp(QStringLiteral("127.0.0.1"));
        rig.settings.setInterfacePort(peer.port());
    }

    // Each recorded finish is the signal's argument list, and index 2 holds the job's code; the
    // result follows finish order across every Run of this rig.
    QList<int> Codes() const
    {
        QList<int> codes;
        for (const QList<QVariant>& end : rig.finished) {
            codes << end.at(2).toInt();
        }
        return codes;
    }

    // Covers every message the peer took in, including the connect handshake, in arrival order and
    // across all connections.
    QList<int> RequestIds() const
    {
        QList<int> ids;
        for (const BridgeMessage& message : peer.Received()) {
            ids << message.GetMsgId();
        }
        return ids;
    }

    BridgePeer peer;
    StandardFsInterfaceFactory standard;
    WorkerRig<> rig;
};

} // namespace

class TestBridgeWorker : public QObject
{
    Q_OBJECT

private slots:
    void batchEndToEnd();
    void weatherTextForOlderXPlane();
    void xplaneWeatherJobs();
    void lostConnectionStopsTheQueue();
    void disconnectAndReconnect();
    void connectTestWithoutThread();
    void noBridgeRunning();
    void aircraftDatagram();
};

void TestBridgeWorker::batchEndToEnd()
{
    BridgeRig bridge;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString theme = dir.filePath(QStringLiteral("storm.WTB"));
    {
        QFile file(theme);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The explicit length 11 keeps the embedded NUL. The check of the id 11 request below then
        // proves the file is sent byte for byte and not cut at the first zero.
        file.write(QByteArray("theme\0bytes", 11));
    }
    AircraftFuel fuel;
    fuel.AddTank(aviation::structs::AircraftFuelTank(30.0, 40.0, 3, L"Left Main"));
    fuel.SetWeightPerGallon(6.0);
    const QStringList metarLines{QStringLiteral("EDDF 141650Z 25012KT CAVOK 08/02 Q1015"),
                                 QStringLiteral("EDDM 141650Z 24008KT 9999 FEW030 06/01 Q1016")};
    // The RequestUdpPort job reports this number as its finish name, which the test checks as
    // names[7].
    bridge.peer.SetUdpPort(49123);

    AircraftData aircraft;
    QDateTime simTime;
    QStringList names;
    // Finish names arrive in job order, so names[i] belongs to the i-th queued job.
    QObject::connect(&bridge.rig.worker, &ConnectWorker::sigJobFinish, [&](int, QString name) { names << name; });
    // Keeps only the aircraft-data result and any result carrying a SimDateTimePayload; other
    // results pass by unrecorded.
    QObject::connect(&bridge.rig.worker, &ConnectWorker::sigJobResult, [&](const ConnectJobResult& result) {
        if (result.id == JobAircraftData && result.aircraft) {
            aircraft = *result.aircraft;
        } else if (const auto* time = std::get_if<SimDateTimePayload>(&result.values)) {
            simTime = time->when;
        }
    });

    QVERIFY(bridge.rig.Run(
        {Job(JobConnect, QStringLiteral("Connect")), Job(JobAircraftData, QStringLiteral("Aircraft data")),
         connectjobs::SetFuel(fuel, QStringLiteral("Loadeditor set fuel")),
         Job(JobGetFuel, QStringLiteral("Loadeditor request fuel")),
         Job(JobGetPayload, QStringLiteral("Loadeditor request payload")), Job(JobGetRadios, QStringLiteral("radios")),
         Job(JobGetSimDateTime, QStringLiteral("time")), connectjobs::RequestUdpPort(QStringLiteral("127.0.0.1")),
         Job(JobGetConfigFile, QStringLiteral("config")), connectjobs::SetXPlaneVisibility(9999),
         connectjobs::SetWindAtAircraft(270, 15),
         connectjobs::SetWindFile(QByteArray("GW\0", 3), QStringLiteral("Set global wind")),
         Job(JobActivateXPlaneWeather, QStringLiteral("Activate weather xplane")),
         connectjobs::SetXPlaneWeatherText(metarLines, {}), connectjobs::SetWeatherTheme(theme),
         Job(JobClearWeather, QStringLiteral("Clear WX")), connectjobs::ShowText(QStringLiteral("Nimbrava connected")),
         connectjobs::GetSimMetar(50.0, 8.5), Job(JobDisconnect, QStringLiteral("Disconnect"))}));

    QList<int> expected;
    // One code per job: the list given to Run has 19 jobs, all expected to end with 0 except the
    // METAR one.
    for (int i = 0; i < 19; ++i) {
        expected << 0;
    }
    expected[17] = 200; // the bridge has no METAR of its own
    QCOMPARE(bridge.Codes(), expected);
    // After Disconnect the worker reports not connected, yet still answers with the simulator,
    // interface type and interface name the peer announced.
    QVERIFY(!bridge.rig.worker.IsConnected());
    QCOMPARE(bridge.rig.worker.GetSimulatorId(), SimulatorId::XPlane12);
    QCOMPARE(bridge.rig.worker.GetInterfaceType(), InterfaceType::Bridge);
    QCOMPARE(bridge.rig.worker.GetInterfaceName(), QStringLiteral("Nimbrava Bridge"));

    // 1884 is the altitude the peer serves; aircraftDatagram reads the same value from its UDP
    // form.
    QCOMPARE(aircraft.altitude, 1884);
    QCOMPARE(bridge.peer.Fuel().GetTanks().size(), std::size_t(1));
    QCOMPARE(bridge.peer.Fuel().GetTanks()[0].level, 30.0);
    // The time job finishes with the simulator's time as its name, formatted dd.MM.yyyy hh:mm:ss,
    // and delivers the same instant in its typed result.
    QCOMPARE(names[6], QDateTime::fromSecsSinceEpoch(1765712400).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    // The same time, typed.
    QCOMPARE(simTime, QDateTime::fromSecsSinceEpoch(1765712400));
    QCOMPARE(names[7], QStringLiteral("49123"));
    // The config job finishes with an empty name, because the bridge answers without text.
    QCOMPARE(names[8], QString());

    // Handshake, then one request per job in order; two METAR lines make two texts.
    QCOMPARE(bridge.RequestIds(), (QList<int>{1, 80, 2, 3, 3, 4, 18, 23, 25, 24, 17, 6, 14, 16, 8, 8, 11, 22, 20}));
    // Received(id) keeps only the messages with that id, in arrival order; the second text is the
    // EDDM line.
    const QList<BridgeMessage> texts = bridge.peer.Received(8);
    QCOMPARE(QByteArray::fromStdString(texts[1].GetDataString()),
             QByteArray("EDDM 141650Z 24008KT 9999 FEW030 06/01 Q1016"));
    QCOMPARE(QByteArray::fromStdString(bridge.peer.Received(11)[0].GetDataString()), QByteArray("theme\0bytes", 11));
    // The peer sees the close asynchronously, so QTRY polls until its last connection is gone.
    QTRY_COMPARE(bridge.peer.OpenConnections(), 0);
}

// For X-Plane up to 11, the METAR and wind lines go as one text with the METAR block first. Each
// header ends with \r\n and each data line with \n.
void TestBridgeWorker::weatherTextForOlderXPlane()
{
    BridgeRig bridge;
    bridge.peer.SetSimulator(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("X-Plane 11"), InterfaceType::Bridge,
                             QStringLiteral("Nimbrava Bridge"));
    QVERIFY(
        bridge.rig.Run({Job(JobConnect, QStringLiteral("Connect")),
                        connectjobs::SetXPlaneWeatherText({QStringLiteral("EDDF 141650Z 25012KT CAVOK 08/02 Q1015")},
                                                          {QStringLiteral("EDDF 270 15")})}));
    QCOMPARE(bridge.Codes(), (QList<int>{0, 0}));
    const QList<BridgeMessage> texts = bridge.peer.Received(8);
    // A single text message reaches the peer, carrying both the METAR line and the wind line.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(QByteArray::fromStdString(texts[0].GetDataString()),
             QByteArray("-----METAR-----\r\nEDDF 141650Z 25012KT CAVOK 08/02 Q1015\n-----WIND-----\r\nEDDF 270 15\n"));
}

void TestBridgeWorker::xplaneWeatherJobs()
{
    BridgeRig bridge;
    XPlaneWeather weather;
    weather.WX = "-SHRA";
    const std::vector<XPlaneWindLayer> layers{XPlaneWindLayer{900, 250, 12, 0, 0, 0, 0, 0, 0, 0, 0}};
    weather.WindLayer = layers;

    bridge.rig.settings.setSimulatorId(SimulatorId::XPlane12);
    QVERIFY(bridge.rig.Run(
        {Job(JobConnect, QStringLiteral("Connect")),
         connectjobs::SetXPlaneWeather(weather, QStringLiteral("Set XPWeather12"), JobSetXPlaneWeather12),
         connectjobs::SetXPlaneWind(layers)}));
    // The second Run reuses the connection that is still open: RequestIds shows the handshake (1,
    // 80) only once.
    bridge.rig.settings.setSimulatorId(SimulatorId::XPlaneUpTo11Code8);
    QVERIFY(bridge.rig.Run({connectjobs::SetXPlaneWeather(weather, QStringLiteral("Set XPWeather"))}));

    QCOMPARE(bridge.Codes(), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(bridge.RequestIds(), (QList<int>{1, 80, 28, 13, 9}));
    // The peer receives exactly the bytes the BridgeMessage encoders make from the same inputs.
    QCOMPARE(bridge.peer.Received(28)[0].GetDataString(), BridgeMessage::FromXPlaneWeather12(weather));
    QCOMPARE(bridge.peer.Received(13)[0].GetDataString(), BridgeMessage::FromWindLayers(layers));
    QCOMPARE(bridge.peer.Received(9)[0].GetDataString(), BridgeMessage::FromXPlaneWeather(weather));
}

void TestBridgeWorker::lostConnectionStopsTheQueue()
{
    BridgeRig bridge;
    // The scripted Drop fault makes the peer cut the client where the aircraft-data request
    // arrives. That job ends with 13, and the worker logs a time-out with a lost connection.
    bridge.peer.ScriptFault(2, BridgePeer::Fault::Drop);
    QVERIFY(bridge.rig.Run(
        {Job(JobConnect, QStringLiteral("Connect")), Job(JobAircraftData, QStringLiteral("Aircraft data")),
         Job(JobGetRadios, QStringLiteral("radios")), Job(JobClearWeather, QStringLiteral("Clear WX"))}));
    // The failed job stops the queue: radios and Clear WX stay waiting, which gives the job count
    // of 2.
    QCOMPARE(bridge.Codes(), (QList<int>{0, 13}));
    QCOMPARE(bridge.rig.worker.GetJobCount(), 2);
    QVERIFY(bridge.rig.Lines(3).contains(
        QStringLiteral("(ConnectWorker) get aircraft data failed: Time out. Connection lost")));

    // The client is gone: what waited gives 14 at the next start, and a new connect works.
    QVERIFY(bridge.rig.Run());
    QCOMPARE(bridge.Codes(), (QList<int>{0, 13, 14, 14}));
    QVERIFY(
        bridge.rig.Run({Job(JobDisconnect, QStringLiteral("Disconnect")), Job(JobConnect, QStringLiteral("Connect")),
                        Job(JobAircraftData, QStringLiteral("Aircraft data"))}));
    // The queued Disconnect also answers 14, since the client is already gone. Connect then opens
    // a second connection on the peer, and aircraft data works again.
    QCOMPARE(bridge.Codes().mid(4), (QList<int>{14, 0, 0}));
    QCOMPARE(bridge.peer.ConnectionCount(), 2);
}

void TestBridgeWorker::disconnectAndReconnect()
{
    BridgeRig bridge;
    QVERIFY(
        bridge.rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobClearWeather, QStringLiteral("Clear WX")),
                        Job(JobDisconnect, QStringLiteral("Disconnect"))}));
    // Waits until the peer has seen the close before the next Run.
    QTRY_COMPARE(bridge.peer.OpenConnections(), 0);
    // With no client, Clear WX ends with 14 and does not reconnect on its own.
    QVERIFY(bridge.rig.Run({Job(JobClearWeather, QStringLiteral("Clear WX"))}));
    QVERIFY(
        bridge.rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobClearWeather, QStringLiteral("Clear WX"))}));
    // The codes come in the order of the three Runs: connect, clear, disconnect; then clear
    // without a client; then connect and clear.
    QCOMPARE(bridge.Codes(), (QList<int>{0, 0, 0, 14, 0, 0}));
    QVERIFY(bridge.rig.worker.IsConnected());
    QCOMPARE(bridge.peer.ConnectionCount(), 2);
    // Two connections were made during the test, and only the second is still open.
    QCOMPARE(bridge.peer.OpenConnections(), 1);
}

void TestBridgeWorker::connectTestWithoutThread()
{
    BridgeRig bridge;
    // As the settings dialog does: the connect step on this thread.
    QCOMPARE(bridge.rig.worker.Connect(), 0);
    QVERIFY(bridge.rig.worker.IsConnected());
    // Connect returns its code directly and fills in the simulator name the peer announces by
    // default.
    QCOMPARE(bridge.rig.worker.GetSimulatorName(), QStringLiteral("X-Plane 12"));
}

void TestBridgeWorker::noBridgeRunning()
{
    BridgeRig bridge;
    // The peer announces server API 3.2, and the connect ends with 100 without leaving the worker
    // connected.
    bridge.peer.SetServerApi(QStringLiteral("3.2"));
    QVERIFY(bridge.rig.Run({Job(JobConnect, QStringLiteral("Connect"))}));
    // A bridge of another API keeps the client for the next try.
    QCOMPARE(bridge.Codes(), (QList<int>{100}));
    QVERIFY(!bridge.rig.worker.IsConnected());
    // With the same worker and the same peer, the retry after the server moves to 3.3 connects
    // with 0.
    bridge.peer.SetServerApi(QStringLiteral("3.3"));
    QVERIFY(bridge.rig.Run({Job(JobConnect, QStringLiteral("Connect"))}));
    QCOMPARE(bridge.Codes(), (QList<int>{100, 0}));

    // A second rig with its own peer, whose settings are then pointed at a port where nothing
    // listens.
    BridgeRig nobody;
    {
        QTcpServer probe; // a port that was free a moment ago, and is again
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        nobody.rig.settings.setInterfacePort(probe.serverPort());
    }
    QVERIFY(nobody.rig.Run({Job(JobConnect, QStringLiteral("Connect"))}));
    // A refused connection ends with 1 and writes an error-level line.
    QCOMPARE(nobody.Codes(), (QList<int>{1}));
    QVERIFY(nobody.rig.Lines(3).contains(QStringLiteral("(ConnectWorker) - not connected, Sim not Found")));
}

void TestBridgeWorker::aircraftDatagram()
{
    BridgePeer peer;
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QVERIFY(peer.SendAircraftDatagram(QHostAddress::LocalHost, receiver.localPort()));
    QTRY_VERIFY(receiver.hasPendingDatagrams());
    // The buffer is sized from the pending datagram, so a single read takes it whole.
    QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    // The datagram parses as a bridge message whose command and id the test fixes at 7 and 2. Its
    // payload then decodes into AircraftData with the peer's altitude and longitude, both compared
    // exactly.
    const BridgeMessage message = BridgeMessage::FromString(datagram.toStdString());
    QCOMPARE(int(message.GetCommand()), 7);
    QCOMPARE(int(message.GetMsgId()), 2);
    const AircraftData data = CAIRCRAFT::FromString(message);
    QCOMPARE(data.altitude, 1884);
    QCOMPARE(data.position.GetLongitude(), 8.570556);
}

QTEST_GUILESS_MAIN(TestBridgeWorker)
#include "tst_bridgeworker.moc"
