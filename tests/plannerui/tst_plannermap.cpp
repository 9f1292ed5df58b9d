#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QGeoCoordinate>
#include <QLabel>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSemaphore>
#include <QTabWidget>
#include <QToolButton>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "map/graphicviewmap.h"
#include "map/quickwidgetmap.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/settings.h"
#include "support/mapprobe.h"
#include "support/memorynavdata.h"
#include "support/plannerwindowrig.h"
#include "support/recordingmap.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using testsupport::PlannerWindowRig;
using testsupport::RecordingMap;

namespace {

// The planner window over the sample engine with a recording map in place of the map of map/type.
struct MapRig
{
    explicit MapRig(int mapType = 0, bool attach = true)
        : rig(
              false,
              [this](int type, QWidget* mapTab, QWidget* window, Settings*) -> MapBase* {
                  ++made;
                  madeType = type;
                  map = new RecordingMap(type == 0 ? mapTab : window);
                  return map;
              },
              mapType)
    {
        rig.window->SetElapsedClock([this] { return now; });
        // Every lookup answers, without weather.
        rig.services.weather = [](const aviation::Position&, aviation::weather::Metar&, aviation::weather::Synop&,
                                  aviation::weather::Grib&) { return 0; };
        if (attach) {
            rig.Attach();
        }
    }

    QToolButton* Tool(const char* name) const { return rig.Child<QToolButton>(name); }
    QComboBox* Levels() const { return rig.Combo("comboBox_filter_heights"); }
    QString Progress() const { return rig.Child<QLabel>("label_progress")->text(); }
    Settings& settings() const { return *rig.services.settings; }

    // Set by the window's constructor, so declared before the window's rig.
    RecordingMap* map = nullptr;
    int made = 0;
    int madeType = -1;
    qint64 now = 0;
    PlannerWindowRig rig;
};

QWaypoint Point(const QString& ident, double lat, double lon)
{
    return QWaypoint(WaypointKind::Fix, ident, ident, QString(), lat, lon, 0, QString());
}

QFlightplan PlanAt(const QList<QPair<double, double>>& positions)
{
    QFlightplan plan;
    int n = 0;
    for (const auto& position : positions) {
        plan.waypoints << Point(QStringLiteral("P%1").arg(++n), position.first, position.second);
    }
    return plan;
}

aviation::structs::AircraftData AircraftAt(double lat, double lon)
{
    aviation::structs::AircraftData data;
    data.position = aviation::Position(lat, lon);
    return data;
}

// The planner window over the sample engine and a real weather facade, whose changes reach the
// window queued, as the controller hands them on. The plan flies from EDDF to EDDM, the window is
// on screen with the winds switched on; the map is a probe, or a recording map. A lookup can be
// held after its first point (hold), until the test lets it go on.
struct WeatherMapRig
{
    explicit WeatherMapRig(bool recording = false)
        : rig(true, [this, recording](int, QWidget* mapTab, QWidget*, Settings* settings) -> MapBase* {
              if (recording) {
                  recorded = new RecordingMap(mapTab);
                  return recorded;
              }
              probe = new testsupport::MapProbe(mapTab, settings);
              return probe;
          })
    {
        for (const QAirport& airport : rig.worker.Airports()) {
            stores.AddAirport(airport);
        }
        rig.services.AnswerFrom(stores);
        const auto answer = rig.services.weather;
        rig.services.weather = [this, answer](const aviation::Position& position, aviation::weather::Metar& metar,
                                              aviation::weather::Synop& synop, aviation::weather::Grib& grib) {
            const int found = answer(position, metar, synop, grib);
            if (hold.exchange(false)) {
                held.release();
                go.acquire();
            }
            return found;
        };
        QObject::connect(&stores, &WeatherWrapper::sigReportsChanged, rig.window.get(),
                         &MainWidgetFlightplanner::OnWeatherChanged, Qt::QueuedConnection);
        rig.window->resize(900, 700);
        rig.window->show();
        QFlightplan plan;
        plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
        plan.destination = rig.worker.FindAirport(QStringLiteral("EDDM"));
        plan.waypoints << QWaypoint(plan.departure) << QWaypoint(plan.destination);
        rig.window->SetFlightplan(plan);
        if (!Tool("toolButton_winds")->isChecked()) {
            Tool("toolButton_winds")->click();
        }
    }

    ~WeatherMapRig()
    {
        // A lookup still held ends before the engine goes.
        go.release(100);
    }

    // The weather in use becomes these METARs (decoded beside it and swapped in, as a download's
    // are) and this upper air.
    void Use(const QString& metars, const QString& upperAir)
    {
        std::unique_ptr<StagedWeather> staged = stores.Stage();
        staged->LoadBundle(QStringLiteral("[METAR]\n") + metars + QStringLiteral("[/METAR]\n"), false, false);
        stores.Adopt(*staged);
        stores.ReplaceGribs(upperAir);
    }
    // The first weather, its changes handed to the window before anything is shown.
    void Start(const QString& metars, const QString& upperAir)
    {
        Use(metars, upperAir);
        QCoreApplication::processEvents();
    }

    void ChooseLevel(const QString& level) const
    {
        rig.Combo("comboBox_filter_heights")->setCurrentIndex(rig.Combo("comboBox_filter_heights")->findText(level));
    }
    QToolButton* Tool(const char* name) const { return rig.Child<QToolButton>(name); }
    // Waits for the next lookup to be held after its first point.
    bool WaitForHeld()
    {
        if (!QTest::qWaitFor([this] { return held.available() > 0; }, 10000)) {
            return false;
        }
        held.acquire();
        return true;
    }

