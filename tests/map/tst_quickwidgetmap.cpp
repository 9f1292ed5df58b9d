/*
 * Tests a QQuickWidget map view through MapProbe, a subclass that reads the view's protected
 * models, route provider and QML objects. Every test calls Build first. Build writes the tile host
 * and provider addresses into an ini file under a temporary home, then creates Settings and the
 * view. init gives each test a fresh home, a local HTTP server and a debug sink that gathers
 * messages in m_debug, and cleanup tears them down in reverse. The tests check that routes,
 * airports, nearby markers, centre reports and the aircraft symbol reach both the C++ models and
 * the QML. They check that the view stays quiet without a map item, and that tiles come from the
 * configured host or a notice over the map names what failed.
 */
#include <QtTest>

#include <QBuffer>
#include <QGeoCoordinate>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>

#include <cmath>
#include <memory>
#include <string>

#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "map/quickwidgetmap.h"
#include "platform/debugoutput.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"

using testsupport::HttpRequest;
using testsupport::HttpResponse;
using testsupport::LocalHttpServer;

namespace {

// The colour of every tile the test server sends; grabbed frames are searched for it to tell a
// served tile from the empty background.
const QColor kTileColour(200, 40, 160);
// Where the QML's map starts.
const QGeoCoordinate kStartCentre(45.5075693, 13.5824982);

// Reads what the view keeps for itself.
class MapProbe : public QuickWidgetMap
{
public:
    using QuickWidgetMap::QuickWidgetMap;

    // Each accessor hands out a protected member of QuickWidgetMap, so the tests can inspect the
    // models and the route provider directly rather than through QML.
    QObject* mapItem() const { return m_mapItem; }
    QGeoCoordinate centre() const { return m_centre; }
    const QVector<QAirport>& nearbyList() const { return m_nearbyList; }
    RouteProvider& routeProvider() { return m_routeProvider; }
    MarkerModel& waypointMarkers() { return m_waypointMarkers; }
    MarkerModel& airportMarkers() { return m_airportMarkers; }
    MarkerModel& nearbyMarkers() { return m_nearbyMarkers; }

    // True once m_tileProbe has been cleared; tilesFromTheChosenServer waits for this before
    // checking that no notice is shown.
    bool tileProbeDone() const { return m_tileProbe.isNull(); }
    // The text over the map when no tile came, empty when it is not shown.
    QString tileProblem() const
    {
        // Both objects must exist and the notice must be visible; if either object is missing the
        // result is empty, the same as "no problem shown".
        const QObject* notice = qmlObject(QStringLiteral("tileProblem"));
        const QObject* text = qmlObject(QStringLiteral("tileProblemText"));
        return notice != nullptr && text != nullptr && notice->property("visible").toBool()
                   ? text->property("text").toString()
                   : QString();
    }

    QObject* qmlObject(const QString& name) const
    {
        // Before the QML has produced a root object there is nothing to search, so the lookup
        // yields nullptr.
        return rootObject() != nullptr ? rootObject()->findChild<QObject*>(name) : nullptr;
    }
    QGeoCoordinate mapCentre() const
    {
        // Without a map item the result is an invalid coordinate, and Near never accepts an
        // invalid coordinate as a match.
        return m_mapItem != nullptr ? m_mapItem->property("center").value<QGeoCoordinate>() : QGeoCoordinate();
    }
    QGeoCoordinate aircraftPosition() const
    {
        // Used only by tests that load the default source, whose QML has an "aircraft" object.
        return qmlObject(QStringLiteral("aircraft"))->property("coordinate").value<QGeoCoordinate>();
    }
    double aircraftAngle() const
    {
        return qmlObject(QStringLiteral("aircraftRotation"))->property("angle").toDouble();
    }
};

// The items of that name in the visual tree: the item views' delegates have no object parent there.
QList<QQuickItem*> ItemsNamed(QQuickItem* item, const QString& name)
{
    // Depth-first walk that lists a parent before its children, so matches come out in visual-tree
    // order; callers sort when order does not matter.
    QList<QQuickItem*> found;
    if (item == nullptr) {
        return found;
    }
    if (item->objectName() == name) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        found.append(ItemsNamed(child, name));
    }
    return found;
}

// Collects each row's TextRole in row order, so comparisons also check the order of the markers.
QStringList Texts(const MarkerModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.data(model.index(row), MarkerModel::TextRole).toString());
    }
    return texts;
}

