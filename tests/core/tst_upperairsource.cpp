#include <QtTest>

#include <QDir>
#include <QHostAddress>
#include <QMutex>
#include <QRegularExpression>

#include <cmath>
#include <vector>

#include "aviation/grib.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/fsinterfacefactory.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/transferbound.h"
#include "services/uncompress.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/fixedclock.h"
#include "support/gribfile.h"
#include "support/localhttpserver.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using testsupport::BridgePeer;
using testsupport::HttpRequest;
using testsupport::HttpResponse;

namespace {

const QString kDecoded = QStringLiteral("(WeatherDownloads) - finished initialization of weather data: ");
const QByteArray kOwnGrib = "/own/gfs.grib2";
const QByteArray kServerGrib = "/get_gribv3.php";

// A file whose content the test changes between downloads. It names its version as Last-Modified
// and ETag (unless told not to) and answers a request that names the version it has with 304.
struct ServedFile
{
    HttpResponse Answer(const HttpRequest& request)
    {
        QMutexLocker lock(&mutex);
        const QByteArray etag = '"' + QByteArray::number(version) + '"';
        const QByteArray modified = "Sun, 13 Dec 2026 1" + QByteArray::number(version) + ":00:00 GMT";
        if (validators && (request.header("If-None-Match") == etag || request.header("If-Modified-Since") == modified)) {
            ++notModified;
            HttpResponse response;
            response.status = 304;
            response.headers = {{"ETag", etag}};
            return response;
        }
        ++whole;
        HttpResponse response = trickle ? HttpResponse::Trickled(body, 100) : HttpResponse::Data(body);
        if (validators)
            response.headers = {{"ETag", etag}, {"Last-Modified", modified}};
        return response;
    }
    void Set(const QByteArray& bytes, bool trickled = false)
    {
        QMutexLocker lock(&mutex);
        body = bytes;
        trickle = trickled;
        ++version;
    }
    int Whole()
    {
        QMutexLocker lock(&mutex);
        return whole;
    }
    int NotModified()
    {
        QMutexLocker lock(&mutex);
        return notModified;
    }

