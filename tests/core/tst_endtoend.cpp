#include <QtTest>

#include <QCryptographicHash>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "aviation/units.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"
#include "core/windowviews.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsuipcwrapper.h"
#include "fsinterface/newweather.h"
#include "platform/debugoutput.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/stringhelpers.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/filesizelimit.h"
#include "support/flightfiles.h"
#include "support/fixedclock.h"
#include "support/flightprofile.h"
#include "support/localhttpserver.h"
#include "support/nowaitfactory.h"
#include "support/testdata.h"

using platform::fsuipc::SimulatedFsuipc;
using simconnect::SimulatedSimulator;
using testsupport::BridgePeer;
using testsupport::ControllerRig;
using testsupport::FlightProfile;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

const QString kDecoded = QStringLiteral("(WeatherDownloads) - finished initialization of weather data: ");

// The upper-air report the server hands out for Frankfurt and Mannheim: the first of the fixture.
aviation::weather::Grib FrankfurtUpperAir()
{
    const QStringList lines =
        QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))).split('\n');
    return aviation::weather::Grib(lines.value(1).trimmed().toStdWString(), true);
}

// The simulator's station list: the two stations near the aircraft and enough others that the
// list is a filter (more than ten identifiers).
const QByteArray kSimStations = QByteArrayLiteral("EDDFEDFMKJFKRJTTYSSYFAORSBGRZBAAUUEECYYZOMDB");

// The weather road from a loopback weather server to one simulated simulator: the Frankfurt
// bundle and its upper air are served, a program starts for the interface, downloads and decodes,
// connects, learns where the aircraft is, and then the weather update falls due.
struct WeatherRoad
{
    // Weather mode 0 sends the weather, 1 writes files (X-Plane) or a theme.
    WeatherRoad(InterfaceType interfaceType, int mode)
        : clock(2026, 12, 13, 12, 30),
          rig(testsupport::QuietStart() +
              "[main]\nfsmessage=false\n[weather]\nsource=3\nwxservertype=1\ngeneratecirrus=false\nmode=" +
              QByteArray::number(mode) + "\n[interface]\ninterfacetype=" + QByteArray::number(ToInt(interfaceType)) +
              "\n")
    {
        Serve(testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.gz")));
        const QByteArray upperAir = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
        const QByteArray wind = QByteArrayLiteral("GRIB global wind");
        rig.server.setHandler([this, upperAir, wind](const HttpRequest& request) {
            if (request.path.endsWith("/weather_noaa.gz")) {
                QMutexLocker lock(&servedLock);
                return HttpResponse::Data(served);
            }
            if (request.path.endsWith("/get_gribv3.php"))
                return HttpResponse::Data(upperAir);
            if (request.path.endsWith("/global_wind.grib"))
                return HttpResponse::Data(wind);
            return HttpResponse::Error(404);
        });
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&interfaces);
        if (sim.isValid() && QDir(sim.path()).mkpath(QStringLiteral("Weather"))) {
            QFile stations(sim.filePath(QStringLiteral("Weather/wxstationlist.bin")));
            if (stations.open(QIODevice::WriteOnly))
                stations.write(kSimStations);
            rig.settings->setPathSim(sim.path());
        }
    }

    // Download and decode, connect, then the aircraft arrives (aircraftArrives makes it come), and
    // the weather tick finds the update due.
    bool RunToUpdate(const std::function<bool()>& aircraftArrives)
    {
        if (!rig.WaitForStart())
            return false;
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        if (!QTest::qWaitFor([this] { return !rig.view->LinesWith(kDecoded).isEmpty(); }, 20000))
            return false;
        rig.controller->OnConnectClicked();
        if (!rig.Settle() || !ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected())
            return false;
        if (!aircraftArrives())
            return false;
        if (!QTest::qWaitFor([this] { return rig.controller->GetAircraftData().position.GetLatitude() != 0.0; }, 20000))
            return false;
        ControllerTestAccess::OnTimerWeather(rig.controller);
        return rig.Settle();
    }

    // The simulator asked for its aircraft, as the one-second tick does.
    bool PollAircraft()
    {
        ControllerTestAccess::OnTimerOneSecond(rig.controller);
        return rig.Settle();
    }

    // The data set the server gives from now on, as a server's file changes between downloads.
    void Serve(const QByteArray& bundle)
    {
        QMutexLocker lock(&servedLock);
        served = bundle;
    }

    // Weather ticks as the timer gives them, each a little more than a second after the one before,
    // with what they queue run out.
    bool Tick(int times = 1) { return rig.TickWeather(times); }

    // Waits until the program has decoded that many bundles, then lets what their ends queue run out.
    bool WaitForDecodes(int count)
    {
        return QTest::qWaitFor([this, count] { return rig.view->LinesWith(kDecoded).size() >= count; }, 30000) &&
               rig.Settle();
    }

    testsupport::FixedClock clock;
    QTemporaryDir sim;
    testsupport::NoWaitFactory interfaces;
    // The server's thread reads it.
    QMutex servedLock;
    QByteArray served;
    ControllerRig rig;
};

// The Frankfurt bundle as the server has it half an hour later: Frankfurt's report changed to a
// westerly wind and a lower QNH.
QByteArray LaterFrankfurtBundle()
{
    QByteArray text = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.txt"));
    text.replace("EDDF 131220Z VRB03KT 9999 FEW040 08/03 Q1012", "EDDF 131228Z 27012KT 9999 FEW040 09/03 Q1006");
    // A zlib stream, which the bundle's inflation takes like gzip.
    return qCompress(text).mid(4);
}

// The values of X-Plane's weather frames (11 and 12) at the aircraft: the pressure as sent and the
// lowest wind layer as direction/speed, one entry per frame.
QStringList XPlaneFrames(const BridgePeer& peer, int msgId)
{
    static const QRegularExpression press(QStringLiteral("^Press=([0-9.]+):"));
    // X-Plane 11 names the fields, 12 gives them in order.
    static const QRegularExpression wind(
        QStringLiteral("WindLayer\\{(?:Alt=)?-?\\d+:(?:Dir=)?([0-9.]+):(?:Speed=)?([0-9.]+):"));
    QStringList frames;
    for (const BridgeMessage& message : peer.Received(msgId)) {
        const QString text = QString::fromStdString(message.GetDataString());
        const QRegularExpressionMatch pressure = press.match(text);
        const QRegularExpressionMatch layer = wind.match(text);
        frames.append(pressure.captured(1) + QLatin1Char(' ') + layer.captured(1) + QLatin1Char('/') +
                      layer.captured(2));
    }
    return frames;
}

// X-Plane 11 behind the bridge peer, at its address as the settings file holds it; the aircraft
// comes as datagrams to the port returned, a free one the bridge names (other tests may hold the
// usual one).
quint16 SetUpBridge(WeatherRoad& road, BridgePeer& peer, const QString& address = QStringLiteral("127.0.0.1"))
{
    const quint16 udpPort = BridgePeer::FreeUdpPort();
    peer.SetUdpPort(udpPort);
    peer.SetSimulator(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("X-Plane 11"), InterfaceType::Bridge,
                      QStringLiteral("Nimbrava Bridge"));
    peer.SetAircraft(BridgePeer::DefaultAircraft());
    road.rig.settings->setInterfaceIp(address);
    road.rig.settings->setInterfacePort(peer.port());
    return udpPort;
}

// The same with the peer as X-Plane 12.
quint16 SetUpXPlane12(WeatherRoad& road, BridgePeer& peer)
{
    const quint16 udpPort = SetUpBridge(road, peer);
    peer.SetSimulator(SimulatorId::XPlane12, QStringLiteral("X-Plane 12"), InterfaceType::Bridge,
                      QStringLiteral("Nimbrava Bridge"));
    return udpPort;
}

// X-Plane 12 with the direct wind behind the bridge peer, run to the update and the tick after it,
// which sets the direct wind's layers (its base weather came with the first tick).
bool FlyXPlane12WithDirectWind(WeatherRoad& road, BridgePeer& peer)
{
    const quint16 udpPort = SetUpXPlane12(road, peer);
    return road.rig.settings->getFsWindDwc() &&
           road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); }) &&
           road.Tick();
}

// What the last message of that kind the peer received carries; empty when none came.
QString LastReceived(const BridgePeer& peer, int msgId)
{
    const QList<BridgeMessage> messages = peer.Received(msgId);
    return messages.isEmpty() ? QString() : QString::fromStdString(messages.last().GetDataString());
}

// The road through the bridge runs to the update, the aircraft coming as one datagram.
bool RunThroughBridge(WeatherRoad& road, BridgePeer& peer, const QString& address = QStringLiteral("127.0.0.1"))
{
    const quint16 udpPort = SetUpBridge(road, peer, address);
    return road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); });
}

// The aircraft of the bridge peer (near Frankfurt, in flight), in the simulated FSUIPC's offsets.
void PlaceAircraft(SimulatedFsuipc& fsuipc)
{
    const aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    const double twoTo32 = 4294967296.0;
    fsuipc.SetI64(0x0560, static_cast<std::int64_t>(aircraft.position.GetLatitude() * 10001750.0 * twoTo32 / 90.0));
    fsuipc.SetI64(0x0568, static_cast<std::int64_t>(aircraft.position.GetLongitude() / 360.0 * twoTo32 * twoTo32));
    fsuipc.SetI64(0x0570, static_cast<std::int64_t>(aviation::units::FeetToMetres(aircraft.altitude) * twoTo32));
    fsuipc.SetI32(0x31E4, static_cast<std::int32_t>(aviation::units::FeetToMetres(aircraft.heightAboveGround) * 65536));
    fsuipc.SetI32(0x02B4, static_cast<std::int32_t>(aircraft.groundSpeed * 1852.0 / 3600.0 * 65536));
    fsuipc.SetText(0x3D00, "Cessna 172 Skyhawk", 256);
}