bool Near(const QGeoCoordinate& a, const QGeoCoordinate& b)
{
    // Each axis must agree within 1e-6 degrees, and both coordinates must be valid, so two invalid
    // coordinates never count as near.
    return a.isValid() && b.isValid() && std::abs(a.latitude() - b.latitude()) < 1e-6 &&
           std::abs(a.longitude() - b.longitude()) < 1e-6;
}

// A 256 by 256 tile with no alpha, saved as lossless PNG, so the exact colour survives decoding
// and rendering.
QByteArray OneColourPng(const QColor& colour)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// The smallest latitude north of the equator at which the meridian distance from (0, 0) reaches
// the given nautical miles, so that the boundaries are met exactly as the view computes them.
double LatitudeAtDistance(double nm)
{
    // Bisection that keeps Distance at high >= nm and Distance at low < nm. After 200 halvings the
    // interval can no longer shrink, so high is the first double whose distance reaches nm;
    // nearbyAirportBands checks that it lies within 1e-6 NM above nm.
    double low = 0.0;
    double high = 89.0;
    for (int step = 0; step < 200; ++step) {
        const double middle = (low + high) / 2.0;
        (aviation::Position::Distance(0.0, 0.0, middle, 0.0) >= nm ? high : low) = middle;
    }
    return high;
}

QAirport Airport(const QString& ident, double lat, double lon)
{
    // The identifier fills both of the first two fields; the other arguments are the same for
    // every airport built here.
    return QAirport(ident, ident, QStringLiteral("XX"), lat, lon, 100, 8000);
}

QWaypoint RoutePoint(std::uint8_t type, const QString& ident, double lat, double lon)
{
    // The type number is passed through KindFromNumber. In drawRoute, types 1 end up among the
    // airport markers and types 3 and 5 among the waypoint markers.
    return QWaypoint(KindFromNumber(type), ident, ident, QStringLiteral("XX"), lat, lon, 0, QString());
}

// A port on which nothing listens.
quint16 ClosedPort()
{
    // Binds any free localhost port, reads its number and closes it again, so a later connection
    // to that port finds nothing listening.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Registers the vector type so it can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(QVector<QWaypoint>)

class TestQuickWidgetMap : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadsAndFindsTheMap();
    void drawRoute_data();
    void drawRoute();
    void recenterReportsTwoCentres();
    void aircraftPosition_data();
    void aircraftPosition();
    void nearbyAirportBands_data();
    void nearbyAirportBands();
    void nearbyAirportHeadingAndPlainText();
    void airportsOff();
    void emptyOperationsChangeNothing();
    void withoutMapEverythingIsQuiet_data();
    void withoutMapEverythingIsQuiet();
    void tilesFromTheChosenServer();
    void noTileServer_data();
    void noTileServer();

private:
    // Points the plug-in at the given addresses, then builds the settings and the view.
    void Build(const QString& tileHost, const QString& providers, const QUrl& source = QuickWidgetMap::DefaultSource());

    // Holds the working directory that the ini file and the tile cache live under; it is created
    // anew for each test.
    std::unique_ptr<testsupport::TemporaryHome> m_home;
    std::unique_ptr<LocalHttpServer> m_server;
    // The view keeps a raw pointer to these settings, so they must outlive m_map; cleanup resets
    // the view first for that reason.
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<MapProbe> m_map;
    // Lines written through platform's debug output during the current test; many tests require it
    // to stay empty.
    QStringList m_debug;
};

void TestQuickWidgetMap::init()
{
    m_home = std::make_unique<testsupport::TemporaryHome>();
    // A QVERIFY in init fails the test function before it runs.
    QVERIFY(m_home->isValid());
    // The plug-in's tile cache lies below HOME and so starts empty.
    qunsetenv("XDG_CACHE_HOME");
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    m_debug.clear();
    // The lambda captures this, so cleanup must clear the sink before the test object could go
    // away.
    platform::SetDebugOutputSink([this](const std::string& text) { m_debug.append(QString::fromStdString(text)); });
}

void TestQuickWidgetMap::cleanup()
{
    // The view goes first because it points at the settings and may still have requests open to
    // the server; the home goes last because the settings and cache files lie under it.
    m_map.reset();
    m_settings.reset();
    m_server.reset();
    m_home.reset();
    platform::SetDebugOutputSink({});
}

void TestQuickWidgetMap::Build(const QString& tileHost, const QString& providers, const QUrl& source)
{
    {
        // The inner scope destroys the QSettings, which writes the file, before Settings reads the
        // same ini.
        QSettings ini(m_home->workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("map/tilehost"), tileHost);
        ini.setValue(QStringLiteral("map/providers"), providers);
    }
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    m_settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
    // Nearby airports are on by default in every test; airportsOff switches them off and on again.
    m_settings->setMapAirports(true);
    m_map = std::make_unique<MapProbe>(nullptr, m_settings.get(), source);
    // With SizeRootObjectToView the QML root takes this size, which loadsAndFindsTheMap checks as
    // a width of 320.
    m_map->resize(320, 240);
}

