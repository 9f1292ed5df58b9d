#include <QtTest>

#include <QTemporaryDir>
#include <QTimer>

#include "core/controller.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsinterfacefactory.h"
#include "recorder/flight.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/fixedclock.h"
#include "support/flightprofile.h"
#include "support/localhttpserver.h"
#include "support/testdata.h"

using testsupport::BridgePeer;
using testsupport::ControllerRig;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

const QString kDecoded = QStringLiteral("(WeatherManager) finished initialization of weather data: ");

// The main loop against a loopback weather server and a loopback bridge to X-Plane 11: the bundle
// is downloaded and decoded, the bridge connected, the aircraft polled, and then an update is due.
struct MainLoop
{
    // Weather mode 0 sends the values, 1 writes files; the bridge's address as the file holds it.
    explicit MainLoop(int mode, const QString& bridgeAddress = QStringLiteral("127.0.0.1"))
        : clock(2026, 12, 13, 12, 30),
          rig(testsupport::QuietStart() + "[main]\nfsmessage=false\n[weather]\nsource=3\nwxservertype=1\nmode=" +
              QByteArray::number(mode) + "\n[interface]\ninterfacetype=4\n")
    {
        // A free port for the aircraft datagrams: other tests may hold the bridge's usual one.
        udpPort = BridgePeer::FreeUdpPort();
        peer.SetUdpPort(udpPort);
        peer.SetSimulator(8, QStringLiteral("X-Plane 11"), 4, QStringLiteral("Nimbrava Bridge"));
        peer.SetAircraft(BridgePeer::DefaultAircraft());
        const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle.gz"));
        const QByteArray wind = QByteArrayLiteral("GRIB global wind");
        rig.server.setHandler([bundle, wind](const HttpRequest& request) {
            if (request.path.endsWith("/weather_noaa.gz"))
                return HttpResponse::Data(bundle);
            if (request.path.endsWith("/global_wind.grib"))
                return HttpResponse::Data(wind);
            return HttpResponse::Error(404);
        });
        rig.settings->setInterfaceIp(bridgeAddress);
        rig.settings->setInterfacePort(peer.port());
        rig.controller->GetConnectWorker()->SetInterfaceFactory(&bridges);
    }

    // Download and decode, connect, one aircraft poll, then the weather tick with the update due.
    bool RunToUpdate()
    {
        if (!rig.WaitForStart())
            return false;
        rig.controller->DownloadWeather(3);
        if (!QTest::qWaitFor([this] { return !rig.view->LinesWith(kDecoded).isEmpty(); }, 20000))
            return false;
        rig.controller->OnConnectClicked();
        if (!rig.Settle() || !rig.controller->GetConnectWorker()->IsConnected())
            return false;
        // The bridge sends the aircraft as a datagram to the port it named.
        if (!peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort))
            return false;
        if (!QTest::qWaitFor([this] { return rig.controller->GetAircraftData().position.GetLatitude() != 0.0; }, 20000))
            return false;
        rig.controller->OnTimerWeather();
        return rig.Settle();
    }

    testsupport::FixedClock clock;
    BridgePeer peer;
    quint16 udpPort = 0;
    StandardFsInterfaceFactory bridges;
    ControllerRig rig;
};

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void weatherReachesTheBridge_data();
    void weatherReachesTheBridge();
    void weatherFilesForXPlane();
    void flightIsRecorded();
};

void TestEndToEnd::weatherReachesTheBridge_data()
{
    QTest::addColumn<QString>("bridgeAddress");
    QTest::newRow("address") << "127.0.0.1";
    // Older settings dialogs stored the input mask's leading blank; connect and datagrams work all the same.
    QTest::newRow("address with a leading blank") << " 127.0.0.1";
}