// The same aircraft as the simulated SimConnect reports it.
void PlaceAircraft(SimulatedSimulator& simulator)
{
    const aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    simulator.SetVariable("PLANE LATITUDE", aircraft.position.GetLatitude());
    simulator.SetVariable("PLANE LONGITUDE", aircraft.position.GetLongitude());
    simulator.SetVariable("PLANE ALTITUDE", aircraft.altitude);
    simulator.SetVariable("PLANE ALT ABOVE GROUND", aircraft.heightAboveGround);
    simulator.SetVariable("GROUND VELOCITY", aircraft.groundSpeed);
    simulator.SetTextVariable("TITLE", "Cessna 172 Skyhawk");
}

std::vector<NewWeather> Records(const SimulatedFsuipc& fsuipc)
{
    std::vector<NewWeather> records;
    for (const std::vector<std::uint8_t>& bytes : fsuipc.WeatherRecords()) {
        NewWeather record;
        if (bytes.size() == sizeof record) {
            std::memcpy(&record, bytes.data(), sizeof record);
            records.push_back(record);
        }
    }
    return records;
}

const NewWeather* Find(const std::vector<NewWeather>& records, const char* icao)
{
    for (const NewWeather& record : records) {
        if (std::memcmp(record.Icao, icao, sizeof record.Icao) == 0)
            return &record;
    }
    return nullptr;
}

int Units(double degrees)
{
    return static_cast<int>(std::lround(degrees * 65536.0 / 360.0));
}

int Metres(double feet)
{
    return static_cast<int>(std::trunc(aviation::units::FeetToMetres(feet)));
}

// The METAR string the simulated SimConnect received for a station; empty when none.
QString Observation(const SimulatedSimulator& simulator, const QString& icao)
{
    for (const SimulatedSimulator::Observation& observation : simulator.Observations()) {
        const QString metar = QString::fromStdString(observation.metar);
        if (metar.startsWith(icao + ' '))
            return metar;
    }
    return QString();
}

// A station of the scripted flight north: its place and the report it gives.
struct RouteStation
{
    const char* icao;
    double latitude;
    double longitude;
    int qnh;
    int direction;
    int speed;
};

// Munich to Hamburg at FL200: the stations on the way, each with its own QNH and wind, Leipzig
// off to the east, which is never the nearest, and a few far away.
const std::vector<RouteStation>& NorthboundStations()
{
    static const std::vector<RouteStation> stations{
        {"EDDM", 48.353802, 11.786100, 1021, 240, 10},
        {"EDDN", 49.498699, 11.078056, 1018, 250, 14},
        {"EDDE", 50.979801, 10.958100, 1015, 270, 18},
        {"EDVE", 52.319199, 10.556100, 1011, 290, 22},
        {"ETHS", 52.919399, 10.185827, 1008, 310, 16},
        {"EDDH", 53.630402, 9.988230, 1004, 330, 12},
        {"EDDP", 51.423889, 12.236389, 999, 200, 26},
        // Far away: a bundle of fewer than ten METARs would count as a failed download.
        {"EGLL", 51.4775, -0.461389, 1006, 220, 18},
        {"LFPG", 49.009722, 2.547778, 1010, 230, 10},
        {"EHAM", 52.308056, 4.764167, 1009, 260, 16},
        {"LOWW", 48.110278, 16.569722, 1019, 300, 8},
        {"LSZH", 47.464722, 8.549167, 1016, 280, 6},
        {"EKCH", 55.617917, 12.655972, 1003, 270, 14}};
    return stations;
}

// Great-circle distance in nautical miles by the haversine, on a sphere of 3440.065 NM.
double HaversineNm(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    const double dLat = (lat2 - lat1) * rad;
    const double dLon = (lon2 - lon1) * rad;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * rad) * std::cos(lat2 * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2.0 * 3440.065 * std::asin(std::sqrt(a));
}

QString NearestRouteStation(const aviation::Position& place)
{
    QString nearest;
    double best = 1e9;
    for (const RouteStation& station : NorthboundStations()) {
        const double distance =
            HaversineNm(place.GetLatitude(), place.GetLongitude(), station.latitude, station.longitude);
        if (distance < best) {
            best = distance;
            nearest = QString::fromLatin1(station.icao);
        }
    }
    return nearest;
}

// The bundle of the route's METARs, as the server gives it.
QByteArray NorthboundBundle()
{
    QByteArray text = "[METAR]\n2026/12/13 12:20\n";
    for (const RouteStation& station : NorthboundStations())
        text += QStringLiteral("%1 131220Z %2%3KT 9999 FEW040 05/00 Q%4\n")
                    .arg(QLatin1String(station.icao))
                    .arg(station.direction, 3, 10, QLatin1Char('0'))
                    .arg(station.speed, 2, 10, QLatin1Char('0'))
                    .arg(station.qnh)
                    .toLatin1();
    text += "[/METAR]\n";
    return qCompress(text).mid(4);
}

// Frankfurt's upper-air report placed at each station of the route.
QByteArray NorthboundUpperAir()
{
    const QStringList lines =
        QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))).split('\n');
    QString frankfurt = lines.value(1).trimmed();
    QString text = lines.value(0) + QLatin1Char('\n');
    for (const RouteStation& station : NorthboundStations()) {
        const QString place = QStringLiteral("99%1 1%2")
                                  .arg(qRound(station.latitude * 10), 3, 10, QLatin1Char('0'))
                                  .arg(qRound(station.longitude * 10), 4, 10, QLatin1Char('0'));
        text += QString(frankfurt).replace(QStringLiteral("99500 10086"), place) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// Which station's report a frame's text carries, by its QNH and surface wind ("?" when none).
QString StationOfFrame(const QString& frame)
{
    for (const RouteStation& station : NorthboundStations()) {
        if (frame == QStringLiteral("%1.00 %2.0/%3").arg(station.qnh).arg(station.direction).arg(station.speed))
            return QString::fromLatin1(station.icao);
    }
    return QStringLiteral("?") + frame;
}

// The same for the direct wind's layers: by the surface layer's wind.
QString StationOfWindLayers(const QString& layers)
{
    static const QRegularExpression surface(QStringLiteral("^WindLayer\\{Alt=-?\\d+:Dir=([0-9.]+):Speed=(\\d+):"));
    const QRegularExpressionMatch match = surface.match(layers);
    for (const RouteStation& station : NorthboundStations()) {
        if (match.hasMatch() && match.captured(1) == QStringLiteral("%1.0").arg(station.direction) &&
            match.captured(2).toInt() == station.speed)
            return QString::fromLatin1(station.icao);
    }
    return QStringLiteral("?") + layers.left(60);
}

} // namespace

// The weather road end to end, one test per simulator path.
class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void weatherReachesTheBridge_data();
    void weatherReachesTheBridge();
    void weatherFilesForXPlane();
    void weatherAfterEveryConnect();
    void preferredSynopNamesItsStation();
    void oneStationForEveryDoor();
    void weatherReachesFsuipc();
    void weatherReachesSimConnect();
    void combinedInterfaceReadsFsuipcAndSetsSimConnect();
    void scheduledDownloadReachesEveryPath_data();
    void scheduledDownloadReachesEveryPath();
    void newWeatherInUseSentAtOnce_data();
    void newWeatherInUseSentAtOnce();
    void failedPickKeepsTheWeatherInUse();
    void upperAirSwitchSentAtOnce();
    void weatherFollowsTheNearestStation_data();
    void weatherFollowsTheNearestStation();
    void flightIsRecorded_data();
    void flightIsRecorded();
    void keptFlightSavedWhenRoomAgain();
    void interruptedFlightSaveOffered();
    void unusableFlightSaveLeftoversRemoved();

private:
    // Checked against the SimConnect strings of either interface that sets them.
    void CheckSimConnectWeather(const SimulatedSimulator& simulator);

    std::shared_ptr<SimulatedFsuipc> m_fsuipc;
    std::unique_ptr<SimulatedSimulator> m_simConnect;
};

void TestEndToEnd::initTestCase()
{
    platform::SetDebugOutputSink([](const std::string&) {});
}

void TestEndToEnd::init()
{
    // Prepar3D v4.5 on both sides; the simulators outlive every program start of a test.
    m_fsuipc = std::make_shared<SimulatedFsuipc>();
    m_fsuipc->SetVersions(12, 0x50060000u);
    m_fsuipc->SetU8(0x3124, 45);
    PlaceAircraft(*m_fsuipc);
    platform::fsuipc::SetBackend(m_fsuipc);
    FsuipcWrapper::ResetWeatherAcknowledgement();
    m_simConnect = std::make_unique<SimulatedSimulator>();
    m_simConnect->SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 12, 30293}, {4, 5, 0, 0});
    PlaceAircraft(*m_simConnect);
}

