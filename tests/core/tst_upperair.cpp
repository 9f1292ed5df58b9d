#include <QtTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

#include "aviation/aircraft.h"
#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/standardatmosphere.h"
#include "aviation/station.h"
#include "aviation/synop.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/upperairmisses.h"
#include "core/weatherdownloads.h"
#include "flightplanner/flightplanworker.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacefactory.h"
#include "fsinterface/newweather.h"
#include "navdata/qwaypoint.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/xplaneweather.h"
#include "support/controllerrig.h"
#include "support/downloadwaits.h"
#include "support/fakeplannerservices.h"
#include "support/fakeview.h"
#include "support/filesizelimit.h"
#include "support/fixedclock.h"
#include "support/gribfile.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/scriptedfsinterface.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "weather/conversionsettings.h"
#include "weather/fsuipcweatherbuilder.h"
#include "weather/simconnectmetarbuilder.h"
#include "weather/weatherchoice.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"
#include "weather/xplaneweatherbuilder.h"

using aviation::Position;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

const QString kGribPath = QStringLiteral("/get_gribv3.php");
const Position kFrankfurt(50.03, 8.57);

// A started program whose selected weather server is the local HTTP server; extraIni adds settings.
struct Rig : testsupport::ProgramStart
{
    explicit Rig(const QByteArray& extraIni = QByteArray())
    {
        home.writeFile(QStringLiteral("nimbrava.ini"),
                       "[server]\nweatherurl1=" + server.url(QStringLiteral("/")).toUtf8() + "\n[url]\nfileinfo=" +
                           testsupport::OfflineInfoFileAddress().toUtf8() + "\n[weather]\nwxservertype=1\n" + extraIni);
        settings = testsupport::ProgramSettings();
        CreateController();
        started = WaitForStart();
    }

    ~Rig() { End(); }

    bool HasGrib(const Position& position)
    {
        aviation::weather::Grib grib;
        return ControllerTestAccess::GetWeatherWrapper(controller)->GetGrib(position, grib);
    }

    // Lets the queued log and progress lines arrive.
    void Settle() { QCoreApplication::processEvents(); }

    QString TempFile(const QString& name) const { return settings->getTempFolder() + name; }

    // The METARs of the airports' fixture in the stores, as a decode leaves them; the stores.
    WeatherWrapper* LoadAirportMetars();

    testsupport::FixedClock clock{2026, 12, 13, 12, 30};
    testsupport::TemporaryHome home;
    testsupport::LocalHttpServer server;
    bool started = false;
};

// What the fake converter script does and where it records its arguments, for one test.
class FakeConverter
{
public:
    FakeConverter(Settings& settings, const QByteArray& mode) : m_argsFile(m_dir.filePath(QStringLiteral("args")))
    {
        settings.setGribConverter(testsupport::DataPath(QStringLiteral("core/fake_grib2csv.sh")));
        qputenv("NIMBRAVA_FAKE_GRIB2CSV_MODE", mode);
        qputenv("NIMBRAVA_FAKE_GRIB2CSV_ARGS", m_argsFile.toLocal8Bit());
    }
    ~FakeConverter()
    {
        qunsetenv("NIMBRAVA_FAKE_GRIB2CSV_MODE");
        qunsetenv("NIMBRAVA_FAKE_GRIB2CSV_ARGS");
    }

    // Empty when the script never ran.
    QStringList Arguments() const
    {
        QFile file(m_argsFile);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        lines.removeLast();
        return lines;
    }

private:
    QTemporaryDir m_dir;
    QString m_argsFile;
};

// Upper air fetched from the GUI thread, the event loop turning until the fetch has ended.
int Fetch(Controller& controller, const Position& position, bool single = false)
{
    return testsupport::FetchGribNow(*ControllerTestAccess::GetUpperAirFetcher(&controller), position, single);
}

int RequestsTo(const testsupport::LocalHttpServer& server, const QString& path);

// The GRIB2 file as the own upper-air address, converted by the real converter.
bool ServeOwnGrib(Rig& rig, const QString& grib)
{
    QFile file(grib);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    rig.server.serveData(QStringLiteral("/own.grib2"), file.readAll());
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(rig.server.url(QStringLiteral("/own.grib2")));
    rig.settings->setGribConverter(QStringLiteral(NIMBRAVA_GRIB2CSV));
    return true;
}

// A GRIB2 file of these records, made here with ecCodes, as the own upper-air address, fetched
// through the real converter; report is the upper air the stores then hold at the point.
bool OwnGribAt(Rig& rig, const std::vector<testsupport::GribField>& fields, const Position& point,
               aviation::weather::Grib& report)
{
    const QString grib = rig.TempFile(QStringLiteral("own.grib2"));
    return testsupport::WriteGrib2(grib, fields) && ServeOwnGrib(rig, grib) && Fetch(*rig.controller, point) == 1 &&
           ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(point, report);
}

bool GlobalWind(Controller& controller)
{
    return testsupport::DownloadGlobalWindNow(*ControllerTestAccess::GetUpperAirFetcher(&controller));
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

// Frankfurt's METAR (field at 364 ft) placed at the point, decoded.
aviation::weather::Metar FrankfurtMetarAt(const Position& point)
{
    aviation::weather::Metar metar(L"EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012");
    metar.SetElevation(364);
    metar.SetLatitude(point.GetLatitude());
    metar.SetLongitude(point.GetLongitude());
    metar.Decode();
    return metar;
}

// The builders' settings for X-Plane 12, with no cirrus drawn.
ConversionSettings XPlane12Settings()
{
    ConversionSettings settings;
    settings.generateCirrus = false;
    settings.simulatorId = SimulatorId::XPlane12;
    return settings;
}

// X-Plane 12's values for the upper-air report at the point, under Frankfurt's METAR.
XPlaneWeather XPlane12At(const Position& point, const aviation::weather::Grib& report)
{
    QRandomGenerator random(1);
    aviation::structs::AircraftData aircraft;
    aircraft.position = point;
    XPlaneWeather xplane;
    XPlaneWeatherBuilder(XPlane12Settings(), random)
        .CreateXPlane12Weather(FrankfurtMetarAt(point), aviation::weather::Synop(), report, &xplane, 0, aircraft);
    return xplane;
}

QByteArray SectionFrom(const QString& fixture, const QString& name)
{
    const QString text = QString::fromUtf8(testsupport::ReadData(fixture));
    const QString open = QStringLiteral("[%1]\n").arg(name);
    const int from = text.indexOf(open) + open.size();
    return text.mid(from, text.indexOf(QStringLiteral("[/%1]").arg(name)) - from).toUtf8();
}

WeatherWrapper* Rig::LoadAirportMetars()
{
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(controller);
    stores->Initialize(
        QString::fromUtf8(SectionFrom(QStringLiteral("navdata/weather_airports.txt"), QStringLiteral("METAR"))),
        WeatherWrapper::SectionKind::Metar, WeatherWrapper::DropsDuplicateMetars(settings->getWeatherSource()));
    return stores;
}

} // namespace

class TestUpperAir : public QObject
{
    Q_OBJECT

private slots:
    void serverRequest_data();
    void serverRequest();
    void serverReplies_data();
    void serverReplies();
    void networkErrorLogsNoKey();
    void noLockHeldAcrossGuiDownload();
    void insideWeatherJob();
    void sameRequestOfJobsAskedOnce_data();
    void sameRequestOfJobsAskedOnce();
    void ownAddressRunsConverter();
    void converterFailures_data();
    void converterFailures();
    void shortOwnAddressUsesServer();
    void ownAddressFetchesShareOneDownload();
    void closingDuringConversionCallsNothing();
    void realConversion_data();
    void realConversion();
    void layersAtTheirLevels_data();
    void layersAtTheirLevels();
    void gfsSurfaceRecords_data();
    void gfsSurfaceRecords();
    void groundValuesTheFileLacks_data();
    void groundValuesTheFileLacks();
    void placesOutsideTheFile_data();
    void placesOutsideTheFile();
    void everyLevelOfTheFileToXPlane12();
    void matchPatternAndDefaultProgram();
    void globalFilesOncePerServer();
    void globalFileDestinations_data();
    void globalFileDestinations();
    void globalFileWriteFails();
    void secondStartWhileOneRuns_data();
    void secondStartWhileOneRuns();
    void lookupMissesRemembered_data();
    void lookupMissesRemembered();
    void plannerJobEndsBeforeTheController();
    void lookupDuringADownloadIsNoMiss();
    void missesGoWithTheirUpperAir();
    void cancelledCalculationLeavesNoLegInCalmAir();
    void windGridDownloadsOncePerArea_data();
    void windGridDownloadsOncePerArea();
    void switchedOffNeitherDownloadsNorLooksUp();
    void slowServerLeavesWindowTurning_data();
    void slowServerLeavesWindowTurning();
};

void TestUpperAir::serverRequest_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("single");
    QTest::addColumn<QByteArray>("query");
    QTest::addColumn<QString>("logged");

    QTest::newRow("multi") << 50.03 << 8.57 << false << QByteArray("lat=50.03&lon=8.57&mode=multi&key=60718")
                           << QStringLiteral("50.03, 8.57");
    QTest::newRow("single, south-west, rounded")
        << -33.946 << -151.177 << true << QByteArray("lat=-33.95&lon=-151.18&mode=single&key=60718")
        << QStringLiteral("-33.95, -151.18");
}

void TestUpperAir::serverRequest()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, single);
    QFETCH(QByteArray, query);
    QFETCH(QString, logged);
    Rig rig;
    QVERIFY(rig.started);
    rig.server.serveFixture(kGribPath, QStringLiteral("weather/upperair_section.txt"));

    QCOMPARE(Fetch(*rig.controller, Position(latitude, longitude), single), 1);
    QCOMPARE(rig.server.requestCount(), 1);
    const HttpRequest request = rig.server.requests().first();
    QVERIFY2(request.path.endsWith(kGribPath.toUtf8()), request.target.constData());
    QCOMPARE(request.target.mid(request.target.indexOf('?') + 1), query);
    QVERIFY(rig.HasGrib(kFrankfurt));

    rig.Settle();
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Download Grib, position: ") + logged, 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) Decoding Grib"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Grib decoded"), 1));
    QVERIFY(!rig.view->progress.isEmpty());
    QCOMPARE(rig.view->progress.last().text, QString());
    bool announced = false;
    for (const auto& p : rig.view->progress)
        announced = announced || p.text == QLatin1String("Download Grib");
    QVERIFY(announced);
}

