#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <vector>

#include "core/controllertestseam.h"
#include "map/graphicviewmap.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "support/fixedclock.h"
#include "support/gribfile.h"
#include "support/testdata.h"
#include "ui/mainwidgetweather.h"
#include "weather/weatherwrapper.h"
#include "windowstart.h"

using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

// What the user's own METAR and upper-air addresses serve; the test changes it between downloads.
struct OwnFiles
{
    HttpResponse Answer(const HttpRequest& request)
    {
        QMutexLocker lock(&mutex);
        if (request.path == "/own/metar")
            return HttpResponse::Data(metars, "text/plain");
        if (request.path == "/own/gfs.grib2")
            return HttpResponse::Data(grib);
        return HttpResponse::Error(404);
    }
    void Set(const QByteArray& newMetars, const QByteArray& newGrib)
    {
        QMutexLocker lock(&mutex);
        metars = newMetars;
        grib = newGrib;
    }

    QMutex mutex;
    QByteArray metars;
    QByteArray grib;
};

// The METARs of the Frankfurt bundle without Mannheim, so that the cloud points around Frankfurt
// and Munich each lie nearest their own airport; EDDF and EDDM report as given.
QByteArray Metars(const QByteArray& frankfurt, const QByteArray& munich)
{
    QByteArray lines;
    const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.txt"));
    const int start = bundle.indexOf("[METAR]") + 7;
    for (const QByteArray& line : bundle.mid(start, bundle.indexOf("[/METAR]") - start).split('\n')) {
        if (line.startsWith("EDDF "))
            lines += frankfurt + '\n';
        else if (line.startsWith("EDDM "))
            lines += munich + '\n';
        else if (line.size() > 4 && !line.startsWith("EDFM ") && !line.startsWith("20"))
            lines += line + '\n';
    }
    return lines;
}

// U and V (towards east and north, m/s) of a wind from `from` degrees at `knots`.
double WindU(double from, double knots)
{
    return -knots * 1852.0 / 3600.0 * std::sin(from * M_PI / 180.0);
}
double WindV(double from, double knots)
{
    return -knots * 1852.0 / 3600.0 * std::cos(from * M_PI / 180.0);
}

// Heights of the file's two levels, 600 hPa and 500 hPa: FL180 lies between them.
constexpr double kLow = 4200.0;
constexpr double kHigh = 5600.0;

// A GRIB2 file over 50N..51N 8E..9E of 600 hPa and 500 hPa, the wind from one direction on both
// levels, its speed `low` and `high` knots.
QByteArray UpperAir(const QString& path, double from, double low, double high)
{
    std::vector<testsupport::GribField> fields;
    const long pascals[] = {60000, 50000};
    const double heights[] = {kLow, kHigh};
    const double temperatures[] = {261.15, 252.15};
    const double knots[] = {low, high};
    for (int i = 0; i < 2; ++i) {
        fields.push_back({3, 5, 100, pascals[i], 0, std::vector<double>(4, heights[i])});
        fields.push_back({0, 0, 100, pascals[i], 0, std::vector<double>(4, temperatures[i])});
        fields.push_back({2, 2, 100, pascals[i], 0, std::vector<double>(4, WindU(from, knots[i]))});
        fields.push_back({2, 3, 100, pascals[i], 0, std::vector<double>(4, WindV(from, knots[i]))});
    }
    if (!testsupport::WriteGrib2(path, fields, 20261213, 600, 6))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The speed at FL180 on the straight line between the two levels' speeds, by altitude.
double KnotsAtFl180(double low, double high)
{
    const double feet = 18000.0 * 0.3048;
    return low + (high - low) * (feet - kLow) / (kHigh - kLow);
}

// The map's wind symbols as their tooltips say them (direction, knots) and its cloud cells by grey.
struct Drawn
{
    explicit Drawn(const GraphicViewMap& map)
    {
        static const QRegularExpression said(QStringLiteral("^(\\d{3})\\x{00B0}/(\\d+) kt$"));
        for (QGraphicsItem* item : map.scene()->items()) {
            if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item)) {
                const QRegularExpressionMatch match = said.match(pixmap->toolTip());
                if (match.hasMatch())
                    barbs << qMakePair(match.captured(1).toInt(), match.captured(2).toInt());
            } else if (auto* cell = dynamic_cast<QGraphicsPolygonItem*>(item)) {
                const QColor colour = cell->brush().color();
                if (colour.alpha() == 100 && colour.red() == colour.green() && colour.green() == colour.blue())
                    ++cells[colour.red()];
            }
        }
    }
    // Barbs there, each of that direction and of the speed to the knot the tooltip rounds to.
    bool BarbsShow(int direction, double knots) const
    {
        return !barbs.isEmpty() && std::all_of(barbs.cbegin(), barbs.cend(), [&](const QPair<int, int>& barb) {
            return barb.first == direction && std::abs(barb.second - knots) <= 0.5;
        });
    }

    QList<QPair<int, int>> barbs;
    QMap<int, int> cells;
};