    QMutex mutex;
    QByteArray body;
    int version = 0;
    bool validators = true;
    // The whole length announced, then a byte every 100 ms.
    bool trickle = false;
    int whole = 0;
    int notModified = 0;
};

// U and V (towards east and north, m/s) of a wind from `from` degrees at `knots`.
double WindU(double from, double knots)
{
    return -knots * 1852.0 / 3600.0 * std::sin(from * M_PI / 180.0);
}
double WindV(double from, double knots)
{
    return -knots * 1852.0 / 3600.0 * std::cos(from * M_PI / 180.0);
}

// A GRIB2 file over 50N..51N 8E..9E (Frankfurt inside) of 850 hPa (1500 m) and 500 hPa (5600 m),
// the same values at every point: the winds from `low` degrees at 24 kt and from `high` at 40 kt.
QByteArray OwnGrib(const QString& path, double low, double high)
{
    std::vector<testsupport::GribField> fields;
    const long pascals[] = {85000, 50000};
    const double heights[] = {1500, 5600};
    const double temperatures[] = {275.15, 250.15};
    const double from[] = {low, high};
    const double knots[] = {24, 40};
    for (int i = 0; i < 2; ++i) {
        fields.push_back({3, 5, 100, pascals[i], 0, std::vector<double>(4, heights[i])});
        fields.push_back({0, 0, 100, pascals[i], 0, std::vector<double>(4, temperatures[i])});
        fields.push_back({2, 2, 100, pascals[i], 0, std::vector<double>(4, WindU(from[i], knots[i]))});
        fields.push_back({2, 3, 100, pascals[i], 0, std::vector<double>(4, WindV(from[i], knots[i]))});
    }
    if (!testsupport::WriteGrib2(path, fields, 20261213, 600, 6))
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The server's upper-air reports of the fixture, and the same with every wind of 2xx degrees
// turned to 0xx: another file of the server.
QByteArray ServerReports(bool turned)
{
    QString text = QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt")));
    if (turned)
        text.replace(QRegularExpression(QStringLiteral(" 2(\\d{4})(?= )")), QStringLiteral(" 0\\1"));
    return text.toUtf8();
}

QString FirstReport(const QByteArray& reports)
{
    return QString::fromUtf8(reports).split(QLatin1Char('\n')).value(1).trimmed();
}

// Every wind layer of a bridge text (X-Plane 12's frame or the direct wind's layers) as
// "direction/speed".
QStringList WindLayers(const QString& text)
{
    static const QRegularExpression layer(
        QStringLiteral("[{|](?:Alt=)?-?\\d+:(?:Dir=)?(-?[0-9.]+):(?:Speed=)?(-?[0-9.]+):"));
    QStringList layers;
    for (auto match = layer.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        layers << found.captured(1) + QLatin1Char('/') + found.captured(2);
    }
    return layers;
}

// The program flying with X-Plane 12 through a loopback bridge, direct wind on, its weather from
// the rig's server or the user's own addresses there; the test ticks by hand.
struct SourceFlight
{
    explicit SourceFlight(bool ownAddress)
        : clock(2026, 12, 13, 12, 30),
          rig(testsupport::QuietStart() +
              "[main]\nfsmessage=false\n[interface]\ninterfacetype=4\n[weather]\nsource=3\nfswinddwc=true\n"
              "generatecirrus=false\nupdatetime=600\ndownloadupdatetime=600\nwxservertype=" +
              (ownAddress ? "3" : "1") + "\n")
    {
        udpPort = BridgePeer::FreeUdpPort();
        peer.SetUdpPort(udpPort);
        peer.SetSimulator(SimulatorId::XPlane12, QStringLiteral("X-Plane 12"), InterfaceType::Bridge,
                          QStringLiteral("Nimbrava Bridge"));
        peer.SetAircraft(BridgePeer::DefaultAircraft());
        rig.settings->setInterfaceIp(QStringLiteral("127.0.0.1"));
        rig.settings->setInterfacePort(peer.port());
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&bridges);
        const QByteArray bundle = testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.txt"));
        const auto cut = [&bundle](const QByteArray& open, const QByteArray& close) {
            const int start = bundle.indexOf(open) + open.size();
            return bundle.mid(start, bundle.indexOf(close) - start);
        };
        const QByteArray metars = cut("[METAR]", "[/METAR]");
        const QByteArray synops = cut("[SYNOP]", "[/SYNOP]");
        const QByteArray gzipped = GzipCompress(bundle);
        const QByteArray grib = ownAddress ? kOwnGrib : kServerGrib;
        rig.server.setHandler([this, metars, synops, gzipped, grib](const HttpRequest& request) {
            if (request.path == grib)
                return upperAir.Answer(request);
            if (request.path == "/own/metar")
                return HttpResponse::Data(metars, "text/plain");
            if (request.path == "/own/synop")
                return HttpResponse::Data(synops, "text/plain");
            if (request.path.endsWith("/weather_noaa.gz"))
                return HttpResponse::Data(gzipped);
            return HttpResponse::Error(404);
        });
        if (ownAddress) {
            rig.settings->setUrlExternMetar(rig.server.url(QStringLiteral("/own/metar")));
            rig.settings->setUrlExternSynop(rig.server.url(QStringLiteral("/own/synop")));
            rig.settings->setUrlExternGrib(rig.server.url(QString::fromUtf8(kOwnGrib)));
            rig.settings->setGribConverter(QStringLiteral(NIMBRAVA_GRIB2CSV));
        }
    }

    bool Start()
    {
        if (!rig.WaitForStart())
            return false;
        if (!rig.ConnectWithAircraft(peer, udpPort))
            return false;
        ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
        return WaitFor(kDecoded, 1) && Tick(2) && WaitForFrame(0) && Tick(1);
    }

    // The bridge peer has received more than `before` frames of X-Plane 12.
    bool WaitForFrame(int before)
    {
        return QTest::qWaitFor([&] { return Frames() > before; }, 20000);
    }

    // Waits until the log holds that many lines with the fragment, then lets what they queue run.
    bool WaitFor(const QString& fragment, int count)
    {
        return QTest::qWaitFor([&] { return rig.view->LinesWith(fragment).size() >= count; }, 30000) &&
               rig.Settle();
    }

    // Weather ticks a little more than a second apart, what they queue run out.
    bool Tick(int times = 1) { return rig.TickWeather(times); }

    // The scheduled download falls due (or Download WX is pressed); its decode has ended and the
    // upper air was asked again.
    bool NextCycle(int cycle, bool pressed = false)
    {
        const int asked = upperAir.Whole() + upperAir.NotModified();
        const int frames = Frames();
        if (pressed) {
            rig.controller->OnDownloadWeather();
        } else {
            rig.Advance(601000);
            ControllerTestAccess::OnTimerWeather(rig.controller);
        }
        UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(rig.controller);
        return rig.Settle() && WaitFor(kDecoded, cycle) &&
               QTest::qWaitFor(
                   [&] { return upperAir.Whole() + upperAir.NotModified() > asked && !fetcher->DownloadRunning(); },
                   30000) &&
               rig.Settle() && Tick(2) && WaitForFrame(frames) && Tick(1);
    }

    // The wind layers of X-Plane 12's last frame, and those the direct wind sent last.
    QStringList FrameLayers() const { return LastLayers(28); }
    QStringList DirectWindLayers() const { return LastLayers(13); }
    QStringList LastLayers(int msgId) const
    {
        const QList<BridgeMessage> messages = peer.Received(msgId);
        return messages.isEmpty() ? QStringList() : WindLayers(QString::fromStdString(messages.last().GetDataString()));
    }
    int Frames() const { return peer.Received(28).size(); }

    testsupport::FixedClock clock;
    BridgePeer peer;
    quint16 udpPort = 0;
    StandardFsInterfaceFactory bridges;
    // Outlives the rig, whose server asks it until it stops.
    ServedFile upperAir;
    testsupport::ControllerRig rig;
};

} // namespace