void TestEndToEnd::cleanup()
{
    platform::fsuipc::SetBackend(nullptr);
    m_fsuipc.reset();
    m_simConnect.reset();
}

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
    BridgePeer peer;
    QVERIFY(peer.isListening());
    WeatherRoad road(InterfaceType::Bridge, 0);
    QVERIFY(RunThroughBridge(road, peer, bridgeAddress));

    // The X-Plane values around the aircraft went out as one weather write.
    const QList<BridgeMessage> writes = peer.Received(9);
    QCOMPARE(writes.size(), 1);
    const QString text = QString::fromStdString(writes.first().GetDataString());
    QVERIFY2(text.startsWith(QStringLiteral("Press=")), qPrintable(text));
    // Frankfurt's variable wind: about the direction of the lowest level above the field (925 hPa,
    // 240), not north, turning all round; the SYNOP beside it has a steady wind and no gust, which
    // changes neither.
    QVERIFY2(text.contains(
                 QStringLiteral("WindLayer{Alt=111:Dir=240.0:Speed=3:Turbulence=0.1:ShearDir=180.0:ShearSpeed=5.0|")),
             qPrintable(text));
    QVERIFY(road.rig.view->HasLine(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1));
    QVERIFY(road.rig.view->trayMessages.contains(QStringLiteral("update weather in FS")));
    // Its end started the next weather cycle.
    QVERIFY(road.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

void TestEndToEnd::weatherFilesForXPlane()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 1);
    QVERIFY(RunThroughBridge(road, peer));

    QFile metars(road.sim.filePath(QStringLiteral("METAR.rwx")));
    QVERIFY(metars.open(QIODevice::ReadOnly));
    const QByteArray metarText = metars.readAll();
    // The variable wind is written as one, with no sector around a north it does not have.
    QVERIFY2(metarText.contains("EDDF 131220Z  VRB03G05KT  "), metarText.constData());
    QVERIFY2(metarText.contains("EDFM 131220Z  25016G28KT 240V260 6000 -RA "), metarText.constData());
    QVERIFY(QFile::exists(road.sim.filePath(QStringLiteral("WINDS.rwx"))));
    // Written into the folder, not sent; the global winds followed them.
    QCOMPARE(peer.Received(9).size(), 0);
    QTRY_VERIFY(QFile::exists(road.sim.filePath(QStringLiteral("global_winds.grib"))));
    QVERIFY(road.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

// X-Plane 12 behind the bridge: the weather in use goes out right after every connect, the first,
// one after the user's disconnect and one after "Connection lost ... press Connect to go on", with
// no wait for the update time: the weather frame and the text of its METAR.
void TestEndToEnd::weatherAfterEveryConnect()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpXPlane12(road, peer);
    road.rig.settings->setFsMessage(true);
    QVERIFY(road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); }));
    QCOMPARE(peer.Received(28).size(), 1);
    // How often the simulator was shown the METAR in use.
    const auto metarTexts = [&] {
        int count = 0;
        for (const BridgeMessage& text : peer.Received(20))
            count += QString::fromStdString(text.GetDataString()) == road.rig.ShownMetar() ? 1 : 0;
        return count;
    };
    QTRY_COMPARE(metarTexts(), 1);
    QVERIFY(road.rig.ShownMetar().startsWith(QStringLiteral("EDDF ")));
    Controller* controller = road.rig.controller;
    QTimer* weatherTimer = controller->findChild<QTimer*>(QStringLiteral("timerWeather"));
    // Connect, with the weather cycle running again; the aircraft arrives; one weather tick.
    const auto connectAndTick = [&] {
        controller->OnConnectClicked();
        return road.rig.Settle() && ControllerTestAccess::GetConnectWorker(controller)->IsConnected() &&
               weatherTimer->isActive() && peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) &&
               road.rig.Settle() && (ControllerTestAccess::OnTimerWeather(controller), road.rig.Settle());
    };

    // The user disconnects and connects again a few seconds later.
    controller->OnConnectClicked();
    QVERIFY(road.rig.Settle());
    QVERIFY(!ControllerTestAccess::GetConnectWorker(controller)->IsConnected());
    road.rig.Advance(5000);
    QVERIFY(connectAndTick());
    QCOMPARE(peer.Received(28).size(), 2);
    QTRY_COMPARE(metarTexts(), 2);

    // The bridge goes away: the next question finds it gone and the window says so.
    peer.ScriptFault(2, BridgePeer::Fault::Drop, -1);
    road.rig.Advance(6000);
    ControllerTestAccess::OnTimerOneSecond(controller);
    QVERIFY(road.rig.Settle());
    QTRY_VERIFY(road.rig.view->statusTexts.contains(
        QStringLiteral("Connection to the simulator lost. Press Connect to go on.")));
    QVERIFY(!ControllerTestAccess::GetConnectWorker(controller)->IsConnected());
    peer.ClearFaults();
    QVERIFY(connectAndTick());
    QCOMPARE(peer.Received(28).size(), 3);
    QTRY_COMPARE(metarTexts(), 3);
}

// Near Berlin the nearest METAR is Copenhagen's, 190 NM away, and Berlin's SYNOP 3 NM: the rule
// takes the SYNOP. The panel and X-Plane 12 get the same report, named by the SYNOP's station.
void TestEndToEnd::preferredSynopNamesItsStation()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpXPlane12(road, peer);
    // The METAR in use is shown in the simulator too.
    road.rig.settings->setFsMessage(true);
    aviation::structs::AircraftData nearBerlin = BridgePeer::DefaultAircraft();
    nearBerlin.position = aviation::Position(52.40, 13.45);
    peer.SetAircraft(nearBerlin);
    QVERIFY(road.RunToUpdate([&] {
        road.rig.LoadWeather(QStringLiteral("EKCH 131220Z 09015KT 9999 FEW020 05/01 Q1020\n"
                                            "EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012\n"),
                             QStringLiteral("AAXX 13121 10385 41560 82412 10080 20040 39987 40123 58012 60001=\n"));
        peer.ClearReceived();
        return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort);
    }));

    const QString shown = road.rig.ShownMetar();
    // 240 degrees at 12 m/s (23 kt), 10 km, overcast at 3,333 ft, 8.0/4.0, 1012.3 hPa.
    QVERIFY2(shown.startsWith(QStringLiteral("EDDB 131200Z 24023KT 10KM OVC033 08/04 Q1012")), qPrintable(shown));
    // The text the simulator is shown is the panel's.
    const QList<BridgeMessage> texts = peer.Received(20);
    QVERIFY(!texts.isEmpty());
    QCOMPARE(QString::fromStdString(texts.last().GetDataString()), shown);
    // And the weather it gets carries that report's values, not Copenhagen's.
    const QList<BridgeMessage> writes = peer.Received(28);
    QCOMPARE(writes.size(), 1);
    const QString frame = QString::fromStdString(writes.first().GetDataString());
    QVERIFY2(frame.startsWith(QStringLiteral("Press=1012.00:")), qPrintable(frame));
    // The surface layer at the station's 48 m: 240 degrees, 23 kt.
    QVERIFY2(frame.contains(QStringLiteral("WindLayer{48:240.0:23:")), qPrintable(frame));
    QVERIFY2(road.rig.view->HasLine(QStringLiteral("(WeatherWorker) - the SYNOP of 10385 stands for the weather "
                                                   "here: ") +
                                        shown,
                                    1),
             qPrintable(road.rig.view->Texts().join('\n')));
}

// At Frankfurt without a METAR of its own, Stuttgart's 83 NM away and Frankfurt's SYNOP beside the
// aircraft: the rule takes the SYNOP, and the panel, X-Plane 12's weather and the direct wind
// control's layers all carry that one report, not Stuttgart's variable wind.
void TestEndToEnd::oneStationForEveryDoor()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpXPlane12(road, peer);
    QVERIFY(road.rig.settings->getFsWindDwc());
    QVERIFY(road.RunToUpdate([&] {
        road.rig.LoadWeather(QStringLiteral("EDDS 131220Z VRB04KT 9999 FEW030 08/03 Q1013\n"),
                             QStringLiteral("AAXX 13124 10637 41560 81506 10080 20040 39987 40123 58012 60001=\n"));
        peer.ClearReceived();
        return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort);
    }));
    // The first tick asked for the direct wind's base weather; the next one sets the wind.
    road.rig.Advance(1100);
    ControllerTestAccess::OnTimerWeather(road.rig.controller);
    QVERIFY(road.rig.Settle());

    // 150 degrees at 6 kt.
    const QString shown = road.rig.ShownMetar();
    QVERIFY2(shown.startsWith(QStringLiteral("EDDF 131200Z 15006KT ")), qPrintable(shown));
    const QList<BridgeMessage> writes = peer.Received(28);
    QCOMPARE(writes.size(), 1);
    const QString frame = QString::fromStdString(writes.first().GetDataString());
    const QRegularExpressionMatch weather =
        QRegularExpression(QStringLiteral("WindLayer\\{(-?\\d+):150\\.0:6:")).match(frame);
    QVERIFY2(weather.hasMatch(), qPrintable(frame));
    const QList<BridgeMessage> winds = peer.Received(13);
    QVERIFY(!winds.isEmpty());
    const QString layers = QString::fromStdString(winds.last().GetDataString());
    QVERIFY2(layers.startsWith(QStringLiteral("WindLayer{Alt=") + weather.captured(1) +
                               QStringLiteral(":Dir=150.0:Speed=6:")),
             qPrintable(layers));
}