QString Said(const Drawn& drawn)
{
    QStringList text;
    for (const auto& barb : drawn.barbs)
        text << QStringLiteral("%1/%2").arg(barb.first).arg(barb.second);
    for (auto cell = drawn.cells.cbegin(); cell != drawn.cells.cend(); ++cell)
        text << QStringLiteral("grey %1 x%2").arg(cell.key()).arg(cell.value());
    return text.join(QLatin1Char(' '));
}

// The program started on the user's own addresses of this computer, serving an easterly then a
// westerly upper air and Frankfurt overcast then clear; Download WX pressed once, the planner open on
// a route from Frankfurt to Munich with winds at FL180 and clouds shown. No simulator.
struct MapRun
{
    MapRun() : clock(2026, 12, 13, 12, 30)
    {
        const QString gribPath = start.home.workingDirectory() + QStringLiteral("/served.grib2");
        easterly = UpperAir(gribPath, 45, 20, 30);
        westerly = UpperAir(gribPath, 270, 30, 40);
        files.Set(overcast, easterly);
        start.server.setHandler([this](const HttpRequest& request) { return files.Answer(request); });
        start.SetIni(QStringLiteral("startup/downloadwx"), false);
        start.SetIni(QStringLiteral("startup/autoconnect"), false);
        start.SetIni(QStringLiteral("main/fsmessage"), false);
        start.SetIni(QStringLiteral("weather/source"), 3);
        start.SetIni(QStringLiteral("weather/wxservertype"), 3);
        start.SetIni(QStringLiteral("waather/urlexternmetar"), start.server.url(QStringLiteral("/own/metar")));
        start.SetIni(QStringLiteral("waather/urlexterngrib"), start.server.url(QStringLiteral("/own/gfs.grib2")));
        start.SetIni(QStringLiteral("paths/gribconverter"), QStringLiteral(NIMBRAVA_GRIB2CSV));
        start.SetIni(QStringLiteral("map/maptype"), 0);
        start.SetIni(QStringLiteral("map/wind"), true);
    }