void TestQuickWidgetMap::loadsAndFindsTheMap()
{
    // Every tile and provider request ends on the local server, answered with "not found".
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    // The default source is ready right after construction, with no waiting.
    QCOMPARE(m_map->status(), QQuickWidget::Ready);
    QCOMPARE(m_map->objectName(), QStringLiteral("quickWidgetMap"));
    QCOMPARE(m_map->resizeMode(), QQuickWidget::SizeRootObjectToView);
    QVERIFY(m_map->mapItem() != nullptr);
    QCOMPARE(m_map->mapItem()->objectName(), QStringLiteral("map"));
    QVERIFY(Near(m_map->mapCentre(), kStartCentre));
    QCOMPARE(m_map->mapItem()->property("zoomLevel").toDouble(), 8.0);
    QVERIFY(Near(m_map->aircraftPosition(), kStartCentre));
    // No centre has been reported back from the QML yet, so the view's own centre is still
    // invalid.
    QVERIFY(!m_map->centre().isValid());
    // The custom map type is the active one.
    const QObject* type = m_map->mapItem()->property("activeMapType").value<QObject*>();
    QVERIFY(type != nullptr);
    QCOMPARE(type->property("name").toString(), QStringLiteral("Custom URL Map"));

    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
    // Lets the root item pick up the widget's size before its width is read.
    QCoreApplication::processEvents();
    QCOMPARE(m_map->rootObject()->width(), 320.0);
    QVERIFY2(m_debug.isEmpty(), qPrintable(m_debug.join(QLatin1Char('\n'))));
}

void TestQuickWidgetMap::drawRoute_data()
{
    QTest::addColumn<QVector<QWaypoint>>("waypoints");
    QTest::addColumn<bool>("centre");
    QTest::addColumn<QStringList>("airports");
    QTest::addColumn<QStringList>("others");
    QTest::addColumn<QGeoCoordinate>("mapCentre");

    // Types 1, 3, 5 and 1 in that order: the airports keep their plan order (LOWI before EDDM),
    // and so do the other points.
    const QVector<QWaypoint> route{RoutePoint(1, QStringLiteral("LOWI"), 47.26, 11.34),
                                   RoutePoint(3, QStringLiteral("RTT"), 47.43, 11.94),
                                   RoutePoint(5, QStringLiteral("KPT"), 47.74, 10.34),
                                   RoutePoint(1, QStringLiteral("EDDM"), 48.35, 11.79)};
    const QStringList airports{QStringLiteral("LOWI"), QStringLiteral("EDDM")};
    const QStringList others{QStringLiteral("RTT"), QStringLiteral("KPT")};
    // When centring is asked, the map moves to the first waypoint, which here is the first
    // airport.
    QTest::newRow("centred on the first airport")
        << route << true << airports << others << QGeoCoordinate(47.26, 11.34);
    QTest::newRow("map stays") << route << false << airports << others << kStartCentre;
    // An empty plan has no first point, so even with centring asked the map stays where it
    // started.
    QTest::newRow("empty plan, centre") << QVector<QWaypoint>() << true << QStringList() << QStringList()
                                        << kStartCentre;
    QTest::newRow("empty plan") << QVector<QWaypoint>() << false << QStringList() << QStringList() << kStartCentre;
}