void TestEndToEnd::weatherReachesTheBridge()
{
    QFETCH(QString, bridgeAddress);
    MainLoop loop(0, bridgeAddress);
    QVERIFY(loop.peer.isListening());
    QVERIFY(loop.RunToUpdate());

    // The X-Plane values around the aircraft went out as one weather write.
    const QList<BridgeMessage> writes = loop.peer.Received(9);
    QCOMPARE(writes.size(), 1);
    const QString text = QString::fromStdString(writes.first().GetDataString());
    QVERIFY2(text.startsWith(QStringLiteral("Press=")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("WindLayer{Alt=")));
    QVERIFY(loop.rig.view->HasLine(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1));
    QVERIFY(loop.rig.view->trayMessages.contains(QStringLiteral("update weather in FS")));
    // Its end started the next weather cycle.
    QVERIFY(loop.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

void TestEndToEnd::weatherFilesForXPlane()
{
    QTemporaryDir sim;
    QVERIFY(sim.isValid());
    MainLoop loop(1);
    loop.rig.settings->setPathSim(sim.path());
    QVERIFY(loop.RunToUpdate());

    QFile metars(sim.filePath(QStringLiteral("METAR.rwx")));
    QVERIFY(metars.open(QIODevice::ReadOnly));
    const QByteArray metarText = metars.readAll();
    QVERIFY2(metarText.contains("EDDF 131220Z "), metarText.constData());
    QVERIFY(QFile::exists(sim.filePath(QStringLiteral("WINDS.rwx"))));
    // Written into the folder, not sent; the global winds followed them.
    QCOMPARE(loop.peer.Received(9).size(), 0);
    QTRY_VERIFY(QFile::exists(sim.filePath(QStringLiteral("global_winds.grib"))));
    QVERIFY(loop.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

void TestEndToEnd::flightIsRecorded()
{
    // The bridge's aircraft flies from stand to stand, every record a datagram and a second.
    MainLoop loop(0);
    loop.rig.settings->setRecorderEnable(true);
    loop.rig.settings->setRecUseFsTime(true);
    loop.rig.settings->setRecCallsign(QStringLiteral("NB1"));
    loop.rig.settings->setFsMessage(true);
    QVERIFY(loop.rig.WaitForStart());
    loop.rig.controller->GetRecorder()->SetWallClock([] { return qint64(1765712400000); });
    loop.rig.controller->DownloadWeather(3);
    QVERIFY(QTest::qWaitFor([&loop] { return !loop.rig.view->LinesWith(kDecoded).isEmpty(); }, 20000));
    loop.rig.controller->OnConnectClicked();
    QVERIFY(loop.rig.Settle());
    QVERIFY(loop.rig.controller->GetConnectWorker()->IsConnected());

    testsupport::FlightProfile profile;
    QStringList phases;
    QStringList times;
    for (const testsupport::FlightProfile::Record& record : profile.Records()) {
        loop.peer.SetAircraft(record.data);
        QVERIFY(loop.peer.SendAircraftDatagram(QHostAddress::LocalHost, loop.udpPort));
        QVERIFY(QTest::qWaitFor([&loop, &record] {
            return loop.rig.controller->GetAircraftData().simulatorTime == record.data.simulatorTime;
        }, 20000));
        loop.rig.Advance(1000);
        loop.rig.controller->OnTimerOneSecond();
        QVERIFY(loop.rig.Settle());
        const QString phase = loop.rig.view->dock.value(QStringLiteral("flightStatus"));
        if (phases.isEmpty() || phases.last() != phase)
            phases.append(phase);
        times.append(loop.rig.view->dock.value(QStringLiteral("flightTime")));
    }
    // The live-data dock followed the flight; back at the stand the next flight waits.
    QCOMPARE(phases, (QStringList{"Parking", "Taxi", "Take-Off", "Climb", "Cruise", "Descent", "Approach", "Landing",
                                  "no status", "Parking"}));
    QVERIFY(times.contains(QStringLiteral("00:00:30")));
    QCOMPARE(times.last(), QStringLiteral("00:00:00"));

    QTRY_VERIFY(!loop.peer.Received(20).isEmpty());
    QStringList shown;
    for (const BridgeMessage& message : loop.peer.Received(20))
        shown.append(QString::fromStdString(message.GetDataString()));
    QCOMPARE(shown.filter(QStringLiteral("Landing rate")), QStringList{QStringLiteral("Landing rate: -180 ft/min")});

    const QString folder = loop.rig.settings->getFlightsFolder();
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.flt")}, QDir::Files);
    QCOMPARE(files, QStringList{QStringLiteral("1765712400000_NB1_D-EABC.flt")});
    QVERIFY(loop.rig.view->HasLine(QStringLiteral("(Rec) - flight saved. ") + folder + files.first(), 1));
    Flight flight;
    QVERIFY(flight.Load(folder + files.first()));
    QCOMPARE(flight.dep, QStringLiteral("EDDF"));
    QCOMPARE(flight.dest, QStringLiteral("EDDK"));
    QCOMPARE(flight.landingRate, -180);
    QCOMPARE(flight.aircraftReg, QStringLiteral("D-EABC"));
    QVERIFY(flight.positions.size() >= 3);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