    // Started, downloaded, the planner's route and overlays drawn from the first files.
    bool Open()
    {
        if (easterly.isEmpty() || westerly.isEmpty())
            return false;
        view = &start.Open();
        view->show();
        if (!start.WaitForStartStep())
            return false;
        stores = ControllerTestAccess::GetWeatherWrapper(start.controller);
        download = view->FindAction(QStringLiteral("actionDownload_WX"));
        download->trigger();
        if (!QTest::qWaitFor([this] { return stores->GetMetarCount() == 12; }, 30000))
            return false;

        // The route and both overlays, as the user sets them.
        view->FindAction(QStringLiteral("actionFlightplanner"))->trigger();
        planner = view->GetMainWidgetFlightplanner();
        if (!QTest::qWaitForWindowExposed(planner) ||
            !QTest::qWaitFor([this] { return planner->GetWorker() && !planner->IsBusy(); }, 20000))
            return false;
        for (const char* field : {"lineEdit_dep", "lineEdit_dest"}) {
            auto* edit = planner->findChild<QLineEdit*>(QLatin1String(field));
            QTest::keyClicks(edit, QLatin1String(field) == QLatin1String("lineEdit_dep") ? "EDDF" : "EDDM");
            QTest::keyClick(edit, Qt::Key_Return);
        }
        planner->findChild<QToolButton*>(QStringLiteral("toolButton_createRoute"))->click();
        if (!QTest::qWaitFor([this] { return planner->GetFlightplan().waypoints.size() == 2 && !planner->IsBusy(); },
                             10000))
            return false;
        auto* levels = planner->findChild<QComboBox*>(QStringLiteral("comboBox_filter_heights"));
        levels->setCurrentIndex(levels->findText(QStringLiteral("FL180")));
        if (!QTest::qWaitFor([this] { return !planner->IsBusy(); }, 30000))
            return false;
        planner->findChild<QToolButton*>(QStringLiteral("toolButton_clouds"))->click();
        map = planner->findChild<GraphicViewMap*>();
        // The grid's first lookup fetched the upper air, whose arrival drew the grid again.
        return map && QTest::qWaitFor([this] { return Shows(45, KnotsAtFl180(20, 30), overcastCells); }, 30000);
    }

    // The map has settled and draws barbs of that wind and the clouds by grey.
    bool Shows(int direction, double knots, const QMap<int, int>& cells) const
    {
        const Drawn drawn(*map);
        return !planner->IsBusy() && !planner->OverlaysStale() && drawn.BarbsShow(direction, knots) &&
               drawn.cells == cells;
    }

    testsupport::FixedClock clock;
    WindowStart start;
    OwnFiles files;
    QByteArray easterly;
    QByteArray westerly;
    // Around Frankfurt overcast at 800 ft, around Munich scattered; then Frankfurt clear, Munich
    // broken. Greys: overcast 50, broken 100, scattered 150.
    const QByteArray overcast =
        Metars("EDDF 131220Z 24010KT 9999 OVC008 08/03 Q1012", "EDDM 131220Z 26008KT 9999 SCT035 05/00 Q1017");
    const QByteArray cavok =
        Metars("EDDF 131250Z 24010KT CAVOK 09/03 Q1012", "EDDM 131250Z 26008KT 9999 BKN015 05/00 Q1017");
    const QMap<int, int> overcastCells{{50, 16}, {150, 16}};
    const QMap<int, int> cavokCells{{100, 16}};

    NimbravaView* view = nullptr;
    WeatherWrapper* stores = nullptr;
    QAction* download = nullptr;
    MainWidgetFlightplanner* planner = nullptr;
    GraphicViewMap* map = nullptr;
};

} // namespace

// The planner's map in the running program, its weather from the user's own addresses on this
// computer, whose files change between downloads.
class TestPlannerMapWeather : public QObject
{
    Q_OBJECT

private slots:
    void overlaysFollowEachDownload();
    void upperAirSwitchAndNewFilesWithoutSimulator();
};