void TestEndToEnd::weatherReachesFsuipc()
{
    WeatherRoad road(InterfaceType::Fsuipc, 0);
    QVERIFY(road.RunToUpdate([&] { return road.PollAircraft(); }));
    QCOMPARE(ControllerTestAccess::GetConnectWorker(road.rig.controller)->GetSimulatorId(), SimulatorId::P3dV4);

    // The global record (a copy of the first station's) and one per listed station near the aircraft.
    const std::vector<NewWeather> records = Records(*m_fsuipc);
    QCOMPARE(int(records.size()), 3);
    QVERIFY(Find(records, "GLOB"));
    const aviation::weather::Grib upperAir = FrankfurtUpperAir();
    const std::vector<aviation::weather::GribLayer> levels = upperAir.GetLayers();
    QCOMPARE(int(levels.size()), 12);

    // Frankfurt, 364 ft: VRB03KT 9999 FEW040 08/03 Q1012.
    const NewWeather* eddf = Find(records, "EDDF");
    QVERIFY(eddf);
    QCOMPARE(int(eddf->Press), 1012 * 16);
    QCOMPARE(eddf->Elev, std::int32_t(Metres(364.0 * 65536)));
    const int eddfHeight = Metres(364);
    // A variable wind: one degree, 359 degrees wide; the second layer from the lowest level's
    // direction above the field (240 degrees), never from the variable wind's -1 + 15.
    const NewWeatherWindLayer& surface = eddf->WindLayer[0];
    QCOMPARE(int(surface.Dir), 182);
    QCOMPARE(int(surface.Variance), 65353);
    QCOMPARE(int(surface.Speed), 3);
    QCOMPARE(int(surface.Gust), 5);
    QCOMPARE(int(surface.UpperAlt), eddfHeight + 100);
    QCOMPARE(int(eddf->WindLayer[1].Dir), Units(240));
    QCOMPARE(int(eddf->WindLayer[1].Variance), 65353);
    QCOMPARE(int(eddf->WindLayer[1].Speed), 5);
    QCOMPARE(int(eddf->TempLayer[0].Alt), eddfHeight + 10);
    QCOMPARE(int(eddf->TempLayer[0].Day), 8);
    QCOMPARE(int(eddf->TempLayer[0].Dew), 3);
    QCOMPARE(int(eddf->TempLayer[1].Day), 7);
    // Aloft: every upper-air level 1000 ft or more above the station, in order.
    int layer = 2;
    for (const aviation::weather::GribLayer& level : levels) {
        if (level.GetAltitude() < 364 + 1000)
            continue;
        const QByteArray where = "level at " + QByteArray::number(level.GetAltitude()) + " ft";
        QVERIFY2(layer < eddf->nWindCtr, where.constData());
        QCOMPARE(int(eddf->WindLayer[layer].UpperAlt), Metres(level.GetAltitude()));
        QCOMPARE(int(eddf->WindLayer[layer].Dir), Units(level.GetWind().GetDirection()));
        QCOMPARE(int(eddf->WindLayer[layer].Speed), int(level.GetWind().GetSpeed()));
        QCOMPARE(int(eddf->TempLayer[layer].Alt), Metres(level.GetAltitude()));
        QCOMPARE(int(eddf->TempLayer[layer].Day), int(level.GetTemperature()));
        QCOMPARE(int(eddf->TempLayer[layer].Dew), int(level.GetDewPoint()));
        ++layer;
    }
    QCOMPARE(eddf->nWindCtr, layer);
    QCOMPARE(eddf->nTempCtr, layer);
    // 9999 with Frankfurt's SYNOP reporting 10 km beside it: 10000 m at 15.92 m a hundredth is
    // 628, between the 8 and 16 km steps; a 9999 says 10 km or more, so 994; one cloud layer at
    // 4000 ft above the station.
    QCOMPARE(int(eddf->Vis.Range), 994);
    QCOMPARE(eddf->nCloudCtr, 1);
    QCOMPARE(int(eddf->CloudLayer[0].Cover), 2);
    QCOMPARE(int(eddf->CloudLayer[0].LowerAlt), int(std::ceil(aviation::units::FeetToMetres(4000 + 364))));

    // Mannheim, 308 ft: 25016G28KT 6000 -RA BKN012 OVC030 07/04 Q1011.
    const NewWeather* edfm = Find(records, "EDFM");
    QVERIFY(edfm);
    QCOMPARE(int(edfm->Press), 1011 * 16);
    QCOMPARE(int(edfm->WindLayer[0].Dir), Units(250));
    QCOMPARE(int(edfm->WindLayer[0].Speed), 16);
    QCOMPARE(int(edfm->WindLayer[0].Gust), 12);
    QCOMPARE(int(edfm->WindLayer[0].Variance), 3640);
    QCOMPARE(int(edfm->WindLayer[0].Turbulence), 2);
    QCOMPARE(int(edfm->WindLayer[1].Dir), Units(265));
    QCOMPARE(int(edfm->TempLayer[0].Day), 7);
    QCOMPARE(int(edfm->TempLayer[0].Dew), 4);
    QCOMPARE(edfm->nWindCtr, layer);
    // 6000 m is 373 hundredths of a mile: the step at or below it is 372.
    QCOMPARE(int(edfm->Vis.Range), 372);
    // Both layers carry the light rain.
    QCOMPARE(edfm->nCloudCtr, 2);
    QCOMPARE(int(edfm->CloudLayer[0].Cover), 7);
    QCOMPARE(int(edfm->CloudLayer[0].LowerAlt), int(std::ceil(aviation::units::FeetToMetres(1200 + 308))));
    QCOMPARE(int(edfm->CloudLayer[0].PrecipType), 1);
    QCOMPARE(int(edfm->CloudLayer[0].PrecipRate), 1);
    QCOMPARE(int(edfm->CloudLayer[1].Cover), 8);
    QCOMPARE(int(edfm->CloudLayer[1].PrecipType), 1);

    QVERIFY(road.rig.view->HasLine(QStringLiteral("(WeatherManager)  Weather FSUIPC created"), 1));
    QVERIFY(road.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

void TestEndToEnd::CheckSimConnectWeather(const SimulatedSimulator& simulator)
{
    QCOMPARE(simulator.WeatherModes().front(), std::string("custom"));
    // The global station first, then one per listed station near the aircraft.
    QCOMPARE(int(simulator.Observations().size()), 3);
    QVERIFY(QString::fromStdString(simulator.Observations().front().metar).startsWith(QStringLiteral("GLOB ")));

    // Frankfurt: the variable wind all round, 10 km of visibility, 8/3 degrees at the station, and
    // the second surface layer first among the winds aloft (13 hundred feet, 7 degrees, from the
    // lowest level's 240 degrees, 5 kt).
    const QString eddf = Observation(simulator, QStringLiteral("EDDF"));
    QVERIFY2(eddf.startsWith(QStringLiteral("EDDF 131220Z 00003G08KT&D210NG 181V179 16KM&B-500&D1830 ")),
             qPrintable(eddf));
    QVERIFY2(eddf.contains(QStringLiteral(" 2CU040&CU000")), qPrintable(eddf));
    QVERIFY2(eddf.contains(QStringLiteral(" 08/03&A00120 ")), qPrintable(eddf));
    QVERIFY2(eddf.contains(QStringLiteral(" Q1012 @@@ 13 7 240 5 | ")), qPrintable(eddf));

    // Mannheim: the gust on its mean wind, 6000 m at the step below it, light rain (L), two layers
    // with rain (the rain's base 0, as the precipitation step sets it), 7/4 degrees.
    const QString edfm = Observation(simulator, QStringLiteral("EDFM"));
    QVERIFY2(edfm.startsWith(QStringLiteral("EDFM 131220Z 25016G28KT&D193MG 240V260 5922M&B-500&D1000 ")),
             qPrintable(edfm));
    QVERIFY2(edfm.contains(QStringLiteral(" -RA 7CU012&CU000FMLR000N 8CU")), qPrintable(edfm));
    QVERIFY2(edfm.contains(QStringLiteral(" 07/04&A00103 ")), qPrintable(edfm));
    QVERIFY2(edfm.contains(QStringLiteral(" Q1011 @@@ ")), qPrintable(edfm));
}

void TestEndToEnd::weatherReachesSimConnect()
{
    WeatherRoad road(InterfaceType::SimConnect, 0);
    QVERIFY(road.RunToUpdate([&] { return road.PollAircraft(); }));
    QCOMPARE(ControllerTestAccess::GetConnectWorker(road.rig.controller)->GetInterfaceType(),
             InterfaceType::SimConnect);
    CheckSimConnectWeather(*m_simConnect);
    // Nothing went the FSUIPC way.
    QVERIFY(m_fsuipc->WeatherRecords().empty());
    QVERIFY(road.rig.view->HasLine(QStringLiteral("(WeatherManager)  Weather SimConnect created"), 1));
    QVERIFY(road.rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"))->isActive());
}

void TestEndToEnd::combinedInterfaceReadsFsuipcAndSetsSimConnect()
{
    // The combined interface reads the aircraft through FSUIPC and sets the weather as SimConnect
    // METAR strings; no FSUIPC weather record goes out on this road.
    m_simConnect->SetVariable("PLANE LATITUDE", 0.0);
    m_simConnect->SetVariable("PLANE LONGITUDE", 0.0);
    m_simConnect->SetTextVariable("TITLE", "not read through SimConnect");
    WeatherRoad road(InterfaceType::FsuipcSimConnect, 0);
    QVERIFY(road.RunToUpdate([&] { return road.PollAircraft(); }));
    QCOMPARE(ControllerTestAccess::GetConnectWorker(road.rig.controller)->GetInterfaceType(),
             InterfaceType::FsuipcSimConnect);
    QCOMPARE(road.rig.controller->GetAircraftData().title, std::wstring(L"Cessna 172 Skyhawk"));
    CheckSimConnectWeather(*m_simConnect);
    QVERIFY(m_fsuipc->WeatherRecords().empty());
}

void TestEndToEnd::scheduledDownloadReachesEveryPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("X-Plane 11 frame") << "xp11";
    QTest::newRow("X-Plane 12 frame") << "xp12";
    QTest::newRow("X-Plane files") << "files";
    QTest::newRow("FSUIPC record") << "fsuipc";
    QTest::newRow("SimConnect string") << "simconnect";
    QTest::newRow("SimConnect theme") << "theme";
}

// The download and the update fall due in the same tick while the server's file has changed: the
// update waits for the new weather, and what reaches the simulator after the download carries the
// new QNH and wind, on every path.
void TestEndToEnd::scheduledDownloadReachesEveryPath()
{
    QFETCH(QString, path);
    const bool bridge = path.startsWith(QLatin1String("xp")) || path == QLatin1String("files");
    const InterfaceType interfaceType = bridge                               ? InterfaceType::Bridge
                                        : path == QLatin1String("fsuipc")    ? InterfaceType::Fsuipc
                                                                             : InterfaceType::SimConnect;
    const int mode = path == QLatin1String("files") || path == QLatin1String("theme") ? 1 : 0;
    BridgePeer peer;
    WeatherRoad road(interfaceType, mode);
    QVERIFY(QDir(road.sim.path()).mkpath(QStringLiteral("Weather/themes")));
    road.rig.settings->setWeatherUpdateTime(600);
    road.rig.settings->setWeatherDownloadUpdateTime(600);
    if (bridge) {
        const quint16 udpPort = path == QLatin1String("xp12") ? SetUpXPlane12(road, peer) : SetUpBridge(road, peer);
        QVERIFY(road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); }));
    } else {
        QVERIFY(road.RunToUpdate([&] { return road.PollAircraft(); }));
    }

    // What the simulator has of Frankfurt's weather, one entry per update (the files: as they are).
    const auto sent = [&]() -> QStringList {
        if (path == QLatin1String("xp11"))
            return XPlaneFrames(peer, 9);
        if (path == QLatin1String("xp12"))
            return XPlaneFrames(peer, 28);
        if (path == QLatin1String("files")) {
            QFile metars(road.sim.filePath(QStringLiteral("METAR.rwx")));
            if (!metars.open(QIODevice::ReadOnly))
                return {};
            const QString text = QString::fromUtf8(metars.readAll());
            const int at = text.indexOf(QStringLiteral("EDDF "));
            return {text.mid(at, text.indexOf(QLatin1Char('\n'), at) - at).simplified()};
        }
        if (path == QLatin1String("fsuipc")) {
            QStringList records;
            for (const NewWeather& record : Records(*m_fsuipc)) {
                if (std::memcmp(record.Icao, "EDDF", 4) == 0)
                    records.append(QStringLiteral("Q%1 %2/%3")
                                       .arg(record.Press / 16)
                                       .arg(record.WindLayer[0].Dir)
                                       .arg(record.WindLayer[0].Speed));
            }
            return records;
        }
        if (path == QLatin1String("simconnect")) {
            QStringList strings;
            for (const SimulatedSimulator::Observation& observation : m_simConnect->Observations()) {
                const QString metar = QString::fromStdString(observation.metar);
                if (metar.startsWith(QStringLiteral("EDDF ")))
                    strings.append(metar);
            }
            return strings;
        }
        QFile theme(road.sim.filePath(QStringLiteral("Weather/themes/nimbrava.WTB")));
        if (!theme.open(QIODevice::ReadOnly))
            return {};
        return {QString::fromLatin1(QCryptographicHash::hash(theme.readAll(), QCryptographicHash::Sha1).toHex())};
    };
    // How the new report shows on the path (the texts give the gust and the sector the
    // conversion adds); the theme file is binary: there it is another file.
    const QStringList before = sent();
    QVERIFY(!before.isEmpty());
    QStringList fresh;
    if (path == QLatin1String("xp11"))
        fresh = QStringList{QString::number(1006 / 1013.2 * 29.92, 'f', 2) + QStringLiteral(" 270.0/12")};
    else if (path == QLatin1String("xp12"))
        fresh = QStringList{QStringLiteral("1006.00 270.0/12")};
    else if (path == QLatin1String("files"))
        fresh = QStringList{QStringLiteral("EDDF 131228Z 27012"), QStringLiteral(" Q1006")};
    else if (path == QLatin1String("fsuipc"))
        fresh = QStringList{QStringLiteral("Q1006 %1/12").arg(Units(270))};
    else if (path == QLatin1String("simconnect"))
        fresh = QStringList{QStringLiteral("EDDF 131228Z 27012"), QStringLiteral(" Q1006 ")};

    // Half an hour later the server has newer weather; download and update fall due together.
    road.Serve(LaterFrankfurtBundle());
    road.rig.Advance(601000);
    ControllerTestAccess::OnTimerWeather(road.rig.controller);
    QVERIFY(road.rig.Settle());
    QVERIFY(road.WaitForDecodes(2));
    QVERIFY(road.Tick());

    QStringList after = sent();
    // The outputs made since the download; the files are replaced whole.
    if (path != QLatin1String("files") && path != QLatin1String("theme"))
        after = after.mid(before.size());
    QVERIFY2(!after.isEmpty(), "nothing reached the simulator after the download");
    for (const QString& entry : qAsConst(after)) {
        if (path == QLatin1String("theme"))
            QVERIFY2(entry != before.first(), "the theme was written with the weather of before");
        for (const QString& part : qAsConst(fresh))
            QVERIFY2(entry.contains(part), qPrintable(entry + QStringLiteral(" | expected ") + part));
    }
}