    RecordingMap* recorded = nullptr;
    testsupport::MapProbe* probe = nullptr;
    WeatherWrapper stores;
    std::atomic_bool hold{false};
    QSemaphore held;
    QSemaphore go;
    PlannerWindowRig rig;
};

// Upper air over Frankfurt (the route fixtures' report at 50.0N 8.6E) with the winds of its
// 600 hPa level (4206 m) and its 500 hPa level (5574 m) as given ("04520": from 045 degrees, 20 kt).
QString UpperAirWith(const QString& wind600, const QString& wind500)
{
    const QStringList lines =
        QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/route_upperair.txt"))).split('\n');
    QStringList groups = lines.at(1).split(QLatin1Char(' '));
    groups[groups.indexOf(QStringLiteral("6004206")) + 2] = wind600;
    groups[groups.indexOf(QStringLiteral("5005574")) + 2] = wind500;
    return lines.at(0) + QLatin1Char('\n') + groups.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

// The wind speed at FL180 between those two levels of one direction: on the straight line
// between the levels' speeds, by altitude.
double KnotsAtFl180(double at600, double at500)
{
    const double low = 4206 / 0.3048;
    const double high = 5574 / 0.3048;
    return at600 + (at500 - at600) * (18000 - low) / (high - low);
}

// Every wind symbol on the map as its tooltip says it: direction and knots.
QList<QPair<int, int>> Barbs(const testsupport::MapProbe& map)
{
    static const QRegularExpression said(QStringLiteral("^(\\d{3})\u00B0/(\\d+) kt$"));
    QList<QPair<int, int>> barbs;
    for (const QGraphicsPixmapItem* barb : map.windSymbols()) {
        const QRegularExpressionMatch match = said.match(barb->toolTip());
        barbs << (match.hasMatch() ? qMakePair(match.captured(1).toInt(), match.captured(2).toInt())
                                   : qMakePair(-1, -1));
    }
    return barbs;
}

// Whether there are barbs and every one shows that wind, to the knot as the tooltip rounds.
bool BarbsShow(const testsupport::MapProbe& map, int direction, double knots)
{
    const QList<QPair<int, int>> barbs = Barbs(map);
    return !barbs.isEmpty() && std::all_of(barbs.cbegin(), barbs.cend(), [&](const QPair<int, int>& barb) {
        return barb.first == direction && std::abs(barb.second - knots) <= 0.5;
    });
}

// How many cloud cells the map shows of each grey.
QMap<int, int> CellGreys(const testsupport::MapProbe& map)
{
    QMap<int, int> greys;
    for (const QGraphicsPolygonItem* cell : map.cloudCells()) {
        ++greys[cell->brush().color().red()];
    }
    return greys;
}

// EDDF overcast at 800 ft, EDDM with a few clouds; then EDDF without clouds, EDDM broken.
const QString kOvercastAtFrankfurt = QStringLiteral("EDDF 131220Z 24010KT 9999 OVC008 08/03 Q1012\n"
                                                    "EDDM 131220Z 26008KT 9999 FEW030 05/00 Q1017\n");
const QString kCavokAtFrankfurt = QStringLiteral("EDDF 131250Z 24010KT CAVOK 09/03 Q1012\n"
                                                 "EDDM 131250Z 26008KT 9999 BKN015 05/00 Q1017\n");

bool IsSymbolPen(const QPen& pen)
{
    return pen.color() == QColor(Qt::black) && pen.widthF() == 1.0 && pen.style() == Qt::SolidLine &&
           pen.capStyle() == Qt::SquareCap && pen.joinStyle() == Qt::BevelJoin;
}

} // namespace

class TestPlannerMap : public QObject
{
    Q_OBJECT

private slots:
    void mapFollowsMapType_data();
    void mapFollowsMapType();
    void engineAirportsShownOnce_data();
    void engineAirportsShownOnce();
    void route_data();
    void route();
    void startWithoutRoute_data();
    void startWithoutRoute();
    void windGrid();
    void windLevelWithoutPlanDrawsNothing();
    void overlaysFollowThePlan();
    void windsOnlyWhereThereIsData_data();
    void windsOnlyWhereThereIsData();
    void routeLevelDrawsThePlansWinds();
    void clouds_data();
    void clouds();
    void cloudsOffRemovesThemAndRedraws();
    void cloudsOnWithoutPlanDrawNothing();
    void cloudsCancelledTurnTheOverlayOff();
    void navaidsLoadedOnce();
    void navaidFailureUnchecksTheButton();
    void onlineMapIgnoresTheVectorOverlays();
    void aircraftSymbolThrottled();
    void shownRouteStaysWhileTheAircraftStands_data();
    void shownRouteStaysWhileTheAircraftStands();
    void togglesStoreTheirSettings_data();
    void togglesStoreTheirSettings();
    void storedStatesRunNoSlot();
    void waypointClickCentresOnlyTheVectorMap_data();
    void waypointClickCentresOnlyTheVectorMap();
    void noMapForOtherTypes();
    void metarsReachOnlyTheVectorMap_data();
    void metarsReachOnlyTheVectorMap();
    void waypointDeletedOnTheMapLeavesThePlan();
    void realMaps_data();
    void realMaps();
    void overlaysFollowTheWeatherInUse();
    void lookupOfAnOlderWeatherIsNotDrawn();
    void cancelledRefreshTakesTheOverlaysOff();
};

void TestPlannerMap::mapFollowsMapType_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("vector map") << 0;
    QTest::newRow("online map") << 1;
}

void TestPlannerMap::mapFollowsMapType()
{
    QFETCH(int, type);
    MapRig rig(type);
    QVERIFY(rig.rig.ready);
    QCOMPARE(rig.made, 1);
    QCOMPARE(rig.madeType, type);
    QCOMPARE(type == 0 ? rig.rig.window->VectorMap() : rig.rig.window->OnlineMap(), static_cast<MapBase*>(rig.map));
    QVERIFY(!(type == 0 ? rig.rig.window->OnlineMap() : rig.rig.window->VectorMap()));
    // In the map tab, below its tool row, and the tab is the one shown first.
    auto* tab = rig.rig.Child<QWidget>("tab_map");
    QCOMPARE(rig.map->parentWidget(), tab);
    QCOMPARE(rig.rig.Child<QTabWidget>("tabWidget")->currentWidget(), tab);
    QCOMPARE(rig.Levels()->count(), 11);
    QCOMPARE(rig.Levels()->itemText(4), QStringLiteral("FL100"));
    QCOMPARE(rig.Levels()->itemData(4).toInt(), 10000);
    QCOMPARE(rig.Levels()->itemData(1).toInt(), 10);
    // Only the vector map is set up; once, however often the engine is set.
    rig.rig.Attach();
    QCOMPARE(rig.map->Calls("InitMap").size(), type == 0 ? 1 : 0);
    QCOMPARE(rig.map->Names().indexOf("InitMap"), type == 0 ? 0 : -1);
}

void TestPlannerMap::engineAirportsShownOnce_data()
{
    mapFollowsMapType_data();
}

void TestPlannerMap::engineAirportsShownOnce()
{
    QFETCH(int, type);
    MapRig rig(type);
    const QList<RecordingMap::Call> shown = rig.map->Calls("ShowAirports");
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().airports.size(), rig.rig.worker.Airports().size());
    QVERIFY(!shown.first().airports.isEmpty());
    QVERIFY(IsSymbolPen(shown.first().pen));
    // The online map goes back to where the user left it.
    const QList<RecordingMap::Call> recentred = rig.map->Calls("Recenter");
    if (type == 1) {
        QCOMPARE(recentred.size(), 1);
        QCOMPARE(recentred.first().lat, rig.settings().getMapLastPos().latitude());
        QCOMPARE(recentred.first().lon, rig.settings().getMapLastPos().longitude());
        QVERIFY(rig.map->Names().indexOf("ShowAirports") < rig.map->Names().indexOf("Recenter"));
    } else {
        QVERIFY(recentred.isEmpty());
    }
}

void TestPlannerMap::route_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("centre");
    // "center aircraft position" follows the aircraft; a route is shown whole either way.
    QTest::newRow("vector map, centred") << 0 << true;
    QTest::newRow("vector map, not centred") << 0 << false;
    QTest::newRow("online map, centred") << 1 << true;
    QTest::newRow("online map, not centred") << 1 << false;
}