// Each Download WX brings other upper air and METARs, and the map draws what the download brought,
// nothing pressed in the planner, also after a zoom and a pan.
void TestPlannerMapWeather::overlaysFollowEachDownload()
{
    MapRun run;
    QVERIFY(run.Open());
    GraphicViewMap* map = run.map;
    const Drawn first(*map);

    // Each download brings changed files: the map follows, to the knot and the grey.
    struct Round
    {
        QByteArray metars;
        QByteArray grib;
        int direction;
        double knots;
        QMap<int, int> cells;
    };
    const Round rounds[] = {{run.cavok, run.westerly, 270, KnotsAtFl180(30, 40), run.cavokCells},
                            {run.overcast, run.easterly, 45, KnotsAtFl180(20, 30), run.overcastCells}};
    for (const Round& round : rounds) {
        run.files.Set(round.metars, round.grib);
        run.download->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(run.Shows(round.direction, round.knots, round.cells), 30000);
        QCOMPARE(Drawn(*map).barbs.size(), first.barbs.size());
    }

    // A zoom and a pan move the map, not what it shows.
    QWheelEvent wheel(QPointF(100, 100), map->viewport()->mapToGlobal(QPoint(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(map->viewport(), &wheel);
    map->horizontalScrollBar()->setValue(map->horizontalScrollBar()->value() + 150);
    map->verticalScrollBar()->setValue(map->verticalScrollBar()->value() - 150);
    QCoreApplication::processEvents();
    const Drawn moved(*map);
    QVERIFY2(moved.BarbsShow(45, KnotsAtFl180(20, 30)), qPrintable(Said(moved)));
    QCOMPARE(moved.cells, run.overcastCells);
}

// Without a simulator: the METAR panel shows the station the user typed. "Deactivate Grib" switched
// in the settings dialog takes the winds aloft from the map's barbs and the panel's table, switched
// back it brings them again; a Download WX that brings new files shows the station's new METAR and
// upper air, nothing typed or pressed again.
void TestPlannerMapWeather::upperAirSwitchAndNewFilesWithoutSimulator()
{
    MapRun run;
    QVERIFY(run.Open());
    MainWidgetWeather* panel = run.view->GetMainWidgetWeather();
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    auto* reports = panel->findChild<QListWidget*>(QStringLiteral("listWidget_metarRaw"));
    auto* table = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget_upperair"));
    QTest::keyClicks(field, "eddf");
    panel->findChild<QPushButton*>(QStringLiteral("pushButton_searchMetar"))->click();
    const auto shown = [reports] { return reports->count() > 0 ? reports->item(0)->text() : QString(); };
    const auto winds = [table] {
        QStringList column;
        for (int row = 0; row < table->rowCount(); ++row)
            column << (table->item(row, 2) ? table->item(row, 2)->text() : QString());
        return column;
    };
    QTRY_VERIFY_WITH_TIMEOUT(shown().startsWith(QStringLiteral("EDDF 131220Z 24010KT 9999 OVC008")), 20000);
    // 500 hPa of the easterly file.
    QTRY_VERIFY_WITH_TIMEOUT(winds().contains(QStringLiteral("045\u00B0/30.0 kt")), 20000);

    const auto switchUpperAir = [&run](bool off) {
        run.start.runner.onDialog = [off](QDialog& dialog) {
            auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_gribDisable"));
            if (box->isChecked() != off)
                box->click();
            dialog.accept();
            return dialog.result();
        };
        run.view->FindAction(QStringLiteral("actionSettings"))->trigger();
        return run.view->GetSettings()->getGribOff() == off;
    };
    QVERIFY(switchUpperAir(true));
    QTRY_VERIFY_WITH_TIMEOUT(!run.planner->IsBusy() && !run.planner->OverlaysStale() &&
                                 !Drawn(*run.map).BarbsShow(45, KnotsAtFl180(20, 30)),
                             30000);
    QTRY_COMPARE(table->rowCount(), 0);
    QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("label_upperAir"))->text(),
             QStringLiteral("No upper air in use: it is switched off (\"Deactivate Grib\")"));
    QVERIFY(shown().startsWith(QStringLiteral("EDDF 131220Z 24010KT 9999 OVC008")));

    QVERIFY(switchUpperAir(false));
    QTRY_VERIFY_WITH_TIMEOUT(run.Shows(45, KnotsAtFl180(20, 30), run.overcastCells), 30000);
    QTRY_VERIFY(winds().contains(QStringLiteral("045\u00B0/30.0 kt")));

    // New files, and still no simulator.
    run.files.Set(run.cavok, run.westerly);
    run.download->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(shown().startsWith(QStringLiteral("EDDF 131250Z 24010KT CAVOK")), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(winds().contains(QStringLiteral("270\u00B0/40.0 kt")), 30000);
    QVERIFY(!winds().contains(QStringLiteral("045\u00B0/30.0 kt")));
    QCOMPARE(field->text(), QStringLiteral("EDDF"));
}

QTEST_MAIN(TestPlannerMapWeather)
#include "tst_plannermapweather.moc"