void TestQuickWidgetMap::drawRoute()
{
    QFETCH(QVector<QWaypoint>, waypoints);
    QFETCH(bool, centre);
    QFETCH(QStringList, airports);
    QFETCH(QStringList, others);
    QFETCH(QGeoCoordinate, mapCentre);

    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    // An earlier route is replaced.
    QFlightplan earlier;
    // Drawn before the spies are made, so the checks below show that the new route replaces these
    // markers and this path rather than adding to them.
    earlier.waypoints = {RoutePoint(1, QStringLiteral("OLD1"), 10, 10), RoutePoint(2, QStringLiteral("OLD2"), 11, 11)};
    m_map->DrawRoute(earlier, Qt::red, 2.0, false);

    QSignalSpy pathUpdated(&m_map->routeProvider(), &RouteProvider::pathUpdated);
    // qmlCenterChanged is a signal declared in QML, so it can only be named through the
    // string-based SIGNAL macro.
    QSignalSpy centres(m_map->mapItem(), SIGNAL(qmlCenterChanged(double, double)));
    QFlightplan plan;
    plan.waypoints = waypoints;
    m_map->DrawRoute(plan, Qt::blue, 5.0, centre);

    QCOMPARE(Texts(m_map->airportMarkers()), airports);
    QCOMPARE(Texts(m_map->waypointMarkers()), others);
    // Exactly one path update per DrawRoute, even for an empty plan.
    QCOMPARE(pathUpdated.count(), 1);
    const QVariantList path = m_map->routeProvider().path();
    QCOMPARE(path.size(), waypoints.size());
    for (int index = 0; index < path.size(); ++index) {
        QCOMPARE(path.at(index).value<QGeoCoordinate>(),
                 QGeoCoordinate(waypoints.at(index).lat, waypoints.at(index).lon));
    }
    if (!airports.isEmpty()) {
        QCOMPARE(m_map->airportMarkers().data(m_map->airportMarkers().index(0), MarkerModel::PositionRole)
                     .value<QGeoCoordinate>(),
                 QGeoCoordinate(waypoints.first().lat, waypoints.first().lon));
        // A route airport's marker has no heading, so HeadingRole reads 0.
        QCOMPARE(m_map->airportMarkers().data(m_map->airportMarkers().index(0), MarkerModel::HeadingRole).toInt(), 0);
    }
    QVERIFY(Near(m_map->mapCentre(), mapCentre));
    // A centre report comes only when the map actually moved; rows that expect the start centre
    // expect no report.
    QCOMPARE(centres.isEmpty(), mapCentre == kStartCentre);
    // The QML's route line follows the provider.
    const QJSValue linePath = m_map->qmlObject(QStringLiteral("route"))->property("path").value<QJSValue>();
    QCOMPARE(linePath.property(QStringLiteral("length")).toInt(), waypoints.size());
    QVERIFY2(m_debug.isEmpty(), qPrintable(m_debug.join(QLatin1Char('\n'))));
}

void TestQuickWidgetMap::recenterReportsTwoCentres()
{
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    QSignalSpy centres(m_map->mapItem(), SIGNAL(qmlCenterChanged(double, double)));
    QSignalSpy nearbyInserted(&m_map->nearbyMarkers(), &QAbstractItemModel::rowsInserted);
    // One airport near the new point only: each report refreshes the nearby airports.
    m_map->ShowAirports({Airport(QStringLiteral("EDDF"), 50.03, 8.57)}, QPen());
    m_map->Recenter(50.0, 8.5);

    // Recenter produces two reports: the first carries the new latitude with the start longitude
    // (13.5824982), the second carries both new values.
    QCOMPARE(centres.count(), 2);
    QCOMPARE(centres.at(0).at(0).toDouble(), 50.0);
    QCOMPARE(centres.at(0).at(1).toDouble(), kStartCentre.longitude());
    QCOMPARE(centres.at(1).at(0).toDouble(), 50.0);
    QCOMPARE(centres.at(1).at(1).toDouble(), 8.5);
    QVERIFY(Near(m_map->centre(), QGeoCoordinate(50.0, 8.5)));
    QVERIFY(Near(m_settings->getMapLastPos(), QGeoCoordinate(50.0, 8.5)));
    QVERIFY(Near(m_map->mapCentre(), QGeoCoordinate(50.0, 8.5)));
    // Added at the first report, found at the second.
    QCOMPARE(nearbyInserted.count(), 1);
    QCOMPARE(Texts(m_map->nearbyMarkers()), QStringList{QStringLiteral("EDDF")});

    // The same point again changes nothing.
    m_map->Recenter(50.0, 8.5);
    // Recentering on the current centre makes the map report nothing more.
    QCOMPARE(centres.count(), 2);
}

void TestQuickWidgetMap::aircraftPosition_data()
{
    QTest::addColumn<bool>("centre");
    QTest::newRow("map follows") << true;
    QTest::newRow("map stays") << false;
}

void TestQuickWidgetMap::aircraftPosition()
{
    QFETCH(bool, centre);

    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(48.12, 16.56);
    aircraft.heading = 137.5;
    // The last argument decides whether the map follows the aircraft.
    m_map->SetAircraftPosition(aircraft, QPen(Qt::green), centre);

    QVERIFY(Near(m_map->aircraftPosition(), QGeoCoordinate(48.12, 16.56)));
    QCOMPARE(m_map->aircraftAngle(), 137.5);
    QVERIFY(Near(m_map->mapCentre(), centre ? QGeoCoordinate(48.12, 16.56) : kStartCentre));
    // The view's centre becomes valid only through a report from the QML, which comes only when
    // the map moved.
    QCOMPARE(m_map->centre().isValid(), centre);
}