// The upper air in use follows its source: asked again with each scheduled download, replaced
// whole by a changed file and kept on a 304; stored with the weather and brought back with it.
class TestUpperAirSource : public QObject
{
    Q_OBJECT

private slots:
    void followsTheServedFile_data();
    void followsTheServedFile();
    void answerWithoutUpperAirKeepsTheOneInUse_data();
    void answerWithoutUpperAirKeepsTheOneInUse();
    void tricklingOwnFileHoldsNoRefreshBack();
    void placeOutsideTheFileWaitsForTheNextDownload();
    void storedWeatherBringsItsOwnUpperAir();
    void storedWeatherWithoutUpperAirSendsNoneAloft();
};

void TestUpperAirSource::followsTheServedFile_data()
{
    QTest::addColumn<bool>("ownAddress");
    QTest::newRow("own address") << true;
    QTest::newRow("weather server") << false;
}

// The served file changes between two downloads: after the next download X-Plane's frame and the
// direct wind carry the new file's layers; a third download finds it unchanged, is answered 304
// and fetches nothing whole.
void TestUpperAirSource::followsTheServedFile()
{
    QFETCH(bool, ownAddress);
    SourceFlight flight(ownAddress);
    const QString gribPath = flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2");
    const QByteArray first = ownAddress ? OwnGrib(gribPath, 70, 100) : ServerReports(false);
    const QByteArray second = ownAddress ? OwnGrib(gribPath, 250, 280) : ServerReports(true);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    flight.upperAir.Set(first);
    QVERIFY(flight.Start());
    QCOMPARE(flight.upperAir.Whole(), 1);

    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(flight.rig.controller);
    const aviation::Position aircraft = BridgePeer::DefaultAircraft().position;
    aviation::weather::Grib report;
    QVERIFY(stores->GetGrib(aircraft, report));
    const QString firstReport = WStringToQString(report.GetRawText());
    if (!ownAddress)
        QCOMPARE(firstReport, FirstReport(first));
    const QStringList frameBefore = flight.FrameLayers();
    const QStringList windBefore = flight.DirectWindLayers();
    QVERIFY(!frameBefore.isEmpty());
    QVERIFY(!windBefore.isEmpty());
    if (ownAddress) {
        // X-Plane 12's layer at 500 hPa takes the file's 500 hPa: from 100 degrees at 40 kt, as the
        // components were made.
        QVERIFY2(frameBefore.contains(QStringLiteral("100.0/40")), qPrintable(frameBefore.join(' ')));
    }
    // The Data dock and the panel say the upper air's time.
    const QString said = flight.rig.view->dock.value(QStringLiteral("upperAirInfo"));
    QVERIFY2(said.startsWith(QStringLiteral("Upper air of ")), qPrintable(said));
    QVERIFY(!flight.rig.view->upperAirInfos.isEmpty());
    QCOMPARE(flight.rig.view->upperAirInfos.last(), said);

    // The server's file changes; the next scheduled download asks for it again.
    flight.upperAir.Set(second);
    const int frames = flight.Frames();
    QVERIFY(flight.NextCycle(2));
    QCOMPARE(flight.upperAir.Whole(), 2);
    QVERIFY(flight.Frames() > frames);
    QVERIFY(stores->GetGrib(aircraft, report));
    QVERIFY(WStringToQString(report.GetRawText()) != firstReport);
    if (!ownAddress)
        QCOMPARE(WStringToQString(report.GetRawText()), FirstReport(second));
    const QStringList frameAfter = flight.FrameLayers();
    const QStringList windAfter = flight.DirectWindLayers();
    QVERIFY2(frameAfter != frameBefore, qPrintable(frameAfter.join(' ')));
    QVERIFY2(windAfter != windBefore, qPrintable(windAfter.join(' ')));
    if (ownAddress) {
        QVERIFY2(frameAfter.contains(QStringLiteral("280.0/40")), qPrintable(frameAfter.join(' ')));
        QVERIFY2(!frameAfter.contains(QStringLiteral("100.0/40")), qPrintable(frameAfter.join(' ')));
    }
    QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("Upper air replaced by")).size(), 1);

    // Unchanged: one short answer, nothing fetched whole, the upper air in use stays.
    QVERIFY(flight.NextCycle(3));
    QCOMPARE(flight.upperAir.Whole(), 2);
    QCOMPARE(flight.upperAir.NotModified(), 1);
    QCOMPARE(flight.FrameLayers(), frameAfter);
    QVERIFY(stores->GetGrib(aircraft, report));
    if (!ownAddress)
        QCOMPARE(WStringToQString(report.GetRawText()), FirstReport(second));
    QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("Upper air replaced by")).size(), 1);
    QVERIFY(!flight.rig.view->LinesWith(QStringLiteral("unchanged")).isEmpty());
    QVERIFY(flight.rig.view->dock.value(QStringLiteral("upperAirInfo")).contains(QStringLiteral("checked")));
}