void TestEndToEnd::newWeatherInUseSentAtOnce_data()
{
    QTest::addColumn<QString>("choice");
    // The surface wind the frame carries then.
    QTest::addColumn<QString>("wind");
    QTest::newRow("history pick") << "pick" << "240.0/12";
    QTest::newRow("Load WX") << "stored" << "310.0/8";
    QTest::newRow("back to current weather") << "current" << "270.0/12";
}

// Whatever the user puts in use (a history pick, stored weather, current weather again) reaches
// X-Plane with the next tick, without waiting for the update time; outdated current weather says
// its age, past weather does not.
void TestEndToEnd::newWeatherInUseSentAtOnce()
{
    QFETCH(QString, choice);
    QFETCH(QString, wind);
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpXPlane12(road, peer);
    ControllerRig& rig = road.rig;
    QVERIFY(road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); }));
    QCOMPARE(XPlaneFrames(peer, 28).size(), 1);
    // Four days on, the weather in use is outdated, and the panel says so.
    road.clock.Set(testsupport::FixedClock::Seconds(2026, 12, 17, 12, 30));
    rig.Advance(62000);
    ControllerTestAccess::OnTimerWeather(rig.controller);
    QVERIFY(rig.Settle());
    QVERIFY2(rig.view->weatherAge.startsWith(QStringLiteral("Outdated weather: ")), qPrintable(rig.view->weatherAge));

    const QString stored = rig.settings->getStoredWxFolder();
    rig.server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
    rig.server.serveFixture(QStringLiteral("/history/2026-12-13/metar_1000.gz"), QStringLiteral("history/metar_1000.gz"));
    rig.server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false}};
    QByteArray storedBundle = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.txt"));
    storedBundle.replace("EDDF 131220Z VRB03KT 9999 FEW040 08/03 Q1012", "EDDF 131220Z 31008KT 9999 FEW040 04/M01 Q1021");
    // Saved without SYNOPs, so that Frankfurt's report is the METAR.
    const int synops = storedBundle.indexOf("[SYNOP]") + 7;
    storedBundle.remove(synops, storedBundle.indexOf("[/SYNOP]") - synops);
    QVERIFY(rig.home.writeFile(stored + QStringLiteral("202612131150.xml"),
                               testsupport::ReadData(QStringLiteral("history/stored_202612131150.xml"))));
    QVERIFY(rig.home.writeFile(stored + QStringLiteral("202612131150.wx"), storedBundle));
    QVERIFY(rig.home.writeFile(stored + QStringLiteral("202612131150.gz"),
                               testsupport::ReadData(QStringLiteral("history/grib_0600.gz"))));
    rig.view->storedAnswers = {StoredWeatherChoice{true, QStringLiteral("202612131150.xml")}};
    int decodes = 1;
    if (choice == QLatin1String("current")) {
        // Current weather again, after a pick; the server's file has changed meanwhile.
        rig.controller->OnDownloadHistoryXML();
        QVERIFY(road.WaitForDecodes(++decodes));
        QVERIFY(road.Tick());
        road.Serve(LaterFrankfurtBundle());
        rig.prompt.answers = {true};
    }
    const int framesBefore = XPlaneFrames(peer, 28).size();

    if (choice == QLatin1String("pick"))
        rig.controller->OnDownloadHistoryXML();
    else if (choice == QLatin1String("stored"))
        rig.controller->OnLoadWX();
    else
        rig.controller->OnDownloadWeather();
    QVERIFY(road.WaitForDecodes(++decodes));
    const bool past = choice != QLatin1String("current");
    // Past weather is old by choice: no age beside it, already before the next lookup.
    if (past)
        QCOMPARE(rig.view->weatherAge, QString());
    const int statusBefore = rig.view->statusTexts.size();
    QVERIFY(road.Tick());

    const QStringList frames = XPlaneFrames(peer, 28).mid(framesBefore);
    QCOMPARE(frames.size(), 1);
    QVERIFY2(frames.first().endsWith(QLatin1Char(' ') + wind), qPrintable(frames.first()));
    const QStringList status = rig.view->statusTexts.mid(statusBefore);
    QCOMPARE(status.filter(QStringLiteral("Outdated weather")).isEmpty(), past);
    QCOMPARE(rig.view->weatherAge.isEmpty(), past);
}

// A history pick whose METAR file the server lacks: the weather in use stays whole, upper air
// included, and that day's upper air is never asked for (it would come only with the pick's
// weather). The panel's upper-air table, X-Plane's frame and the direct wind's layers are those of
// before.
void TestEndToEnd::failedPickKeepsTheWeatherInUse()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    ControllerRig& rig = road.rig;
    QVERIFY(FlyXPlane12WithDirectWind(road, peer));
    const auto lastOf = [&peer](int msgId) { return LastReceived(peer, msgId); };
    const QString frameBefore = lastOf(28);
    const QString windBefore = lastOf(13);
    QVERIFY(!frameBefore.isEmpty());
    QVERIFY(!windBefore.isEmpty());
    QVERIFY(!rig.view->upperAirTables.isEmpty());
    const QString tableBefore = rig.view->upperAirTables.last();

    // That day's upper air has other winds aloft.
    QString pastUpperAir = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    pastUpperAir.replace(QRegularExpression(QStringLiteral(" 2(\\d{4})(?= )")), QStringLiteral(" 0\\1"));
    rig.server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
    rig.server.setResponse(QStringLiteral("/history/2026-12-13/metar_1000.gz"), HttpResponse::Error(404));
    rig.server.setResponse(QStringLiteral("/history/grib/grib_0600.gz"),
                           HttpResponse::Held(qCompress(pastUpperAir.toUtf8()).mid(4)));
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false}};
    QSignalSpy fetched(ControllerTestAccess::GetUpperAirFetcher(rig.controller), &UpperAirFetcher::sigGribFetched);

    rig.controller->OnDownloadHistoryXML();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.prompt.notices.isEmpty(), 20000);
    QVERIFY(rig.prompt.notices.first().text.startsWith(QStringLiteral("Metar not found")));
    const auto pastUpperAirAsked = [&rig] {
        for (const HttpRequest& request : rig.server.requests()) {
            if (request.path == "/history/grib/grib_0600.gz")
                return true;
        }
        return false;
    };
    QVERIFY(rig.Settle());
    QVERIFY(!pastUpperAirAsked());
    QVERIFY(fetched.isEmpty());

    // The lookups and an update.
    peer.ClearReceived();
    QVERIFY(road.Tick(2));
    rig.controller->OnClickedSetWX();
    QVERIFY(road.Tick());
    aviation::weather::Grib grib;
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(aviation::Position(50.03, 8.57), grib));
    QCOMPARE(WStringToQString(grib.GetRawText()), WStringToQString(FrankfurtUpperAir().GetRawText()));
    QCOMPARE(rig.view->upperAirTables.last(), tableBefore);
    QCOMPARE(lastOf(28), frameBefore);
    QCOMPARE(lastOf(13), windBefore);
    QVERIFY(!ControllerTestAccess::GetHistory(rig.controller)->IsHistoryWeather());
    QVERIFY(!pastUpperAirAsked());
}