void TestQuickWidgetMap::nearbyAirportBands_data()
{
    QTest::addColumn<double>("nm");
    QTest::addColumn<bool>("markedBefore");
    QTest::addColumn<int>("markersAfter");

    // The rows show three bands. Below 1000 NM the airport is marked. From 1000 up to 1500 NM any
    // marker is removed. From 1500 NM on the marker list is left as it was: a marker from before
    // stays and none is added.
    QTest::newRow("999.9 NM, new") << 999.9 << false << 1;
    QTest::newRow("999.9 NM, marked") << 999.9 << true << 1;
    QTest::newRow("1000 NM, marked") << 1000.0 << true << 0;
    QTest::newRow("1000 NM, new") << 1000.0 << false << 0;
    QTest::newRow("1499.9 NM, marked") << 1499.9 << true << 0;
    QTest::newRow("1500 NM, marked") << 1500.0 << true << 1;
    QTest::newRow("1500 NM, new") << 1500.0 << false << 0;
    QTest::newRow("3000 NM, marked") << 3000.0 << true << 1;
}

void TestQuickWidgetMap::nearbyAirportBands()
{
    QFETCH(double, nm);
    QFETCH(bool, markedBefore);
    QFETCH(int, markersAfter);

    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    // Puts the centre at the first latitude whose distance from (0, 0) reaches nm, so each band
    // edge is met exactly as the view computes it.
    const double lat = LatitudeAtDistance(nm);
    const double distance = aviation::Position::Distance(0.0, 0.0, lat, 0.0);
    QVERIFY(distance >= nm && distance < nm + 1e-6);

    // The airport stands at the equator; the centre moves north.
    m_map->ShowAirports({Airport(QStringLiteral("FAR"), 0.0, 0.0)}, QPen());
    if (markedBefore) {
        // A centre half a degree east of the airport marks it before the real move.
        m_map->onCenterChanged(0.0, 0.5);
        QCOMPARE(Texts(m_map->nearbyMarkers()), QStringList{QStringLiteral("FAR")});
    }
    QSignalSpy inserted(&m_map->nearbyMarkers(), &QAbstractItemModel::rowsInserted);
    m_map->onCenterChanged(lat, 0.0);
    // After the centre moves, the nearby list is rebuilt explicitly and then read.
    m_map->onShowAirports();
    QCOMPARE(m_map->nearbyMarkers().rowCount(), markersAfter);
    // Where a marker existed before, no row is inserted, even in the rows where it is kept.
    QCOMPARE(inserted.count(), markedBefore ? 0 : markersAfter);
}

void TestQuickWidgetMap::nearbyAirportHeadingAndPlainText()
{
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    // The markup in the identifier checks that the QML shows the text as it is, not as rich text.
    QAirport withRunways = Airport(QStringLiteral("<b>LOWI</b>"), 47.26, 11.34);
    // Two runways with headings 259 and 79; the marker's heading of 259 below is the one added
    // first.
    withRunways.AddRunway(QRunway(QStringLiteral("26"), 259, 6562, 47.26, 11.36, 1, QStringLiteral("109.70"), 1900));
    withRunways.AddRunway(QRunway(QStringLiteral("08"), 79, 6562, 47.26, 11.32, 1, QStringLiteral("109.70"), 1900));
    const QAirport without = Airport(QStringLiteral("LOWS"), 47.79, 13.0);
    m_map->ShowAirports({withRunways, without}, QPen());
    // Nothing is known of the distances before the first centre.
    QCOMPARE(m_map->nearbyMarkers().rowCount(), 0);
    m_map->Recenter(47.5, 12.0);

    MarkerModel& markers = m_map->nearbyMarkers();
    QCOMPARE(Texts(markers), (QStringList{QStringLiteral("<b>LOWI</b>"), QStringLiteral("LOWS")}));
    QCOMPARE(markers.data(markers.index(0), MarkerModel::HeadingRole).toInt(), 259);
    // An airport without runways gets heading 0.
    QCOMPARE(markers.data(markers.index(1), MarkerModel::HeadingRole).toInt(), 0);
    QCOMPARE(markers.data(markers.index(0), MarkerModel::PositionRole).value<QGeoCoordinate>(),
             QGeoCoordinate(47.26, 11.34));

    // The QML shows the identifier as it stands.
    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
    // Delegates are created asynchronously after the window is exposed, so the count is polled
    // until both texts exist.
    QTRY_COMPARE(ItemsNamed(m_map->rootObject(), QStringLiteral("nearbyAirportText")).size(), 2);
    QStringList shown;
    for (const QQuickItem* text : ItemsNamed(m_map->rootObject(), QStringLiteral("nearbyAirportText"))) {
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
        shown.append(text->property("text").toString());
    }
    // The visual-tree order of the delegates is not fixed, so the texts are sorted before
    // comparing.
    shown.sort();
    QCOMPARE(shown, (QStringList{QStringLiteral("<b>LOWI</b>"), QStringLiteral("LOWS")}));
    QVERIFY2(m_debug.isEmpty(), qPrintable(m_debug.join(QLatin1Char('\n'))));
}