void TestUpperAirSource::answerWithoutUpperAirKeepsTheOneInUse_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QString>("instead");
    const QByteArray page = "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n<body>\r\n<h1>502 Bad "
                            "Gateway</h1>\r\n</body>\r\n</html>\r\n";
    const QByteArray firstLine = ServerReports(false).left(ServerReports(false).indexOf('\n') + 1);
    QTest::newRow("200 empty, scheduled") << QByteArray() << false << "an empty answer";
    QTest::newRow("HTML page, scheduled") << page << false << "an HTML page (502 Bad Gateway)";
    QTest::newRow("cut after its first line, scheduled")
        << firstLine << false << "its first line alone, without a report";
    QTest::newRow("HTML page, Download WX") << page << true << "an HTML page (502 Bad Gateway)";
}

// The weather server answers the upper-air request with a 200 that holds no report: the upper air
// in use stays (the frame's winds to the knot and its tropopause, the direct wind), the log and the
// Data dock say what came instead, and the next good answer replaces it as before.
void TestUpperAirSource::answerWithoutUpperAirKeepsTheOneInUse()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, pressed);
    QFETCH(QString, instead);
    SourceFlight flight(false);
    flight.upperAir.Set(ServerReports(false));
    QVERIFY(flight.Start());
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(flight.rig.controller);
    const aviation::Position aircraft = BridgePeer::DefaultAircraft().position;
    aviation::weather::Grib report;
    QVERIFY(stores->GetGrib(aircraft, report));
    QCOMPARE(WStringToQString(report.GetRawText()), FirstReport(ServerReports(false)));
    const QStringList frameBefore = flight.FrameLayers();
    const QStringList windBefore = flight.DirectWindLayers();
    // The fixture's 250 and 200 hPa levels at Frankfurt: 260 degrees at 60 kt, 265 at 66.
    QVERIFY2(frameBefore.contains(QStringLiteral("260.0/60")) && frameBefore.contains(QStringLiteral("265.0/66")),
             qPrintable(frameBefore.join(' ')));

    flight.upperAir.Set(answer);
    QVERIFY(flight.NextCycle(2, pressed));
    QCOMPARE(flight.upperAir.Whole(), 2);
    QCOMPARE(flight.FrameLayers(), frameBefore);
    QCOMPARE(flight.DirectWindLayers(), windBefore);
    QVERIFY(stores->GetGrib(aircraft, report));
    QCOMPARE(WStringToQString(report.GetRawText()), FirstReport(ServerReports(false)));
    QVERIFY(flight.rig.view->LinesWith(QStringLiteral("Upper air replaced by")).isEmpty());
    QVERIFY(flight.rig.view->HasLine(QStringLiteral("(WeatherManager) Download Grib - the weather server's answer is "
                                                    "no upper air: ") +
                                         instead +
                                         QStringLiteral("; nothing of it is taken, the upper air in use "
                                                        "stays as it was"),
                                     2));
    const QString said = flight.rig.view->dock.value(QStringLiteral("upperAirInfo"));
    QVERIFY2(said.startsWith(QStringLiteral("Upper air of 2026-12-13 12:00 UTC (weather server), checked ")) &&
                 said.endsWith(QStringLiteral(" UTC) was no upper air: ") + instead),
             qPrintable(said));
    QCOMPARE(flight.rig.view->upperAirInfos.last(), said);

    // A good answer again: it replaces the upper air in use, and the word on the bad one goes.
    flight.upperAir.Set(ServerReports(true));
    QVERIFY(flight.NextCycle(3));
    QVERIFY(stores->GetGrib(aircraft, report));
    QCOMPARE(WStringToQString(report.GetRawText()), FirstReport(ServerReports(true)));
    const QStringList frameAfter = flight.FrameLayers();
    QVERIFY2(frameAfter.contains(QStringLiteral("60.0/60")) && frameAfter.contains(QStringLiteral("65.0/66")),
             qPrintable(frameAfter.join(' ')));
    QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("Upper air replaced by")).size(), 1);
    QVERIFY(!flight.rig.view->dock.value(QStringLiteral("upperAirInfo")).contains(QStringLiteral("no upper air")));
}

