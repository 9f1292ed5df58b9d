#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <shapefil.h>

#include "aviation/metar.h"
#include "map/baselayers.h"
#include "map/graphicviewmap.h"
#include "map/mercator.h"
#include "map/shapelayer.h"
#include "platform/debugoutput.h"
#include "support/shapefiles.h"

// A polygon layer of the land's size (1,500 polygons, about 100,000 vertices, invented from a
// fixed seed and written to a temporary folder) read and drawn into a vector map. Budget: six
// such layers in under one second.
namespace {

QString g_landPath;

QVector<testsupport::ShapeRecord> LandSizedRecords()
{
    std::mt19937 random(38);
    std::uniform_real_distribution<double> longitude(-175.0, 175.0);
    std::uniform_real_distribution<double> latitude(-80.0, 80.0);
    std::uniform_real_distribution<double> radius(0.2, 3.0);
    std::uniform_int_distribution<int> corners(40, 93);
    QVector<testsupport::ShapeRecord> records;
    for (int polygon = 0; polygon < 1500; ++polygon) {
        const double lon = longitude(random);
        const double lat = latitude(random);
        const double size = radius(random);
        const int count = corners(random);
        QVector<QPointF> ring;
        for (int corner = 0; corner < count; ++corner) {
            const double angle = 2.0 * 3.14159265358979 * corner / count;
            // A ragged coast: the radius wobbles around the polygon.
            const double reach = size * (0.7 + 0.3 * std::sin(7.0 * angle));
            ring.append(QPointF(lon + reach * std::cos(angle), lat + reach * std::sin(angle)));
        }
        ring.append(ring.first());
        records.append({ring});
    }
    return records;
}

const BaseLayer& Land()
{
    static const BaseLayer land = BaseLayers().first();
    return land;
}

void BM_ReadLandLayer(benchmark::State& state)
{
    for (auto _ : state) {
        const ShapeLayer layer(g_landPath, QString());
        benchmark::DoNotOptimize(layer.PolygonParts().size());
    }
}
BENCHMARK(BM_ReadLandLayer)->Unit(benchmark::kMillisecond);

void BM_DrawLandLayer(benchmark::State& state)
{
    const ShapeLayer layer(g_landPath, QString());
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<GraphicViewMap>(nullptr, nullptr);
        state.ResumeTiming();
        map->DrawShapeLayer(layer, Land().pen, Land().brush);
        benchmark::DoNotOptimize(map->scene()->items().size());
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DrawLandLayer)->Unit(benchmark::kMillisecond);

// The budget: six land-sized layers read and drawn into one map.
void BM_SixLandSizedLayers(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto map = std::make_unique<GraphicViewMap>(nullptr, nullptr);
        state.ResumeTiming();
        for (int layer = 0; layer < 6; ++layer) {
            map->DrawShapeLayer(ShapeLayer(g_landPath, QString()), Land().pen, Land().brush);
        }
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SixLandSizedLayers)->Unit(benchmark::kMillisecond);

// Airports and navaids spread over the given area from a fixed seed: 20,000 airports with two
// runways each, 200,000 navaids of every type.
std::unique_ptr<GraphicViewMap> MapWithNavigationData(double south, double north, double west, double east)
{
    std::mt19937 random(39);
    std::uniform_real_distribution<double> latitude(south, north);
    std::uniform_real_distribution<double> longitude(west, east);
    std::uniform_int_distribution<int> runway(1, 18);
    std::uniform_int_distribution<int> type(1, 9);
    QVector<QAirport> airports;
    airports.reserve(20000);
    for (int index = 0; index < 20000; ++index) {
        QAirport airport(QStringLiteral("Airport %1").arg(index), QStringLiteral("A%1").arg(index), QString(),
                         latitude(random), longitude(random), 0, 3000);
        const int heading = runway(random);
        airport.AddRunway(QRunway(QStringLiteral("%1").arg(heading, 2, 10, QLatin1Char('0')), 0, 3000, airport.lat,
                                  airport.lon, 0, QString(), 0));
        airport.AddRunway(
            QRunway(QStringLiteral("%1").arg(heading + 18), 0, 3000, airport.lat, airport.lon, 0, QString(), 0));
        airports.append(airport);
    }
    QVector<QWaypoint> navaids;
    navaids.reserve(200000);
    for (int index = 0; index < 200000; ++index) {
        navaids.append(QWaypoint(KindFromNumber(std::uint8_t(type(random))), QString(), QStringLiteral("N%1").arg(index), QString(),
                                 latitude(random), longitude(random), 0, QString()));
    }
    auto map = std::make_unique<GraphicViewMap>(nullptr, nullptr);
    map->resize(1000, 700);
    map->show();
    map->ShowAirports(airports, QPen());
    map->ShowNavaids(navaids, QPen());
    map->showNavaids = true;
    map->showIntersections = true;
    // One scene unit per pixel on a view under 1080 pixels wide: above the zoom that lays out navaids.
    QPointF middle;
    ProjectMercator((south + north) / 2.0, (west + east) / 2.0, map->scene()->sceneRect().size(), middle);
    map->centerOn(middle);
    return map;
}

// One scroll step with the labels laid out again: the budget is one frame, 16 ms.
void ScrollSteps(benchmark::State& state, double south, double north, double west, double east)
{
    auto map = MapWithNavigationData(south, north, west, east);
    QScrollBar* bar = map->horizontalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        bar->setValue(bar->value() + direction);
        direction = -direction;
    }
    state.counters["items"] = double(map->scene()->items().size());
}