void TestUpperAir::serverReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("errorLogged");

    const QByteArray report = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
    QTest::newRow("Error in the first line")
        << testsupport::ReadData(QStringLiteral("weather/upperair_error.txt")) << 0 << true;
    QTest::newRow("Error in the first line, reports after it")
        << QByteArray("Error: key refused\n") + report << 0 << true;
    // A later line does not undo the reports before it; a reply without a report is no upper air,
    // whatever its first line says.
    QTest::newRow("Error on a later line") << report + "Error in line 9\n" << 1 << false;
    QTest::newRow("one line without line feed") << QByteArray("Error without line feed") << 0 << false;
}

void TestUpperAir::serverReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, result);
    QFETCH(bool, errorLogged);
    Rig rig;
    QVERIFY(rig.started);
    rig.server.serveData(kGribPath, reply);

    QCOMPARE(Fetch(*rig.controller, kFrankfurt), result);
    rig.Settle();
    QCOMPARE(rig.view->HasLine(QStringLiteral("(Controller Weather) - ") + QString::fromUtf8(reply.left(10)), 3),
             errorLogged);
    QCOMPARE(rig.view->HasLine(QStringLiteral("(WeatherManager) Grib decoded"), 1), result == 1);
    if (result == 0)
        QVERIFY(!rig.HasGrib(kFrankfurt));
}

void TestUpperAir::networkErrorLogsNoKey()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.server.setResponse(kGribPath, HttpResponse::Error(500, "Error: key=60718 refused\n"));

    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 0);
    QCOMPARE(rig.server.requestCount(), 1);
    rig.Settle();
    // The HTTP status and its reason in words, not the network layer's own number.
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Download Grib - failed: HTTP 500 - "), 3));
    QVERIFY(rig.view->HasLine(QStringLiteral("(the server reported an error)"), 3));
    // Not the network layer's number for it (401); a port of the loopback server may hold those digits.
    const QRegularExpression networkNumber(QStringLiteral("(^|[^0-9])401([^0-9]|$)"));
    for (const QString& text : rig.view->Texts()) {
        QVERIFY2(!text.contains(networkNumber), qPrintable(text));
    }
    QVERIFY(!rig.HasGrib(kFrankfurt));
    // Neither the access key nor the query reach the log; upper air switches no server.
    for (const QString& text : rig.view->Texts()) {
        QVERIFY2(!text.contains(QLatin1String("60718")), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("key=")), qPrintable(text));
    }
    QVERIFY(rig.prompt.shown.isEmpty());
    QCOMPARE(rig.settings->getWeatherServerUrl(), rig.server.url(QStringLiteral("/")));
    QCOMPARE(rig.view->progress.last().text, QString());
}

void TestUpperAir::noLockHeldAcrossGuiDownload()
{
    Rig rig;
    QVERIFY(rig.started);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    const QByteArray report = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
    std::atomic<bool> mutexFree{false};
    // The server thread answers only once it could take the stores' lock itself.
    rig.server.setHandler([&](const HttpRequest&) {
        mutexFree = stores->Answers(5000);
        return HttpResponse::Data(report);
    });

    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 1);
    QVERIFY(mutexFree);
    QVERIFY(rig.HasGrib(kFrankfurt));
}

void TestUpperAir::insideWeatherJob()
{
    Rig rig;
    QVERIFY(rig.started);
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    WeatherWrapper* stores = rig.LoadAirportMetars();
    const QByteArray report = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
    std::atomic<bool> freeDuringFetch{false};
    rig.server.setHandler([&](const HttpRequest&) {
        // The job fetches with no lock held: the stores stay open to the window meanwhile.
        freeDuringFetch = stores->Answers(5000);
        return HttpResponse::Data(report);
    });
    QSignalSpy finished(worker, &WeatherWorker::sigFinishedJob);
    worker->AddJob(WeatherWorkerJob::NearestAt(50.03, 8.57));
    worker->start();
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().at(0).toInt(), int(WeatherWorkerJob::JobNearestWeatherLatLon));
    QVERIFY(finished.first().at(2).toInt() != WeatherWorkerJob::NoGribsFound);
    QCOMPARE(rig.server.requestCount(), 1);
    QVERIFY(rig.server.requests().first().path.endsWith(kGribPath.toUtf8()));
    QVERIFY(freeDuringFetch);
    QVERIFY(rig.HasGrib(kFrankfurt));

    // The lines written on the worker's thread reach the window through the queued relay.
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Grib decoded"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Download Grib, position: 50.03, 8.57"), 1));
    QVERIFY(rig.prompt.shown.isEmpty());
}

void TestUpperAir::sameRequestOfJobsAskedOnce_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("result");
    QTest::newRow("not found") << 404 << int(WeatherWorkerJob::NoGribsFound);
    QTest::newRow("server error") << 500 << int(WeatherWorkerJob::NoGribsFound);
    QTest::newRow("answered") << 200 << int(WeatherWorkerJob::NoError);
}

// The weather jobs after the first decode each miss the upper air at the aircraft, one right after
// the other: the server is asked once, and the jobs after it take its answer.
void TestUpperAir::sameRequestOfJobsAskedOnce()
{
    QFETCH(int, status);
    QFETCH(int, result);
    Rig rig;
    QVERIFY(rig.started);
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    rig.LoadAirportMetars();
    const QByteArray report = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"));
    rig.server.setHandler([&](const HttpRequest&) {
        return status == 200 ? HttpResponse::Data(report) : HttpResponse::Error(status);
    });
    QSignalSpy finished(worker, &WeatherWorker::sigFinishedJob);
    for (int i = 0; i < 3; ++i)
        worker->AddJob(WeatherWorkerJob::NearestAt(50.03, 8.57));
    worker->start();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 20000);
    QCOMPARE(RequestsTo(rig.server, kGribPath), 1);
    for (const QList<QVariant>& end : finished) {
        if (result == int(WeatherWorkerJob::NoError))
            QVERIFY(end.at(2).toInt() != int(WeatherWorkerJob::NoGribsFound));
        else
            QCOMPARE(end.at(2).toInt(), result);
    }
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) Download Grib, position: 50.03, 8.57"), 1));
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(WeatherManager) Download Grib, position: ")).size(), 1);
    if (status != 200)
        QTRY_COMPARE(rig.view->LinesWith(QStringLiteral("ms ago (failed): not asked again")).size(), 2);
}

void TestUpperAir::ownAddressRunsConverter()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(rig.server.url(QStringLiteral("/gfs_%Y%m%d_%h.grib2")));
    const QByteArray grib = testsupport::ReadData(QStringLiteral("core/upperair_small.grib2"));
    rig.server.serveData(QStringLiteral("/gfs_20261213_12.grib2"), grib);
    FakeConverter converter(*rig.settings, "write");
    // The own address is used even while historical weather is on.
    ControllerTestAccess::GetHistory(rig.controller)->SetHistoryWeather(true);
    // Where the reports go into the stores: a regional file's converter end and load cost seconds,
    // which the window's thread, which starts the fetch, never spends.
    QList<QThread*> loadedOn;
    QObject::connect(
        ControllerTestAccess::GetWeatherWrapper(rig.controller), &WeatherWrapper::sigProgress, rig.controller,
        [&loadedOn](qint64, qint64, const QString& text) {
            if (text == QLatin1String("Initalize wind data"))
                loadedOn << QThread::currentThread();
        },
        Qt::DirectConnection);

    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 1);
    QCOMPARE(loadedOn.size(), 1);
    QVERIFY(loadedOn.first() != QThread::currentThread());
    ControllerTestAccess::GetHistory(rig.controller)->SetHistoryWeather(false);
    QCOMPARE(rig.server.requestCount(), 1);
    QCOMPARE(rig.server.requests().first().path, QByteArray("/gfs_20261213_12.grib2"));
    QFile saved(rig.TempFile(QStringLiteral("grib.grib")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), grib);
    // One argument each, no shell and no quotation marks.
    QCOMPARE(converter.Arguments(), (QStringList{rig.TempFile(QStringLiteral("grib.grib")), QStringLiteral("-match"),
                                                 UpperAirFetcher::GribMatchPattern(), QStringLiteral("-csv"),
                                                 rig.TempFile(QStringLiteral("grib.csv"))}));
    QVERIFY(QFileInfo(rig.TempFile(QStringLiteral("grib.csv"))).size() > 0);

    rig.Settle();
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - 1 of 1 records written"), 0));
    bool parsing = false;
    for (const auto& p : rig.view->progress)
        parsing = parsing || p.text == QLatin1String("Parse grib file");
    QVERIFY(parsing);
    QCOMPARE(rig.view->progress.last().text, QString());
    // The CSV's one grid point (wind and temperature at 500 hPa) is the upper air here now.
    QVERIFY(rig.HasGrib(kFrankfurt));
}

void TestUpperAir::ownAddressFetchesShareOneDownload()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(rig.server.url(QStringLiteral("/own.grib2")));
    rig.server.setResponse(QStringLiteral("/own.grib2"),
                           HttpResponse::Held(testsupport::ReadData(QStringLiteral("core/upperair_small.grib2"))));
    FakeConverter converter(*rig.settings, "write");
    UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(rig.controller);

    // A weather job's fetch holds the temp files; the window's fetch meanwhile takes its result
    // instead of overwriting them.
    int jobResult = -100;
    std::unique_ptr<QThread> job(QThread::create([&] { jobResult = fetcher->DownloadGrib(kFrankfurt, false); }));
    job->start();
    QTRY_COMPARE(RequestsTo(rig.server, QStringLiteral("/own.grib2")), 1);
    QSignalSpy fetched(fetcher, &UpperAirFetcher::sigGribFetched);
    fetcher->FetchGrib(kFrankfurt, false);
    rig.server.releaseHeld();
    QVERIFY(fetched.wait(30000));
    QCOMPARE(fetched.first().at(0).toInt(), 1);
    QVERIFY(job->wait(30000));
    QCOMPARE(jobResult, 1);
    QCOMPARE(RequestsTo(rig.server, QStringLiteral("/own.grib2")), 1);
    QVERIFY(rig.HasGrib(kFrankfurt));
}