void TestPlannerMap::route()
{
    QFETCH(int, type);
    QFETCH(bool, centre);
    MapRig rig(type);
    rig.Tool("toolButton_centerpos")->setChecked(centre);
    rig.map->Clear();
    const QFlightplan plan = PlanAt({{50.0, 8.5}, {50.5, 9.0}, {51.0, 9.5}});
    rig.rig.window->SetFlightplan(plan);

    const QList<RecordingMap::Call> drawn = rig.map->Calls("DrawRoute");
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(drawn.first().colour, QColor(Qt::darkRed));
    QCOMPARE(drawn.first().width, 2.0);
    QVERIFY(!drawn.first().centre);
    QCOMPARE(testsupport::Idents(drawn.first().plan.waypoints), (QStringList{"P1", "P2", "P3"}));
    // At the level "Route" the vector map draws the plan's own winds with it.
    QCOMPARE(rig.map->Calls("DrawWinds").size(), type == 0 ? 1 : 0);
    // The route whole, with room around it, after it was drawn.
    const QList<RecordingMap::Call> shown = rig.map->Calls("ShowArea");
    QCOMPARE(shown.size(), 1);
    QVERIFY(rig.map->Names().indexOf("DrawRoute") < rig.map->Names().indexOf("ShowArea"));
    const RecordingMap::Call& area = shown.first();
    QVERIFY(area.south < 50.0 && area.north > 51.0 && area.west < 8.5 && area.east > 9.5);
    QVERIFY(area.north - area.south < 10.0 && area.east - area.west < 10.0);
    QCOMPARE((area.north + area.south) / 2, 50.5);
    QCOMPARE((area.east + area.west) / 2, 9.0);

    // The same route calculated again leaves the map where the user has put it; another is shown.
    rig.map->Clear();
    rig.rig.window->SetFlightplan(plan);
    QVERIFY(rig.map->Calls("ShowArea").isEmpty());
    rig.rig.window->SetFlightplan(PlanAt({{50.0, 8.5}, {52.0, 12.0}}));
    QCOMPARE(rig.map->Calls("ShowArea").size(), 1);
    QVERIFY(rig.map->Calls("ShowArea").first().east > 12.0);
    // An empty plan leaves the map as it was.
    rig.map->Clear();
    rig.rig.window->SetFlightplan(QFlightplan());
    QVERIFY(rig.map->calls.isEmpty());
}

void TestPlannerMap::startWithoutRoute_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("aircraft");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");

    for (int type : {0, 1}) {
        const char* map = type == 0 ? "vector map" : "online map";
        // map/lastpos: where the last departure was.
        QTest::addRow("%s, nothing known", map) << type << false << "" << 47.5 << 11.25;
        QTest::addRow("%s, the aircraft", map) << type << true << "" << 51.0 << 7.0;
        QTest::addRow("%s, the departure", map) << type << true << "EDDF" << 50.033333 << 8.570556;
    }
}

void TestPlannerMap::startWithoutRoute()
{
    QFETCH(int, type);
    QFETCH(bool, aircraft);
    QFETCH(QString, departure);
    QFETCH(double, lat);
    QFETCH(double, lon);
    MapRig rig(type, false);
    rig.settings().setMapLastPos(QGeoCoordinate(47.5, 11.25));
    if (aircraft) {
        auto data = AircraftAt(51.0, 7.0);
        rig.rig.window->SetAircraftData(data);
    }
    rig.rig.Attach();
    if (!departure.isEmpty()) {
        rig.rig.Type("lineEdit_dep", departure);
    }
    const QList<RecordingMap::Call> shown = rig.map->Calls("ShowArea");
    QVERIFY(!shown.isEmpty());
    const RecordingMap::Call& area = shown.last();
    // A region's worth of map around the point.
    QVERIFY(qAbs((area.north + area.south) / 2 - lat) < 1e-9);
    QVERIFY(qAbs((area.east + area.west) / 2 - lon) < 1e-9);
    QCOMPARE(area.north - area.south, 2.0);
    QCOMPARE(area.east - area.west, 2.0);
    if (!departure.isEmpty()) {
        // The departure is where the map starts next time.
        const QGeoCoordinate last = rig.settings().getMapLastPos();
        QVERIFY(qAbs(last.latitude() - lat) < 1e-6 && qAbs(last.longitude() - lon) < 1e-6);
    }
}

void TestPlannerMap::windGrid()
{
    MapRig rig;
    rig.rig.window->SetFlightplan(PlanAt({{50.3, 8.7}, {48.0, 11.0}}));
    rig.map->Clear();
    rig.rig.services.weatherAsked.clear();
    rig.Levels()->setCurrentIndex(rig.Levels()->findText(QStringLiteral("FL100")));
    // While the grid's weather is looked up on the engine's thread, no other overlay can start and
    // nothing is drawn yet; the grid is drawn when ready.
    for (const char* name : {"toolButton_winds", "comboBox_filter_heights", "toolButton_clouds", "toolButton_navaids",
                             "toolButton_intersections"}) {
        QVERIFY2(!rig.rig.Child<QWidget>(name)->isEnabled(), name);
    }
    QVERIFY(rig.rig.Child<QWidget>("pushButton_cancel")->isVisibleTo(rig.rig.window.get()));
    QVERIFY(rig.map->Calls("DrawWinds").isEmpty());
    QVERIFY(rig.rig.WaitForJob());
    QVERIFY(rig.Tool("toolButton_clouds")->isEnabled());
    QVERIFY(!rig.rig.Child<QWidget>("pushButton_cancel")->isVisibleTo(rig.rig.window.get()));

    const QList<RecordingMap::Call> winds = rig.map->Calls("DrawWinds");
    QCOMPARE(winds.size(), 1);
    const QVector<QWaypoint>& points = winds.first().plan.waypoints;
    QCOMPARE(points.size(), 1600);
    QCOMPARE(rig.rig.services.weatherAsked.size(), 1600);
    // Latitude outer, longitude inner, half a degree apart.
    QCOMPARE(points.first().lat, 40.3);
    QCOMPARE(points.first().lon, -1.3);
    QCOMPARE(points.at(1).lon, -0.8);
    QCOMPARE(points.at(40).lat, 40.8);
    QVERIFY(std::abs(points.last().lat - 59.8) < 1e-9);
    QVERIFY(std::abs(points.last().lon - 18.2) < 1e-9);
    for (const QWaypoint& point : points) {
        QCOMPARE(point.elevation, 10000);
    }
    // The route is not drawn again, and the window is free afterwards.
    QVERIFY(rig.map->Calls("DrawRoute").isEmpty());
    QVERIFY(!rig.rig.window->IsBusy());
}

void TestPlannerMap::windLevelWithoutPlanDrawsNothing()
{
    MapRig rig;
    rig.map->Clear();
    rig.Levels()->setCurrentIndex(3);
    QVERIFY(rig.map->calls.isEmpty());
    QVERIFY(rig.rig.services.weatherAsked.isEmpty());
}