// The own upper-air file trickles (its whole length announced, a byte every 100 ms): the fetch fails
// within its limit of 1.5 s and says so, the file in use stays, and the next scheduled download
// fetches the changed file whole.
void TestUpperAirSource::tricklingOwnFileHoldsNoRefreshBack()
{
    SourceFlight flight(true);
    const QString gribPath = flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2");
    flight.upperAir.Set(OwnGrib(gribPath, 70, 100));
    QVERIFY(flight.Start());
    const QStringList frameBefore = flight.FrameLayers();
    QVERIFY2(frameBefore.contains(QStringLiteral("100.0/40")), qPrintable(frameBefore.join(' ')));
    UpperAirFetcher* fetcher = ControllerTestAccess::GetUpperAirFetcher(flight.rig.controller);
    fetcher->SetTransferLimits(TransferLimits{3000, 1500});

    flight.upperAir.Set(OwnGrib(gribPath, 250, 280), true);
    QVERIFY(flight.NextCycle(2));
    QTRY_VERIFY(flight.rig.view->HasLine(
        QStringLiteral("(Controller Weather) - Download GribRaw Error: Transfer timed out: not complete after 1.5 s"),
        3));
    QVERIFY(!fetcher->DownloadRunning());
    QCOMPARE(flight.FrameLayers(), frameBefore);

    flight.upperAir.Set(OwnGrib(gribPath, 250, 280));
    QVERIFY(flight.NextCycle(3));
    QVERIFY2(flight.FrameLayers().contains(QStringLiteral("280.0/40")), qPrintable(flight.FrameLayers().join(' ')));
    QCOMPARE(flight.rig.view->LinesWith(QStringLiteral("Upper air replaced by")).size(), 1);
}