void TestQuickWidgetMap::airportsOff()
{
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    const QVector<QAirport> list{Airport(QStringLiteral("EDDF"), 50.03, 8.57), Airport(QStringLiteral("EDDM"), 48.35, 11.79)};
    m_map->ShowAirports(list, QPen());
    m_map->Recenter(49.0, 10.0);
    QCOMPARE(m_map->nearbyMarkers().rowCount(), 2);

    m_settings->setMapAirports(false);
    // Rebuilding the nearby list while the setting is off empties it.
    m_map->onShowAirports();
    QCOMPARE(m_map->nearbyMarkers().rowCount(), 0);

    const QVector<QAirport> other{Airport(QStringLiteral("LOWI"), 47.26, 11.34)};
    // The list is still stored while airports are off, ready for when they are switched on.
    m_map->ShowAirports(other, QPen());
    QCOMPARE(m_map->nearbyList().size(), 1);
    QCOMPARE(m_map->nearbyList().first().ident, QStringLiteral("LOWI"));
    m_map->Recenter(47.3, 11.3);
    // Recentering while airports are off adds no markers.
    QCOMPARE(m_map->nearbyMarkers().rowCount(), 0);
    // The centre is still kept.
    QVERIFY(Near(m_settings->getMapLastPos(), QGeoCoordinate(47.3, 11.3)));

    m_settings->setMapAirports(true);
    // Switching back on uses the stored list together with the last centre (47.3, 11.3).
    m_map->onShowAirports();
    QCOMPARE(Texts(m_map->nearbyMarkers()), QStringList{QStringLiteral("LOWI")});
}

void TestQuickWidgetMap::emptyOperationsChangeNothing()
{
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    QFlightplan plan;
    plan.waypoints = {RoutePoint(1, QStringLiteral("LOWI"), 47.26, 11.34), RoutePoint(3, QStringLiteral("RTT"), 47.43, 11.94)};
    m_map->DrawRoute(plan, Qt::red, 2.0, false);
    m_map->ShowAirports({Airport(QStringLiteral("LOWI"), 47.26, 11.34)}, QPen());
    // All state is set up before the spies are made, so only the calls below can trigger them.
    m_map->onCenterChanged(47.0, 11.0);
    const QVariantList path = m_map->routeProvider().path();
    const QGeoCoordinate lastPos = m_settings->getMapLastPos();

    QSignalSpy centres(m_map->mapItem(), SIGNAL(qmlCenterChanged(double, double)));
    QSignalSpy pathUpdated(&m_map->routeProvider(), &RouteProvider::pathUpdated);
    QList<std::shared_ptr<QSignalSpy>> rowSpies;
    // Each of the three marker models is watched for both inserted and removed rows.
    for (MarkerModel* model : {&m_map->waypointMarkers(), &m_map->airportMarkers(), &m_map->nearbyMarkers()}) {
        rowSpies.append(std::make_shared<QSignalSpy>(model, &QAbstractItemModel::rowsInserted));
        rowSpies.append(std::make_shared<QSignalSpy>(model, &QAbstractItemModel::rowsRemoved));
    }

    // These calls get empty input, a null pointer or data the view leaves alone; none of them may
    // emit a signal or change the path, centre, last position or aircraft.
    m_map->InitMap();
    m_map->ShowFlight(MapTrack());
    m_map->ShowNavaids({RoutePoint(3, QStringLiteral("FFM"), 50.05, 8.64)}, QPen());
    m_map->DrawWinds(plan);
    m_map->DrawClouds({RoutePoint(3, QStringLiteral("FFM"), 50.05, 8.64)});
    m_map->CenterOn(QStation(QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QStringLiteral("ED"), 50.03, 8.57, 364));
    m_map->SetMetars(nullptr);

    QCOMPARE(centres.count(), 0);
    QCOMPARE(pathUpdated.count(), 0);
    for (const auto& spy : rowSpies) {
        QCOMPARE(spy->count(), 0);
    }
    QCOMPARE(m_map->routeProvider().path(), path);
    QVERIFY(Near(m_map->mapCentre(), kStartCentre));
    // Exact comparison: not even a rounding change to the stored position is allowed.
    QCOMPARE(m_settings->getMapLastPos(), lastPos);
    QVERIFY(Near(m_map->aircraftPosition(), kStartCentre));
}