void TestUpperAir::closingDuringConversionCallsNothing()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(rig.server.url(QStringLiteral("/own.grib2")));
    rig.server.serveFixture(QStringLiteral("/own.grib2"), QStringLiteral("core/upperair_small.grib2"));
    FakeConverter converter(*rig.settings, "hang");
    bool called = false;
    ControllerTestAccess::GetUpperAirFetcher(rig.controller)->FetchGrib(kFrankfurt, false, [&called](int) {
        called = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(!converter.Arguments().isEmpty(), 20000);

    // The program ends while the converter runs: it is stopped, and nothing of what is going away
    // hears of its end.
    rig.End();
    QVERIFY(!called);
}

void TestUpperAir::converterFailures_data()
{
    QTest::addColumn<QByteArray>("mode");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("limit");

    const QString script = testsupport::DataPath(QStringLiteral("core/fake_grib2csv.sh"));
    QTest::newRow("exits non-zero") << QByteArray("fail") << script << QStringLiteral("failed: exit code 3") << 60000;
    QTest::newRow("exits 0 without a CSV") << QByteArray("nocsv") << script << QStringLiteral("wrote no CSV") << 60000;
    QTest::newRow("runs too long") << QByteArray("hang") << script << QStringLiteral("did not end within 300 ms")
                                   << 300;
    QTest::newRow("missing program") << QByteArray("write") << QStringLiteral("/nonexistent/nimbrava-grib2csv")
                                     << QStringLiteral("No such file or directory") << 60000;
    QTest::newRow("relative program path") << QByteArray("write") << QStringLiteral("fake_grib2csv.sh")
                                           << QStringLiteral("needs an absolute path") << 60000;
}

void TestUpperAir::converterFailures()
{
    QFETCH(QByteArray, mode);
    QFETCH(QString, program);
    QFETCH(QString, logged);
    QFETCH(int, limit);
    Rig rig;
    QVERIFY(rig.started);
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(rig.server.url(QStringLiteral("/own.grib2")));
    rig.server.serveFixture(QStringLiteral("/own.grib2"), QStringLiteral("core/upperair_small.grib2"));
    FakeConverter converter(*rig.settings, mode);
    rig.settings->setGribConverter(program);
    ControllerTestAccess::SetGribConverterTimeout(rig.controller, limit);
    // A CSV of an earlier run must not count for this one.
    QVERIFY(rig.home.writeFile(rig.TempFile(QStringLiteral("grib.csv")), "old\n"));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 0);
    QVERIFY(clock.elapsed() < 30000);
    rig.Settle();
    QVERIFY2(rig.view->HasLine(logged, 3), qPrintable(rig.view->Texts().join(QLatin1Char('\n'))));
    QCOMPARE(rig.view->progress.last().text, QString());
    if (mode == "fail")
        QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - cannot read the file"), 0));
}

void TestUpperAir::shortOwnAddressUsesServer()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.settings->setWxServerType(WxServerType::OwnAddresses);
    rig.settings->setUrlExternGrib(QStringLiteral("ab/cd"));
    rig.server.serveFixture(kGribPath, QStringLiteral("weather/upperair_section.txt"));
    FakeConverter converter(*rig.settings, "write");

    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 1);
    QCOMPARE(rig.server.requestCount(), 1);
    QVERIFY(rig.server.requests().first().path.endsWith(kGribPath.toUtf8()));
    QVERIFY(converter.Arguments().isEmpty());
}

void TestUpperAir::realConversion_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("u");
    QTest::addColumn<double>("v");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("feet");

    // The grid points of the file; U and V at 850 hPa as written below, temperature in whole C.
    QTest::newRow("west wind") << 51.0 << 8.0 << 10.0 << 0.0 << -3 << 4921;
    QTest::newRow("north-east wind") << 51.0 << 9.0 << -5.0 << -5.0 << -2 << 4954;
    QTest::newRow("south wind") << 50.0 << 8.0 << 0.0 << 10.0 << -1 << 4986;
    QTest::newRow("calm") << 50.0 << 9.0 << 0.0 << 0.0 << 0 << 5019;
}

// A GRIB2 file of two levels made here with ecCodes goes through the converter into the stores:
// each grid point's level carries the wind its U and V make and the level's temperature.
void TestUpperAir::realConversion()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, u);
    QFETCH(double, v);
    QFETCH(int, temperature);
    QFETCH(int, feet);

    Rig rig;
    QVERIFY(rig.started);
    const QString grib = rig.TempFile(QStringLiteral("made.grib2"));
    // 850 and 500 hPa; values at (8E 51N), (9E 51N), (8E 50N), (9E 50N).
    QVERIFY(testsupport::WriteGrib2(grib,
                                    {
                                        {3, 5, 100, 85000, 0, {1500, 1510, 1520, 1530}},         // HGT
                                        {0, 0, 100, 85000, 0, {270.15, 271.15, 272.15, 273.15}}, // TMP
                                        {2, 2, 100, 85000, 0, {10, -5, 0, 0}},                   // UGRD
                                        {2, 3, 100, 85000, 0, {0, -5, 10, 0}},                   // VGRD
                                        {1, 1, 100, 85000, 0, {80, 80, 80, 80}},                 // RH
                                        {3, 5, 100, 50000, 0, {5600, 5600, 5600, 5600}},
                                        {0, 0, 100, 50000, 0, {250.15, 250.15, 250.15, 250.15}},
                                        {2, 2, 100, 50000, 0, {20, 20, 20, 20}},
                                        {2, 3, 100, 50000, 0, {20, 20, 20, 20}},
                                        {1, 1, 100, 50000, 0, {40, 40, 40, 40}},
                                    },
                                    20261213, 600, 6));
    QVERIFY(ServeOwnGrib(rig, grib));

    const Position point(latitude, longitude);
    QCOMPARE(Fetch(*rig.controller, point), 1);
    aviation::weather::Grib report;
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(point, report));
    QCOMPARE(report.GetLatitude(), latitude);
    QCOMPARE(report.GetLongitude(), longitude);
    const std::vector<aviation::weather::GribLayer> layers = report.GetLayers();
    QCOMPARE(int(layers.size()), 2);
    const aviation::weather::GribLayer& level = layers.front();
    QCOMPARE(level.GetPressure(), 850.0f);
    QCOMPARE(level.GetAltitude(), feet);
    QCOMPARE(int(level.GetTemperature()), temperature);
    // Meteorological direction: where the wind blows from, clockwise from north.
    const double speed = std::hypot(u, v) * 3600.0 / 1852.0;
    QCOMPARE(level.GetWind().GetSpeed(), std::round(speed));
    if (speed > 0.5) {
        const double from = std::fmod(270.0 - std::atan2(v, u) * 180.0 / M_PI + 360.0, 360.0);
        QCOMPARE(level.GetWind().GetDirection(), std::round(from));
    }
    QCOMPARE(layers.back().GetPressure(), 500.0f);
    QCOMPARE(layers.back().GetWind().GetDirection(), 225.0);

    rig.Settle();
    QVERIFY2(rig.view->HasLine(QStringLiteral("(Controller Weather) - Upper air from the own address: 4 grid points, "
                                              "levels 850, 500 hPa, area 50.0N..51.0N 8.0E..9.0E, valid 2026-12-13 "
                                              "12:00 UTC (run of 2026-12-13 06:00 UTC)"),
                               1),
             qPrintable(rig.view->Texts().join(QLatin1Char('\n'))));
    // No surface values and no sea-level pressure in the file: said, not hidden.
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) - Upper air from the own address: no sea-level "
                                             "pressure (PRMSL) at 4 grid point(s): no pressure at the ground from it"),
                              2));
}

void TestUpperAir::gfsSurfaceRecords_data()
{
    QTest::addColumn<bool>("withWind");
    QTest::addColumn<bool>("withTemperature");
    QTest::newRow("2 m and 10 m records") << true << true;
    QTest::newRow("10 m wind only") << true << false;
    QTest::newRow("2 m temperature only") << false << true;
}

// A file shaped as a global model's: its levels, its ground temperature ("surface"), the 2 m
// temperature and humidity, the 10 m wind and the sea-level pressure, through the real converter
// with the program's own selection. The ground takes the 10 m wind and the 2 m temperature, each
// when the file has it, and never the lowest level's.
void TestUpperAir::gfsSurfaceRecords()
{
    QFETCH(bool, withWind);
    QFETCH(bool, withTemperature);
    Rig rig;
    QVERIFY(rig.started);
    std::vector<testsupport::GribField> fields = {
        {3, 5, 100, 100000, 0, {110, 110, 110, 110}},             // HGT 1000 mb
        {0, 0, 100, 100000, 0, {279.15, 279.15, 279.15, 279.15}}, // TMP 1000 mb
        {2, 2, 100, 100000, 0, std::vector<double>(4, WindU(250, 25))},
        {2, 3, 100, 100000, 0, std::vector<double>(4, WindV(250, 25))},
        {3, 5, 100, 85000, 0, {1500, 1500, 1500, 1500}},
        {0, 0, 100, 85000, 0, {272.15, 272.15, 272.15, 272.15}},
        {2, 2, 100, 85000, 0, std::vector<double>(4, WindU(270, 40))},
        {2, 3, 100, 85000, 0, std::vector<double>(4, WindV(270, 40))},
        {0, 0, 1, -1, 0, {275.15, 275.15, 275.15, 275.15}}, // TMP surface: the ground's own, not the air's
        {3, 1, 101, -1, 0, {101800, 101800, 101800, 101800}},
    };
    if (withTemperature) {
        fields.push_back({0, 0, 103, 2, 0, {281.15, 281.15, 281.15, 281.15}}); // TMP 2 m above ground
        fields.push_back({1, 1, 103, 2, 0, {70, 70, 70, 70}});                 // RH 2 m above ground
    }
    if (withWind) {
        fields.push_back({2, 2, 103, 10, 0, std::vector<double>(4, WindU(220, 8))});
        fields.push_back({2, 3, 103, 10, 0, std::vector<double>(4, WindV(220, 8))});
    }
    const Position point(51.0, 9.0);
    aviation::weather::Grib report;
    QVERIFY(OwnGribAt(rig, fields, point, report));
    QCOMPARE(int(report.GetLayerCount()), 2);
    QCOMPARE(report.GetQNH(), 1018.0f);
    const aviation::weather::Wind ground = report.GetSurfaceLayer().GetWind();
    if (withWind) {
        QCOMPARE(ground.GetDirection(), 220.0);
        QCOMPARE(ground.GetSpeed(), 8.0);
    } else {
        QCOMPARE(ground.GetSpeed(), -1.0);
    }
    // The 2 m temperature (8 C), else the ground's own (2 C) as before; the 1000 hPa level's 6 C never.
    QCOMPARE(report.IsTemperatureKnown(), true);
    QCOMPARE(qRound(report.GetTemperature()), withTemperature ? 8 : 2);
    if (withTemperature)
        QCOMPARE(qRound(report.GetDewPoint()), 3);

    rig.Settle();
    const QString said = rig.view->Texts().join(QLatin1Char('\n'));
    QCOMPARE(said.contains(QStringLiteral("no 10 m wind")), !withWind);
    QVERIFY2(!said.contains(QStringLiteral("no 2 m temperature")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("surface wind or temperature")), qPrintable(said));
    // The 2 m records were converted, not skipped as not selected.
    QVERIFY2(said.contains(QStringLiteral("TMP:2 m above ground")) == withTemperature, qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("not selected")), qPrintable(said));
}