// "Deactivate Grib" switched in flight changes the weather in use: the next tick sends X-Plane the
// frame and the direct wind without the winds aloft, and switched back, with them as before. The
// panel's table follows through the update's own search (the switch asks for no search of its
// own), its line on the upper air in use at once.
void TestEndToEnd::upperAirSwitchSentAtOnce()
{
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    ControllerRig& rig = road.rig;
    QVERIFY(FlyXPlane12WithDirectWind(road, peer));
    const auto lastOf = [&peer](int msgId) { return LastReceived(peer, msgId); };
    // The speeds of the frame's wind layers above its surface layer; -1: not given.
    const auto speedsAloft = [](const QString& frame) {
        const QString layers = frame.section(QStringLiteral("WindLayer{"), 1).section(QLatin1Char('}'), 0, 0);
        QSet<QString> speeds;
        for (const QString& layer : layers.split(QLatin1Char('|'), Qt::SkipEmptyParts).mid(1))
            speeds << layer.section(QLatin1Char(':'), 2, 2);
        return speeds;
    };
    const QString frameWith = lastOf(28);
    const QString windWith = lastOf(13);
    const QString tableWith = rig.view->upperAirTables.last();
    const QString infoWith = rig.view->upperAirInfos.last();
    QVERIFY2(infoWith.startsWith(QStringLiteral("Upper air of ")), qPrintable(infoWith));
    QVERIFY2(speedsAloft(frameWith).contains(QStringLiteral("60")), qPrintable(frameWith));
    QVERIFY(!tableWith.isEmpty());
    QSignalSpy jobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);
    const auto searches = [&jobs](int job) {
        int count = 0;
        for (const QList<QVariant>& end : jobs)
            count += end.at(0).toInt() == job ? 1 : 0;
        return count;
    };

    for (const bool off : {true, false}) {
        const int frames = peer.Received(28).size();
        jobs.clear();
        rig.settings->setGribOff(off);
        QVERIFY(road.Tick());
        QCOMPARE(peer.Received(28).size(), frames + 1);
        QCOMPARE(searches(WeatherWorkerJob::JobNearestWeatherStation), 0);
        QCOMPARE(searches(WeatherWorkerJob::JobNearestMetar), 1);
        if (off) {
            QCOMPARE(speedsAloft(lastOf(28)), QSet<QString>{QStringLiteral("-1")});
            QVERIFY2(lastOf(13) != windWith, qPrintable(lastOf(13)));
            QCOMPARE(rig.view->upperAirTables.last(), QString());
            QCOMPARE(rig.view->upperAirInfos.last(),
                     QStringLiteral("No upper air in use: it is switched off (\"Deactivate Grib\")"));
        } else {
            QCOMPARE(lastOf(28), frameWith);
            QCOMPARE(lastOf(13), windWith);
            QCOMPARE(rig.view->upperAirTables.last(), tableWith);
            QCOMPARE(rig.view->upperAirInfos.last(), infoWith);
        }
    }
}

void TestEndToEnd::weatherFollowsTheNearestStation_data()
{
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("updateTime");
    QTest::addColumn<int>("downloadTime");
    // The switches the distance rule makes at least (a switch no search told of first).
    QTest::addColumn<int>("byDistance");
    // The program's defaults: the nearest-weather search finds most switches first.
    QTest::newRow("range 100 NM, update 600 s") << 100 << 600 << 600 << 0;
    // An update every 20 NM, none by time and no download on the way: the distance rule makes
    // switches before any search (every 61 s, about 7 NM at 420 kt) has found them.
    QTest::newRow("range 40 NM, no update by time") << 40 << 7200 << 7200 << 1;
}

// Munich to Hamburg at FL200, past five stations of distinct QNH and wind: past each midpoint
// between two stations the X-Plane frame, the METAR text, the panel and the direct wind change to
// the new nearest station's report together, whichever rule (a search, the distance flown) makes
// the update, within one nearest-weather search (61 s), and Hamburg's long before the approach.
void TestEndToEnd::weatherFollowsTheNearestStation()
{
    QFETCH(int, range);
    QFETCH(int, updateTime);
    QFETCH(int, downloadTime);
    QFETCH(int, byDistance);
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    ControllerRig& rig = road.rig;
    rig.settings->setWeatherRange(range);
    rig.settings->setWeatherUpdateTime(updateTime);
    rig.settings->setWeatherDownloadUpdateTime(downloadTime);
    QCOMPARE(rig.settings->getWeatherRange(), range);
    QCOMPARE(rig.settings->getWeatherUpdateTime(), updateTime);
    QCOMPARE(rig.settings->getWeatherDownloadUpdateTime(), downloadTime);
    QVERIFY(rig.settings->getFsWindDwc());
    QVERIFY(!rig.settings->getNoUpdateApproach());
    rig.settings->setFsMessage(true);
    road.Serve(NorthboundBundle());
    const QByteArray upperAir = NorthboundUpperAir();
    rig.server.setHandler([&road, upperAir](const HttpRequest& request) {
        if (request.path.endsWith("/weather_noaa.gz")) {
            QMutexLocker lock(&road.servedLock);
            return HttpResponse::Data(road.served);
        }
        if (request.path.endsWith("/get_gribv3.php"))
            return HttpResponse::Data(upperAir);
        return HttpResponse::Error(404);
    });
    const quint16 udpPort = SetUpXPlane12(road, peer);
    const RouteStation& from = NorthboundStations().at(0);
    const RouteStation& to = NorthboundStations().at(5);
    QCOMPARE(QLatin1String(to.icao), QLatin1String("EDDH"));
    aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    aircraft.altitude = 20000;
    aircraft.heightAboveGround = 20000 - 1487;
    aircraft.groundSpeed = 420;
    aircraft.trueAirspeed = 400;
    aircraft.verticalSpeed = 0;
    aircraft.heading = 345;
    aircraft.position = aviation::Position(from.latitude, from.longitude);
    peer.SetAircraft(aircraft);
    QVERIFY(road.RunToUpdate([&] { return peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort); }));

    // One tick of 1.1 s at 420 kt, ending 5 NM before Hamburg.
    constexpr int kTickMs = 1100;
    const double totalNm = HaversineNm(from.latitude, from.longitude, to.latitude, to.longitude);
    const double stepNm = 420.0 * kTickMs / 3600000.0;
    const int ticks = static_cast<int>((totalNm - 5.0) / stepNm);
    struct Seen
    {
        QString expected;
        double toDestinationNm = 0.0;
        // Frame, METAR text, panel, direct wind.
        std::array<QString, 4> carried;
    };
    std::vector<Seen> seen;
    std::array<QString, 4> last;
    static const char* const kWhat[] = {"frame", "METAR text", "panel", "direct wind"};
    // What reached the simulator and the panel since the last look: the station each carries now.
    const auto look = [&] {
        const QStringList frames = XPlaneFrames(peer, 28);
        if (!frames.isEmpty())
            last[0] = StationOfFrame(frames.last());
        for (const BridgeMessage& message : peer.Received(20)) {
            const QString text = QString::fromStdString(message.GetDataString());
            if (text.size() > 4 && text.at(4) == QLatin1Char(' '))
                last[1] = text.left(4);
        }
        last[2] = rig.ShownMetar().left(4);
        const QList<BridgeMessage> winds = peer.Received(13);
        if (!winds.isEmpty())
            last[3] = StationOfWindLayers(QString::fromStdString(winds.last().GetDataString()));
        peer.ClearReceived();
    };
    const auto oneStation = [](const std::array<QString, 4>& carried) {
        QStringList named;
        for (int what = 0; what < 4; ++what)
            named << QStringLiteral("%1 %2").arg(QLatin1String(kWhat[what]), carried[what]);
        return std::all_of(carried.begin(), carried.end(), [&](const QString& s) { return s == carried[0]; })
                   ? QString()
                   : named.join(QStringLiteral(", "));
    };
    // The start: Munich's weather in the frame, the text, the panel and the direct wind.
    look();
    QCOMPARE(last[0], QStringLiteral("EDDM"));
    QVERIFY2(oneStation(last).isEmpty(), qPrintable(oneStation(last)));
    WeatherDownloads* downloads = ControllerTestAccess::GetWeatherDownloads(rig.controller);
    for (int i = 1; i <= ticks; ++i) {
        const double f = i * stepNm / totalNm;
        aircraft.position = aviation::Position(from.latitude + f * (to.latitude - from.latitude),
                                               from.longitude + f * (to.longitude - from.longitude));
        peer.SetAircraft(aircraft);
        QVERIFY(peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const aviation::Position at = rig.controller->GetAircraftData().position;
                return std::abs(at.GetLatitude() - aircraft.position.GetLatitude()) < 1e-4 &&
                       std::abs(at.GetLongitude() - aircraft.position.GetLongitude()) < 1e-4;
            },
            10000));
        QVERIFY(road.Tick());
        // A scheduled download ends before the next tick, as its second or two does in flight.
        QVERIFY(QTest::qWaitFor([downloads] { return !downloads->WeatherComing(); }, 20000));
        QVERIFY(rig.Settle());

        look();
        // Whatever made the update, the four change together.
        QVERIFY2(oneStation(last).isEmpty(),
                 qPrintable(QStringLiteral("tick %1, %2 NM from Hamburg: %3")
                                .arg(i)
                                .arg(HaversineNm(aircraft.position.GetLatitude(), aircraft.position.GetLongitude(),
                                                 to.latitude, to.longitude),
                                     0, 'f', 1)
                                .arg(oneStation(last))));
        seen.push_back(Seen{NearestRouteStation(aircraft.position),
                            HaversineNm(aircraft.position.GetLatitude(), aircraft.position.GetLongitude(),
                                        to.latitude, to.longitude),
                            last});
    }

    // Every station on the way was the nearest for a while; Leipzig never.
    QStringList order;
    for (const Seen& tick : seen) {
        if (order.isEmpty() || order.last() != tick.expected)
            order.append(tick.expected);
    }
    QCOMPARE(order, QStringList({"EDDM", "EDDN", "EDDE", "EDVE", "ETHS", "EDDH"}));

    // One search: the 61 s of its interval and the tick that acts on its answer.
    const int lagTicks = 61000 / kTickMs + 2;
    int switchAt = 0;
    int longestLag = 0;
    for (int i = 0; i < static_cast<int>(seen.size()); ++i) {
        if (i > 0 && seen[i].expected != seen[i - 1].expected)
            switchAt = i;
        const QString& carried = seen[i].carried[0];
        if (carried == seen[i].expected)
            continue;
        // Only the station before, and only for one search after passing the midpoint.
        const bool lagging = switchAt > 0 && carried == seen[switchAt - 1].expected && i - switchAt < lagTicks;
        QVERIFY2(lagging, qPrintable(QStringLiteral("the weather of %1 at tick %2, %3 NM from Hamburg; %4 is nearest "
                                                    "since tick %5")
                                         .arg(carried)
                                         .arg(i)
                                         .arg(seen[i].toDestinationNm, 0, 'f', 1)
                                         .arg(seen[i].expected)
                                         .arg(switchAt)));
        longestLag = std::max(longestLag, i - switchAt + 1);
    }

    // Which rule made each switch: a search that found the new station first says so in the log.
    int distanceSwitches = 0;
    for (int k = 1; k < order.size(); ++k) {
        if (rig.view->LinesWith(QStringLiteral("nearest station now %1,").arg(order.at(k))).isEmpty())
            ++distanceSwitches;
    }
    qDebug() << "longest lag in ticks:" << longestLag << "switches made by the distance rule:" << distanceSwitches;
    QVERIFY2(distanceSwitches >= byDistance, qPrintable(QString::number(distanceSwitches)));

    // Hamburg's weather everywhere well before the approach: at the latest one search past the
    // midpoint to Fassberg, which lies about 21 NM out.
    int hamburgFrom = -1;
    for (int i = static_cast<int>(seen.size()) - 1; i >= 0; --i) {
        if (seen[i].carried[0] != QLatin1String("EDDH"))
            break;
        hamburgFrom = i;
    }
    QVERIFY(hamburgFrom >= 0);
    QVERIFY2(seen[hamburgFrom].toDestinationNm > 12.0, qPrintable(QString::number(seen[hamburgFrom].toDestinationNm)));
}

