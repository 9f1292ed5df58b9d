/*
 * Runs the online map offscreen with the software Quick backend. HOME points at a temporary
 * folder, and the ini sends the tile host and the provider list to a local port that is closed
 * again. The ini is written in main before any benchmark runs, and Settings then reads it.
 * CountingMap only exposes how many nearby markers the refresh keeps.
 */
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <random>

#include "map/quickwidgetmap.h"
#include "platform/debugoutput.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"

// The online map's nearby airports are refreshed on every reported centre, that is on every frame
// of a pan: 20,000 airports, of which about 2,000 lie within reach of a centre over Europe.
// Budget: one refresh with an unchanged centre within a 16 ms frame.
namespace {

// Set in main to the ini inside the temporary HOME before the benchmarks run.
QString g_iniFile;

// Counts the markers the refresh keeps.
class CountingMap : public QuickWidgetMap
{
public:
    using QuickWidgetMap::QuickWidgetMap;
    int nearby() const { return m_nearbyMarkers.rowCount(); }
};

QVector<QAirport> Airports()
{
    std::mt19937 random(40);
    std::uniform_real_distribution<double> worldLat(-60.0, 70.0);
    std::uniform_real_distribution<double> worldLon(-180.0, 180.0);
    std::uniform_real_distribution<double> europeLat(42.0, 58.0);
    std::uniform_real_distribution<double> europeLon(-2.0, 22.0);
    std::uniform_int_distribution<int> heading(0, 359);
    QVector<QAirport> airports;
    for (int index = 0; index < 20000; ++index) {
        // One index in twelve lands in the Europe box: 1,667 of the 20,000 airports.
        const bool europe = index % 12 == 0;
        const double lat = europe ? europeLat(random) : worldLat(random);
        const double lon = europe ? europeLon(random) : worldLon(random);
        // Zero-padded to five digits: index 42 gives "A00042".
        const QString ident = QStringLiteral("A%1").arg(index, 5, 10, QLatin1Char('0'));
        QAirport airport(ident, ident, QStringLiteral("XX"), lat, lon, 100, 8000);
        airport.AddRunway(QRunway(QStringLiteral("09"), heading(random), 8000, lat, lon, 0, QString(), 100));
        airports.append(airport);
    }
    return airports;
}

void BM_NearbyAirportsUnchangedCentre(benchmark::State& state)
{
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    Settings settings(g_iniFile, environment);
    settings.setMapAirports(true);
    CountingMap map(nullptr, &settings);
    map.ShowAirports(Airports(), QPen());
    // The centre is set once, so every timed refresh sees the same centre.
    map.onCenterChanged(50.0, 10.0);
    for (auto _ : state) {
        map.onShowAirports();
    }
    state.counters["nearby"] = map.nearby();
}
BENCHMARK(BM_NearbyAirportsUnchangedCentre)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Each variable is set only when the caller left it empty, so a chosen platform or backend
    // still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        qputenv("QT_QUICK_BACKEND", "software");
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The plug-in keeps its tile cache below HOME; no tile request leaves the machine.
    qputenv("HOME", QFile::encodeName(home.path()));
    // With this unset, the XDG cache location falls back to one below HOME.
    qunsetenv("XDG_CACHE_HOME");
    QApplication app(argc, argv);
    platform::SetDebugOutputSink([](const std::string&) {});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }

    // The system picks a free local port; closing it right away leaves a URL on which requests are
    // refused without leaving the machine.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QString closed = QStringLiteral("http://127.0.0.1:%1/").arg(probe.serverPort());
    probe.close();
    g_iniFile = home.filePath(QStringLiteral("nimbrava.ini"));
    {
        QSettings ini(g_iniFile, QSettings::IniFormat);
        ini.setValue(QStringLiteral("map/tilehost"), closed);
        ini.setValue(QStringLiteral("map/providers"), closed);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