void TestUpperAir::groundValuesTheFileLacks_data()
{
    QTest::addColumn<bool>("withPressure");
    QTest::addColumn<bool>("withHumidity");
    QTest::newRow("sea-level pressure and 2 m humidity") << true << true;
    QTest::newRow("no sea-level pressure (PRMSL)") << false << true;
    QTest::newRow("no 2 m humidity") << true << false;
}

// A METAR without QNH and dew point, no SYNOP near, and an own GRIB2 file made here with ecCodes
// through the real converter into the stores: the record and X-Plane get the file's sea-level
// pressure (1002 hPa) and the dew point of its 2 m values (6 C at 80 %) where the file has them;
// where it lacks one, the fallback (1013 hPa, 10 C below the temperature), and the log says it
// fell back rather than naming the file.
void TestUpperAir::groundValuesTheFileLacks()
{
    QFETCH(bool, withPressure);
    QFETCH(bool, withHumidity);
    Rig rig;
    QVERIFY(rig.started);
    std::vector<testsupport::GribField> fields = {
        {0, 0, 100, 100000, 0, std::vector<double>(4, 280.15)},
        {2, 2, 100, 100000, 0, std::vector<double>(4, WindU(250, 25))},
        {2, 3, 100, 100000, 0, std::vector<double>(4, WindV(250, 25))},
        {0, 0, 100, 85000, 0, std::vector<double>(4, 272.15)},
        {2, 2, 100, 85000, 0, std::vector<double>(4, WindU(270, 40))},
        {2, 3, 100, 85000, 0, std::vector<double>(4, WindV(270, 40))},
        {0, 0, 103, 2, 0, std::vector<double>(4, 279.15)}, // TMP 2 m above ground: 6 C
        {2, 2, 103, 10, 0, std::vector<double>(4, WindU(220, 8))},
        {2, 3, 103, 10, 0, std::vector<double>(4, WindV(220, 8))},
    };
    if (withPressure)
        fields.push_back({3, 1, 101, -1, 0, std::vector<double>(4, 100200)}); // PRMSL
    if (withHumidity)
        fields.push_back({1, 1, 103, 2, 0, std::vector<double>(4, 80)}); // RH 2 m above ground
    const Position point(50.0, 8.0);
    aviation::weather::Grib report;
    QVERIFY(OwnGribAt(rig, fields, point, report));
    rig.Settle();
    const QString converted = rig.view->Texts().join(QLatin1Char('\n'));
    QCOMPARE(converted.contains(QStringLiteral("no sea-level pressure (PRMSL) at 4 grid point(s): no pressure at the "
                                               "ground from it")),
             !withPressure);
    QCOMPARE(converted.contains(QStringLiteral("no 2 m humidity (RH) at 4 grid point(s): no dew point at the ground "
                                               "from it")),
             !withHumidity);

    aviation::weather::Metar metar(L"EDDF 131220Z 24012KT 9999 BKN040 08/");
    metar.SetElevation(364);
    metar.SetLatitude(point.GetLatitude());
    metar.SetLongitude(point.GetLongitude());
    metar.Decode();
    QVERIFY(!metar.IsQnhKnown() && !metar.IsDewPointKnown() && metar.IsTemperatureKnown());

    QStringList log;
    const ConversionLog keep = [&log](const std::wstring& line, int) { log << QString::fromStdWString(line); };
    ConversionSettings settings = XPlane12Settings();
    QRandomGenerator random(1);
    aviation::structs::AircraftData aircraft;
    aircraft.position = point;
    NewWeather record;
    FsuipcWeatherBuilder(settings, random, keep)
        .CreateFsuipcWeather(metar, aviation::weather::Synop(), report, &record, 0.0f, nullptr);
    XPlaneWeather xplane12;
    XPlaneWeatherBuilder(settings, random, keep)
        .CreateXPlane12Weather(metar, aviation::weather::Synop(), report, &xplane12, 0.0f, aircraft);
    settings.simulatorId = SimulatorId::XPlaneUpTo11Code8;
    XPlaneWeather xplane11;
    XPlaneWeatherBuilder(settings, random, keep)
        .CreateXPlaneWeather(metar, aviation::weather::Synop(), report, &xplane11, 0.0f, aircraft);

    // One line a builder naming what stood in for the group and where from.
    const auto said = [&log](const QString& builder, const QString& group) {
        const QStringList lines = log.filter("(Weather Converter) - EDDF for " + builder + ": not reported: ");
        if (lines.size() != 1)
            return QString();
        const QString& line = lines.first();
        const int from = line.indexOf(group + " (");
        return from < 0 ? QString() : line.mid(from, line.indexOf(QLatin1Char(')'), from) - from + 1);
    };
    const QString all = log.join(QLatin1Char('\n'));

    // Pressure: the record counts sixteenths of a hPa, X-Plane 11 inches of mercury.
    const double hpa = withPressure ? 1002.0 : 1013.0;
    QCOMPARE(int(record.Press), int(hpa * 16.0));
    QCOMPARE(xplane12.Press, float(withPressure ? 1002.0 : 1013.25));
    QVERIFY(std::fabs(xplane11.Press - (withPressure ? 1002.0 : 1013.25) / 1013.2 * 29.92) < 1e-4);
    QCOMPARE(said(QStringLiteral("the simulator's weather record"), QStringLiteral("QNH")),
             withPressure ? QStringLiteral("QNH (1002 hPa of the upper-air file used)")
                          : QStringLiteral("QNH (1013 hPa used)"));
    QCOMPARE(said(QStringLiteral("X-Plane 12"), QStringLiteral("QNH")),
             withPressure ? QStringLiteral("QNH (1002 hPa of the upper-air file used)")
                          : QStringLiteral("QNH (the standard 1013 hPa sent)"));

    // Dew point: Magnus's over water for 6 C at 80 %, carried in the report to a tenth of a degree;
    // else 10 C below the reported 8 C.
    const double gamma = std::log(0.8) + 17.62 * 6.0 / (243.12 + 6.0);
    const double magnus = 243.12 * gamma / (17.62 - gamma);
    const double dewPoint = withHumidity ? 6.0 - std::round((6.0 - magnus) * 10.0) / 10.0 : -2.0;
    // In whole degrees, the nearest (a half up): 2.7 C is 3.
    QCOMPARE(int(record.TempLayer[0].Dew), static_cast<int>(std::floor(dewPoint + 0.5)));
    QVERIFY2(std::fabs(xplane12.WindLayer.front().DewPoint - (dewPoint - 15.0)) < 1e-4,
             qPrintable(QString::number(xplane12.WindLayer.front().DewPoint)));
    QCOMPARE(said(QStringLiteral("the simulator's weather record"), QStringLiteral("dew point")),
             withHumidity ? QStringLiteral("dew point (3 C of the upper-air file used)")
                          : QStringLiteral("dew point (-2 C, 10 C below the temperature, used)"));
    QVERIFY2(!said(QStringLiteral("X-Plane 12"), QStringLiteral("dew point")).isEmpty(), qPrintable(all));
    QCOMPARE(said(QStringLiteral("X-Plane 12"), QStringLiteral("dew point")).contains(QStringLiteral("upper-air")),
             withHumidity);
}

void TestUpperAir::placesOutsideTheFile_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<bool>("upperAir");

    // The file's grid: 50N..51N, 8E..9E, one degree apart.
    QTest::newRow("inside") << 50.5 << 8.5 << true;
    QTest::newRow("one grid step north") << 52.0 << 8.5 << true;
    QTest::newRow("just under one step west") << 50.5 << 7.1 << true;
    QTest::newRow("two grid steps south") << 48.0 << 8.0 << false;
    QTest::newRow("a step and a half east") << 50.5 << 10.5 << false;
    QTest::newRow("two steps off a corner") << 53.0 << 11.0 << false;
}

// A place farther outside the file's grid than one grid step has no upper air from it, not the
// edge's; said once in the log, however often it is looked up.
void TestUpperAir::placesOutsideTheFile()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(bool, upperAir);
    Rig rig;
    QVERIFY(rig.started);
    const std::vector<testsupport::GribField> fields = {
        {0, 0, 100, 85000, 0, {275.15, 275.15, 275.15, 275.15}},
        {2, 2, 100, 85000, 0, std::vector<double>(4, WindU(120, 27))},
        {2, 3, 100, 85000, 0, std::vector<double>(4, WindV(120, 27))},
    };
    aviation::weather::Grib inside;
    QVERIFY(OwnGribAt(rig, fields, Position(50.0, 8.0), inside));

    const Position place(latitude, longitude);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    for (int lookup = 0; lookup < 3; ++lookup) {
        aviation::weather::Grib report;
        QCOMPARE(stores->GetGrib(place, report), upperAir);
        QCOMPARE(int(report.GetLayerCount()), upperAir ? 1 : 0);
        QCOMPARE(report.GetStatus(), upperAir ? 0 : 1);
    }
    rig.Settle();
    QCOMPARE(rig.view->LinesWith(QStringLiteral("outside the upper-air grid")).size(), upperAir ? 0 : 1);
}

void TestUpperAir::layersAtTheirLevels_data()
{
    QTest::addColumn<bool>("withHeights");
    QTest::newRow("with heights (HGT)") << true;
    QTest::newRow("without heights") << false;
}