void TestEndToEnd::flightIsRecorded_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("phases");
    // The files written, in order: "departure>destination landing rate".
    QTest::addColumn<QStringList>("files");

    // Rolled out, the flight is "Landed"; saved at the stand, the next flight is "Parking" there.
    const QStringList whole{"Parking", "Taxi",     "Take-Off", "Climb",  "Cruise",
                            "Descent", "Approach", "Landing",  "Landed", "Parking"};
    QTest::newRow("Frankfurt to Cologne") << "364" << whole << QStringList{"EDDF>EDDK -180"};
    QTest::newRow("5,434 ft field") << "5434" << whole << QStringList{"EDDF>EDDK -180"};
    // The part before the loss is saved unfinished; the flight that goes on after the reconnect
    // keeps its departure and take-off and replaces it.
    QTest::newRow("a reconnect in the cruise")
        << "reconnect" << QStringList{"Parking", "Taxi",    "Take-Off", "Climb",   "Cruise", "connection lost", "Climb",
                                      "Cruise",  "Descent", "Approach", "Landing", "Landed", "Parking"}
        << QStringList{"EDDF>EDDK -180"};
    // The user disconnects in the cruise and connects again: the same, and the status bar follows.
    QTest::newRow("a disconnect by the user in the cruise")
        << "user reconnect" << QStringList{"Parking", "Taxi",    "Take-Off", "Climb",   "Cruise", "",       "Climb",
                                           "Cruise",  "Descent", "Approach", "Landing", "Landed", "Parking"}
        << QStringList{"EDDF>EDDK -180"};
    // Two flights one after the other, disconnected between them; the second cruises below the
    // first one's field.
    QTest::newRow("a lower flight after a higher one")
        << "lower after higher" << whole + QStringList{""} + whole << QStringList{"EDDF>EDDK -180", "EDDF>EDDK -90"};
    // Connected before with "Record flight" off, then ticked, then connected again.
    QTest::newRow("recording switched on between connections")
        << "ticked between" << whole + QStringList{""} + whole << QStringList{"EDDF>EDDK -90"};
    // 364 ft to Samedan at 5,600 ft over an 8,000 ft ridge: no approach and no go-around there.
    QTest::newRow("a ridge higher than the destination") << "ridge" << whole << QStringList{"EDDF>LSZS -180"};
}

void TestEndToEnd::flightIsRecorded()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, phases);
    QFETCH(QStringList, files);
    // The bridge's scripted flights from stand to stand, every record a datagram and a second.
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpBridge(road, peer);
    const auto flight = [&scenario](int elevation, int cruise, int landingRate) {
        FlightProfile profile;
        profile.departureElevation = profile.arrivalElevation = elevation;
        profile.cruiseAltitude = cruise;
        profile.landingRate = landingRate;
        // Long enough in the descent for the flight to level off again after a reconnect.
        profile.seconds[FlightProfile::Descent] = 20;
        if (scenario == QLatin1String("ridge")) {
            profile.arrival = aviation::Position(46.534100, 9.884110);
            profile.arrivalElevation = 5600;
            profile.ridgeElevation = 8000;
            profile.seconds[FlightProfile::Cruise] = 60;
            profile.seconds[FlightProfile::Approach] = 30;
        }
        return profile.Records();
    };
    const bool high = scenario == QLatin1String("5434") || scenario == QLatin1String("lower after higher");
    if (high)
        peer.SetFlight(flight(5434, 12000, -180));
    else
        peer.SetFlight(flight(364, scenario == QLatin1String("ridge") ? 12000 : 9000, -180));
    ControllerRig& rig = road.rig;
    rig.settings->setRecorderEnable(scenario != QLatin1String("ticked between"));
    rig.settings->setRecUseFsTime(true);
    rig.settings->setRecCallsign(QStringLiteral("NB1"));
    rig.settings->setFsMessage(true);
    QVERIFY(rig.WaitForStart());
    qint64 wallClock = 1765712400000;
    ControllerTestAccess::GetRecorder(rig.controller)->SetWallClock([&wallClock] { return wallClock; });
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(QTest::qWaitFor([&rig] { return !rig.view->LinesWith(kDecoded).isEmpty(); }, 20000));

    QStringList shownPhases;
    QStringList times;
    auto showPhase = [&] {
        const QString phase = rig.view->dock.value(QStringLiteral("flightStatus"));
        if (shownPhases.isEmpty() || shownPhases.last() != phase)
            shownPhases.append(phase);
    };
    auto connect = [&] {
        rig.controller->OnConnectClicked();
        return rig.Settle() && ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected();
    };
    // Flies the peer's flight on to its end, or until the stage when one is given.
    auto fly = [&](int until) {
        for (FlightProfile::Stage stage = peer.FlyOn(); stage != FlightProfile::StageCount; stage = peer.FlyOn()) {
            wallClock += 1000;
            const std::uint32_t time = peer.Aircraft().simulatorTime;
            if (!peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) ||
                !QTest::qWaitFor([&rig, time] { return rig.controller->GetAircraftData().simulatorTime == time; },
                                 20000))
                return false;
            rig.Advance(1000);
            ControllerTestAccess::OnTimerOneSecond(rig.controller);
            if (!rig.Settle())
                return false;
            showPhase();
            times.append(rig.view->dock.value(QStringLiteral("flightTime")));
            if (stage == until)
                return true;
        }
        return true;
    };
    auto disconnect = [&] {
        rig.controller->OnConnectClicked();
        if (!rig.Settle() || ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected())
            return false;
        showPhase();
        return true;
    };

    QVERIFY(connect());
    if (scenario == QLatin1String("reconnect")) {
        QVERIFY(fly(FlightProfile::Cruise));
        // The bridge goes away: no datagram comes, and the tick after five seconds of silence
        // asks the bridge, which is no longer there.
        peer.ScriptFault(2, BridgePeer::Fault::Drop, -1);
        peer.DropConnections();
        rig.Advance(6000);
        ControllerTestAccess::OnTimerOneSecond(rig.controller);
        QVERIFY(rig.Settle());
        QTRY_COMPARE(rig.view->connectText, QStringLiteral("Connect"));
        showPhase();
        QVERIFY(rig.view->statusTexts.contains(
            QStringLiteral("Connection to the simulator lost. The flight so far is saved as an unfinished "
                           "flight. Press Connect to go on.")));
        // Back again a little later.
        peer.ClearFaults();
        QVERIFY(connect());
        showPhase();
        QCOMPARE(rig.view->statusTexts.last(), QStringLiteral("Connected to the simulator again."));
    } else if (scenario == QLatin1String("user reconnect")) {
        QVERIFY(fly(FlightProfile::Cruise));
        QVERIFY(disconnect());
        QCOMPARE(rig.view->statusTexts.last(),
                 QStringLiteral("Disconnected from the simulator. The flight so far is saved as an unfinished "
                                "flight; it goes on when you connect again while it flies."));
        QVERIFY(connect());
        showPhase();
        QCOMPARE(rig.view->statusTexts.last(), QStringLiteral("Connected to the simulator again."));
    } else if (scenario == QLatin1String("lower after higher") || scenario == QLatin1String("ticked between")) {
        QVERIFY(fly(FlightProfile::StageCount));
        QVERIFY(disconnect());
        if (scenario == QLatin1String("ticked between"))
            rig.settings->setRecorderEnable(true);
        peer.SetFlight(flight(1600, 4500, -90));
        QVERIFY(connect());
    }
    QVERIFY(fly(FlightProfile::StageCount));

    // The live-data dock followed the flights; back at the stand the next flight waits.
    QCOMPARE(shownPhases.join(QLatin1Char('|')), phases.join(QLatin1Char('|')));
    QVERIFY(times.contains(QStringLiteral("00:00:30")));
    QCOMPARE(times.last(), QStringLiteral("00:00:00"));

    QTRY_VERIFY(!peer.Received(20).isEmpty());
    QStringList shown;
    for (const BridgeMessage& message : peer.Received(20))
        shown.append(QString::fromStdString(message.GetDataString()));
    QVERIFY(!shown.filter(QStringLiteral("Landing rate: ")).isEmpty());

    const QString folder = rig.settings->getFlightsFolder();
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.flt")}, QDir::Files, QDir::Name);
    QStringList found;
    for (const QString& name : written) {
        QVERIFY2(name.endsWith(QStringLiteral("_NB1_D-EABC.flt")), qPrintable(name));
        QVERIFY(!rig.view->LinesWith(QStringLiteral("(Rec) - flight saved. ") + folder + name).isEmpty());
        Flight flight;
        QVERIFY(flight.Load(folder + name));
        QVERIFY(!flight.positions.isEmpty());
        // Every flight with its take-off and landing, every sample on the route.
        QVERIFY(!flight.takeOffTime.isNull());
        QVERIFY(!flight.landingTime.isNull());
        for (const FlightPosition& sample : flight.positions)
            QVERIFY2(sample.lat > 46.0 && sample.lon > 7.0, qPrintable(name));
        found.append(QStringLiteral("%1>%2 %3").arg(flight.dep, flight.dest).arg(flight.landingRate));
    }
    QCOMPARE(found, files);
}

