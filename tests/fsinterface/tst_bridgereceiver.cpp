/*
 * Exercises BridgeReceiver, which binds a UDP socket from an address string and a port string,
 * then turns datagrams into aircraft records or reports why it dropped them. Each datagram sent by
 * a test produces exactly one signal: sigAircraftData with the record, or sigDatagramDropped with
 * the sender and a reason text. The calls run in a fixed order: Bind, then SetBridgeHost, then
 * sends; datagrams from any host other than the bridge are dropped. The last two tests cover a
 * bridge given by host name, which is resolved without blocking, and a receiver that has been
 * closed.
 */
#include <QtTest>

#include <QSignalSpy>
#include <QUdpSocket>

#include "aviation/aircraft.h"
#include "aviation/position.h"
#include "fsinterface/bridgereceiver.h"
#include "support/bridgepeer.h"
#include "support/loopbackname.h"

using aviation::structs::AircraftData;
using testsupport::BridgePeer;

namespace {

// Destination address for every test datagram, since each receiver binds to 127.0.0.1.
const QHostAddress kLoopback(QHostAddress::LocalHost);

// Returned as text because Bind takes the port as a string, the way the bridge supplies it.
QString FreePort()
{
    return QString::number(BridgePeer::FreeUdpPort());
}

QByteArray AircraftText()
{
    return QByteArray::fromStdString(BridgePeer::AircraftText(BridgePeer::DefaultAircraft()));
}

// Of the header pairs used in these tests, only (7, 2) is expected to be taken. The pairs (6, 2),
// (8, 2) and (7, 3) are all dropped as "not an aircraft answer".
QByteArray GoodDatagram()
{
    return BridgePeer::FrameText(7, 2, AircraftText());
}

} // namespace

class TestBridgeReceiver : public QObject
{
    Q_OBJECT

private slots:
    void bind_data();
    void bind();
    void datagrams_data();
    void datagrams();
    void bridgeByName();
    void closedReceiverStaysQuiet();
};

void TestBridgeReceiver::bind_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("bound");

    const QString free = FreePort();
    QTest::newRow("the bridge's port") << "127.0.0.1" << free << true;
    // Surrounding blanks are accepted. bind() compares LocalPort with the trimmed text.
    QTest::newRow("blanks around the port") << "127.0.0.1" << QStringLiteral(" %1\n").arg(free) << true;
    // Port 0 would bind anywhere the bridge never sends to.
    QTest::newRow("zero port") << "127.0.0.1"
                               << "0" << false;
    QTest::newRow("no number") << "127.0.0.1"
                               << "port" << false;
    QTest::newRow("empty answer") << "127.0.0.1"
                                  << "" << false;
    // 70000 does not fit the 16-bit port range, so Bind must refuse it rather than wrap it.
    QTest::newRow("beyond the port range") << "127.0.0.1"
                                           << "70000" << false;
    QTest::newRow("negative") << "127.0.0.1"
                              << "-5" << false;
    // An address that no interface here holds makes the socket bind fail. The free port alone is
    // not enough.
    QTest::newRow("an address of no interface here") << "192.0.2.77" << free << false;
}

void TestBridgeReceiver::bind()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(bool, bound);

    BridgeReceiver receiver;
    QCOMPARE(receiver.Bind(address, port), bound);
    QCOMPARE(receiver.IsBound(), bound);
    if (bound)
        QCOMPARE(receiver.LocalPort(), port.trimmed().toUShort());
}

void TestBridgeReceiver::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("sender");
    // Empty when the datagram is taken.
    QTest::addColumn<QString>("dropped");

    const QByteArray aircraft = AircraftText();
    const QByteArray good = GoodDatagram();
    QTest::newRow("aircraft answer") << good << "127.0.0.1"
                                     << "";
    // Trailing NUL bytes and anything after them are ignored. A NUL inside the announced length,
    // as in "cut at a NUL", counts as truncated.
    QTest::newRow("NUL padding after the text") << good + QByteArray(64, '\0') + "junk"
                                                << "127.0.0.1"
                                                << "";
    // Anyone on the network may send to the port.
    QTest::newRow("another sender") << good << "127.0.0.2"
                                    << "not the bridge";
    QTest::newRow("a request, not an answer") << BridgePeer::FrameText(6, 2, aircraft) << "127.0.0.1"
                                              << "not an aircraft answer";
    QTest::newRow("an error answer") << BridgePeer::FrameText(8, 2, aircraft) << "127.0.0.1"
                                     << "not an aircraft answer";
    QTest::newRow("fuel answer") << BridgePeer::FrameText(7, 3, aircraft) << "127.0.0.1"
                                 << "not an aircraft answer";
    QTest::newRow("cut short") << good.left(good.size() - 40) << "127.0.0.1"
                               << "truncated";
    QTest::newRow("header only") << good.left(20) << "127.0.0.1"
                                 << "truncated";
    QTest::newRow("cut at a NUL") << good.left(60) + '\0' + good.mid(61) << "127.0.0.1"
                                  << "truncated";
    // A payload longer than the header length is refused, including two whole messages sent back
    // to back.
    QTest::newRow("more than the header announces") << good + ":Extra=1"
                                                    << "127.0.0.1"
                                                    << "too long";
    QTest::newRow("two messages in one") << good + good << "127.0.0.1"
                                         << "too long";
    // Three keyed fields are not enough for a record, even inside a correct frame.
    QTest::newRow("too few fields") << BridgePeer::FrameText(7, 2, "AltAGL=10:Alt=20:TAS=30") << "127.0.0.1"
                                    << "no aircraft record";
    QTest::newRow("garbage") << QByteArray("\x01\xff hello bridge \x7f") << "127.0.0.1"
                             << "not an aircraft answer";
    QTest::newRow("empty") << QByteArray() << "127.0.0.1"
                           << "not an aircraft answer";
}