// An own GRIB2 file of 850 hPa (120/27 kt, +2 C) and 500 hPa (239/57 kt, -23 C), made here with
// ecCodes, through the converter into the stores and on through every builder: each layer carries
// the values of its own level, or those on the line between the two levels around its height, and
// never the level below it; outside the file's levels X-Plane's layers are left alone and WINDS.rwx
// stops at 500 hPa.
void TestUpperAir::layersAtTheirLevels()
{
    QFETCH(bool, withHeights);
    Rig rig;
    QVERIFY(rig.started);
    std::vector<testsupport::GribField> fields = {
        {0, 0, 100, 85000, 0, {275.15, 275.15, 275.15, 275.15}}, // TMP
        {2, 2, 100, 85000, 0, std::vector<double>(4, WindU(120, 27))},
        {2, 3, 100, 85000, 0, std::vector<double>(4, WindV(120, 27))},
        {0, 0, 100, 50000, 0, {250.15, 250.15, 250.15, 250.15}},
        {2, 2, 100, 50000, 0, std::vector<double>(4, WindU(239, 57))},
        {2, 3, 100, 50000, 0, std::vector<double>(4, WindV(239, 57))},
    };
    if (withHeights) {
        fields.push_back({3, 5, 100, 85000, 0, {1500, 1500, 1500, 1500}});
        fields.push_back({3, 5, 100, 50000, 0, {5600, 5600, 5600, 5600}});
    }
    const Position point(50.0, 8.0);
    aviation::weather::Grib report;
    QVERIFY(OwnGribAt(rig, fields, point, report));
    QCOMPARE(int(report.GetLayerCount()), 2);

    // The levels where the file (or, without heights, the standard atmosphere) puts them.
    const int low = withHeights ? 4921 : 4780;
    const int high = withHeights ? 18372 : 18287;
    QCOMPARE(report.GetLayers().front().GetAltitude(), low);
    QCOMPARE(report.GetLayers().back().GetAltitude(), high);
    struct Values
    {
        double direction;
        double speed;
        int temperature;
    };
    const auto at = [low, high](int feet) {
        if (feet <= low)
            return Values{120.0, 27.0, 2};
        if (feet >= high)
            return Values{239.0, 57.0, -23};
        // The report holds -23 C as -23.1 (an odd number of tenths says below zero); between the
        // levels the tenths, in whole degrees the nearest, a half up.
        const double share = double(feet - low) / double(high - low);
        return Values{120.0 + 119.0 * share, 27.0 + 30.0 * share, int(std::floor(2.0 - 25.1 * share + 0.5))};
    };

    // X-Plane 12: nine layers at 900 to 200 hPa, 500 hPa with that level's own values; 900 hPa
    // lies under 850 hPa's height, 400 to 200 hPa above 500 hPa: left to X-Plane.
    const XPlaneWeather xplane = XPlane12At(point, report);
    QCOMPARE(int(xplane.WindLayer.size()), 10);
    const int pressures[] = {900, 800, 700, 600, 500, 400, 300, 250, 200};
    const int standardFeet[] = {3244, 6394, 9881, 13799, 18287, 23572, 30065, 33999, 38661};
    for (int i = 0; i < 9; ++i) {
        const XPlaneWindLayer& layer = xplane.WindLayer[std::size_t(i) + 1];
        const QString where = QStringLiteral("%1 hPa").arg(pressures[i]);
        if (pressures[i] != 500 && (standardFeet[i] < low || standardFeet[i] > high)) {
            QVERIFY2(layer.Speed == -1.0f && layer.Temperature == -100.0f, qPrintable(where));
            continue;
        }
        const Values expected = pressures[i] == 500 ? Values{239.0, 57.0, -23} : at(standardFeet[i]);
        QVERIFY2(std::fabs(layer.Dir - expected.direction) < 0.01, qPrintable(where));
        QVERIFY2(std::fabs(layer.Speed - expected.speed) < 0.01, qPrintable(where));
        QVERIFY2(qRound(layer.Temperature) == expected.temperature, qPrintable(where));
    }
    QCOMPARE(xplane.WindLayer[5].Alt, 5574.0f);
    QCOMPARE(xplane.WindLayer[5].Dir, 239.0f);
    QCOMPARE(xplane.WindLayer[5].Speed, 57.0f);
    // The tenths the report gives (-23 C written -23.1).
    QCOMPARE(xplane.WindLayer[5].Temperature, -23.1f);

    const aviation::weather::Metar metar = FrankfurtMetarAt(point);
    const ConversionSettings settings = XPlane12Settings();
    QRandomGenerator random(1);
    aviation::structs::AircraftData aircraft;
    aircraft.position = point;

    // WINDS.rwx: each of its heights within the file takes the values there; 3,000 ft lies below
    // 850 hPa and stays blank (its four columns), 18,000 ft lies just below 500 hPa, the last group.
    QString windsLine;
    XPlaneWeatherBuilder::CreateXPlaneWindsLine(aviation::weather::Station(), metar, aviation::weather::Synop(), report,
                                                windsLine, 0, aircraft);
    const QStringList columns = windsLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(windsLine.startsWith(QStringList(columns.mid(0, 3)).join(QLatin1Char(' ')) + QStringLiteral("      ")),
             qPrintable(windsLine));
    const QStringList groups = columns.mid(3);
    const int heights[] = {6000, 9000, 12000, 18000};
    QCOMPARE(groups.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const Values expected = at(heights[i]);
        const QString& group = groups.at(i);
        QCOMPARE(group.left(2).toInt(), int(expected.direction / 10.0));
        QCOMPARE(group.mid(2, 2).toInt(), int(expected.speed));
        QCOMPARE(std::abs(group.mid(4).toInt()), std::abs(expected.temperature));
    }
    // -22.4 C with the file's heights, -22.6 C at the standard ones.
    QVERIFY2(groups.at(3).endsWith(withHeights ? QStringLiteral("-22") : QStringLiteral("-23")), qPrintable(windsLine));

    // FSUIPC and SimConnect: a layer at each level, with that level's values.
    NewWeather record;
    FsuipcWeatherBuilder(settings, random)
        .CreateFsuipcWeather(metar, aviation::weather::Synop(), report, &record, 0.0f, nullptr);
    QCOMPARE(int(record.nWindCtr), 4);
    const Values levels[] = {{120.0, 27.0, 2}, {239.0, 57.0, -23}};
    const int levelFeet[] = {low, high};
    for (int i = 0; i < 2; ++i) {
        const NewWeatherWindLayer& wind = record.WindLayer[2 + i];
        QCOMPARE(int(wind.UpperAlt), int(levelFeet[i] * 0.3048));
        QCOMPARE(int(wind.Speed), int(levels[i].speed));
        QVERIFY(std::fabs(wind.Dir * 360.0 / 65536.0 - levels[i].direction) < 0.01);
        QCOMPARE(int(record.TempLayer[2 + i].Day), levels[i].temperature);
        QCOMPARE(int(record.TempLayer[2 + i].Alt), int(wind.UpperAlt));
    }
    const QString simConnect =
        SimConnectMetarBuilder::CreateSimConnectMetar(metar, aviation::weather::Synop(), report, record);
    const QStringList aloft = simConnect.section(QStringLiteral("@@@ "), 1).split(QStringLiteral(" | "));
    QCOMPARE(aloft.size(), 3);
    for (int i = 0; i < 2; ++i) {
        const QStringList parts = aloft.at(1 + i).split(QLatin1Char(' '));
        QCOMPARE(parts.size(), 4);
        QCOMPARE(parts.at(0).toInt(), int(int(record.WindLayer[2 + i].UpperAlt) * 3.28084 / 100.0));
        QCOMPARE(parts.at(1).toInt(), levels[i].temperature);
        // The direction goes through the record's 65536 units (cut to whole degrees there).
        QVERIFY2(std::abs(parts.at(2).toInt() - int(levels[i].direction)) <= 1, qPrintable(simConnect));
        QCOMPARE(parts.at(3).toInt(), int(levels[i].speed));
    }
}

// An own GRIB2 file of 850, 700, 500 and 250 hPa, made here with ecCodes, through the real
// converter into the stores and on into X-Plane 12's nine layers: 250 hPa, the jet level, reaches
// the layers at and above it, and every layer takes its own level or the line between the two
// levels around its height. A level that cannot be used is named in the log.
void TestUpperAir::everyLevelOfTheFileToXPlane12()
{
    Rig rig;
    QVERIFY(rig.started);
    struct Level
    {
        int hpa;
        double from;
        double knots;
        int celsius;
    };
    const Level levels[] = {{850, 180, 20, 5}, {700, 200, 30, -3}, {500, 228, 52, -24}, {250, 276, 88, -50}};
    std::vector<testsupport::GribField> fields;
    for (const Level& level : levels) {
        const long pa = level.hpa * 100L;
        fields.push_back({0, 0, 100, pa, 0, std::vector<double>(4, level.celsius + 273.15)});
        fields.push_back({2, 2, 100, pa, 0, std::vector<double>(4, WindU(level.from, level.knots))});
        fields.push_back({2, 3, 100, pa, 0, std::vector<double>(4, WindV(level.from, level.knots))});
    }
    // 300 hPa with wind but no temperature, and 975 hPa beside 970 hPa, which the report layout
    // writes with one code: neither may pass for a level, and both are named.
    fields.push_back({2, 2, 100, 30000, 0, std::vector<double>(4, WindU(300, 120))});
    fields.push_back({2, 3, 100, 30000, 0, std::vector<double>(4, WindV(300, 120))});
    const Level nearGround{970, 170, 10, 12};
    for (const long pa : {97000L, 97500L}) {
        fields.push_back({0, 0, 100, pa, 0, std::vector<double>(4, nearGround.celsius + 273.15)});
        fields.push_back({2, 2, 100, pa, 0, std::vector<double>(4, WindU(nearGround.from, nearGround.knots))});
        fields.push_back({2, 3, 100, pa, 0, std::vector<double>(4, WindV(nearGround.from, nearGround.knots))});
    }
    const Position point(50.0, 8.0);
    aviation::weather::Grib report;
    QVERIFY(OwnGribAt(rig, fields, point, report));
    QStringList pressures;
    for (const aviation::weather::GribLayer& layer : report.GetLayers())
        pressures << QString::number(layer.GetPressure());
    QCOMPARE(pressures.join(QLatin1Char(' ')), QStringLiteral("970 850 700 500 250"));

    rig.Settle();
    const QString log = rig.view->Texts().join(QLatin1Char('\n'));
    QVERIFY2(log.contains(QStringLiteral("(Controller Weather) - Upper air from the own address: 4 grid points, levels "
                                         "970, 850, 700, 500, 250 hPa")),
             qPrintable(log));
    QVERIFY2(rig.view->HasLine(QStringLiteral("(Controller Weather) - Upper air from the own address: level 975 hPa "
                                              "left out: the report layout writes it with the code of 970 hPa"),
                               2),
             qPrintable(log));
    QVERIFY2(rig.view->HasLine(QStringLiteral("(Controller Weather) - Upper air from the own address: level 300 hPa "
                                              "left out: no temperature (TMP)"),
                               2),
             qPrintable(log));

    const XPlaneWeather xplane = XPlane12At(point, report);
    QCOMPARE(int(xplane.WindLayer.size()), 10);

    // Without heights in the file each level stands at its standard height, as the layers do.
    const auto feet = [](int hpa) { return double(aviation::standardatmosphere::LevelFeet(hpa)); };
    const auto between = [&](const Level& low, const Level& high, int hpa) {
        const double share = (feet(hpa) - feet(low.hpa)) / (feet(high.hpa) - feet(low.hpa));
        return Level{hpa, low.from + (high.from - low.from) * share, low.knots + (high.knots - low.knots) * share,
                     // Whole degrees, the nearest (a half up), as a report gives them.
                     int(std::floor(low.celsius + (high.celsius - low.celsius) * share + 0.5))};
    };
    const Level expected[] = {
        between(nearGround, levels[0], 900),
        between(levels[0], levels[1], 800),
        {700, 200, 30, -3},
        between(levels[1], levels[2], 600),
        {500, 228, 52, -24},
        between(levels[2], levels[3], 400),
        between(levels[2], levels[3], 300),
        {250, 276, 88, -50}, // FL340: the jet level's own values
        {200, 0, -1, -100},  // above the highest level: left to X-Plane
    };
    for (int i = 0; i < 9; ++i) {
        const XPlaneWindLayer& layer = xplane.WindLayer[std::size_t(i) + 1];
        const QString where = QStringLiteral("%1 hPa: %2/%3 %4")
                                  .arg(expected[i].hpa)
                                  .arg(layer.Dir)
                                  .arg(layer.Speed)
                                  .arg(layer.Temperature);
        QCOMPARE(layer.Alt, float(aviation::standardatmosphere::LevelMetres(expected[i].hpa)));
        if (expected[i].knots < 0) {
            QVERIFY2(layer.Speed == -1.0f && layer.Temperature == -100.0f, qPrintable(where));
            continue;
        }
        QVERIFY2(std::fabs(layer.Dir - expected[i].from) < 0.01, qPrintable(where));
        QVERIFY2(std::fabs(layer.Speed - expected[i].knots) < 0.01, qPrintable(where));
        QVERIFY2(std::abs(qRound(layer.Temperature) - expected[i].celsius) <= 1, qPrintable(where));
    }
}