void TestQuickWidgetMap::withoutMapEverythingIsQuiet_data()
{
    QTest::addColumn<QByteArray>("qml");
    QTest::addColumn<bool>("loads");

    // Three sources: valid QML without a map object, QML with a syntax error, and a file that does
    // not exist.
    QTest::newRow("no map") << QByteArray("import QtQuick 2.3\nItem { objectName: \"other\"; width: 10; height: 10 }\n")
                            << true;
    QTest::newRow("broken") << QByteArray("import QtQuick 2.3\nItem { width: \n") << false;
    QTest::newRow("missing") << QByteArray() << false;
}

void TestQuickWidgetMap::withoutMapEverythingIsQuiet()
{
    QFETCH(QByteArray, qml);
    QFETCH(bool, loads);

    const QString file = m_home->workingDirectory() + QStringLiteral("/view.qml");
    // In the "missing" row nothing is written, so the view's source file does not exist.
    if (!qml.isEmpty()) {
        QVERIFY(m_home->writeFile(file, qml));
    }
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")),
          QUrl::fromLocalFile(file));
    // In all three rows there is no map item.
    QVERIFY(m_map->mapItem() == nullptr);
    QCOMPARE(m_map->status() == QQuickWidget::Ready, loads);
    // The errors went to the debug channel, nowhere else.
    QCOMPARE(m_debug.isEmpty(), loads);

    QFlightplan plan;
    plan.waypoints = {RoutePoint(1, QStringLiteral("LOWI"), 47.26, 11.34), RoutePoint(3, QStringLiteral("RTT"), 47.43, 11.94)};
    QSignalSpy pathUpdated(&m_map->routeProvider(), &RouteProvider::pathUpdated);
    m_map->DrawRoute(plan, Qt::red, 2.0, true);
    m_map->Recenter(10.0, 10.0);
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(48.0, 16.0);
    m_map->SetAircraftPosition(aircraft, QPen(), true);
    m_map->ShowAirports({Airport(QStringLiteral("LOWI"), 47.26, 11.34)}, QPen());

    // The models are filled all the same; no centre was ever reported.
    QCOMPARE(pathUpdated.count(), 1);
    QCOMPARE(m_map->routeProvider().path().size(), 2);
    QCOMPARE(Texts(m_map->airportMarkers()), QStringList{QStringLiteral("LOWI")});
    QCOMPARE(Texts(m_map->waypointMarkers()), QStringList{QStringLiteral("RTT")});
    // Without a map nothing reports a centre back, so the centre stays invalid and no nearby
    // airports are marked.
    QVERIFY(!m_map->centre().isValid());
    QCOMPARE(m_map->nearbyMarkers().rowCount(), 0);
}

void TestQuickWidgetMap::tilesFromTheChosenServer()
{
    const QByteArray tile = OneColourPng(kTileColour);
    // Every tile request gets the single-colour PNG; everything else, including the provider list,
    // gets 404.
    m_server->setHandler([tile](const HttpRequest& request) {
        return request.path.startsWith("/tiles/") ? HttpResponse::Data(tile, "image/png") : HttpResponse::Error(404);
    });
    Build(m_server->url(QStringLiteral("/tiles/")), m_server->url(QStringLiteral("/providers/")));
    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));

    // The top corners lie away from the aircraft symbol and the copyright line, on different
    // tiles. Tiles arrive one by one and each is followed by a frame: the frames are looked at as
    // they come, until both corners show the server's tile.
    const auto tiled = [](const QImage& shot) {
        return shot.pixelColor(4, 4) == kTileColour && shot.pixelColor(shot.width() - 4, 4) == kTileColour;
    };
    // The spy is attached before the first grab, so a frame rendered between a grab and the wait
    // is not missed.
    QSignalSpy frames(m_map->quickWindow(), &QQuickWindow::afterRendering);
    QImage shot = m_map->grabFramebuffer();
    while (!tiled(shot)) {
        // The ceiling only bounds a hang: a tile still missing is still on its way.
        QVERIFY2(frames.wait(120000), "no further frame while tiles are missing");
        shot = m_map->grabFramebuffer();
    }
    // When this environment variable names a folder, the final frame is saved there.
    const QByteArray folder = qgetenv("NIMBRAVA_MAP_GRAB_DIR");
    if (!folder.isEmpty()) {
        QVERIFY(shot.save(QFile::decodeName(folder) + QStringLiteral("/onlinemap.png")));
    }

    // The server sends tiles: nothing is said over the map.
    QTRY_VERIFY_WITH_TIMEOUT(m_map->tileProbeDone(), 60000);
    QCOMPARE(m_map->tileProblem(), QString());

    // Zoom level 8 is the map's starting zoom; the x and y parts are tile numbers.
    const QRegularExpression tilePath(QStringLiteral("^/tiles/8/\\d+/\\d+\\.png$"));
    int tiles = 0;
    for (const HttpRequest& request : m_server->requests()) {
        // The plug-in asks for its provider list under a name of its own.
        if (request.path.startsWith("/tiles/")) {
            ++tiles;
            QVERIFY2(tilePath.match(QString::fromLatin1(request.path)).hasMatch(), request.path.constData());
            // Each tile request carries the expected User-Agent.
            QCOMPARE(request.header("User-Agent"), QByteArray("Nimbrava 3.0"));
        }
    }
    // At least one tile was actually fetched from the chosen host.
    QVERIFY(tiles > 0);
    QVERIFY2(m_debug.isEmpty(), qPrintable(m_debug.join(QLatin1Char('\n'))));
}