void TestPlannerMap::windsOnlyWhereThereIsData_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<double>("upperAirSouthOf");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("barbs");
    QTest::addColumn<QString>("said");
    const QString off = QStringLiteral("upper air is switched off (\"Deactivate Grib\")");
    const QString missing = QStringLiteral("No winds at FL100: the weather is missing");
    // Without METARs there is nothing to look up, whatever the services could say of the upper air.
    QTest::newRow("before any download") << false << 90.0 << off << 0 << missing;
    QTest::newRow("METARs without upper air") << true << -90.0 << QString() << 0 << missing;
    QTest::newRow("METARs, the upper air switched off")
        << true << -90.0 << off << 0 << QStringLiteral("No winds at FL100: ") + off;
    // The grid's rows from 40.3 N to 49.8 N, 40 points each.
    QTest::newRow("upper air south of 50 N") << true << 50.0 << off << 800 << QString();
}

void TestPlannerMap::windsOnlyWhereThereIsData()
{
    QFETCH(bool, downloaded);
    QFETCH(double, upperAirSouthOf);
    QFETCH(QString, why);
    QFETCH(int, barbs);
    QFETCH(QString, said);
    testsupport::MapProbe* map = nullptr;
    PlannerWindowRig rig(true, testsupport::MapProbeFactory(map));
    QVERIFY(rig.ready);
    QVERIFY(map);
    rig.services.settings->setMapWind(true);
    rig.services.whyNoUpperAir = why;
    const QString upperAir =
        QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/route_upperair.txt"))).split('\n').at(1);
    rig.services.weather = [&](const aviation::Position& position, aviation::weather::Metar& metar,
                               aviation::weather::Synop&, aviation::weather::Grib& grib) {
        if (!downloaded) {
            return 1;
        }
        metar = aviation::weather::Metar(L"EDDF 131150Z 24010KT 9999 08/04 Q1012");
        grib = position.GetLatitude() < upperAirSouthOf ? aviation::weather::Grib(upperAir.toStdWString(), true)
                                                        : aviation::weather::Grib();
        return 0;
    };
    rig.window->SetFlightplan(PlanAt({{50.3, 8.7}, {48.0, 11.0}}));
    rig.Combo("comboBox_filter_heights")->setCurrentIndex(rig.Combo("comboBox_filter_heights")->findText("FL100"));
    QVERIFY(rig.WaitForJob());
    QCOMPARE(map->windSymbols().size(), barbs);
    for (const QGraphicsPixmapItem* barb : map->windSymbols()) {
        QVERIFY(!barb->toolTip().endsWith(QStringLiteral("/0 kt")));
    }
    const QString progress = rig.Child<QLabel>("label_progress")->text();
    if (said.isEmpty()) {
        QVERIFY2(!progress.contains(QStringLiteral("No winds")), qPrintable(progress));
    } else {
        QVERIFY2(progress.contains(said.toHtmlEscaped()), qPrintable(progress));
    }
    QVERIFY(!rig.window->IsBusy());
    if (barbs > 0) {
        return;
    }
    // The upper air comes back: once its barbs are drawn the warning no longer stands in the line.
    upperAirSouthOf = 50.0;
    downloaded = true;
    quint64 version = 1;
    rig.services.version = [&version] { return version; };
    ++version;
    rig.window->OnWeatherChanged();
    QTRY_COMPARE(map->windSymbols().size(), 800);
    QVERIFY(rig.WaitForJob());
    QTRY_COMPARE(rig.Child<QLabel>("label_progress")->text(), QStringLiteral("(FlightPlanner) - Winds at FL100 drawn"));
}

void TestPlannerMap::routeLevelDrawsThePlansWinds()
{
    MapRig rig;
    QFlightplan plan = PlanAt({{50.0, 8.5}, {51.0, 9.5}});
    // The second point has the upper-air wind of a calculation; the first no weather at all.
    plan.waypoints[1].weatherSource = 3;
    plan.waypoints[1].windDirection = 270;
    plan.waypoints[1].windSpeed = 25;
    rig.rig.window->SetFlightplan(plan);
    rig.Levels()->setCurrentIndex(5);
    QVERIFY(rig.rig.WaitForJob());
    rig.map->Clear();
    // Switching the winds off at a level redraws the route only: that level's symbols stay.
    rig.Tool("toolButton_winds")->setChecked(!rig.Tool("toolButton_winds")->isChecked());
    QCOMPARE(rig.map->Names(), QStringList{"DrawRoute"});
    rig.map->Clear();
    rig.Levels()->setCurrentIndex(0);
    QCOMPARE(rig.map->Names(), QStringList{"DrawWinds"});
    const QVector<QWaypoint>& drawn = rig.map->calls.first().plan.waypoints;
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(int(drawn.at(0).windSpeed), -1);
    QCOMPARE(int(drawn.at(1).windSpeed), 25);
}

// The wind grid and the clouds chosen stand around the plan in use: chosen before there is a plan
// they come with it, a plan elsewhere has them looked up there, and New FP/Clear takes them off.
void TestPlannerMap::overlaysFollowThePlan()
{
    MapRig rig;
    rig.Levels()->setCurrentIndex(rig.Levels()->findText(QStringLiteral("FL100")));
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.map->Calls(QStringLiteral("DrawWinds")).isEmpty());
    QVERIFY(rig.map->Calls(QStringLiteral("DrawClouds")).isEmpty());

    // Frankfurt to Munich, then Sydney to Melbourne: far apart, no cloud square shared.
    for (const QFlightplan& plan : {PlanAt({{50.3, 8.7}, {48.0, 11.0}}), PlanAt({{-33.9, 151.2}, {-37.7, 144.8}})}) {
        rig.map->Clear();
        rig.rig.window->SetFlightplan(plan);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.map->Calls(QStringLiteral("DrawWinds")).isEmpty() &&
                                     !rig.map->Calls(QStringLiteral("DrawClouds")).isEmpty() &&
                                     !rig.rig.window->IsBusy(),
                                 30000);
        const double lat = plan.waypoints.first().lat;
        const double lon = plan.waypoints.first().lon;
        // The grid around the first point: ten degrees below it to nine and a half above.
        const QVector<QWaypoint> grid = rig.map->Calls(QStringLiteral("DrawWinds")).last().plan.waypoints;
        QCOMPARE(grid.size(), 1600);
        QVERIFY(std::abs(grid.first().lat - (lat - 10.0)) < 1e-9 && std::abs(grid.first().lon - (lon - 10.0)) < 1e-9);
        QVERIFY(std::abs(grid.last().lat - (lat + 9.5)) < 1e-9 && std::abs(grid.last().lon - (lon + 9.5)) < 1e-9);
        QCOMPARE(grid.first().elevation, 10000);
        // Sixteen cloud points around each of the route's two whole-degree squares.
        const QList<QWaypoint> clouds = rig.map->Calls(QStringLiteral("DrawClouds")).last().points;
        QCOMPARE(clouds.size(), 32);
        QCOMPARE(clouds.first().lat, std::round(lat) - 1.0);
        QCOMPARE(clouds.first().lon, std::round(lon) - 1.0);
    }

    // The same plan again (as after Calculate) looks nothing up.
    rig.map->Clear();
    rig.rig.services.weatherAsked.clear();
    rig.rig.window->SetFlightplan(PlanAt({{-33.9, 151.2}, {-37.7, 144.8}}));
    QCoreApplication::processEvents();
    QVERIFY(!rig.rig.window->IsBusy());
    QVERIFY(rig.rig.services.weatherAsked.isEmpty());

    rig.map->Clear();
    rig.rig.Button("pushButton_clear")->click();
    QCOMPARE(rig.map->Calls(QStringLiteral("DrawWinds")).size(), 1);
    QVERIFY(rig.map->Calls(QStringLiteral("DrawWinds")).first().plan.waypoints.isEmpty());
    QCOMPARE(rig.map->Calls(QStringLiteral("DrawClouds")).size(), 1);
    QVERIFY(rig.map->Calls(QStringLiteral("DrawClouds")).first().points.isEmpty());
    QCoreApplication::processEvents();
    QVERIFY(!rig.rig.window->IsBusy());
    // Still chosen: the next plan brings them back.
    QCOMPARE(rig.Levels()->currentText(), QStringLiteral("FL100"));
    QVERIFY(rig.Tool("toolButton_clouds")->isChecked());
}