void TestUpperAir::matchPatternAndDefaultProgram()
{
    const QString pattern = UpperAirFetcher::GribMatchPattern();
    QVERIFY(pattern.startsWith(QStringLiteral("(HGT:([0-9.]+ mb|surface|max wind|tropopause))|(TMP:(")));
    QVERIFY(pattern.endsWith(QStringLiteral("|(CWAT:(surface))")));
    QVERIFY(pattern.contains(QStringLiteral("|(TCDC:(low cloud layer|middle cloud layer|high cloud layer|entire))|")));
    QVERIFY(!pattern.contains(QLatin1Char('"')));
    // The converter's inventory lines: every pressure level of the file is selected, not a list
    // of them, with the table's other levels; the converter's own matching is plain ERE, which
    // agrees with this one for the pattern.
    const QRegularExpression selects(pattern);
    for (const char* line : {"1:d=2026121306:UGRD:250 mb:anl:", "2:d=2026121306:TMP:975 mb:6 hour fcst:",
                             "3:d=2026121306:HGT:0.4 mb:anl:", "4:d=2026121306:VGRD:10 m above ground:anl:",
                             "5:d=2026121306:RH:2 m above ground:anl:", "6:d=2026121306:PRMSL:mean sea level:anl:"})
        QVERIFY2(selects.match(QLatin1String(line)).hasMatch(), line);
    for (const char* line : {"7:d=2026121306:UGRD:planetary boundary layer:anl:", "8:d=2026121306:VVEL:500 mb:anl:",
                             "9:d=2026121306:TMP:1829 m above mean sea level:anl:"})
        QVERIFY2(!selects.match(QLatin1String(line)).hasMatch(), line);

    Rig rig;
    QCOMPARE(rig.settings->getGribConverter(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/nimbrava-grib2csv"));
}

void TestUpperAir::globalFilesOncePerServer()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    FsInterfaceFactory::SetDefault(&factory);
    {
        // No clearing at connect: its jobs (and the text after them, which waits for the worker's
        // next start) would end among the jobs looked at here.
        Rig rig("[interface]\ninterfacetype=4\n[startup]\nclearwx=false\n");
        QVERIFY(rig.started);
        // Weather in use: the connect starts no download among the requests counted here.
        testsupport::GiveWeatherInUse(*rig.controller);
        // Connected, the one-second tick would poll the aircraft between the jobs looked at here.
        rig.controller->findChild<QTimer*>(QStringLiteral("timerOneSecond"))->stop();
        ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
        QSignalSpy jobs(worker, &ConnectWorker::sigJobFinish);
        worker->AddJob(Job(JobConnect, QStringLiteral("Connect")));
        worker->start();
        QVERIFY(jobs.wait(20000));
        QVERIFY(worker->IsConnected());
        // The controller's connect handling adds the greeting and the bridge's UDP-port request.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(jobs.cbegin(), jobs.cend(),
                        [](const QList<QVariant>& job) { return job.at(0).toInt() == int(JobRequestString); }),
            20000);
        jobs.clear();

        // A failed fetch activates nothing and is tried again next time.
        QVERIFY(GlobalWind(*rig.controller));
        QCOMPARE(rig.server.requestCount(), 1);
        rig.Settle();
        QVERIFY(!rig.view->LinesWith(QStringLiteral("(Controller) - Download XPlane Global grib Error: ")).isEmpty());

        rig.server.serveData(QStringLiteral("/global_wind.grib"), "GRIB wind bytes");
        QVERIFY(GlobalWind(*rig.controller));
        QCOMPARE(rig.server.requestCount(), 2);
        QVERIFY(jobs.wait(20000));
        QCOMPARE(jobs.first().at(0).toInt(), int(JobSetGlobalWindFile));
        QCOMPARE(jobs.first().at(1).toString(), QStringLiteral("Set global wind"));
        QCOMPARE(factory.Last()->LastArguments(QStringLiteral("SetGlobalWindFile")).value(0).toByteArray(),
                 QByteArray("GRIB wind bytes"));
        jobs.clear();

        // Same server: no download, only the activation.
        QVERIFY(GlobalWind(*rig.controller));
        QCOMPARE(rig.server.requestCount(), 2);
        QVERIFY(jobs.wait(20000));
        QCOMPARE(jobs.first().at(0).toInt(), int(JobActivateXPlaneWeather));
        QCOMPARE(jobs.first().at(1).toString(), QStringLiteral("activate weather xplane"));
        rig.Settle();
        QVERIFY(rig.view->HasLine(QStringLiteral("(ConnectWorker) Activate weather XPlane"), 1));
        jobs.clear();

        // Another server: fetched again.
        testsupport::LocalHttpServer second;
        second.serveData(QStringLiteral("/global_wind.grib"), "second");
        rig.settings->setWeatherServerUrl(second.url(QStringLiteral("/")));
        QVERIFY(GlobalWind(*rig.controller));
        QCOMPARE(second.requestCount(), 1);
        QVERIFY(jobs.wait(20000));
        QCOMPARE(jobs.first().at(0).toInt(), int(JobSetGlobalWindFile));
        QCOMPARE(factory.Last()->CountOf(QStringLiteral("SetGlobalWindFile")), 2);
    }
    FsInterfaceFactory::SetDefault(nullptr);
}

void TestUpperAir::globalFileDestinations_data()
{
    QTest::addColumn<bool>("simFolderExists");
    QTest::addColumn<bool>("xplaneFolderExists");
    QTest::addColumn<bool>("fileWritten");
    QTest::addColumn<bool>("activated");

    QTest::newRow("writable X-Plane folder") << true << true << true << true;
    QTest::newRow("no X-Plane folder") << true << false << false << true;
    QTest::newRow("simulator folder cannot take the file") << false << true << false << false;
}

void TestUpperAir::globalFileDestinations()
{
    QFETCH(bool, simFolderExists);
    QFETCH(bool, xplaneFolderExists);
    QFETCH(bool, fileWritten);
    QFETCH(bool, activated);
    Rig rig;
    QVERIFY(rig.started);
    const QString sim = rig.home.home() + QStringLiteral("/xplane");
    const QString plans = rig.home.home() + QStringLiteral("/plans");
    if (simFolderExists)
        QVERIFY(QDir().mkpath(sim));
    if (xplaneFolderExists)
        QVERIFY(QDir().mkpath(plans));
    rig.settings->setPathSim(sim);
    rig.settings->setPathFlightplanXPlane(plans);
    rig.server.serveData(QStringLiteral("/global_wind.grib"), "GRIB wind bytes");
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
    QSignalSpy jobs(worker, &ConnectWorker::sigJobFinish);

    QVERIFY(GlobalWind(*rig.controller));
    QCOMPARE(rig.server.requestCount(), 1);
    QFile file(sim + QStringLiteral("/global_winds.grib"));
    QCOMPARE(file.exists(), fileWritten);
    if (fileWritten) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("GRIB wind bytes"));
    }
    if (activated) {
        QVERIFY(jobs.wait(20000));
        QCOMPARE(jobs.first().at(0).toInt(), int(JobActivateXPlaneWeather));
        QCOMPARE(jobs.first().at(1).toString(), QStringLiteral("Activate weather xplane"));
    } else {
        // Nothing was queued, so the worker was never started.
        QVERIFY(!worker->isRunning());
        QCOMPARE(worker->GetJobCount(), 0);
        QCOMPARE(jobs.count(), 0);
    }
}

void TestUpperAir::globalFileWriteFails()
{
    Rig rig;
    QVERIFY(rig.started);
    const QString sim = rig.home.home() + QStringLiteral("/xplane");
    const QString plans = rig.home.home() + QStringLiteral("/plans");
    QVERIFY(QDir().mkpath(sim));
    QVERIFY(QDir().mkpath(plans));
    rig.settings->setPathSim(sim);
    rig.settings->setPathFlightplanXPlane(plans);
    const QString target = sim + QStringLiteral("/global_winds.grib");
    QVERIFY(rig.home.writeFile(target, "last whole wind file"));
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
    QSignalSpy jobs(worker, &ConnectWorker::sigJobFinish);

    {
        // The disk fills up just as the new wind file arrives: no file can grow past 4 bytes.
        testsupport::FileSizeLimit limit;
        rig.server.setHandler([&limit](const HttpRequest&) {
            limit.Apply(4);
            return HttpResponse::Data("GRIB wind bytes");
        });
        QVERIFY(GlobalWind(*rig.controller));
        rig.server.setHandler([](const HttpRequest&) { return HttpResponse::Data("GRIB wind bytes"); });
    }
    QCOMPARE(rig.server.requestCount(), 1);
    // The last whole file stays, and X-Plane is not told to load anything.
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("last whole wind file"));
    QCOMPARE(QDir(sim).entryList(QDir::Files), QStringList(QStringLiteral("global_winds.grib")));
    QVERIFY(!worker->isRunning());
    QCOMPARE(worker->GetJobCount(), 0);
    QCOMPARE(jobs.count(), 0);
}