void TestQuickWidgetMap::noTileServer_data()
{
    QTest::addColumn<QString>("server");
    // "closed" uses a port where nothing listens, "refuses" relies on the server's default 404
    // answers, and "stalls" makes the server never answer.
    QTest::newRow("closed port") << "closed";
    QTest::newRow("refuses every tile") << "refuses";
    QTest::newRow("never answers") << "stalls";
}

void TestQuickWidgetMap::noTileServer()
{
    QFETCH(QString, server);

    QString base;
    if (server == QLatin1String("closed")) {
        base = QStringLiteral("http://127.0.0.1:%1").arg(ClosedPort());
    } else {
        if (server == QLatin1String("stalls")) {
            m_server->setHandler([](const HttpRequest&) { return HttpResponse::Stalled(); });
        }
        // An empty path gives the server's base address, to which Build's paths are appended.
        base = m_server->url(QString());
    }
    Build(base + QStringLiteral("/tiles/"), base + QStringLiteral("/providers/"));
    QVERIFY(m_map->mapItem() != nullptr);
    m_map->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_map.get()));
    if (server == QLatin1String("stalls")) {
        // A stalled server never produces an error, so the test only waits until a request has
        // arrived.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestCount() > 0, 60000);
    } else {
        // The map says what is wrong: which host was asked and which setting names it.
        QTRY_VERIFY_WITH_TIMEOUT(!m_map->tileProblem().isEmpty(), 60000);
        const QString problem = m_map->tileProblem();
        QVERIFY2(problem.startsWith(QStringLiteral("No map tiles could be loaded")), qPrintable(problem));
        // The host and port are taken from the same base address that Build was given.
        QVERIFY2(problem.contains(QUrl(base).host() + QLatin1Char(':') + QString::number(QUrl(base).port())),
                 qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("map/tilehost")), qPrintable(problem));
    }
    // Handles pending events before the operations, so they run with the failed or pending tile
    // requests in place.
    QCoreApplication::processEvents();

    // Every operation answers while the tiles are missing.
    QFlightplan plan;
    plan.waypoints = {RoutePoint(1, QStringLiteral("LOWI"), 47.26, 11.34), RoutePoint(3, QStringLiteral("RTT"), 47.43, 11.94)};
    // Even without tiles, centring on the first waypoint still moves the map.
    m_map->DrawRoute(plan, Qt::red, 2.0, true);
    QVERIFY(Near(m_map->mapCentre(), QGeoCoordinate(47.26, 11.34)));
    m_map->ShowAirports({Airport(QStringLiteral("LOWS"), 47.79, 13.0)}, QPen());
    QCOMPARE(Texts(m_map->nearbyMarkers()), QStringList{QStringLiteral("LOWS")});
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(47.5, 12.0);
    aircraft.heading = 90.0;
    m_map->SetAircraftPosition(aircraft, QPen(), false);
    QCOMPARE(m_map->aircraftAngle(), 90.0);

    // The empty background shows, no tile colour.
    const QImage shot = m_map->grabFramebuffer();
    QVERIFY(!shot.isNull());
    // The top-left corner shows the empty background, not a tile.
    QVERIFY(shot.pixelColor(4, 4) != kTileColour);

    // Deleting the view does not wait for the requests that hang.
    m_map.reset();
    QVERIFY(m_map == nullptr);
}

QTEST_MAIN(TestQuickWidgetMap)
#include "tst_quickwidgetmap.moc"