void TestEndToEnd::keptFlightSavedWhenRoomAgain()
{
    // A flight lands while the disk is full: it is kept, the user is told, and it is saved once
    // there is room.
    BridgePeer peer;
    WeatherRoad road(InterfaceType::Bridge, 0);
    const quint16 udpPort = SetUpBridge(road, peer);
    FlightProfile profile;
    peer.SetFlight(profile.Records());
    ControllerRig& rig = road.rig;
    rig.settings->setRecorderEnable(true);
    rig.settings->setRecCallsign(QStringLiteral("NB1"));
    QVERIFY(rig.WaitForStart());
    ControllerTestAccess::GetRecorder(rig.controller)->GetSaver()->SetRetryInterval(50);
    QSignalSpy notices(rig.controller, &Controller::sigFlightsUnsaved);
    rig.controller->OnConnectClicked();
    QVERIFY(rig.Settle());
    const QString folder = rig.settings->getFlightsFolder();
    {
        testsupport::FileSizeLimit disk;
        for (FlightProfile::Stage stage = peer.FlyOn(); stage != FlightProfile::StageCount; stage = peer.FlyOn()) {
            if (stage == FlightProfile::Stand)
                disk.Apply(256);
            const std::uint32_t time = peer.Aircraft().simulatorTime;
            QVERIFY(peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort));
            QVERIFY(QTest::qWaitFor([&rig, time] { return rig.controller->GetAircraftData().simulatorTime == time; },
                                    20000));
            rig.Advance(1000);
            ControllerTestAccess::OnTimerOneSecond(rig.controller);
            QVERIFY(rig.Settle());
        }
        // Only the flight so far, written in the flight (last at its landing) before the disk filled.
        QCOMPARE(testsupport::FlightsIn(folder).size(), 1);
        QVERIFY(testsupport::FlightsIn(folder).first().startsWith(QStringLiteral("EDDF>")));
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(1).toInt(), 1);
        // In words in the status bar, and no box was opened.
        QVERIFY(rig.view->statusTexts.contains(notices.first().at(0).toString()));
        QVERIFY2(notices.first().at(0).toString().startsWith(QStringLiteral("A recorded flight could not be saved")),
                 qPrintable(notices.first().at(0).toString()));
        QVERIFY(rig.prompt.shown.isEmpty());
    }
    QTRY_COMPARE(QDir(folder).entryList({QStringLiteral("*.flt")}, QDir::Files).size(), 1);
    QTRY_COMPARE(notices.size(), 2);
    QCOMPARE(notices.last().at(1).toInt(), 0);
    QVERIFY(rig.view->statusTexts.contains(notices.last().at(0).toString()));
    Flight flight;
    QVERIFY(flight.Load(folder + QDir(folder).entryList({QStringLiteral("*.flt")}, QDir::Files).first()));
    QCOMPARE(QStringLiteral("%1>%2").arg(flight.dep, flight.dest), QStringLiteral("EDDF>EDDK"));
}

void TestEndToEnd::interruptedFlightSaveOffered()
{
    // The program was killed while it saved a flight: the whole flight lies in a temporary file.
    ControllerRig rig(testsupport::QuietStart());
    const QString folder = rig.settings->getFlightsFolder();
    QVERIFY(QDir().mkpath(folder));
    Flight flight;
    flight.dep = QStringLiteral("EDDF");
    flight.dest = QStringLiteral("EDDK");
    flight.landingTime = QDateTime(QDate(2026, 12, 1), QTime(11, 0), Qt::UTC);
    flight.positions.append(FlightPosition());
    const QString left = folder + QStringLiteral("1765712400000_NB1_D-EABC.flt.Ab12Cd");
    QVERIFY(flight.Save(left));
    QSignalSpy offered(rig.controller, &Controller::sigInterruptedFlightSaves);
    QVERIFY(rig.WaitForStart());
    // Looked for away from the window: it comes once the search is done.
    QTRY_COMPARE(offered.size(), 1);
    QCOMPARE(offered.first().at(0).toStringList(), QStringList{left});
    QTRY_VERIFY(rig.view->HasLine(
        QStringLiteral("(Rec) - A whole flight was found in a save cut off at the program's end: ") + left, 2));
    QVERIFY(!rig.view->statusTexts.filter(QStringLiteral("found in a save cut off")).isEmpty());
    // Offered, not done behind the user's back, and no box.
    QVERIFY(QFileInfo::exists(left));
    QVERIFY(rig.prompt.shown.isEmpty());
}

// Kills during saves of flights left empty temporary files and the settings layer's locks; no
// restore can use them, and the next start removes them and says so. A whole flight stays to be
// offered, a flight cut in half stays for the user, and what is new may be another program's save
// under way.
void TestEndToEnd::unusableFlightSaveLeftoversRemoved()
{
    ControllerRig rig(testsupport::QuietStart());
    const QString folder = rig.settings->getFlightsFolder();
    QVERIFY(testsupport::WriteNumberedFlights(folder, 1));
    const QString whole = folder + QStringLiteral("600_NB1_D-EABC.flt.Uv12Wx");
    QVERIFY(testsupport::NumberedFlight(6).Save(whole));
    QFile half(folder + QStringLiteral("700_NB1_D-EABC.flt.Xy56Zw"));
    QVERIFY(half.open(QIODevice::WriteOnly));
    half.write("[Flight]\ndep=EDDF\n");
    half.close();
    const QStringList stale{folder + QStringLiteral("100_NB1_D-EABC.flt.Ab12Cd"),
                            folder + QStringLiteral("200_NB1_D-EABC.flt.Ab12Cd.Qr34St"),
                            folder + QStringLiteral("300_NB1_D-EABC.flt.lock"),
                            folder + QStringLiteral("400_NB1_D-EABC.flt.Kl78Mn.lock")};
    const QString fresh = folder + QStringLiteral("500_NB1_D-EABC.flt.Op90Qr");
    const QString notOurs = folder + QStringLiteral("notes.lock");
    for (const QString& path : stale + QStringList{fresh, notOurs}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
    }
    // Left an hour ago, all but the fresh one.
    for (const QString& path : stale + QStringList{notOurs, whole, half.fileName()}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }

    QSignalSpy offered(rig.controller, &Controller::sigInterruptedFlightSaves);
    QVERIFY(rig.WaitForStart());

    for (const QString& path : stale) {
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        QVERIFY2(rig.view->HasLine(
                     QStringLiteral("(Rec) - removed what an interrupted flight save left and no restore can use: ") +
                         path,
                     1),
                 qPrintable(path));
    }
    for (const QString& path : {whole, half.fileName(), fresh, notOurs, folder + testsupport::NumberedFlightName(0)})
        QVERIFY2(QFile::exists(path), qPrintable(path));
    QTRY_COMPARE(offered.size(), 1);
    QCOMPARE(offered.first().at(0).toStringList(), QStringList{whole});
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
