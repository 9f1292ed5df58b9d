#include <QtTest>

#include <QProcess>
#include <QUdpSocket>

#include <algorithm>
#include <memory>
#include <vector>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/fsinterfacetcpclient.h"

namespace {

// The peer program started with the arguments; its port from the first line it prints (0 when
// it printed none).
quint16 StartPeer(QProcess& peer, const QStringList& arguments)
{
    peer.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef NIMBRAVA_BRIDGEPEER_PROGRAM
    peer.start(QStringLiteral(NIMBRAVA_BRIDGEPEER_PROGRAM), arguments);
#endif
    if (!peer.waitForStarted() || !QTest::qWaitFor([&peer] { return peer.canReadLine(); }, 10000))
        return 0;
    const QByteArray banner = peer.readLine().trimmed();
    const QByteArray prefix("Bridge peer listening on 127.0.0.1:");
    if (!banner.startsWith(prefix))
        return 0;
    return static_cast<quint16>(banner.mid(prefix.size()).toUInt());
}

// The aircraft of one datagram; false when it is none.
bool ReadAircraft(QUdpSocket& receiver, aviation::structs::AircraftData& data)
{
    QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    BridgeMessage message;
    QByteArray skipped;
    if (FsInterfaceTcpClient::TakeFrame(datagram, message, skipped) != FsInterfaceTcpClient::FrameStatus::Complete)
        return false;
    data = CAIRCRAFT::FromString(message);
    return true;
}

// The peer program serving a real client, its datagrams going to a socket of the test's; the
// peer is ended with the run.
struct PeerRun
{
    ~PeerRun()
    {
        if (client)
            client->Disconnect();
        peer.kill();
        peer.waitForFinished();
    }

    // Started with "--port 0 --udp-port <the receiver's port>" and the arguments, the client
    // connected; false when either failed.
    bool Start(const QStringList& arguments)
    {
        if (!receiver.bind(QHostAddress(QHostAddress::LocalHost), 0))
            return false;
        const quint16 port =
            StartPeer(peer, QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--udp-port"),
                                        QString::number(receiver.localPort())} +
                                arguments);
        if (port == 0)
            return false;
        client = std::make_unique<FsInterfaceTcpClient>(QStringLiteral("127.0.0.1"), port,
                                                        QStringLiteral("Nimbrava v.test"));
        return client->Connect() == 0;
    }
    // Asks for the datagrams as the program does; the peer answers with the receiver's port.
    bool AskForDatagrams()
    {
        QString request = QStringLiteral("127.0.0.1");
        return client->RequestString(request) == 0 && request == QString::number(receiver.localPort());
    }
    // Waits until the peer has printed the text.
    bool Said(const QByteArray& text, int timeout = 30000)
    {
        return QTest::qWaitFor([&] { return (output += peer.readAllStandardOutput()).contains(text); }, timeout);
    }

    QUdpSocket receiver;
    QProcess peer;
    std::unique_ptr<FsInterfaceTcpClient> client;
    // All the peer printed so far.
    QByteArray output;
};

} // namespace

// The stand-alone bridge peer as a person runs it, met by the real client.
class TestBridgePeerProgram : public QObject
{
    Q_OBJECT

private slots:
    void servesTheClient();
    void fliesAFlight();
    void pausesWhereAsked();
    void refusesAFlightBelowTheField_data();
    void refusesAFlightBelowTheField();
};

void TestBridgePeerProgram::servesTheClient()
{
#ifndef NIMBRAVA_BRIDGEPEER_PROGRAM
    QSKIP("the bridge peer program is not part of this build");
#else
    PeerRun run;
    QVERIFY(run.Start({}));
    aviation::structs::AircraftData data;
    QCOMPARE(run.client->GetAircraftData(data), 0);
    QVERIFY(data.altitude > 0);
    QVERIFY(run.AskForDatagrams());

    // Once asked for the UDP port, the aircraft comes as datagrams.
    QTRY_VERIFY_WITH_TIMEOUT(run.receiver.hasPendingDatagrams(), 10000);
    QByteArray datagram(int(run.receiver.pendingDatagramSize()), '\0');
    run.receiver.readDatagram(datagram.data(), datagram.size());
    QVERIFY(datagram.startsWith("@0007;0002;"));
    QVERIFY(run.Said("<- HELO 1 CLIENTAPI=3.3;Nimbrava v.test", 5000));
#endif
}