void TestUpperAir::secondStartWhileOneRuns_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("logged");

    // The log line starts with the tag of the class that writes it.
    QTest::newRow("upper air") << 0 << kGribPath
                               << QStringLiteral("(Controller) - upper-air download already under way");
    QTest::newRow("global wind") << 1 << QStringLiteral("/global_wind.grib")
                                 << QStringLiteral("(Controller) - global wind download already under way");
    QTest::newRow("weather from own addresses")
        << 2 << QStringLiteral("/own_metar.txt")
        << QStringLiteral("(WeatherDownloads) - weather download already under way");
}

void TestUpperAir::secondStartWhileOneRuns()
{
    QFETCH(int, work);
    QFETCH(QString, path);
    QFETCH(QString, logged);
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    rig.settings->setUrlExternMetar(rig.server.url(QStringLiteral("/own_metar.txt")));
    rig.settings->setUrlExternSynop(rig.server.url(QStringLiteral("/own_synop.txt")));
    rig.server.serveData(QStringLiteral("/own_synop.txt"), QByteArray());
    rig.server.setResponse(path,
                           HttpResponse::Held(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))));
    UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(rig.controller);
    const auto start = [&rig, fetcher, work] {
        if (work == 0) {
            fetcher->FetchGrib(kFrankfurt, false);
        } else if (work == 1) {
            fetcher->DownloadXPlaneGribFiles();
        } else {
            rig.settings->setWxServerType(WxServerType::OwnAddresses);
            ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Vatsim);
        }
    };
    const auto running = [&rig, fetcher, work] {
        if (work == 0)
            return fetcher->DownloadRunning();
        if (work == 1)
            return fetcher->GlobalWindRunning();
        return ControllerTestAccess::GetWeatherDownloads(rig.controller)->DownloadRunning();
    };

    // The first start returns at once; while its request is held the same work is started
    // again, and refused.
    start();
    QVERIFY(running());
    QTRY_COMPARE(RequestsTo(rig.server, path), 1);
    start();
    rig.server.releaseHeld();
    QTRY_VERIFY(!running());
    // Later downloads (a bundle with too few METARs asks another data set) are not the second start.
    QCOMPARE(RequestsTo(rig.server, path), 1);
    QVERIFY(rig.Settle());
    QTRY_VERIFY(rig.view->HasLine(logged + QStringLiteral(", not started again"), 0));
}

namespace {

// The planner's lookup at a place, its reports thrown away. From the window's thread a download
// it starts ends by signal: unless told otherwise, the event loop turns until it has ended.
int LookUp(Controller& controller, const Position& place, bool untilFetched = true)
{
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    const int found = ControllerTestAccess::GetWeatherAtPosition(&controller, place, metar, synop, grib);
    UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(&controller);
    if (untilFetched && !QTest::qWaitFor([fetcher] { return !fetcher->DownloadRunning(); }, 30000))
        return -100;
    return found;
}

int RequestsTo(const testsupport::LocalHttpServer& server, const QString& path)
{
    int count = 0;
    for (const HttpRequest& request : server.requests())
        count += request.path.endsWith(path.toUtf8()) ? 1 : 0;
    return count;
}

} // namespace

void TestUpperAir::lookupMissesRemembered_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("otherAreaRequests");
    // Asked again once the miss has run out: the own file only with the next scheduled download.
    QTest::addColumn<int>("askedAgain");

    QTest::newRow("server fails") << 0 << 1 << 1;
    QTest::newRow("server has no report for the place") << 1 << 1 << 1;
    QTest::newRow("own address: the world is one area") << 2 << 0 << 0;
}

void TestUpperAir::lookupMissesRemembered()
{
    QFETCH(int, source);
    QFETCH(int, otherAreaRequests);
    QFETCH(int, askedAgain);
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    QString path = kGribPath;
    std::unique_ptr<FakeConverter> converter;
    if (source == 1) {
        rig.server.serveFixture(kGribPath, QStringLiteral("weather/upperair_section.txt"));
    } else if (source == 2) {
        path = QStringLiteral("/own.grib2");
        rig.settings->setWxServerType(WxServerType::OwnAddresses);
        rig.settings->setUrlExternGrib(rig.server.url(path));
        rig.server.serveData(path, testsupport::ReadData(QStringLiteral("core/upperair_small.grib2")));
        converter = std::make_unique<FakeConverter>(*rig.settings, "write");
    }

    // Ten places in one area (60 to 65 N, 15 to 20 E), out of reach of every upper-air report of
    // the fixture, within reach of METARs: one download.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(LookUp(*rig.controller, Position(60.5 + 0.4 * i, 15.5 + 0.4 * i)), 0);
    QCOMPARE(RequestsTo(rig.server, path), 1);
    if (source == 1) {
        // The download brought reports, for other places.
        aviation::weather::Grib grib;
        QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(kFrankfurt, grib));
    }

    QCOMPARE(LookUp(*rig.controller, Position(55.5, 25.5)), 0);
    QCOMPARE(RequestsTo(rig.server, path), 1 + otherAreaRequests);

    // Once the miss has run out the area is asked again; the own file, which covers no more than
    // it did, waits for the next scheduled download.
    rig.Advance(UpperAirMisses::kLifetimeMs - 1);
    LookUp(*rig.controller, Position(61.0, 16.0));
    QCOMPARE(RequestsTo(rig.server, path), 1 + otherAreaRequests);
    rig.Advance(1);
    LookUp(*rig.controller, Position(61.0, 16.0));
    QCOMPARE(RequestsTo(rig.server, path), 1 + askedAgain + otherAreaRequests);

    // Without a METAR in reach nothing is asked for.
    QCOMPARE(LookUp(*rig.controller, Position(-60.0, -140.0)), 1);
    QCOMPARE(RequestsTo(rig.server, path), 1 + askedAgain + otherAreaRequests);
}

void TestUpperAir::lookupDuringADownloadIsNoMiss()
{
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    rig.server.setResponse(kGribPath,
                           HttpResponse::Held(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))));
    const Position sweden(61.0, 16.0);
    UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(rig.controller);

    // While a download started on the window's thread runs, a lookup elsewhere downloads nothing
    // and remembers no miss.
    QSignalSpy fetched(fetcher, &UpperAirFetcher::sigGribFetched);
    fetcher->FetchGrib(kFrankfurt, false);
    QTRY_COMPARE(RequestsTo(rig.server, kGribPath), 1);
    QCOMPARE(LookUp(*rig.controller, sweden, false), 0);
    rig.server.releaseHeld();
    QVERIFY(fetched.wait(30000));
    QCOMPARE(fetched.first().at(0).toInt(), 1);
    QCOMPARE(RequestsTo(rig.server, kGribPath), 1);

    QCOMPARE(LookUp(*rig.controller, sweden), 0);
    QCOMPARE(RequestsTo(rig.server, kGribPath), 2);
}

// The misses are the upper air in use's: once the weather of another choice has taken over (a
// history pick, then current weather again), an area the weather before missed is asked at once.
void TestUpperAir::missesGoWithTheirUpperAir()
{
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    const QString metars = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt")));
    rig.LoadWeather(metars);
    rig.server.serveFixture(kGribPath, QStringLiteral("weather/upperair_section.txt"));
    const Position sweden(61.0, 16.0);
    QCOMPARE(LookUp(*rig.controller, sweden), 0);
    QCOMPARE(LookUp(*rig.controller, sweden), 0);
    QCOMPARE(RequestsTo(rig.server, kGribPath), 1);

    WeatherChoice* choice = ControllerTestAccess::GetWeatherChoice(rig.controller);
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    const int generation = choice->UpperAirGeneration();
    for (const WeatherChoice::Kind kind : {WeatherChoice::Kind::Historical, WeatherChoice::Kind::Current}) {
        worker->AddJob(WeatherWorkerJob::Decode(QStringLiteral("[METAR]\n") + metars + QStringLiteral("[/METAR]\n"),
                                                BundleOrigin::Past, choice->Choose(kind)));
        worker->start();
        QVERIFY(rig.Settle());
    }
    QCOMPARE(choice->UpperAirGeneration(), generation + 2);
    QCOMPARE(LookUp(*rig.controller, sweden), 0);
    QCOMPARE(RequestsTo(rig.server, kGribPath), 2);
}