void TestPlannerMap::clouds_data()
{
    QTest::addColumn<QFlightplan>("plan");
    QTest::addColumn<int>("points");
    QTest::newRow("one waypoint") << PlanAt({{50.2, 8.4}}) << 16;
    // Both round to 50 N 8 E, wherever they stand in the plan.
    QTest::newRow("same whole degrees") << PlanAt({{50.2, 8.4}, {49.7, 7.6}}) << 16;
    QTest::newRow("same degrees apart in the plan") << PlanAt({{50.2, 8.4}, {45.0, 3.0}, {49.7, 7.6}}) << 32;
    // One degree east shares 8 of its 16 points.
    QTest::newRow("one degree apart") << PlanAt({{50.0, 8.0}, {50.0, 9.0}}) << 24;
    // Halves away from zero, also south and west.
    QTest::newRow("halves round away from zero") << PlanAt({{-33.5, -70.5}}) << 16;
}

void TestPlannerMap::clouds()
{
    QFETCH(QFlightplan, plan);
    QFETCH(int, points);
    MapRig rig;
    rig.rig.window->SetFlightplan(plan);
    rig.map->Clear();
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.WaitForJob());

    QCOMPARE(rig.map->Names(), (QStringList{"DrawClouds", "DrawRoute", "DrawWinds"}));
    const QList<QWaypoint> drawn = rig.map->calls.first().points;
    QCOMPARE(drawn.size(), points);
    QCOMPARE(rig.rig.services.weatherAsked.size(), points);
    QSet<QPair<double, double>> distinct;
    for (const QWaypoint& point : drawn) {
        distinct.insert({point.lat, point.lon});
    }
    QCOMPARE(distinct.size(), points);
    // The first waypoint's square comes first: from a degree below to half a degree above.
    const double lat = std::round(plan.waypoints.first().lat);
    const double lon = std::round(plan.waypoints.first().lon);
    QCOMPARE(drawn.first().lat, lat - 1.0);
    QCOMPARE(drawn.first().lon, lon - 1.0);
    QCOMPARE(drawn.at(1).lon, lon - 0.5);
    QCOMPARE(drawn.at(15).lat, lat + 0.5);
    QCOMPARE(drawn.at(15).lon, lon + 0.5);
}

void TestPlannerMap::cloudsOffRemovesThemAndRedraws()
{
    MapRig rig;
    rig.rig.window->SetFlightplan(PlanAt({{50.0, 8.0}}));
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.WaitForJob());
    rig.map->Clear();
    rig.Tool("toolButton_clouds")->setChecked(false);
    QCOMPARE(rig.map->Names(), (QStringList{"DrawClouds", "DrawRoute", "DrawWinds"}));
    QVERIFY(rig.map->calls.first().points.isEmpty());
}

void TestPlannerMap::cloudsOnWithoutPlanDrawNothing()
{
    MapRig rig;
    rig.map->Clear();
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.map->calls.isEmpty());
    QVERIFY(rig.rig.services.weatherAsked.isEmpty());
}

void TestPlannerMap::cloudsCancelledTurnTheOverlayOff()
{
    MapRig rig;
    rig.rig.window->SetFlightplan(PlanAt({{50.0, 8.0}}));
    rig.map->Clear();
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.window->IsBusy());
    rig.rig.Button("pushButton_cancel")->click();
    QVERIFY(!rig.rig.window->IsBusy());
    QVERIFY(!rig.Tool("toolButton_clouds")->isChecked());
    // The cancelled lookup ends before the next one starts and draws nothing.
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.WaitForJob());
    QCOMPARE(rig.map->Calls(QStringLiteral("DrawClouds")).size(), 1);
    QCOMPARE(rig.map->Calls(QStringLiteral("DrawClouds")).first().points.size(), 16);
}

void TestPlannerMap::navaidsLoadedOnce()
{
    MapRig rig;
    rig.map->Clear();
    rig.Tool("toolButton_navaids")->setChecked(true);
    const QList<RecordingMap::Call> shown = rig.map->Calls("ShowNavaids");
    QCOMPARE(shown.size(), 1);
    // Fixes and navaids together, as the engine holds them.
    QCOMPARE(shown.first().points.size(), rig.rig.worker.Waypoints().size());
    QVERIFY(shown.first().points.size() >= 10);
    QVERIFY(IsSymbolPen(shown.first().pen));
    QVERIFY(rig.map->showNavaids);
    QVERIFY(!rig.map->showIntersections);
    QCOMPARE(rig.map->Names().last(), QStringLiteral("UpdateVisibleLabels"));
    QVERIFY(rig.Progress().isEmpty());

    // The list is kept: later switch-ons only set the flag.
    rig.map->Clear();
    rig.Tool("toolButton_intersections")->setChecked(true);
    rig.Tool("toolButton_navaids")->setChecked(false);
    QCOMPARE(rig.map->Names(), (QStringList{"UpdateVisibleLabels", "UpdateVisibleLabels"}));
    QVERIFY(rig.map->showIntersections);
    QVERIFY(!rig.map->showNavaids);
}

void TestPlannerMap::navaidFailureUnchecksTheButton()
{
    MapRig rig;
    // No navigation source: nothing to load.
    rig.rig.services.navdata = nullptr;
    rig.map->Clear();
    QSignalSpy toggled(rig.Tool("toolButton_navaids"), &QToolButton::toggled);
    rig.Tool("toolButton_navaids")->click();

    QCOMPARE(rig.Progress(), QStringLiteral("<b style='color:red'>no waypoints found</b>"));
    QVERIFY(!rig.Tool("toolButton_navaids")->isChecked());
    // Unchecked quietly: the one toggle is the click's.
    QCOMPARE(toggled.size(), 1);
    QVERIFY(!rig.map->showNavaids);
    QVERIFY(rig.map->calls.isEmpty());
    QVERIFY(!rig.rig.window->IsBusy());
}