void BM_ScrollStepWorld(benchmark::State& state)
{
    ScrollSteps(state, -60.0, 70.0, -180.0, 180.0);
}
BENCHMARK(BM_ScrollStepWorld)->Unit(benchmark::kMillisecond);

// Every airport and navaid in and around Europe: far denser than any real data set.
void BM_ScrollStepEurope(benchmark::State& state)
{
    ScrollSteps(state, 30.0, 72.0, -30.0, 60.0);
}
BENCHMARK(BM_ScrollStepEurope)->Unit(benchmark::kMillisecond);

QString Ident(int index)
{
    return QStringLiteral("K%1").arg(index, 3, 36, QLatin1Char('0')).toUpper();
}

// METARs matched to the airports they name: the built-in list's 7,361 airports and 4,000 reports,
// three in four for one of them. Budget: well under a frame, as it runs after every weather decode.
void BM_SetMetars(benchmark::State& state)
{
    QVector<QAirport> airports;
    for (int index = 0; index < 7361; ++index) {
        airports.append(QAirport(QStringLiteral("Airport %1").arg(index), Ident(index),
                                 QString(), 40.0 + index % 100 * 0.1, -100.0 + index / 100 * 0.1, 0, 3000));
    }
    std::vector<aviation::weather::Metar> metars;
    for (int report = 0; report < 4000; ++report) {
        // Every fourth names an airport the map does not have.
        const QString ident = report % 4 == 3 ? QStringLiteral("X%1").arg(report % 1000, 3, 10, QLatin1Char('0'))
                                              : Ident(report * 7 % 7361);
        aviation::weather::Metar metar((ident + QStringLiteral(" 121220Z 25010KT CAVOK 12/05 Q1015")).toStdWString());
        metar.DecodeHeader();
        metars.push_back(metar);
    }
    GraphicViewMap map(nullptr, nullptr);
    map.ShowAirports(airports, QPen());
    const auto list = std::make_shared<const std::vector<aviation::weather::Metar>>(std::move(metars));
    for (auto _ : state) {
        map.SetMetars(list);
    }
}
BENCHMARK(BM_SetMetars)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The reader's and the map's load lines are not what is measured.
    platform::SetDebugOutputSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    QTemporaryDir folder;
    g_landPath = folder.filePath(QStringLiteral("land.shp"));
    if (!folder.isValid() || !testsupport::WriteShapeFile(g_landPath, SHPT_POLYGON, LandSizedRecords())) {
        fprintf(stderr, "cannot write the land-sized layer into %s\n", qPrintable(folder.path()));
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