void TestBridgePeerProgram::fliesAFlight()
{
#ifndef NIMBRAVA_BRIDGEPEER_PROGRAM
    QSKIP("the bridge peer program is not part of this build");
#else
    PeerRun run;
    QVERIFY(run.Start({QStringLiteral("--flight"), QStringLiteral("--field-elevation"), QStringLiteral("5434"),
                       QStringLiteral("--cruise"), QStringLiteral("6500"), QStringLiteral("--pace"),
                       QStringLiteral("100")}));
    // Until the client asks for the datagrams the aircraft waits at the stand.
    aviation::structs::AircraftData data;
    QCOMPARE(run.client->GetAircraftData(data), 0);
    QVERIFY(data.onGround && data.parkingBrake && data.engineOff);
    QCOMPARE(data.altitude, 5434);
    QVERIFY(run.AskForDatagrams());

    // From stand to stand: every second of the flight one datagram.
    int highest = 0;
    bool airborne = false;
    bool landed = false;
    std::uint32_t lastTime = 0;
    const bool parkedAgain = QTest::qWaitFor(
        [&] {
            while (run.receiver.hasPendingDatagrams()) {
                if (!ReadAircraft(run.receiver, data))
                    return false;
                if (lastTime != 0 && data.simulatorTime != lastTime + 1)
                    return false;
                lastTime = data.simulatorTime;
                highest = std::max(highest, data.altitude);
                airborne = airborne || !data.onGround;
                landed = landed || (airborne && data.onGround);
                if (landed && data.parkingBrake && data.engineOff)
                    return true;
            }
            return false;
        },
        60000);
    QVERIFY(parkedAgain);
    QCOMPARE(highest, 6500);
    QCOMPARE(data.altitude, 5434);
    QCOMPARE(data.heightAboveGround, 0);
    QCOMPARE(data.groundSpeed, 0);

    QVERIFY(run.Said("Flight: over, parked at the stand", 5000));
    for (const char* stage : {"Flight: Taxi", "Flight: Take-off", "Flight: Climb at ", "Flight: Cruise at 6500 ft",
                              "Flight: Descent at ", "Flight: Approach at ", "Flight: Touchdown", "Flight: At the stand"})
        QVERIFY2(run.output.contains(stage), stage);
#endif
}

// Paused at the stand and in the cruise, as a simulator paused there: the datagrams go on, the
// aircraft stays; each line on the peer's input lets one pause go on.
void TestBridgePeerProgram::pausesWhereAsked()
{
#ifndef NIMBRAVA_BRIDGEPEER_PROGRAM
    QSKIP("the bridge peer program is not part of this build");
#else
    PeerRun run;
    QVERIFY(run.Start({QStringLiteral("--flight"), QStringLiteral("--cruise"), QStringLiteral("3000"),
                       QStringLiteral("--pace"), QStringLiteral("100"), QStringLiteral("--pause-at"),
                       QStringLiteral("parked,Cruise")}));
    QVERIFY(run.AskForDatagrams());

    // Twenty datagrams after the pause was said: the same record, where a flying peer would have
    // flown twenty seconds on.
    aviation::structs::AircraftData data;
    QUdpSocket& receiver = run.receiver;
    const auto stays = [&receiver, &data] {
        while (receiver.hasPendingDatagrams())
            ReadAircraft(receiver, data);
        std::vector<aviation::structs::AircraftData> records;
        const bool came = QTest::qWaitFor(
            [&] {
                while (receiver.hasPendingDatagrams() && ReadAircraft(receiver, data))
                    records.push_back(data);
                return records.size() >= 20;
            },
            30000);
        return came && std::all_of(records.begin(), records.end(), [&](const auto& record) {
                   return record.simulatorTime == records.front().simulatorTime &&
                          record.altitude == records.front().altitude;
               });
    };
    QVERIFY(run.Said("Flight: paused at Parked"));
    QVERIFY(stays());
    QVERIFY(data.onGround && data.parkingBrake);

    run.peer.write("\n");
    QVERIFY(run.Said("Flight: paused at Cruise"));
    QVERIFY(stays());
    QCOMPARE(data.altitude, 3000);
    QVERIFY(!data.onGround);

    run.peer.write("go on\n");
    QVERIFY(run.Said("Flight: over, parked at the stand"));
    QCOMPARE(run.output.count("Flight: goes on"), 2);
#endif
}

void TestBridgePeerProgram::refusesAFlightBelowTheField_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("cruise below the field") << QStringList{"--flight", "--field-elevation", "8000", "--cruise", "4500"};
    QTest::newRow("cruise less than 1,000 ft above") << QStringList{"--flight", "--field-elevation", "8000",
                                                                    "--cruise", "8999"};
    QTest::newRow("elevation not a number") << QStringList{"--flight", "--field-elevation", "high"};
    QTest::newRow("no pace") << QStringList{"--flight", "--pace", "0"};
    QTest::newRow("a pause at a stage the flight has not") << QStringList{"--flight", "--pause-at", "Cruise,Hover"};
}

void TestBridgePeerProgram::refusesAFlightBelowTheField()
{
#ifndef NIMBRAVA_BRIDGEPEER_PROGRAM
    QSKIP("the bridge peer program is not part of this build");
#else
    QFETCH(QStringList, arguments);
    QProcess peer;
    peer.start(QStringLiteral(NIMBRAVA_BRIDGEPEER_PROGRAM), QStringList{"--port", "0"} + arguments);
    QVERIFY(peer.waitForFinished(10000));
    QCOMPARE(peer.exitCode(), 2);
    QVERIFY(peer.readAllStandardError().startsWith("bad flight: "));
    QVERIFY(peer.readAllStandardOutput().isEmpty());
#endif
}

QTEST_GUILESS_MAIN(TestBridgePeerProgram)
#include "tst_bridgepeerprogram.moc"