void TestPlannerMap::onlineMapIgnoresTheVectorOverlays()
{
    MapRig rig(1);
    rig.rig.window->SetFlightplan(PlanAt({{50.3, 8.7}}));
    rig.map->Clear();
    rig.Levels()->setCurrentIndex(4);
    QVERIFY(rig.rig.WaitForJob());
    rig.Levels()->setCurrentIndex(0);
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.WaitForJob());
    rig.Tool("toolButton_navaids")->setChecked(true);
    rig.Tool("toolButton_intersections")->setChecked(true);
    // The lookups still run; only the route is redrawn, after the clouds.
    QCOMPARE(rig.map->Names(), QStringList{"DrawRoute"});
    QCOMPARE(rig.rig.services.weatherAsked.size(), 1600 + 16);
    QVERIFY(!rig.map->showNavaids && !rig.map->showIntersections);
}

void TestPlannerMap::aircraftSymbolThrottled()
{
    MapRig rig;
    QCOMPARE(rig.rig.window->AircraftSymbolInterval(), 2);
    rig.Tool("toolButton_centerpos")->setChecked(false);
    rig.map->Clear();
    auto first = AircraftAt(50.0, 8.0);
    auto second = AircraftAt(50.1, 8.1);
    auto third = AircraftAt(50.2, 8.2);

    // Not before the interval has passed since the start.
    rig.now = 2000;
    rig.rig.window->SetAircraftData(first);
    QVERIFY(rig.map->calls.isEmpty());
    rig.now = 2001;
    rig.rig.window->SetAircraftData(first);
    rig.now = 3500;
    rig.rig.window->SetAircraftData(second);
    QList<RecordingMap::Call> moved = rig.map->Calls("SetAircraftPosition");
    QCOMPARE(moved.size(), 1);
    QCOMPARE(moved.first().lat, 50.0);
    QVERIFY(!moved.first().centre);
    QVERIFY(IsSymbolPen(moved.first().pen));

    rig.Tool("toolButton_centerpos")->setChecked(true);
    rig.now = 4002;
    rig.rig.window->SetAircraftData(third);
    moved = rig.map->Calls("SetAircraftPosition");
    QCOMPARE(moved.size(), 2);
    QCOMPARE(moved.last().lat, 50.2);
    QVERIFY(moved.last().centre);
}

void TestPlannerMap::shownRouteStaysWhileTheAircraftStands_data()
{
    QTest::addColumn<int>("type");

    QTest::newRow("vector map") << 0;
    QTest::newRow("online map") << 1;
}

void TestPlannerMap::shownRouteStaysWhileTheAircraftStands()
{
    QFETCH(int, type);
    // The aircraft at the gate at Frankfurt, "center aircraft position" on (its default), a plan
    // imported to Madrid: the route is shown whole and stays so while the aircraft stands.
    MapRig rig(type);
    QVERIFY(rig.Tool("toolButton_centerpos")->isChecked());
    auto gate = AircraftAt(50.0333, 8.5706);
    rig.now = 3000;
    rig.rig.window->SetAircraftData(gate);
    rig.map->Clear();
    rig.rig.window->SetFlightplan(PlanAt({{50.0333, 8.5706}, {45.4, 2.0}, {40.4719, -3.5626}}));
    QCOMPARE(rig.map->Calls("ShowArea").size(), 1);

    rig.now = 6000;
    rig.rig.window->SetAircraftData(gate);
    rig.now = 9000;
    rig.rig.window->SetAircraftData(gate);
    QList<RecordingMap::Call> moved = rig.map->Calls("SetAircraftPosition");
    QCOMPARE(moved.size(), 2);
    for (const RecordingMap::Call& call : moved) {
        QVERIFY(!call.centre);
    }
    QVERIFY(rig.map->Calls("Recenter").isEmpty());

    // Taxiing out, two miles on: the map follows the aircraft again.
    auto taxiing = AircraftAt(50.0333 + 2.0 / 60.0, 8.5706);
    rig.now = 12000;
    rig.rig.window->SetAircraftData(taxiing);
    moved = rig.map->Calls("SetAircraftPosition");
    QCOMPARE(moved.size(), 3);
    QVERIFY(moved.last().centre);

    // Switched on by the user after a new route: followed at once.
    rig.rig.window->SetFlightplan(PlanAt({{51.0, 7.0}, {52.0, 9.0}}));
    rig.Tool("toolButton_centerpos")->setChecked(false);
    rig.Tool("toolButton_centerpos")->setChecked(true);
    rig.now = 15000;
    rig.rig.window->SetAircraftData(taxiing);
    QVERIFY(rig.map->Calls("SetAircraftPosition").last().centre);
}

void TestPlannerMap::togglesStoreTheirSettings_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("markerRebuilds");
    // The online map rebuilds its airport markers; the vector map is not told.
    QTest::newRow("vector map") << 0 << 0;
    QTest::newRow("online map") << 1 << 2;
    QTest::newRow("no map") << 2 << 0;
}

void TestPlannerMap::togglesStoreTheirSettings()
{
    QFETCH(int, type);
    QFETCH(int, markerRebuilds);
    MapRig rig(type);
    Settings& settings = rig.settings();
    if (rig.map) {
        rig.map->Clear();
    }
    for (bool value : {false, true}) {
        rig.Tool("toolButton_centerpos")->setChecked(value);
        rig.Tool("toolButton_winds")->setChecked(value);
        rig.Tool("toolButton_airport")->setChecked(value);
        QCOMPARE(settings.getMapCenter(), value);
        QCOMPARE(settings.getMapWind(), value);
        QCOMPARE(settings.getMapAirports(), value);
    }
    if (rig.map) {
        QCOMPARE(rig.map->Calls("onShowAirports").size(), markerRebuilds);
    }
}

void TestPlannerMap::storedStatesRunNoSlot()
{
    MapRig first;
    first.settings().setMapCenter(false);
    first.settings().setMapWind(false);
    first.settings().setMapAirports(false);
    // A second window over the same settings starts from the stored states without storing them.
    MainWidgetFlightplanner window(&first.settings(), nullptr,
                                   [](int, QWidget* tab, QWidget*, Settings*) { return new RecordingMap(tab); });
    for (const char* name : {"toolButton_centerpos", "toolButton_winds", "toolButton_airport"}) {
        QVERIFY2(!window.findChild<QToolButton*>(QLatin1String(name))->isChecked(), name);
    }
    first.settings().setMapCenter(true);
    MainWidgetFlightplanner second(&first.settings(), nullptr,
                                   [](int, QWidget* tab, QWidget*, Settings*) { return new RecordingMap(tab); });
    QVERIFY(second.findChild<QToolButton*>(QStringLiteral("toolButton_centerpos"))->isChecked());
    QVERIFY(!first.settings().getMapWind());
    auto* map = dynamic_cast<RecordingMap*>(second.VectorMap());
    QVERIFY(map);
    QVERIFY(map->calls.isEmpty());
}