void TestBridgeReceiver::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, sender);
    QFETCH(QString, dropped);

    BridgeReceiver receiver;
    QVERIFY(receiver.Bind(QStringLiteral("127.0.0.1"), FreePort()));
    // Only datagrams from this host count as the bridge's. The "another sender" row sends from
    // 127.0.0.2.
    receiver.SetBridgeHost(QStringLiteral("127.0.0.1"));
    QSignalSpy records(&receiver, &BridgeReceiver::sigAircraftData);
    QSignalSpy drops(&receiver, &BridgeReceiver::sigDatagramDropped);

    QVERIFY(BridgePeer::SendDatagram(datagram, kLoopback, receiver.LocalPort(), QHostAddress(sender)));
    // Waits until one signal of either kind arrives, because sending and receiving happen through
    // the event loop.
    QTRY_COMPARE(records.size() + drops.size(), 1);
    if (dropped.isEmpty()) {
        const auto record = records.first().first().value<AircraftData>();
        const AircraftData sent = BridgePeer::DefaultAircraft();
        QCOMPARE(record.title, sent.title);
        QCOMPARE(record.heightAboveGround, sent.heightAboveGround);
        QCOMPARE(record.position, sent.position);
    } else {
        // The dropped signal carries the sender's address text and the reason, in that order.
        QCOMPARE(drops.first(), (QList<QVariant>{sender, dropped}));
    }
}

void TestBridgeReceiver::bridgeByName()
{
    if (!testsupport::LoopbackNameResolves()) {
        QSKIP(testsupport::LoopbackNameMissing());
    }
    // The name is looked up without waiting; until its answer comes, nothing counts as the bridge's.
    BridgeReceiver receiver;
    QVERIFY(receiver.Bind(QStringLiteral("127.0.0.1"), FreePort()));
    QSignalSpy records(&receiver, &BridgeReceiver::sigAircraftData);
    QSignalSpy notFound(&receiver, &BridgeReceiver::sigBridgeNotFound);
    // Until the lookup answers, datagrams from the bridge do not count, so one sent right away may
    // be dropped.
    receiver.SetBridgeHost(testsupport::LoopbackName());
    // The bridge sends again, as it does.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            if (!records.isEmpty())
                return true;
            BridgePeer::SendDatagram(GoodDatagram(), kLoopback, receiver.LocalPort());
            return false;
        }(),
        10000);
    QCOMPARE(records.first().first().value<AircraftData>().title, BridgePeer::DefaultAircraft().title);
    // A successful lookup must not also report the bridge as not found.
    QVERIFY(notFound.isEmpty());
}

void TestBridgeReceiver::closedReceiverStaysQuiet()
{
    BridgeReceiver receiver;
    QVERIFY(receiver.Bind(QStringLiteral("127.0.0.1"), FreePort()));
    receiver.SetBridgeHost(QStringLiteral("127.0.0.1"));
    const quint16 port = receiver.LocalPort();
    QSignalSpy records(&receiver, &BridgeReceiver::sigAircraftData);
    QVERIFY(BridgePeer::SendDatagram(GoodDatagram(), kLoopback, port));
    QTRY_COMPARE(records.size(), 1);

    receiver.Close();
    QVERIFY(!receiver.IsBound());
    // The port is free again: another socket takes it and gets the next datagram.
    QUdpSocket successor;
    // DontShareAddress fails if the port is still held, so this bind succeeding shows that Close
    // released the socket.
    QVERIFY(successor.bind(kLoopback, port, QAbstractSocket::DontShareAddress));
    QSignalSpy drops(&receiver, &BridgeReceiver::sigDatagramDropped);
    QVERIFY(BridgePeer::SendDatagram(GoodDatagram(), kLoopback, port));
    QTRY_VERIFY(successor.hasPendingDatagrams());
    // After Close the receiver emits neither a record nor a drop for the datagram the successor
    // got.
    QCOMPARE(records.size(), 1);
    QCOMPARE(drops.size(), 0);
}

QTEST_GUILESS_MAIN(TestBridgeReceiver)
#include "tst_bridgereceiver.moc"