void TestUpperAir::cancelledCalculationLeavesNoLegInCalmAir()
{
    // The pilot's steps: Calculate, Cancel while the first point's upper air is on its way, the
    // server answers, Calculate again. The second calculation fetches what the first one gave up,
    // and no leg is flown in calm air without a word.
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    HttpResponse held = HttpResponse::Held(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    held.holdLimitMs = 20000;
    rig.server.setResponse(kGribPath, held);
    FlightplanWorker* engine = ControllerTestAccess::GetFlightplanWorker(rig.controller);
    QVERIFY(engine);
    QFlightplan plan;
    plan.cruisingAltitude = 6500;
    plan.waypoints = {QWaypoint(WaypointKind::Airport, QStringLiteral("Frankfurt"), QStringLiteral("EDDF"), QString(),
                                50.033333, 8.570556, 364, QString()),
                      QWaypoint(WaypointKind::Vor, QStringLiteral("Taunus"), QStringLiteral("TAU"), QString(),
                                50.273056, 8.262778, 0, QString()),
                      QWaypoint(WaypointKind::VorDme, QStringLiteral("Wuerzburg"), QStringLiteral("WUR"), QString(),
                                49.719444, 9.946944, 0, QString()),
                      QWaypoint(WaypointKind::Airport, QStringLiteral("Muenchen"), QStringLiteral("EDDM"), QString(),
                                48.353783, 11.786086, 1487, QString())};
    aviation::structs::Aircraft c172;
    c172.cruiseSpeed = 122;
    c172.fuelFlow = 54.0f;
    c172.cruiseAltitude = 6500;
    QSignalSpy calculated(engine, &FlightplanWorker::sigFlightplanCalculated);
    QSignalSpy lines(engine, &FlightplanWorker::sigDebugString);

    QVERIFY(engine->StartCalculation(plan, c172));
    QTRY_COMPARE(RequestsTo(rig.server, kGribPath), 1);
    engine->CancelJob();
    rig.server.releaseHeld();
    QVERIFY(engine->StartCalculation(plan, c172));
    QVERIFY(testsupport::WaitForJob(*engine));

    QCOMPARE(calculated.size(), 1);
    const QFlightplan flown = calculated.first().first().value<QFlightplan>();
    QStringList said;
    for (const QList<QVariant>& line : qAsConst(lines)) {
        said << line.at(0).toString();
    }
    for (int i = 1; i < flown.waypoints.size(); ++i) {
        const QWaypoint& from = flown.waypoints.at(i - 1);
        const QWaypoint& leg = flown.waypoints.at(i);
        const bool windKnown = from.windSpeed >= 0 && from.weatherSource != 0;
        bool named = false;
        for (const QString& text : qAsConst(said)) {
            named = named || (text.startsWith(QStringLiteral("(Flightplanworker) - No upper-air report for ")) &&
                              text.contains(from.ident));
        }
        const bool saidNotFlown = leg.groundSpeed == -1 && named;
        QVERIFY2(windKnown || saidNotFlown, qPrintable(from.ident + QLatin1Char(' ') + said.join(QLatin1Char('\n'))));
    }
    // The download the cancel gave up counts as no miss: the second calculation fetched it, and
    // the points between the airports fly the upper air of their level.
    QCOMPARE(RequestsTo(rig.server, kGribPath), 2);
    for (int i = 1; i + 1 < flown.waypoints.size(); ++i) {
        QVERIFY2(!flown.waypoints.at(i).upperAirText.isEmpty(), qPrintable(flown.waypoints.at(i).ident));
        QVERIFY(flown.waypoints.at(i).groundSpeed > 0);
    }
}

namespace {

// A server reply with the fixture's first report repeated every 5 degrees over 45 to 75 N and
// 0 to 30 E: every point of that band lies within an upper-air report's reach.
QByteArray NorthernEuropeReply()
{
    const QList<QByteArray> lines = testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")).split('\n');
    // "GRIB day-hour time 99lat quadrant-lon " comes before the levels.
    const QByteArray levels = lines.at(1).mid(QByteArray("GRIB 13120 12000 99500 10086 ").size());
    QByteArray reply = lines.at(0) + '\n';
    for (int lat = 45; lat <= 75; lat += 5) {
        for (int lon = 0; lon <= 30; lon += 5)
            reply += QStringLiteral("GRIB 13120 12000 99%1 1%2 ")
                         .arg(lat * 10, 3, 10, QLatin1Char('0'))
                         .arg(lon * 10, 4, 10, QLatin1Char('0'))
                         .toUtf8() +
                     levels + '\n';
    }
    return reply;
}

} // namespace

void TestUpperAir::windGridDownloadsOncePerArea_data()
{
    QTest::addColumn<bool>("serverCovers");
    QTest::addColumn<int>("requests");

    // The grid spans 51 to 70.5 N and 6 to 25.5 E: five by five areas of the remembered misses,
    // each asked once when the server has nothing for it.
    QTest::newRow("server has no upper air there: one request per area") << false << 25;
    QTest::newRow("the first reply covers the grid") << true << 1;
}

void TestUpperAir::windGridDownloadsOncePerArea()
{
    QFETCH(bool, serverCovers);
    QFETCH(int, requests);
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    // METARs in reach of every point, no upper air anywhere.
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    if (serverCovers)
        rig.server.serveData(kGribPath, NorthernEuropeReply());
    FlightplanWorker* engine = ControllerTestAccess::GetFlightplanWorker(rig.controller);
    QVERIFY(engine);
    const QList<QWaypoint> start = FlightplanWorker::WindGrid(61.0, 16.0, 10000);

    // Looked up as the planner window does: on the engine's job thread, downloads included.
    QList<QWaypoint> grid;
    bool looked = false;
    QObject::connect(engine, &FlightplanWorker::sigRouteWinds, engine,
                     [&](const QList<QWaypoint>& points, bool answer) {
                         grid = points;
                         looked = answer;
                     });
    QSignalSpy ended(engine, &FlightplanWorker::sigJobEnded);
    QVERIFY(engine->StartRouteWinds(start));
    QVERIFY(ended.wait(60000));
    QVERIFY(looked);
    QCOMPARE(grid.size(), start.size());
    QCOMPARE(RequestsTo(rig.server, kGribPath), requests);
    QSet<QPair<int, int>> asked;
    for (const HttpRequest& request : rig.server.requests()) {
        const QUrlQuery query(QString::fromUtf8(request.target.mid(request.target.indexOf('?') + 1)));
        const double lat = query.queryItemValue(QStringLiteral("lat")).toDouble();
        const double lon = query.queryItemValue(QStringLiteral("lon")).toDouble();
        const QPair<int, int> area(int(std::floor(lat / UpperAirMisses::kAreaDegrees)),
                                   int(std::floor(lon / UpperAirMisses::kAreaDegrees)));
        QVERIFY2(!asked.contains(area), request.target.constData());
        asked.insert(area);
    }
    if (serverCovers) {
        // Every point got the report's wind at the level.
        const QWaypoint& first = grid.first();
        QVERIFY(first.windSpeed > 0);
        for (const QWaypoint& point : grid) {
            QCOMPARE(point.windSpeed, first.windSpeed);
            QCOMPARE(point.windDirection, first.windDirection);
        }
    }

    // The same grid again, as a second pick of the level: nothing more is asked.
    grid = start;
    QVERIFY(engine->GetRouteWinds(grid));
    QCOMPARE(RequestsTo(rig.server, kGribPath), requests);
}

void TestUpperAir::switchedOffNeitherDownloadsNorLooksUp()
{
    Rig rig;
    QVERIFY(rig.started);
    rig.server.serveFixture(kGribPath, QStringLiteral("weather/upperair_section.txt"));
    QCOMPARE(Fetch(*rig.controller, kFrankfurt), 1);
    QVERIFY(rig.HasGrib(kFrankfurt));

    // "Deactivate Grib": the reports already held are not handed out, and nothing is fetched:
    // not for a position, not for a place looked up, not X-Plane's global winds.
    rig.settings->setGribOff(true);
    QVERIFY(!rig.HasGrib(kFrankfurt));
    QCOMPARE(Fetch(*rig.controller, Position(40.0, -75.0)), 0);
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    ControllerTestAccess::GetWeatherAtPosition(rig.controller, Position(60.5, 15.5), metar, synop, grib);
    QCOMPARE(grib.GetLayers().size(), std::size_t(0));
    QVERIFY(GlobalWind(*rig.controller));
    QCOMPARE(rig.server.requestCount(), 1);
    rig.Settle();
    QVERIFY(rig.view->HasLine(
        QStringLiteral("(WeatherManager) Download Grib - not downloaded, \"Deactivate Grib\" is set"), 0));

    // Switched on again, the held reports count again.
    rig.settings->setGribOff(false);
    QVERIFY(rig.HasGrib(kFrankfurt));
}

void TestUpperAir::slowServerLeavesWindowTurning_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<int>("lateAfterMs");

    // The answer is held 4 s, so a wait for it stalls the loop for 4 s; two seconds are late, which
    // neither a busy machine under the sanitizers nor the start of the converter (it copies the
    // process's page tables, holding every thread for a while) comes near.
    QTest::newRow("wind grid from the server's reports") << 0 << 2000;
    QTest::newRow("wind grid from the own address, converted") << 1 << 2000;
    QTest::newRow("a station's weather asked for in the panel") << 2 << 2000;
}

// A server that takes its time: the window's event loop goes on turning while the upper air is
// downloaded (and converted), and what waits for it goes on once it has come.
void TestUpperAir::slowServerLeavesWindowTurning()
{
    QFETCH(int, flow);
    QFETCH(int, lateAfterMs);
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    // METARs in reach of every point, no upper air anywhere.
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    // Every answer comes 4 s after its request.
    const auto slow = [](const QByteArray& body) {
        HttpResponse response = HttpResponse::Held(body);
        response.holdLimitMs = 4000;
        return response;
    };
    QString path = kGribPath;
    if (flow == 1) {
        path = QStringLiteral("/own.grib2");
        rig.settings->setWxServerType(WxServerType::OwnAddresses);
        rig.settings->setUrlExternGrib(rig.server.url(path));
        rig.settings->setGribConverter(QStringLiteral(NIMBRAVA_GRIB2CSV));
        rig.server.setResponse(path, slow(testsupport::ReadData(QStringLiteral("core/upperair_small.grib2"))));
    } else {
        rig.server.setResponse(kGribPath, slow(NorthernEuropeReply()));
    }
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    QSignalSpy weatherJobs(worker, &WeatherWorker::sigFinishedJob);
    FlightplanWorker* engine = ControllerTestAccess::GetFlightplanWorker(rig.controller);
    QVERIFY(engine);
    QSignalSpy planned(engine, &FlightplanWorker::sigJobEnded);

    testsupport::LateTickCounter ticks(lateAfterMs);
    ticks.Start();
    if (flow == 2) {
        rig.controller->OnGetMetarClicked(QStringLiteral("EDDF"));
        // The station's search waits for the upper air, which has not come yet.
        QVERIFY(ControllerTestAccess::GetUpperAirFetcher(rig.controller)->DownloadRunning());
        QVERIFY(!worker->isRunning());
        QVERIFY(weatherJobs.isEmpty());
        QVERIFY(weatherJobs.wait(30000));
        QCOMPARE(weatherJobs.first().at(0).toInt(), int(WeatherWorkerJob::JobNearestWeatherStation));
    } else {
        QVERIFY(engine->StartRouteWinds(FlightplanWorker::WindGrid(61.0, 16.0, 10000)));
        QVERIFY(planned.wait(60000));
    }
    ticks.Stop();

    QVERIFY2(
        ticks.LateTicks() == 0,
        qPrintable(
            QStringLiteral("%1 late ticks, the longest gap %2 ms").arg(ticks.LateTicks()).arg(ticks.LongestGapMs())));
    QCOMPARE(RequestsTo(rig.server, path), 1);
    if (flow == 2) {
        // The fetched upper air is in the table with the station's weather; nothing went missing.
        QVERIFY(rig.Settle());
        aviation::weather::Grib grib;
        QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(kFrankfurt, grib));
        QVERIFY(!rig.view->upperAirTables.isEmpty());
        QVERIFY(!rig.view->upperAirTables.last().isEmpty());
        QVERIFY(rig.view->LinesWith(QStringLiteral("Grib not found")).isEmpty());
    }
}

QTEST_MAIN(TestUpperAir)
void TestUpperAir::plannerJobEndsBeforeTheController()
{
    // The controller goes while the planner's job waits for an upper-air answer: the job ends
    // before the controller's parts it looks the weather up in.
    testsupport::ControllerRig rig(testsupport::QuietStart());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))));
    testsupport::HttpResponse held = testsupport::HttpResponse::Held(NorthernEuropeReply());
    held.holdLimitMs = 300;
    rig.server.setResponse(kGribPath, held);
    FlightplanWorker* engine = ControllerTestAccess::GetFlightplanWorker(rig.controller);
    QVERIFY(engine);
    QVERIFY(engine->StartRouteWinds(FlightplanWorker::WindGrid(61.0, 16.0, 10000)));
    QTRY_COMPARE(RequestsTo(rig.server, kGribPath), 1);
    rig.End();
}

#include "tst_upperair.moc"