void TestPlannerMap::waypointClickCentresOnlyTheVectorMap_data()
{
    mapFollowsMapType_data();
}

void TestPlannerMap::waypointClickCentresOnlyTheVectorMap()
{
    QFETCH(int, type);
    MapRig rig(type);
    const QFlightplan plan = PlanAt({{50.0, 8.5}, {50.5, 9.0}});
    rig.rig.window->SetFlightplan(plan);
    rig.map->Clear();
    auto* table = rig.rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    emit table->sigWaypointClicked(plan.waypoints.at(1));
    if (type == 0) {
        QCOMPARE(rig.map->Names(), QStringList{"CenterOn"});
        QCOMPARE(rig.map->calls.first().lat, 50.5);
        QCOMPARE(rig.map->calls.first().lon, 9.0);
    } else {
        QVERIFY(rig.map->calls.isEmpty());
    }
}

void TestPlannerMap::noMapForOtherTypes()
{
    MapRig rig(2);
    QCOMPARE(rig.made, 0);
    QVERIFY(!rig.rig.window->VectorMap() && !rig.rig.window->OnlineMap());
    // Every flow runs without a map.
    rig.rig.window->SetFlightplan(PlanAt({{50.3, 8.7}}));
    rig.Levels()->setCurrentIndex(4);
    QVERIFY(rig.rig.WaitForJob());
    rig.Tool("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.rig.WaitForJob());
    rig.Tool("toolButton_navaids")->setChecked(true);
    rig.now = 5000;
    auto data = AircraftAt(50.0, 8.0);
    rig.rig.window->SetAircraftData(data);
    rig.rig.window->SetMetars(nullptr);
    QVERIFY(!rig.rig.window->IsBusy());
}

void TestPlannerMap::metarsReachOnlyTheVectorMap_data()
{
    mapFollowsMapType_data();
}

void TestPlannerMap::metarsReachOnlyTheVectorMap()
{
    QFETCH(int, type);
    MapRig rig(type);
    rig.map->Clear();
    rig.rig.window->SetMetars(std::make_shared<const std::vector<aviation::weather::Metar>>(3));
    const QList<RecordingMap::Call> handed = rig.map->Calls("SetMetars");
    QCOMPARE(handed.size(), type == 0 ? 1 : 0);
    if (type == 0) {
        QCOMPARE(handed.first().metars, 3);
    }
}

void TestPlannerMap::waypointDeletedOnTheMapLeavesThePlan()
{
    testsupport::MapProbe* map = nullptr;
    PlannerWindowRig rig(true, testsupport::MapProbeFactory(map));
    QVERIFY(rig.ready);
    QVERIFY(map);
    rig.window->resize(900, 700);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.window->SetFlightplan(PlanAt({{50.0, 8.0}, {50.0, 9.0}, {50.0, 10.0}, {50.0, 11.0}}));
    QCOMPARE(rig.TablePoints(), 4);
    QCOMPARE(map->waypointMarkers().size(), 4);

    rig.runner.onMenu = [](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->text() == QStringLiteral("Delete")) {
                return action;
            }
        }
        return nullptr;
    };
    // The route is shown whole, its markers small: the user zooms in on one to hit it.
    map->resetTransform();
    map->centerOn(map->waypointMarkers()[2]->sceneBoundingRect().center());
    testsupport::RightClick(*map, testsupport::OnScreen(*map, map->waypointMarkers()[2]) - QPoint(2, 0));
    QCOMPARE(rig.runner.menus, 1);

    QTRY_COMPARE(rig.TablePoints(), 3);
    QCOMPARE(testsupport::Idents(rig.window->GetFlightplan().waypoints), (QStringList{"P1", "P2", "P4"}));
    // The route on the map is drawn again from the window's plan.
    QCOMPARE(map->waypointMarkers().size(), 3);
}

void TestPlannerMap::realMaps_data()
{
    mapFollowsMapType_data();
}

void TestPlannerMap::realMaps()
{
    QFETCH(int, type);
    // No shape files and no tiles here: the maps come up all the same.
    PlannerWindowRig rig(true, {}, type);
    QVERIFY(rig.ready);
    MapBase* map = type == 0 ? rig.window->VectorMap() : rig.window->OnlineMap();
    QVERIFY(map);
    if (type == 0) {
        QVERIFY(dynamic_cast<GraphicViewMap*>(map));
    } else {
        auto* online = dynamic_cast<QuickWidgetMap*>(map);
        QVERIFY(online);
        QCOMPARE(online->status(), QQuickWidget::Ready);
    }
    rig.window->resize(900, 700);
    rig.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.window.get()));
    rig.window->SetFlightplan(PlanAt({{50.0, 8.0}, {50.5, 9.0}}));
    if (type == 1) {
        // The route reaches the QML map, which shows it whole: its middle in the middle.
        auto* online = dynamic_cast<QuickWidgetMap*>(map);
        QObject* route = online->rootObject()->findChild<QObject*>(QStringLiteral("route"));
        QVERIFY(route);
        QTRY_COMPARE(route->property("path").toList().size(), 2);
        QObject* mapItem = online->rootObject()->findChild<QObject*>(QStringLiteral("map"));
        const QGeoCoordinate centre = mapItem->property("center").value<QGeoCoordinate>();
        QVERIFY2(std::abs(centre.latitude() - 50.25) < 0.05 && std::abs(centre.longitude() - 8.5) < 0.05,
                 qPrintable(centre.toString()));
    } else {
        // The route whole in the vector map's view, as large as a region's worth of map lets it be.
        auto* vector = dynamic_cast<GraphicViewMap*>(map);
        const QRectF view = vector->mapToScene(vector->viewport()->rect()).boundingRect();
        const QPointF first = testsupport::Projected(50.0, 8.0);
        const QPointF second = testsupport::Projected(50.5, 9.0);
        QVERIFY(view.contains(first) && view.contains(second));
        const QPointF middle = (first + second) / 2;
        QVERIFY(std::abs(view.center().x() - middle.x()) < 30 && std::abs(view.center().y() - middle.y()) < 30);
    }
    rig.Child<QToolButton>("toolButton_clouds")->setChecked(true);
    QVERIFY(rig.WaitForJob());
    rig.Combo("comboBox_filter_heights")->setCurrentIndex(4);
    QVERIFY(rig.WaitForJob());
    rig.Child<QToolButton>("toolButton_navaids")->setChecked(true);
    auto data = AircraftAt(50.2, 8.4);
    rig.window->SetAircraftData(data);
    QVERIFY(!rig.window->IsBusy());
    QVERIFY(dynamic_cast<QWidget*>(map)->isVisible());
}

