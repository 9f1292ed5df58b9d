#include <QtTest>

#include <QProcess>
#include <QUdpSocket>

#include "aviation/aircraft.h"
#include "fsinterface/fsinterfacetcpclient.h"

// The stand-alone bridge peer as a person runs it, met by the real client.
class TestBridgePeerProgram : public QObject
{
    Q_OBJECT

private slots:
    void servesTheClient();
};

void TestBridgePeerProgram::servesTheClient()
{
#ifndef NIMBRAVA_BRIDGEPEER_PROGRAM
    QSKIP("the bridge peer program is not part of this build");
#else
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));

    QProcess peer;
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    peer.start(QStringLiteral(NIMBRAVA_BRIDGEPEER_PROGRAM),
               {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--udp-port"),
                QString::number(receiver.localPort())});
    QVERIFY(peer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(peer.canReadLine(), 10000);
    const QByteArray banner = peer.readLine().trimmed();
    const QByteArray prefix("Bridge peer listening on 127.0.0.1:");
    QVERIFY2(banner.startsWith(prefix), banner.constData());
    const quint16 port = static_cast<quint16>(banner.mid(prefix.size()).toUInt());
    QVERIFY(port != 0);

    FsInterfaceTcpClient client(QStringLiteral("127.0.0.1"), port, QStringLiteral("Nimbrava v.test"));
    QCOMPARE(client.Connect(), 0);
    aviation::structs::AircraftData data;
    QCOMPARE(client.GetAircraftData(data), 0);
    QVERIFY(data.altitude > 0);
    QString request = QStringLiteral("127.0.0.1");
    QCOMPARE(client.RequestString(request), 0);
    QCOMPARE(request, QString::number(receiver.localPort()));

    // Once asked for the UDP port, the aircraft comes as datagrams.
    QTRY_VERIFY_WITH_TIMEOUT(receiver.hasPendingDatagrams(), 10000);
    QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
    receiver.readDatagram(datagram.data(), datagram.size());
    QVERIFY(datagram.startsWith("@0007;0002;"));

    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += peer.readAllStandardOutput()).contains("<- HELO 1 CLIENTAPI=3.3;Nimbrava v.test"), 5000);
    client.Disconnect();
    peer.kill();
    QVERIFY(peer.waitForFinished());
#endif
}

QTEST_GUILESS_MAIN(TestBridgePeerProgram)
#include "tst_bridgepeerprogram.moc"