// The aircraft more than one grid step outside the own file: the lookups of a whole cycle fetch it
// once; the next scheduled download asks again (a 304), and its lookups fetch nothing.
void TestUpperAirSource::placeOutsideTheFileWaitsForTheNextDownload()
{
    SourceFlight flight(true);
    aviation::structs::AircraftData aircraft = BridgePeer::DefaultAircraft();
    // Munich: two and a half degrees east of the file, three south.
    aircraft.position = aviation::Position(48.35, 11.78);
    flight.peer.SetAircraft(aircraft);
    QVERIFY(!OwnGrib(flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2"), 70, 100).isEmpty());
    QFile grib(flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2"));
    QVERIFY(grib.open(QIODevice::ReadOnly));
    flight.upperAir.Set(grib.readAll());
    QVERIFY(flight.Start());
    QCOMPARE(flight.upperAir.Whole(), 1);

    // Two minutes of nearest-weather searches, direct wind and an update.
    for (int minute = 0; minute < 3; ++minute) {
        flight.rig.Advance(61000);
        QVERIFY(flight.Tick(3));
    }
    flight.rig.controller->OnClickedSetWX();
    QVERIFY(flight.Tick(2));
    QCOMPARE(flight.upperAir.Whole(), 1);
    QCOMPARE(flight.upperAir.NotModified(), 0);
    QVERIFY(!flight.rig.view->LinesWith(QStringLiteral("asked again with the next download")).isEmpty());

    QVERIFY(flight.NextCycle(2));
    for (int minute = 0; minute < 2; ++minute) {
        flight.rig.Advance(61000);
        QVERIFY(flight.Tick(3));
    }
    QCOMPARE(flight.upperAir.Whole(), 1);
    QCOMPARE(flight.upperAir.NotModified(), 1);
}

// Save WX on the own addresses stores the converted file in use; Load WX brings it back, also
// after the served file has changed: the frame carries the stored winds, not today's.
void TestUpperAirSource::storedWeatherBringsItsOwnUpperAir()
{
    SourceFlight flight(true);
    const QString gribPath = flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2");
    flight.upperAir.Set(OwnGrib(gribPath, 70, 100));
    QVERIFY(flight.Start());

    StoredWeatherDescription described;
    described.title = QStringLiteral("Weather for EDDF");
    described.time = QDateTime(QDate(2026, 12, 13), QTime(11, 50), Qt::UTC);
    flight.rig.view->descriptionAnswers = {described};
    flight.rig.controller->OnSaveWX();
    QTRY_VERIFY_WITH_TIMEOUT(!flight.rig.prompt.notices.isEmpty(), 20000);
    QCOMPARE(flight.rig.prompt.notices.last().text,
             QStringLiteral("Weather saved in ") + flight.rig.settings->getStoredWxFolder());
    // Nothing is downloaded for it, so the dialog says no wind file must be.
    QVERIFY(!flight.rig.view->descriptionPresets.last().windFileDownload);
    // The wind file is the converted own file, as the stores took it.
    QFile wind(flight.rig.settings->getStoredWxFolder() + QStringLiteral("202612131150.gz"));
    QVERIFY(wind.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(gUncompress(wind.readAll()));
    QVERIFY2(stored.startsWith(QStringLiteral("# own upper-air address TIME:")), qPrintable(stored.left(80)));

    // Today's file has other winds; the stored weather keeps its own.
    flight.upperAir.Set(OwnGrib(gribPath, 250, 280));
    const int asked = flight.upperAir.Whole();
    flight.rig.view->storedAnswers = {StoredWeatherChoice{true, QStringLiteral("202612131150.xml")}};
    const int frames = flight.Frames();
    flight.rig.controller->OnLoadWX();
    QVERIFY(flight.WaitFor(kDecoded, 2));
    QVERIFY(flight.Tick(2));
    QVERIFY(flight.WaitForFrame(frames));
    const QStringList layers = flight.FrameLayers();
    QVERIFY2(layers.contains(QStringLiteral("100.0/40")), qPrintable(layers.join(' ')));
    QVERIFY2(!layers.contains(QStringLiteral("280.0/40")), qPrintable(layers.join(' ')));
    QCOMPARE(flight.upperAir.Whole(), asked);
    QVERIFY(flight.rig.view->dock.value(QStringLiteral("upperAirInfo")).contains(QStringLiteral("stored")));
}

// Stored weather without upper air: nothing aloft is sent (neither today's winds nor any other),
// and the panel, the Data dock and the log say so, the log once.
void TestUpperAirSource::storedWeatherWithoutUpperAirSendsNoneAloft()
{
    SourceFlight flight(true);
    flight.upperAir.Set(OwnGrib(flight.rig.home.workingDirectory() + QStringLiteral("/served.grib2"), 70, 100));
    QVERIFY(flight.Start());
    QVERIFY(flight.FrameLayers().contains(QStringLiteral("100.0/40")));

    const QString folder = flight.rig.settings->getStoredWxFolder();
    QByteArray xml = testsupport::ReadData(QStringLiteral("history/stored_202612131150.xml"));
    xml.replace("  <filewind>202612131150.gz</filewind>\n", "");
    QVERIFY(flight.rig.home.writeFile(folder + QStringLiteral("202612131150.xml"), xml));
    QVERIFY(flight.rig.home.writeFile(folder + QStringLiteral("202612131150.wx"),
                                      testsupport::ReadData(QStringLiteral("downloads/bundle_frankfurt.txt"))));
    flight.rig.view->storedAnswers = {StoredWeatherChoice{true, QStringLiteral("202612131150.xml")}};
    const int frames = flight.Frames();
    flight.rig.controller->OnLoadWX();
    QVERIFY(flight.WaitFor(kDecoded, 2));
    QVERIFY(flight.Tick(3));
    QVERIFY(flight.WaitForFrame(frames));
    flight.rig.Advance(61000);
    QVERIFY(flight.Tick(2));

    // Above the surface every layer is left to X-Plane (a speed of -1).
    const QStringList layers = flight.FrameLayers();
    QVERIFY(layers.size() > 1);
    for (const QString& layer : layers.mid(1))
        QVERIFY2(layer.endsWith(QStringLiteral("/-1")), qPrintable(layers.join(' ')));
    QVERIFY2(!flight.DirectWindLayers().contains(QStringLiteral("100.0/40")),
             qPrintable(flight.DirectWindLayers().join(' ')));
    aviation::weather::Grib report;
    QVERIFY(!ControllerTestAccess::GetWeatherWrapper(flight.rig.controller)
                 ->GetGrib(BridgePeer::DefaultAircraft().position, report));
    const QString none =
        QStringLiteral("No upper air stored with this weather: the winds aloft are left to the simulator");
    QCOMPARE(flight.rig.view->upperAirInfos.last(), none);
    QCOMPARE(flight.rig.view->dock.value(QStringLiteral("upperAirInfo")), none);
    QCOMPARE(flight.rig.view->LinesWith(none).size(), 1);
}

QTEST_MAIN(TestUpperAirSource)
#include "tst_upperairsource.moc"