// Winds at FL180 and clouds along the route; then the weather in use changes, nothing pressed:
// both overlays show the new weather, and keep it through a zoom and a pan.
void TestPlannerMap::overlaysFollowTheWeatherInUse()
{
    WeatherMapRig rig;
    QVERIFY(rig.rig.ready);
    QVERIFY(rig.probe);
    testsupport::MapProbe& map = *rig.probe;
    rig.Start(kOvercastAtFrankfurt, UpperAirWith(QStringLiteral("04520"), QStringLiteral("04530")));
    rig.ChooseLevel(QStringLiteral("FL180"));
    QVERIFY(rig.rig.WaitForJob());
    rig.Tool("toolButton_clouds")->click();
    QVERIFY(rig.rig.WaitForJob());
    QVERIFY2(BarbsShow(map, 45, KnotsAtFl180(20, 30)), qPrintable(map.windSymbols().value(0)->toolTip()));
    const int barbs = map.windSymbols().size();
    // The cells of the 16 points around each of the two airports, each nearest its own airport:
    // overcast is the darkest grey, a few clouds the lightest.
    QCOMPARE(CellGreys(map), (QMap<int, int>{{50, 16}, {200, 16}}));

    rig.Use(kCavokAtFrankfurt, UpperAirWith(QStringLiteral("27030"), QStringLiteral("27040")));
    const double knots = KnotsAtFl180(30, 40);
    QTRY_VERIFY_WITH_TIMEOUT(!rig.rig.window->IsBusy() && !rig.rig.window->OverlaysStale() &&
                                 BarbsShow(map, 270, knots) && CellGreys(map) == (QMap<int, int>{{100, 16}}),
                             20000);
    QCOMPARE(map.windSymbols().size(), barbs);
    QCOMPARE(rig.rig.Combo("comboBox_filter_heights")->currentText(), QStringLiteral("FL180"));
    QVERIFY(rig.Tool("toolButton_clouds")->isChecked());

    map.slideZoom(1);
    map.horizontalScrollBar()->setValue(map.horizontalScrollBar()->value() + 200);
    map.verticalScrollBar()->setValue(map.verticalScrollBar()->value() - 200);
    QCoreApplication::processEvents();
    QVERIFY(BarbsShow(map, 270, knots));
    QCOMPARE(map.windSymbols().size(), barbs);
    QCOMPARE(CellGreys(map), (QMap<int, int>{{100, 16}}));

    // The winds switched off at the level: the next change takes that level's barbs away and looks
    // up the clouds' 32 points only.
    rig.Tool("toolButton_winds")->click();
    const int asked = rig.rig.services.weatherAsked.size();
    rig.Use(kOvercastAtFrankfurt, UpperAirWith(QStringLiteral("04520"), QStringLiteral("04530")));
    QTRY_VERIFY_WITH_TIMEOUT(!rig.rig.window->IsBusy() && !rig.rig.window->OverlaysStale() &&
                                 CellGreys(map) == (QMap<int, int>{{50, 16}, {200, 16}}),
                             20000);
    QVERIFY(map.windSymbols().isEmpty());
    QCOMPARE(rig.rig.services.weatherAsked.size() - asked, 32);
}

// The weather changes while the grid is being looked up: what was found under the older weather
// is never drawn; the grid is looked up again and drawn in the new weather.
void TestPlannerMap::lookupOfAnOlderWeatherIsNotDrawn()
{
    WeatherMapRig rig(true);
    QVERIFY(rig.rig.ready);
    rig.Start(kOvercastAtFrankfurt, UpperAirWith(QStringLiteral("04520"), QStringLiteral("04530")));
    rig.recorded->Clear();
    rig.hold = true;
    rig.ChooseLevel(QStringLiteral("FL180"));
    QVERIFY(rig.WaitForHeld());
    rig.Use(kCavokAtFrankfurt, UpperAirWith(QStringLiteral("27030"), QStringLiteral("27040")));
    rig.go.release();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.rig.window->IsBusy() && !rig.rig.window->OverlaysStale() &&
                                 !rig.recorded->Calls("DrawWinds").isEmpty(),
                             20000);
    const QList<RecordingMap::Call> drawn = rig.recorded->Calls("DrawWinds");
    QCOMPARE(drawn.size(), 1);
    QCOMPARE(rig.rig.services.weatherAsked.size(), 2 * 1600);
    int winds = 0;
    for (const QWaypoint& point : drawn.first().plan.waypoints) {
        if (point.windSpeed >= 0) {
            ++winds;
            QCOMPARE(int(point.windDirection), 270);
        }
    }
    QVERIFY(winds > 0);
}

// A refresh the user cancels leaves nothing of the older weather: the winds go back to the plan's
// own, the clouds are switched off and their cells taken away.
void TestPlannerMap::cancelledRefreshTakesTheOverlaysOff()
{
    WeatherMapRig rig(true);
    QVERIFY(rig.rig.ready);
    rig.Start(kOvercastAtFrankfurt, UpperAirWith(QStringLiteral("04520"), QStringLiteral("04530")));
    rig.ChooseLevel(QStringLiteral("FL180"));
    QVERIFY(rig.rig.WaitForJob());
    rig.Tool("toolButton_clouds")->click();
    QVERIFY(rig.rig.WaitForJob());
    rig.recorded->Clear();

    rig.hold = true;
    rig.Use(kCavokAtFrankfurt, UpperAirWith(QStringLiteral("27030"), QStringLiteral("27040")));
    QVERIFY(rig.WaitForHeld());
    QVERIFY(rig.rig.window->IsBusy());
    rig.rig.Button("pushButton_cancel")->click();
    QCOMPARE(rig.rig.Combo("comboBox_filter_heights")->currentIndex(), 0);
    QList<RecordingMap::Call> winds = rig.recorded->Calls("DrawWinds");
    QCOMPARE(winds.size(), 1);
    // The plan's own two points, never calculated: no wind at either.
    QCOMPARE(winds.first().plan.waypoints.size(), 2);

    // Then the clouds' refresh, cancelled too.
    rig.hold = true;
    rig.go.release();
    QVERIFY(rig.WaitForHeld());
    rig.rig.Button("pushButton_cancel")->click();
    QVERIFY(!rig.Tool("toolButton_clouds")->isChecked());
    const QList<RecordingMap::Call> clouds = rig.recorded->Calls("DrawClouds");
    QCOMPARE(clouds.size(), 1);
    QVERIFY(clouds.first().points.isEmpty());
    rig.go.release();
    QVERIFY(rig.rig.WaitForJob());
    // Nothing more is looked up for overlays that are off.
    QTRY_VERIFY(!rig.rig.window->IsBusy() && !rig.rig.window->OverlaysStale());
    QCOMPARE(rig.recorded->Calls("DrawWinds").size(), 1);
    QCOMPARE(rig.recorded->Calls("DrawClouds").size(), 1);
}

QTEST_MAIN(TestPlannerMap)
#include "tst_plannermap.moc"
