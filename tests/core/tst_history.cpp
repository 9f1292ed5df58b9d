#include <QtTest>

#include <memory>
#include <optional>
#include <thread>

#include "aviation/grib.h"
#include "aviation/position.h"
#include "aviation/station.h"
#include "core/controller.h"
#include "core/controllerhistorywx.h"
#include "core/controllertestseam.h"
#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/filesizelimit.h"
#include "support/fixedclock.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"

Q_DECLARE_METATYPE(HistoryPick)

namespace {

// A program with its weather server on loopback: temporary home, settings, fake window and
// controller; the fake window answers the history and stored-weather dialogs.
struct Rig : testsupport::ProgramStart
{
    explicit Rig(int source = 3, bool start = false)
    {
        const QByteArray base = server.url(QStringLiteral("/")).toUtf8();
        home.writeFile(QStringLiteral("nimbrava.ini"),
                       "[server]\nweatherurl1=" + base + "\nweatherurl2=" + base +
                           "\n[url]\nfileinfo=" + testsupport::OfflineInfoFileAddress().toUtf8() +
                           "\n[weather]\nwxservertype=1\nsource=" + QByteArray::number(source) + "\n");
        settings = testsupport::ProgramSettings();
        NewController();
        if (start)
            started = WaitForStart();
    }

    ~Rig() { End(); }

    // A fresh program run in the same home: empty stores, same files.
    void NewController()
    {
        delete controller;
        CreateController();
    }

    bool WaitForStart() { return ProgramStart::WaitForStart(30000); }

    ControllerHistoryWX* history() const { return ControllerTestAccess::GetHistory(controller); }
    QString stored() const { return settings->getStoredWxFolder(); }

    // Serves the history list and its 10:15 METAR file (the SYNOP file is the test's), and picks
    // 13 December 10:15 with SYNOPs.
    void ServeAndPickHistory()
    {
        server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
        server.serveFixture(QStringLiteral("/history/2026-12-13/metar_1000.gz"),
                            QStringLiteral("history/metar_1000.gz"));
        view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), true}};
    }

    // Downloads the history list and answers its picker, until the picked weather is decoded and
    // the upper air of its time has been fetched (or found missing).
    bool DownloadHistory()
    {
        QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(controller),
                           &WeatherWorker::sigFinishedDecodeWeatherData);
        QSignalSpy fetched(ControllerTestAccess::GetUpperAirFetcher(controller), &UpperAirFetcher::sigGribFetched);
        controller->OnDownloadHistoryXML();
        return (decoded.count() == 1 || decoded.wait(30000)) && (fetched.count() == 1 || fetched.wait(30000));
    }

    QStringList RequestedPaths() const
    {
        QStringList paths;
        for (const auto& request : server.requests())
            paths.append(QString::fromUtf8(request.path));
        return paths;
    }

    // The stored-weather list accepted with its XML file name selected.
    void ChooseStored(const QString& fileName) { view->storedAnswers = {StoredWeatherChoice{true, fileName}}; }

    // Load WX of the stored weather of that XML file name, until its weather is decoded and in use
    // and its upper air has been read (or found missing).
    bool LoadStored(const QString& fileName)
    {
        ChooseStored(fileName);
        QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(controller),
                           &WeatherWorker::sigFinishedDecodeWeatherData);
        QSignalSpy fetched(ControllerTestAccess::GetUpperAirFetcher(controller), &UpperAirFetcher::sigGribFetched);
        controller->OnLoadWX();
        return (decoded.count() == 1 || decoded.wait(30000)) && (fetched.count() == 1 || fetched.wait(30000));
    }

    // The save dialog accepted with this title and description, its time set to 11:50 UTC.
    void DescribeSave(const QString& title = QString(), const QString& description = QString())
    {
        StoredWeatherDescription described;
        described.title = title;
        described.description = description;
        described.time = QDateTime(QDate(2026, 12, 13), QTime(11, 50), Qt::UTC);
        view->descriptionAnswers = {described};
    }

    testsupport::LocalHttpServer server;
    testsupport::TemporaryHome home;
    bool started = false;
};

QString HistoryList()
{
    return QString::fromUtf8(testsupport::ReadData(QStringLiteral("history/history_list.xml")));
}

QDateTime Utc(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, 13), QTime(hour, minute, second), Qt::UTC);
}

// A stored weather file of the fixture's METARs.
QByteArray StoredBundle()
{
    return "[METAR]\n" + testsupport::ReadData(QStringLiteral("weather/metar_section.txt")) + "[/METAR]\n";
}

QByteArray StoredXml(const QByteArray& filewx, const QByteArray& filewind)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<weather time=\"2026-12-13 11:50\">\n"
           "  <title>Weather for EDDF</title>\n  <desc>gusty</desc>\n  <location>EDDF</location>\n  <filewx>" +
           filewx + "</filewx>\n  <filewind>" + filewind + "</filewind>\n</weather>\n";
}

const aviation::Position Frankfurt(50.03, 8.57);

// A history list parsed as the controller has it parsed, beside the window: 1 when the XML had no
// error, 0 when it had one, -1 when the parse never ended.
int Parse(ControllerHistoryWX& history, const QString& text)
{
    int read = -1;
    history.ParseHistoryXml(text, [&read](bool ok) { read = ok ? 1 : 0; });
    if (!QTest::qWaitFor([&read] { return read >= 0; }, 20000))
        return -1;
    return read;
}

bool HasGrib(Rig& rig)
{
    aviation::weather::Grib grib;
    return ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetGrib(Frankfurt, grib);
}

// The download as a weather job runs it: on the worker's thread, with no lock held.
int DownloadGribOnWorkerThread(Rig& rig)
{
    int result = -2;
    std::thread worker([&] { result = ControllerTestAccess::DownloadGrib(rig.controller, Frankfurt, false); });
    worker.join();
    return result;
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void historyListSizes();
    void standsOnItsParts();
    void parseBesideWindow();
    void downloadedListSize_data();
    void downloadedListSize();
    void pickerGetsMetarDates();
    void fileForHistoryTime_data();
    void fileForHistoryTime();
    void historyClockMovesTheFile();
    void historyRequestType_data();
    void historyRequestType();
    void historicalDownloadAndDecode();
    void failedPickLeavesNothing_data();
    void failedPickLeavesNothing();
    void historyFileOnFullDisk();
    void historicalUpperAir();
    void historicalFileThatIsNoUpperAir();
    void pickReplacesUpperAir_data();
    void pickReplacesUpperAir();
    void pickedAgainFetchesUpperAirAgain();
    void saveNamedByWeatherTime();
    void saveNamedByCurrentWeatherTime_data();
    void saveNamedByCurrentWeatherTime();
    void storedUpperAir();
    void saveAndLoadRoundTrip();
    void saveSaysWhatIsMissing_data();
    void saveSaysWhatIsMissing();
    void saveOnFullDisk();
    void deleteStoredWeather_data();
    void deleteStoredWeather();
    void maliciousStoredXmlRefused_data();
    void maliciousStoredXmlRefused();
    void unusableStoredWeather_data();
    void unusableStoredWeather();
    void missingHistoryFileSaysWhy_data();
    void missingHistoryFileSaysWhy();
    void missingHistoryListSaysWhy_data();
    void missingHistoryListSaysWhy();
    void pastWeatherWaitsForTheAirports();
};

void TestHistory::historyListSizes()
{
    Rig rig;
    ControllerHistoryWX* history = rig.history();
    QCOMPARE(Parse(*history, HistoryList()), 1);
    // Types 7, 1, 2, 3 in document order; the "date" without a time is not listed.
    QCOMPARE(history->GetMetarHistory().size(), 4);
    QCOMPARE(history->GetSynopHistory().size(), 2);
    QCOMPARE(history->GetGribHistory().size(), 2);
    QCOMPARE(history->GetMetarHistory().first().type, std::uint8_t(7));
    QCOMPARE(history->GetMetarHistory().at(2).filename, QStringLiteral("metar 1030#b?.gz"));
    QCOMPARE(history->GetMetarHistory().at(2).folder, QStringLiteral("2026 12/13"));
    QCOMPARE(history->GetMetarHistory().at(2).type_string, QStringLiteral("IVAO"));
    QCOMPARE(history->GetMetarHistory().at(2).time, Utc(10, 30));
    QCOMPARE(history->CountHistoryEntries(1), 1);
    QCOMPARE(history->CountHistoryEntries(2), 1);
    QCOMPARE(history->CountHistoryEntries(7), 1);
    QCOMPARE(history->CountHistoryEntries(4), 0);
    // The window showed the parse's progress and closed it at the end.
    const auto parse = rig.view->progressDialogs.value(BackendBase::ProgressDialog::HistoryParse);
    QCOMPARE(parse.labels.first(), QStringLiteral("Parse history file"));
    QVERIFY(!parse.open);

    // A list of several kilobytes reports each kilobyte read.
    const QString padded =
        HistoryList().replace(QStringLiteral("<dates_available>"),
                              QStringLiteral("<dates_available>") + QStringLiteral("<!-- padding -->\n").repeated(300));
    QCOMPARE(Parse(*history, padded), 1);
    const auto longer = rig.view->progressDialogs.value(BackendBase::ProgressDialog::HistoryParse);
    const int total = padded.size() / 1024;
    QCOMPARE(longer.maximum, total);
    QVERIFY(longer.labels.contains(QStringLiteral("Parse history file 1 of %1").arg(total)));
    QVERIFY(!longer.open);
    QCOMPARE(history->GetMetarHistory().size(), 4);

    // A broken list reports its error; a new list replaces the old one.
    QCOMPARE(Parse(*history, QStringLiteral("<dates_available><date time=\"2026-12-13 10:00:00\">")), 0);
    QCOMPARE(Parse(*history, QStringLiteral("<other/>")), 1);
    QVERIFY(history->GetMetarHistory().isEmpty());
    QVERIFY(history->GetSynopHistory().isEmpty());
}

// The history and the stored weather need no controller: they work with the parts they are
// handed, and their log lines and changes of mode go out as signals.
void TestHistory::standsOnItsParts()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    testsupport::LocalHttpServer server;
    testsupport::TemporaryHome home;
    const QByteArray base = server.url(QStringLiteral("/")).toUtf8();
    QVERIFY(home.writeFile(QStringLiteral("nimbrava.ini"), "[server]\nweatherurl1=" + base + "\nweatherurl2=" + base +
                                                               "\n[weather]\nwxservertype=1\n"));
    const std::unique_ptr<Settings> settings = testsupport::ProgramSettings();
    const QString folder = settings->getStoredWxFolder();
    QVERIFY(QDir().mkpath(folder));
    testsupport::FakeView view;
    testsupport::FakePrompt prompt;
    WeatherWrapper stores;
    stores.AddAirport(aviation::weather::Station(L"EDDF", L"Frankfurt", L"Germany", 364, Frankfurt));
    const QString metar = QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG");
    stores.Initialize(metar + QLatin1Char('\n'), WeatherWrapper::SectionKind::Metar);
    QCOMPARE(stores.GetMetarCount(), 1);
    ControllerHistoryWX::Parts parts;
    parts.settings = settings.get();
    // The whole window's fake, handed only its dialogs and its status bar: the log stays out of
    // the history's reach.
    parts.dialogs = &view;
    parts.status = &view;
    parts.stores = &stores;
    // About 3 NM north of the airport.
    parts.aircraftPosition = [] { return aviation::Position(50.08, 8.57); };
    ControllerHistoryWX history(parts, nullptr);
    history.SetPrompt(&prompt);
    QSignalSpy changes(&history, &ControllerHistoryWX::sigStateChanged);
    QSignalSpy lines(&history, &ControllerHistoryWX::sigDebugString);

    // Every change of the lists, the picked time or the mode is told.
    QCOMPARE(Parse(history, HistoryList()), 1);
    QCOMPARE(changes.count(), 1);
    view.historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false}};
    QCOMPARE(history.showDialog(), 1);
    QCOMPARE(changes.count(), 2);
    history.SetHistoryWeather(true);
    history.SetStoredWeather(false);
    QCOMPARE(changes.count(), 4);
    QString file;
    QVERIFY(history.getMetarFilename(file));
    QCOMPARE(file, QStringLiteral("2026-12-13/metar_1000.gz"));

    // A snapshot is named after the airport at the aircraft and saved from the stores; the end of
    // the wind download resets the window's progress and is told through the prompt.
    server.serveData(QStringLiteral("/grib_1x1.gz"), "wind");
    StoredWeatherDescription described;
    described.title = QStringLiteral("Frankfurt");
    described.time = Utc(11, 50);
    view.descriptionAnswers = {described};
    history.SaveWX();
    QCOMPARE(view.descriptionPresets.size(), 1);
    QCOMPARE(view.descriptionPresets.first().title, QStringLiteral("Weather for EDDF"));
    QCOMPARE(view.descriptionPresets.first().location, QStringLiteral("EDDF"));
    // Only the server's wind file is downloaded, and the dialog says so.
    QVERIFY(view.descriptionPresets.first().windFileDownload);
    QTRY_COMPARE_WITH_TIMEOUT(prompt.notices.size(), 1, 20000);
    QCOMPARE(prompt.notices.first().text, QStringLiteral("Weather saved in ") + folder);
    QCOMPARE(testsupport::ReadFile(folder + QStringLiteral("202612131150.wx")),
             QStringLiteral("[METAR]\n%1\n[/METAR]\n[SYNOP]\n[/SYNOP]\n").arg(metar).toUtf8());
    QCOMPARE(testsupport::ReadFile(folder + QStringLiteral("202612131150.gz")), QByteArray("wind"));
    QCOMPARE(view.progress.size(), 1);
    QCOMPARE(view.progress.first().total, qint64(0));
    QCOMPARE(view.progress.first().text, QString());
    QCOMPARE(changes.count(), 4);

    // Its log lines go out as its signal, not around it to the window.
    QCOMPARE(lines.count(), 0);
    WXFileData data;
    QVERIFY(!history.ReadWxFile(folder + QStringLiteral("missing.xml"), data));
    QCOMPARE(lines.count(), 1);
    QVERIFY(lines.first().at(0).toString().startsWith(QStringLiteral("(CtrlStoredWX) - can't open file\n")));
    QCOMPARE(lines.first().at(1).toInt(), 3);
    QVERIFY(view.logLines.isEmpty());

    // Without an aircraft there is no airport to name it after.
    parts.aircraftPosition = nullptr;
    ControllerHistoryWX unplaced(parts, nullptr);
    unplaced.SetPrompt(&prompt);
    unplaced.SaveWX();
    QCOMPARE(view.descriptionPresets.size(), 2);
    QCOMPARE(view.descriptionPresets.last().title, QStringLiteral("Weather for "));
}

// A long list is parsed on a thread of its own: the window's loop never waits for it, and a list
// handed over meanwhile replaces it.
void TestHistory::parseBesideWindow()
{
    // Started, so that only the parse runs while the ticks are counted.
    Rig rig(3, true);
    QVERIFY(rig.started);
    ControllerHistoryWX* history = rig.history();
    const QString date =
        QStringLiteral("<date time=\"2026-12-13 10:00:00\"><type>2</type><filename>m.gz</filename></date>\n");
    const QString longList =
        QStringLiteral("<dates_available>") + date.repeated(60000) + QStringLiteral("</dates_available>");

    // The parse on the window's thread would be one gap as long as the parse.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    QList<int> ends;
    // Counted until the parse's end is handed over; what the window then does with the list is
    // the window's work.
    history->ParseHistoryXml(longList, [&ends, &ticks](bool read) {
        ticks.Stop();
        ends << (read ? 1 : 0);
    });
    QVERIFY(ends.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!ends.isEmpty(), 60000);
    QVERIFY(ticks.Ticks() > 10);
    QCOMPARE(ends, QList<int>{1});
    QCOMPARE(history->CountHistoryEntries(2), 60000);
    QVERIFY2(ticks.LateTicks() == 0, qPrintable(QStringLiteral("longest gap %1 ms").arg(ticks.LongestGapMs())));
    const auto shown = rig.view->progressDialogs.value(BackendBase::ProgressDialog::HistoryParse);
    QVERIFY(shown.labels.size() > 2);
    QVERIFY(!shown.open);

    // The first list is still being parsed when the second comes: only the second ends.
    QStringList lists;
    history->ParseHistoryXml(longList, [&lists](bool) { lists << QStringLiteral("long"); });
    history->ParseHistoryXml(HistoryList(), [&lists](bool) { lists << QStringLiteral("fixture"); });
    QTRY_COMPARE(lists, QStringList{QStringLiteral("fixture")});
    QVERIFY(history->ParsesRunning() > 0);
    QTRY_COMPARE_WITH_TIMEOUT(history->ParsesRunning(), 0, 60000);
    QCOMPARE(lists, QStringList{QStringLiteral("fixture")});
    QCOMPARE(history->GetMetarHistory().size(), 4);
}

void TestHistory::downloadedListSize_data()
{
    QTest::addColumn<qint64>("size");
    QTest::newRow("the fixture") << qint64(0);
    QTest::newRow("one byte over the bound") << ControllerHistoryWX::kMaxHistoryListSize + 1;
}

// A downloaded list far larger than any real one is not read, and no picker opens.
void TestHistory::downloadedListSize()
{
    QFETCH(qint64, size);
    Rig rig;
    const QString path = rig.settings->getTempFolder() + QStringLiteral("nimbrava_v3_history.php");
    QVERIFY(rig.home.writeFile(path, testsupport::ReadData(QStringLiteral("history/history_list.xml"))));
    if (size > 0) {
        // Sparse: the size without the disk space.
        QFile file(path);
        QVERIFY(file.resize(size));
    }

    ControllerTestAccess::OnDownloadHistoryXmlFinished(rig.controller, path, 0);
    if (size == 0)
        QTRY_COMPARE(rig.view->historyDates.size(), 1);
    // The log lines reach the window queued.
    QCoreApplication::processEvents();
    const QString tooLarge = QStringLiteral("(Controller) - history xml too large: %1 bytes").arg(size);
    QCOMPARE(rig.view->historyDates.size(), size > 0 ? 0 : 1);
    QCOMPARE(rig.view->HasLine(tooLarge, 3), size > 0);
    QCOMPARE(rig.prompt.notices.size(), size > 0 ? 1 : 0);
    if (size > 0)
        QCOMPARE(rig.prompt.notices.first().text,
                 QStringLiteral("The history list is too large: %1 bytes.").arg(size));
    QCOMPARE(rig.history()->GetMetarHistory().size(), size > 0 ? 0 : 4);
}

void TestHistory::pickerGetsMetarDates()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig;
    ControllerHistoryWX* history = rig.history();
    QCOMPARE(Parse(*history, HistoryList()), 1);
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), true},
                                HistoryPick{0, Utc(11, 0), false}};
    history->SetStoredWeather(true);
    QCOMPARE(history->showDialog(), 1);
    // Types 1 to 3 only: the type-7 file is chosen by time but never offered.
    QCOMPARE(rig.view->historyDates.first(), QVector<QDate>(3, QDate(2026, 12, 13)));
    // The picker opens at the newest file's time, and knows the METAR files run from 09:30 to
    // 11:30: the newest, of 11:00, holds for the list's step of half an hour.
    const HistoryOffer offer = rig.view->historyOffers.first();
    QCOMPARE(offer.preset, Utc(11, 0));
    QCOMPARE(offer.spans.size(), 1);
    QCOMPARE(offer.spans.first().from, Utc(9, 30));
    QCOMPARE(offer.spans.first().to, Utc(11, 30));
    QCOMPARE(ControllerHistoryWX::SpansText(offer.spans), QStringLiteral("2026-12-13 09:30 to 11:30 UTC"));
    // The picker changes no mode: the weather in use changes with the choice the downloads make.
    QVERIFY(history->IsStoredWeather());
    QVERIFY(history->IsSynopWanted());
    QCOMPARE(history->GetHistoryTime(), Utc(10, 15));

    // Cancelled, the time picked before and its SYNOP choice stay.
    history->SetStoredWeather(false);
    QCOMPARE(history->showDialog(), 0);
    QCOMPARE(history->GetHistoryTime(), Utc(10, 15));
    QVERIFY(history->IsSynopWanted());
    QString file;
    QVERIFY(history->getMetarFilename(file));
    QCOMPARE(file, QStringLiteral("2026-12-13/metar_1000.gz"));

    // The window's answers ran out: a picker closed without a choice counts as cancelled.
    QCOMPARE(history->showDialog(), 0);
    QCOMPARE(rig.view->historyDates.size(), 3);
}

void TestHistory::fileForHistoryTime_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("file");
    const QString metar = QStringLiteral("metar");
    QTest::newRow("before every file") << metar << Utc(9, 29) << QString();
    QTest::newRow("type 7 by time") << metar << Utc(9, 45) << QStringLiteral("other/special_0930.gz");
    QTest::newRow("10:00 first") << metar << Utc(10, 0) << QStringLiteral("2026-12-13/metar_1000.gz");
    QTest::newRow("10:29:59 first") << metar << Utc(10, 29, 59) << QStringLiteral("2026-12-13/metar_1000.gz");
    QTest::newRow("10:30 second, encoded")
        << metar << Utc(10, 30) << QStringLiteral("2026%2012/13/metar%201030%23b%3F.gz");
    QTest::newRow("10:59 second") << metar << Utc(10, 59) << QStringLiteral("2026%2012/13/metar%201030%23b%3F.gz");
    // The newest file holds for the list's step: half an hour after the one before it.
    QTest::newRow("11:00 the newest") << metar << Utc(11, 0) << QStringLiteral("metar_1100.gz");
    QTest::newRow("11:29:59 the newest") << metar << Utc(11, 29, 59) << QStringLiteral("metar_1100.gz");
    QTest::newRow("11:30 past the newest") << metar << Utc(11, 30) << QString();
    QTest::newRow("later") << metar << Utc(18, 0) << QString();
    QTest::newRow("synop") << QStringLiteral("synop") << Utc(10, 59) << QStringLiteral("synop/synop_1000.gz");
    QTest::newRow("synop newest, an hour after the one before")
        << QStringLiteral("synop") << Utc(11, 59) << QStringLiteral("synop/synop_1100.gz");
    QTest::newRow("synop past the newest") << QStringLiteral("synop") << Utc(12, 0) << QString();
    QTest::newRow("upper air") << QStringLiteral("grib") << Utc(11, 59) << QStringLiteral("grib/grib_0600.gz");
    QTest::newRow("upper air newest") << QStringLiteral("grib") << Utc(17, 59) << QStringLiteral("grib/grib_1200.gz");
}

void TestHistory::fileForHistoryTime()
{
    QFETCH(QString, list);
    QFETCH(QDateTime, time);
    QFETCH(QString, file);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig;
    ControllerHistoryWX* history = rig.history();
    QCOMPARE(Parse(*history, HistoryList()), 1);
    history->SetHistoryTime(time);
    QString out = QStringLiteral("unchanged");
    bool found = false;
    if (list == QLatin1String("metar"))
        found = history->getMetarFilename(out);
    else if (list == QLatin1String("synop"))
        found = history->getSynopFilename(out);
    else
        found = history->getGribFilename(out);
    QCOMPARE(found, !file.isEmpty());
    QCOMPARE(out, file.isEmpty() ? QStringLiteral("unchanged") : file);
}

void TestHistory::historyClockMovesTheFile()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig;
    ControllerHistoryWX* history = rig.history();
    QCOMPARE(Parse(*history, HistoryList()), 1);
    history->SetHistoryTime(QDateTime(QDate(2026, 12, 13), QTime(10, 29)));
    QString out;
    QVERIFY(history->getMetarFilename(out));
    QCOMPARE(out, QStringLiteral("2026-12-13/metar_1000.gz"));
    clock.Set(clock.Now() + 90);
    QCOMPARE(history->GetHistoryTime(), Utc(10, 30, 30));
    QVERIFY(history->getMetarFilename(out));
    QCOMPARE(out, QStringLiteral("2026%2012/13/metar%201030%23b%3F.gz"));
}

void TestHistory::historyRequestType_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("target");
    QTest::newRow("VATSIM") << 1 << QByteArray("/nimbrava_v3_history.php?type=1");
    QTest::newRow("IVAO") << 2 << QByteArray("/nimbrava_v3_history.php?type=3");
    QTest::newRow("NOAA") << 3 << QByteArray("/nimbrava_v3_history.php?type=1");
}

void TestHistory::historyRequestType()
{
    QFETCH(int, source);
    QFETCH(QByteArray, target);
    Rig rig(source);
    rig.history()->SetHistoryWeather(true);
    rig.controller->OnDownloadHistoryXML();
    QTRY_COMPARE_WITH_TIMEOUT(rig.server.requestCount(), 1, 20000);
    QCOMPARE(rig.server.requests().first().target, target);
    // The server knows no list (404): nothing is offered, and the weather in use keeps its mode.
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    QCoreApplication::processEvents();
    QVERIFY(rig.view->historyDates.isEmpty());
    QVERIFY(rig.history()->IsHistoryWeather());
}

void TestHistory::historicalDownloadAndDecode()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.ServeAndPickHistory();
    rig.server.serveFixture(QStringLiteral("/history/synop/synop_1000.gz"), QStringLiteral("history/synop_1000.gz"));
    QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(rig.controller),
                       &WeatherWorker::sigFinishedDecodeWeatherData);

    QVERIFY(rig.DownloadHistory());
    QVERIFY(rig.history()->IsHistoryWeather());
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - size history data: 1"), 1));
    QStringList paths = rig.RequestedPaths();
    // The METARs, then the SYNOPs, and beside them the upper air of 10:15.
    QCOMPARE(paths.first(), QStringLiteral("/nimbrava_v3_history.php"));
    QVERIFY(paths.indexOf(QStringLiteral("/history/2026-12-13/metar_1000.gz")) <
            paths.indexOf(QStringLiteral("/history/synop/synop_1000.gz")));
    paths.sort();
    QCOMPARE(
        paths,
        QStringList({QStringLiteral("/history/2026-12-13/metar_1000.gz"), QStringLiteral("/history/grib/grib_0600.gz"),
                     QStringLiteral("/history/synop/synop_1000.gz"), QStringLiteral("/nimbrava_v3_history.php")}));

    const QString bundle =
        QStringLiteral("[METAR]\n") + testsupport::ReadData(QStringLiteral("weather/metar_section.txt")) +
        QStringLiteral("[/METAR]\n[SYNOP]") + testsupport::ReadData(QStringLiteral("weather/synop_section.txt")) +
        QStringLiteral("[/SYNOP]");
    const QString written =
        rig.settings->getTempFolder() + QStringLiteral("weather_history_%1.txt").arg(Utc(10, 15).toSecsSinceEpoch());
    QCOMPARE(QString::fromUtf8(testsupport::ReadFile(written)), bundle);
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    QVERIFY(weather->GetMetarCount() >= 2);
    QVERIFY(weather->GetSynopCount() >= 2);

    // Ten minutes on, the next download writes the file of its own time and removes the one
    // before: the temp folder does not fill with them.
    clock.Set(testsupport::FixedClock::Seconds(2026, 12, 13, 12, 10));
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    QVERIFY(decoded.wait(30000) || decoded.count() == 2);
    const QStringList files =
        QDir(rig.settings->getTempFolder()).entryList({QStringLiteral("weather_history_*")}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY2(!written.endsWith(files.first()), qPrintable(files.first()));
}

void TestHistory::historicalUpperAir()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.ServeAndPickHistory();
    rig.server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    QVERIFY(rig.DownloadHistory());
    QCOMPARE(rig.RequestedPaths().count(QStringLiteral("/history/grib/grib_0600.gz")), 1);
    QVERIFY(HasGrib(rig));
    // A weather job finds the same file, on its own thread.
    QCOMPARE(DownloadGribOnWorkerThread(rig), 1);

    // The newest upper-air file, of 12:00, holds for the six hours of the list's step: nothing to
    // fetch when the history clock has run on to 18:00.
    rig.server.clearRequests();
    clock.Set(testsupport::FixedClock::Seconds(2026, 12, 13, 19, 45));
    QCOMPARE(ControllerTestAccess::DownloadGrib(rig.controller, Frankfurt, false), 0);
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("no upper-air file for the history time"), 3));
    QCOMPARE(rig.RequestedPaths().filter(QStringLiteral("/history/grib/")), QStringList());
}

// The server answers the history's upper-air file with an error page (a 200): nothing is taken, and
// the log says it was no compressed file.
void TestHistory::historicalFileThatIsNoUpperAir()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.ServeAndPickHistory();
    rig.server.setResponse(
        QStringLiteral("/history/grib/grib_0600.gz"),
        testsupport::HttpResponse::Data("<html><title>502 Bad Gateway</title></html>\n", "text/html"));
    QVERIFY(rig.DownloadHistory());
    QCOMPARE(rig.RequestedPaths().count(QStringLiteral("/history/grib/grib_0600.gz")), 1);
    QVERIFY(!HasGrib(rig));
    QTRY_VERIFY(
        rig.view->HasLine(QStringLiteral("the history file is no upper air: no compressed file; nothing of it is "
                                         "taken"),
                          2));
    // A weather job that asks on its own thread takes nothing either.
    QCOMPARE(DownloadGribOnWorkerThread(rig), 0);
    QVERIFY(!HasGrib(rig));
}

void TestHistory::pickReplacesUpperAir_data()
{
    QTest::addColumn<QTime>("picked");
    QTest::addColumn<bool>("requested");
    QTest::newRow("10:15: the 06:00 file") << QTime(10, 15) << true;
    // With a list whose upper air ends at 10:00 the log says why none is fetched.
    QTest::newRow("10:15 without an upper-air file") << QTime(10, 15) << false;
}

// Picking a history time drops the upper air of the weather in use and fetches that of the
// picked time, even with no weather job running to ask for it.
void TestHistory::pickReplacesUpperAir()
{
    QFETCH(QTime, picked);
    QFETCH(bool, requested);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    // The current upper air, from before the pick.
    weather->Initialize(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/upperair_section.txt"))),
                        WeatherWrapper::SectionKind::Grib);
    QVERIFY(HasGrib(rig));
    QString list = HistoryList();
    if (!requested)
        list.replace(QStringLiteral("2026-12-13 12:00:00"), QStringLiteral("2026-12-13 08:00:00"));
    rig.server.serveData(QStringLiteral("/nimbrava_v3_history.php"), list.toUtf8());
    rig.server.serveFixture(QStringLiteral("/history/2026-12-13/metar_1000.gz"),
                            QStringLiteral("history/metar_1000.gz"));
    rig.server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), picked), false}};

    QVERIFY(rig.DownloadHistory());
    QVERIFY(rig.history()->IsHistoryWeather());
    QCOMPARE(rig.RequestedPaths().contains(QStringLiteral("/history/grib/grib_0600.gz")), requested);
    // Upper air only of the picked time: the current one is gone either way.
    QCOMPARE(HasGrib(rig), requested);
    if (!requested) {
        QTRY_VERIFY(rig.view->HasLine(QStringLiteral("no upper-air file for the history time: no historical "
                                                     "upper-air file for 2026-12-13 10:15 UTC; the history list "
                                                     "has upper-air files for 2026-12-13 06:00 to 10:00 UTC"),
                                      3));
    }
}

// A second pick right after the first drops the upper air the first one fetched and fetches it
// again, however soon: a request that ended a moment ago is not sent again, but not once its
// answer has left the stores.
void TestHistory::pickedAgainFetchesUpperAirAgain()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.serveData(QStringLiteral("/nimbrava_v3_history.php"), HistoryList().toUtf8());
    rig.server.serveFixture(QStringLiteral("/history/2026-12-13/metar_1000.gz"),
                            QStringLiteral("history/metar_1000.gz"));
    // The 10:30 pick's own METAR file, so that it is taken as a pick that worked.
    rig.server.serveFixture(QStringLiteral("/history/2026%2012/13/metar%201030%23b%3F.gz"),
                            QStringLiteral("history/metar_1000.gz"));
    rig.server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 15)), false},
                                HistoryPick{1, QDateTime(QDate(2026, 12, 13), QTime(10, 30)), false}};

    QVERIFY(rig.DownloadHistory());
    QVERIFY(HasGrib(rig));
    QVERIFY(rig.DownloadHistory());
    QCOMPARE(rig.RequestedPaths().count(QStringLiteral("/history/grib/grib_0600.gz")), 2);
    QVERIFY(HasGrib(rig));
}

// Saved while historical or stored weather is in use, a snapshot is named by that weather's time.
void TestHistory::saveNamedByWeatherTime()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.serveData(QStringLiteral("/grib_1x1.gz"), "wind");
    rig.server.serveFixture(QStringLiteral("/history/grib/grib_0600.gz"), QStringLiteral("history/grib_0600.gz"));
    rig.ServeAndPickHistory();
    QVERIFY(rig.DownloadHistory());
    // Five minutes of the history clock later.
    clock.Set(clock.Now() + 300);

    // The dialog offers the weather's time; saved as offered, the files carry it.
    rig.controller->OnSaveWX();
    QCOMPARE(rig.view->descriptionPresets.last().time, Utc(10, 20));
    // The history's wind file of that time is downloaded for it, and the dialog says so.
    QVERIFY(rig.view->descriptionPresets.last().windFileDownload);
    rig.view->descriptionAnswers = {rig.view->descriptionPresets.last()};
    rig.controller->OnSaveWX();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    for (const char* name : {"202612131020.xml", "202612131020.wx", "202612131020.gz"})
        QVERIFY2(QFile::exists(rig.stored() + QLatin1String(name)), name);
    // The upper air of the weather in use: the history's file of that time, not today's wind file.
    QFile wind(rig.stored() + "202612131020.gz");
    QVERIFY(wind.open(QIODevice::ReadOnly));
    QCOMPARE(wind.readAll(), testsupport::ReadData(QStringLiteral("history/grib_0600.gz")));

    // Stored weather in use: the snapshot's own time.
    QVERIFY(rig.home.writeFile(rig.stored() + "202612131150.xml", StoredXml("202612131150.wx", "202612131150.gz")));
    QVERIFY(rig.home.writeFile(rig.stored() + "202612131150.wx", StoredBundle()));
    QVERIFY(rig.LoadStored(QStringLiteral("202612131150.xml")));
    rig.controller->OnSaveWX();
    QCOMPARE(rig.view->descriptionPresets.last().time, Utc(11, 50));

    // Current weather chosen: until its bundle takes over, the stored weather is the one in use, and
    // a snapshot of it is named by its time.
    rig.server.setResponse(QStringLiteral("/weather_noaa.gz"), testsupport::HttpResponse::Error(500));
    rig.prompt.answers = {true};
    rig.controller->OnDownloadWeather();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view->LinesWith(QStringLiteral("Weather download failed")).isEmpty(), 20000);
    QVERIFY(!rig.history()->IsStoredWeather());
    rig.controller->OnSaveWX();
    QCOMPARE(rig.view->descriptionPresets.last().time, Utc(11, 50));
}

// Current weather is named by the time of its newest METAR, however long ago it was downloaded:
// the time its reports have, the one its age is said from, not the time of the save.
void TestHistory::saveNamedByCurrentWeatherTime_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("outdated");
    QTest::newRow("fresh, ten minutes after its newest report") << 12 << 40 << false;
    QTest::newRow("outdated, five hours after it") << 17 << 45 << true;
}

void TestHistory::saveNamedByCurrentWeatherTime()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(bool, outdated);
    // The bundle's METARs were observed on the 13th from 11:51 to 12:30 (LFPG 131230Z).
    testsupport::FixedClock clock(2026, 12, 13, hour, minute);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.serveFixture(QStringLiteral("/weather_noaa.gz"), QStringLiteral("downloads/bundle.gz"));
    rig.server.serveData(QStringLiteral("/grib_1x1.gz"), "wind");
    ControllerTestAccess::DownloadWeather(rig.controller, WeatherSource::Noaa);
    // The decode's end as the window gets it, with the age of the weather said.
    QTRY_VERIFY_WITH_TIMEOUT(rig.view->HasLine(QStringLiteral("finished initialization of weather data: 12 Metars"), 1),
                             30000);
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount(), 12);
    QCOMPARE(rig.view->HasLine(QStringLiteral("outdated weather: the newest METAR of the weather in use is LFPG "
                                              "131230Z of 2026-12-13 12:30 UTC"),
                               2),
             outdated);

    rig.controller->OnSaveWX();
    QCOMPARE(rig.view->descriptionPresets.size(), 1);
    const StoredWeatherDescription preset = rig.view->descriptionPresets.first();
    QCOMPARE(preset.time, Utc(12, 30));
    QCOMPARE(preset.time.timeSpec(), Qt::UTC);

    // Saved as proposed, the files and the list of stored weather carry that time.
    rig.view->descriptionAnswers = {preset};
    rig.controller->OnSaveWX();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    for (const char* name : {"202612131230.xml", "202612131230.wx", "202612131230.gz"})
        QVERIFY2(QFile::exists(rig.stored() + QLatin1String(name)), name);
    WXFileData data;
    QVERIFY(rig.history()->ReadWxFile(rig.stored() + QStringLiteral("202612131230.xml"), data));
    QCOMPARE(data.time, QDateTime(QDate(2026, 12, 13), QTime(12, 30)));
}

void TestHistory::storedUpperAir()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    const QString folder = rig.stored();
    QVERIFY(rig.home.writeFile(folder + "202612131150.xml", StoredXml("202612131150.wx", "202612131150.gz")));
    QVERIFY(rig.home.writeFile(folder + "202612131150.wx", StoredBundle()));
    QVERIFY(
        rig.home.writeFile(folder + "202612131150.gz", testsupport::ReadData(QStringLiteral("history/grib_0600.gz"))));
    QVERIFY(rig.LoadStored(QStringLiteral("202612131150.xml")));
    QVERIFY(HasGrib(rig));
    QCOMPARE(DownloadGribOnWorkerThread(rig), 1);
    QVERIFY(HasGrib(rig));
    QVERIFY(QFile::remove(folder + "202612131150.gz"));
    QCOMPARE(DownloadGribOnWorkerThread(rig), -1);
    QCOMPARE(rig.server.requestCount(), 0);
    // The log says why no upper air came, and that none is sent.
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(WeatherManager) No upper air stored with this weather: the winds "
                                                 "aloft are left to the simulator (cannot read ") +
                                      folder + "202612131150.gz)",
                                  2));
}

void TestHistory::saveAndLoadRoundTrip()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    const QByteArray wind("global wind, stored unchanged");
    rig.server.serveData(QStringLiteral("/grib_1x1.gz"), wind);
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    weather->Initialize(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/metar_section.txt"))),
                        WeatherWrapper::SectionKind::Metar,
                        WeatherWrapper::DropsDuplicateMetars(rig.settings->getWeatherSource()));
    weather->Initialize(QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/synop_section.txt"))),
                        WeatherWrapper::SectionKind::Synop);
    const int metars = weather->GetMetarCount();
    const int synops = weather->GetSynopCount();
    QVERIFY(metars >= 2);
    QVERIFY(synops >= 2);

    rig.DescribeSave(QStringLiteral("Gusty Frankfurt"), QStringLiteral("a & b"));
    rig.controller->OnSaveWX();
    // No aircraft position: no airport within 20 NM. The time offered is that of the newest METAR
    // (131200Z; the others are of 11:20 to 11:53), in UTC.
    QCOMPARE(rig.view->descriptionPresets.size(), 1);
    QCOMPARE(rig.view->descriptionPresets.first().title, QStringLiteral("Weather for "));
    QCOMPARE(rig.view->descriptionPresets.first().location, QString());
    QCOMPARE(rig.view->descriptionPresets.first().time, Utc(12, 0));
    QCOMPARE(rig.view->descriptionPresets.first().time.timeSpec(), Qt::UTC);
    // The wind file's download shows its own progress dialog, closed when it has ended.
    QCOMPARE(rig.view->progressDialogs.value(BackendBase::ProgressDialog::WindDownload).title,
             QStringLiteral("Nimbrava - Download Wind file"));
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    QCOMPARE(rig.prompt.notices.first().text, QStringLiteral("Weather saved in ") + rig.stored());
    QCOMPARE(rig.prompt.notices.first().icon, UserPrompt::Icon::Information);
    QCOMPARE(testsupport::ReadFile(rig.stored() + QStringLiteral("202612131150.gz")), wind);
    const QString bundle = QString::fromUtf8(testsupport::ReadFile(rig.stored() + QStringLiteral("202612131150.wx")));
    QVERIFY(bundle.startsWith(QStringLiteral("[METAR]\n")));
    QVERIFY(bundle.endsWith(QStringLiteral("=\n[/SYNOP]\n")));
    QCOMPARE(bundle.count(QLatin1Char('\n')), metars + synops + 4);
    WXFileData data;
    QVERIFY(rig.history()->ReadWxFile(rig.stored() + QStringLiteral("202612131150.xml"), data));
    QCOMPARE(data.title, QStringLiteral("Gusty Frankfurt"));
    QCOMPARE(data.desc, QStringLiteral("a & b"));
    QCOMPARE(data.time, QDateTime(QDate(2026, 12, 13), QTime(11, 50)));
    QCOMPARE(data.filewx, QStringLiteral("202612131150.wx"));
    QCOMPARE(data.filewind, QStringLiteral("202612131150.gz"));
    QVERIFY(!rig.view->progressDialogs.value(BackendBase::ProgressDialog::WindDownload).open);

    // The next run: cancelling the list changes nothing, opening the file decodes it.
    rig.NewController();
    QVERIFY(rig.WaitForStart());
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount(), 0);
    rig.view->storedAnswers = {StoredWeatherChoice{false, QStringLiteral("202612131150.xml")}};
    QVERIFY(!rig.history()->LoadWX());
    QVERIFY(!rig.history()->IsStoredWeather());
    QCOMPARE(rig.view->storedLists.size(), 1);
    QCOMPARE(rig.view->storedLists.first().size(), 1);
    const WXFileData listed = rig.view->storedLists.first().first();
    QCOMPARE(listed.fileName, QStringLiteral("202612131150.xml"));
    QCOMPARE(listed.title, QStringLiteral("Gusty Frankfurt"));
    QCOMPARE(listed.desc, QStringLiteral("a & b"));
    QCOMPARE(listed.location, QString());
    QCOMPARE(listed.time, QDateTime(QDate(2026, 12, 13), QTime(11, 50)));

    rig.ChooseStored(QStringLiteral("202612131150.xml"));
    rig.history()->SetHistoryWeather(true);
    QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(rig.controller),
                       &WeatherWorker::sigFinishedDecodeWeatherData);
    rig.controller->OnLoadWX();
    QVERIFY(rig.history()->IsStoredWeather());
    QVERIFY(!rig.history()->IsHistoryWeather());
    QString file;
    QVERIFY(rig.history()->getSynopFilename(file));
    QCOMPARE(file, rig.stored() + QStringLiteral("202612131150.wx"));
    QVERIFY(rig.history()->getGribFilename(file));
    QCOMPARE(file, rig.stored() + QStringLiteral("202612131150.gz"));
    QVERIFY(decoded.count() == 1 || decoded.wait(30000));
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount(), metars);
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetSynopCount(), synops);
    QCOMPARE(rig.server.requestCount(), 1);
}

void TestHistory::saveSaysWhatIsMissing_data()
{
    QTest::addColumn<bool>("windServed");
    QTest::addColumn<bool>("folderBlocked");
    QTest::addColumn<QStringList>("missing");
    QTest::newRow("wind download failed") << false << false << QStringList{QStringLiteral("202612131150.gz")};
    QTest::newRow("folder not writable") << true << true
                                         << QStringList{QStringLiteral("202612131150.xml"),
                                                        QStringLiteral("202612131150.wx"),
                                                        QStringLiteral("202612131150.gz")};
}

void TestHistory::saveSaysWhatIsMissing()
{
    QFETCH(bool, windServed);
    QFETCH(bool, folderBlocked);
    QFETCH(QStringList, missing);
    Rig rig;
    if (windServed)
        rig.server.serveData(QStringLiteral("/grib_1x1.gz"), "wind");
    if (folderBlocked) {
        // A plain file where the folder should be: nothing can be written below it, even as root.
        QVERIFY(QDir(rig.stored()).removeRecursively());
        QVERIFY(rig.home.writeFile(rig.stored().chopped(1), "in the way"));
    }
    rig.DescribeSave();
    rig.controller->OnSaveWX();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    const auto shown = rig.prompt.notices.first();
    QCOMPARE(shown.icon, UserPrompt::Icon::Warning);
    QVERIFY2(shown.text.startsWith(QStringLiteral("Weather not saved completely in ") + rig.stored() + "\nMissing: "),
             qPrintable(shown.text));
    const QStringList lines = shown.text.split(QLatin1Char('\n')).mid(1);
    QCOMPARE(lines.size(), missing.size());
    for (int i = 0; i < missing.size(); ++i)
        QVERIFY2(lines.at(i).contains(missing.at(i)), qPrintable(lines.at(i)));
    QCOMPARE(QFile::exists(rig.stored() + QStringLiteral("202612131150.xml")), !folderBlocked);
    QCOMPARE(QFile::exists(rig.stored() + QStringLiteral("202612131150.wx")), !folderBlocked);
    QVERIFY(!QFile::exists(rig.stored() + QStringLiteral("202612131150.gz")));
    QCOMPARE(rig.view->HasLine(QStringLiteral("(CtrlStoredWX) - can't open file\n"), 3), folderBlocked);
}

void TestHistory::failedPickLeavesNothing_data()
{
    QTest::addColumn<HistoryPick>("pick");
    // The list holds 13 December only.
    QTest::newRow("a day without files") << HistoryPick{1, QDateTime(QDate(2026, 11, 2), QTime(10, 15)), false};
    QTest::newRow("cancelled") << HistoryPick{0, QDateTime(), false};
}

void TestHistory::failedPickLeavesNothing()
{
    QFETCH(HistoryPick, pick);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
    rig.view->historyAnswers = {pick};
    rig.view->progress.clear();
    const bool metarButton = rig.view->getMetarEnabled;

    rig.controller->OnDownloadHistoryXML();
    QTRY_VERIFY_WITH_TIMEOUT(!rig.view->historyDates.isEmpty(), 20000);
    QCoreApplication::processEvents();
    const bool picked = pick.result == 1;
    QCOMPARE(rig.prompt.notices.size(), picked ? 1 : 0);
    if (picked) {
        // The log and the box say which times have weather.
        const QString why = QStringLiteral("no historical METAR file for 2026-11-02 10:15 UTC; the history list has "
                                           "METAR files for 2026-12-13 09:30 to 11:30 UTC");
        QVERIFY(rig.prompt.notices.first().text.startsWith(QStringLiteral("Metar not found\n\nNo") + why.mid(2)));
        QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - History Weather: ") + why, 3));
    }
    // No busy bar, no historical weather, the METAR button as it was.
    QVERIFY(!rig.view->progress.isEmpty());
    QCOMPARE(rig.view->progress.last().total, qint64(0));
    QCOMPARE(rig.view->progress.last().text, QString());
    QVERIFY(!rig.history()->IsHistoryWeather());
    QVERIFY(!rig.history()->IsStoredWeather());
    QCOMPARE(rig.view->getMetarEnabled, metarButton);

    // Download WX then has no history to discard.
    rig.controller->OnDownloadWeather();
    QVERIFY(rig.prompt.questions.isEmpty());
}

void TestHistory::historyFileOnFullDisk()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.ServeAndPickHistory();
    std::optional<testsupport::FileSizeLimit> limit;
    limit.emplace();
    const QByteArray synop = testsupport::ReadData(QStringLiteral("history/synop_1000.gz"));
    // The disk fills up with the last file of the bundle; the upper air of the pick, asked once it
    // is in use, finds none.
    rig.server.setHandler([&limit, synop](const testsupport::HttpRequest& request) {
        if (!request.path.contains("synop"))
            return testsupport::HttpResponse::Error(404);
        limit->Apply(4);
        return testsupport::HttpResponse::Data(synop);
    });
    QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(rig.controller),
                       &WeatherWorker::sigFinishedDecodeWeatherData);

    rig.controller->OnDownloadHistoryXML();
    QVERIFY(decoded.wait(30000) || decoded.count() == 1);
    limit.reset();

    // Not reported as written, yet the weather is decoded from memory all the same.
    QVERIFY(rig.view->LinesWith(QStringLiteral("history weather file written")).isEmpty());
    const auto failed = rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - can't write file, "));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.first().level, 3);
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount() >= 2);
}

// Files the full disk cut short are not put in place, and the save says so.
void TestHistory::saveOnFullDisk()
{
    Rig rig;
    rig.server.serveData(QStringLiteral("/grib_1x1.gz"), "wind");
    std::optional<testsupport::FileSizeLimit> limit;
    limit.emplace();
    rig.DescribeSave();
    // Room for a few bytes only, just as the snapshot is written.
    limit->Apply(8);
    rig.controller->OnSaveWX();
    // The wind file arrives after the disk has room again.
    limit.reset();

    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    const auto shown = rig.prompt.notices.first();
    QCOMPARE(shown.icon, UserPrompt::Icon::Warning);
    const QStringList lines = shown.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Weather not saved completely in ") + rig.stored());
    QCOMPARE(lines.at(1), QStringLiteral("Missing: 202612131150.xml"));
    QCOMPARE(lines.at(2), QStringLiteral("202612131150.wx"));
    QCOMPARE(QDir(rig.stored()).entryList(QDir::Files | QDir::Hidden), QStringList(QStringLiteral("202612131150.gz")));
    QVERIFY(rig.view->HasLine(QStringLiteral("(CtrlStoredWX) - can't open file\n"), 3));
}

void TestHistory::deleteStoredWeather_data()
{
    QTest::addColumn<bool>("windFile");
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("with wind file") << true << true;
    QTest::newRow("without wind file") << false << true;
    QTest::newRow("not confirmed") << true << false;
}

void TestHistory::deleteStoredWeather()
{
    QFETCH(bool, windFile);
    QFETCH(bool, confirmed);
    Rig rig;
    const QString folder = rig.stored();
    QVERIFY(rig.home.writeFile(folder + "202612131150.xml", StoredXml("202612131150.wx", "202612131150.gz")));
    QVERIFY(rig.home.writeFile(folder + "202612131150.wx", "[METAR]\n[/METAR]\n"));
    if (windFile)
        QVERIFY(rig.home.writeFile(folder + "202612131150.gz", "wind"));
    rig.prompt.answers = {confirmed};

    // Confirmed, the entry leaves the list, also when a file could not be removed.
    QCOMPARE(rig.history()->DeleteWxFile(QStringLiteral("202612131150.xml"), folder), confirmed);
    QCOMPARE(rig.prompt.questions,
             QStringList(QStringLiteral("Are you sure you want to delete the file?\n202612131150.xml")));
    QCOMPARE(QFile::exists(folder + "202612131150.xml"), !confirmed);
    QCOMPARE(QFile::exists(folder + "202612131150.wx"), !confirmed);
    QVERIFY(!QFile::exists(folder + "202612131150.gz") || !confirmed);
    if (confirmed && !windFile) {
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().icon, UserPrompt::Icon::Critical);
        QCOMPARE(rig.prompt.shown.first().text,
                 QStringLiteral("Can not delete file \n202612131150.xml\n202612131150.wx\n202612131150.gz"));
    } else {
        QVERIFY(rig.prompt.shown.isEmpty());
    }
}

void TestHistory::maliciousStoredXmlRefused_data()
{
    QTest::addColumn<QByteArray>("filewx");
    QTest::addColumn<QByteArray>("filewind");
    QTest::newRow("parent folder") << QByteArray("../victim.txt") << QByteArray("202612131150.gz");
    QTest::newRow("absolute path") << QByteArray("@VICTIM@") << QByteArray("../../victim.txt");
    QTest::newRow("subfolder") << QByteArray("sub/../../victim.txt") << QByteArray("..");
    QTest::newRow("backslash and drive") << QByteArray("..\\victim.txt") << QByteArray("C:victim.txt");
    // What was read before the XML breaks off is checked all the same.
    QTest::newRow("broken after the name") << QByteArray("../victim.txt") << QByteArray("<<");
}

void TestHistory::maliciousStoredXmlRefused()
{
    QFETCH(QByteArray, filewx);
    QFETCH(QByteArray, filewind);
    Rig rig;
    const QString folder = rig.stored();
    // The victim lies in the work folder, just outside "storedwx/".
    const QString victim = rig.settings->getWorkFolder() + QStringLiteral("victim.txt");
    QVERIFY(rig.home.writeFile(victim, "[METAR]\nsecret\n[/METAR]\n"));
    filewx.replace("@VICTIM@", victim.toUtf8());
    QVERIFY(rig.home.writeFile(folder + "evil.xml", StoredXml(filewx, filewind)));

    WXFileData data;
    QVERIFY(!rig.history()->ReadWxFile(folder + "evil.xml", data));
    QCOMPARE(data.title, QStringLiteral("Weather for EDDF"));
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(CtrlStoredWX) - refused file name in evil.xml: ") + filewx, 3));
    QVERIFY(data.filewx.isEmpty());

    // Chosen as stored weather it yields no file to read, and the victim is never touched.
    rig.ChooseStored(QStringLiteral("evil.xml"));
    rig.controller->OnLoadWX();
    // The failed choice leaves no stored mode behind.
    QVERIFY(!rig.history()->IsStoredWeather());
    QString file;
    QVERIFY(!rig.history()->getMetarFilename(file));
    QCOMPARE(rig.prompt.notices.size(), 1);
    QVERIFY(rig.prompt.notices.first().text.startsWith(QStringLiteral("Metar not found\n\n")));

    // Deleting it removes the XML only.
    rig.prompt.answers = {true};
    QVERIFY(rig.history()->DeleteWxFile(QStringLiteral("evil.xml"), folder));
    QVERIFY(!QFile::exists(folder + "evil.xml"));
    QVERIFY(QFile::exists(victim));
    QCOMPARE(testsupport::ReadFile(victim), QByteArray("[METAR]\nsecret\n[/METAR]\n"));
}

void TestHistory::unusableStoredWeather_data()
{
    QTest::addColumn<QByteArray>("bundle");
    QTest::addColumn<QString>("why");
    QTest::newRow("weather file missing") << QByteArray() << QStringLiteral("cannot read the stored weather file ");
    QTest::newRow("weather file of garbage") << QByteArray("garbage\n\x01\x02\n") << QStringLiteral("holds 0 METARs");
}

// A stored weather that cannot be used is said once, and current weather comes back: no data set
// reads the same file again, no weather time of the stored weather stays.
void TestHistory::unusableStoredWeather()
{
    QFETCH(QByteArray, bundle);
    QFETCH(QString, why);
    Rig rig(3, true);
    QVERIFY(rig.started);
    const QString folder = rig.stored();
    QVERIFY(rig.home.writeFile(folder + "202612131150.xml", StoredXml("202612131150.wx", "202612131150.gz")));
    if (!bundle.isEmpty())
        QVERIFY(rig.home.writeFile(folder + "202612131150.wx", bundle));

    rig.ChooseStored(QStringLiteral("202612131150.xml"));
    rig.view->logLines.clear();
    rig.controller->OnLoadWX();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 20000);
    // The box says why, as the log does.
    const QString notice = rig.prompt.notices.first().text;
    QVERIFY2(notice.startsWith(QStringLiteral("Metar not found\n\n")) && notice.contains(why, Qt::CaseInsensitive) &&
                 notice.contains(folder + "202612131150.wx"),
             qPrintable(notice));
    // The log lines come queued.
    QTRY_COMPARE_WITH_TIMEOUT(rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - History Weather: ")).size(), 1,
                              20000);
    const auto said = rig.view->LinesWith(QStringLiteral("(WeatherDownloads) - History Weather: "));
    QCOMPARE(said.first().level, 3);
    QVERIFY2(said.first().text.contains(why) && said.first().text.contains(folder + "202612131150.wx"),
             qPrintable(said.first().text));
    QVERIFY(!rig.history()->IsStoredWeather());
    QVERIFY(!rig.history()->IsHistoryWeather());
    QCOMPARE(rig.view->weatherTime, QString());
    QVERIFY(rig.view->LinesWith(QStringLiteral("falling back")).isEmpty());
    QVERIFY(rig.view->LinesWith(QStringLiteral("no metars founded")).isEmpty());
    const QTimer* timer = rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"));
    QVERIFY(timer && timer->isActive());
}

void TestHistory::missingHistoryFileSaysWhy_data()
{
    QTest::addColumn<QTime>("picked");
    QTest::addColumn<bool>("withSynop");
    QTest::addColumn<int>("status");
    // What the log says of the file; empty when the past weather comes all the same.
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("warned");

    // The list names the 10:30 file "metar 1030#b?.gz" in the folder "2026 12/13".
    QTest::newRow("METAR file not on the server")
        << QTime(10, 30) << false << 404
        << QStringLiteral("the METAR file 2026 12/13/metar 1030#b?.gz could not be downloaded: HTTP 404, the server "
                          "does not have the file")
        << QString();
    QTest::newRow("server error for the METAR file")
        << QTime(10, 30) << false << 500
        << QStringLiteral("the METAR file 2026 12/13/metar 1030#b?.gz could not be downloaded: HTTP 500, the server "
                          "reported an error")
        << QString();
    QTest::newRow("SYNOP file not on the server")
        << QTime(10, 15) << true << 404 << QString()
        << QStringLiteral("the SYNOP file synop/synop_1000.gz could not be downloaded: HTTP 404, the server does not "
                          "have the file; the past weather comes without SYNOPs");
}

// A history file the server does not give is named as the list names it, with the reason the
// server gave; without its METARs the pick is given up at once, read neither again nor as weather.
void TestHistory::missingHistoryFileSaysWhy()
{
    QFETCH(QTime, picked);
    QFETCH(bool, withSynop);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QString, warned);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.serveFixture(QStringLiteral("/nimbrava_v3_history.php"), QStringLiteral("history/history_list.xml"));
    rig.server.serveFixture(QStringLiteral("/history/2026-12-13/metar_1000.gz"),
                            QStringLiteral("history/metar_1000.gz"));
    rig.server.setResponse(QStringLiteral("/history/2026%2012/13/metar%201030%23b%3F.gz"),
                           testsupport::HttpResponse::Error(status));
    rig.server.setResponse(QStringLiteral("/history/synop/synop_1000.gz"), testsupport::HttpResponse::Error(status));
    rig.view->historyAnswers = {HistoryPick{1, QDateTime(QDate(2026, 12, 13), picked), withSynop}};
    QSignalSpy decoded(ControllerTestAccess::GetWeatherWorker(rig.controller),
                       &WeatherWorker::sigFinishedDecodeWeatherData);

    rig.controller->OnDownloadHistoryXML();
    if (said.isEmpty()) {
        QVERIFY(decoded.wait(30000) || decoded.count() == 1);
        QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - History Weather: ") + warned, 2));
        QVERIFY(rig.history()->IsHistoryWeather());
        QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount() >= 2);
        QVERIFY(rig.prompt.notices.isEmpty());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 30000);
    QCOMPARE(rig.prompt.notices.first().text.section(QStringLiteral("\n\n"), 0, 1),
             QStringLiteral("Metar not found\n\nThe") + said.mid(3) + QLatin1Char('.'));
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - History Weather: ") + said, 3));
    QVERIFY(!rig.history()->IsHistoryWeather());
    QCOMPARE(rig.view->weatherTime, QString());
    // Nothing was decoded, and the file was asked for once.
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QCOMPARE(decoded.count(), 0);
    QCOMPARE(rig.RequestedPaths().count(QStringLiteral("/history/2026%2012/13/metar%201030%23b%3F.gz")), 1);
    QVERIFY(rig.view->LinesWith(QStringLiteral("holds 0 METARs")).isEmpty());
    QCOMPARE(ControllerTestAccess::GetWeatherDownloads(rig.controller)->FailureCount(), 0);
}

void TestHistory::missingHistoryListSaysWhy_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("list not on the server")
        << 404 << QStringLiteral("the history list could not be downloaded: HTTP 404, the server does not have the file");
    QTest::newRow("server error for the list")
        << 500 << QStringLiteral("the history list could not be downloaded: HTTP 500, the server reported an error");
}

// The user asked for the history: a list that does not come is said with the server's reason,
// without a picker, and the weather in use stays.
void TestHistory::missingHistoryListSaysWhy()
{
    QFETCH(int, status);
    QFETCH(QString, said);
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig(3, true);
    QVERIFY(rig.started);
    rig.server.setResponse(QStringLiteral("/nimbrava_v3_history.php"), testsupport::HttpResponse::Error(status));

    rig.controller->OnDownloadHistoryXML();
    QTRY_COMPARE_WITH_TIMEOUT(rig.prompt.notices.size(), 1, 30000);
    QCOMPARE(rig.prompt.notices.first().title, QStringLiteral("History Weather"));
    QCOMPARE(rig.prompt.notices.first().text, said.left(1).toUpper() + said.mid(1) + QLatin1Char('.'));
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - History Weather: ") + said, 3));
    QVERIFY(rig.view->historyDates.isEmpty());
    QVERIFY(!rig.history()->IsHistoryWeather());
}

// Past weather decoded before the start step has given the stores their airports has no place
// for its METARs: it waits for the airports and is read again then, once; it is not given up, and
// failed downloads play no part in it.
void TestHistory::pastWeatherWaitsForTheAirports()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 0);
    Rig rig;
    const QString folder = rig.stored();
    QVERIFY(rig.home.writeFile(folder + "202612131150.xml", StoredXml("202612131150.wx", "202612131150.gz")));
    QVERIFY(rig.home.writeFile(folder + "202612131150.wx",
                               "[METAR]\n" + testsupport::ReadData(QStringLiteral("weather/metar_section.txt")) +
                                   "[/METAR]\n"));
    WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
    QSignalSpy decoded(worker, &WeatherWorker::sigFinishedDecodeWeatherData);

    // Before the start step: its timer only runs with the event loop, which stays still until the
    // decode has ended and its result (a queued call, not a timer) has been handled.
    rig.ChooseStored(QStringLiteral("202612131150.xml"));
    rig.controller->OnLoadWX();
    QVERIFY(worker->wait(30000));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QCOMPARE(decoded.count(), 1);
    QVERIFY(!rig.view->LinesWith(QStringLiteral("(Controller) - Weather server: ")).size());
    QCOMPARE(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount(), 0);
    QVERIFY(rig.history()->IsStoredWeather());
    QVERIFY(rig.prompt.notices.isEmpty());
    QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - the past weather was read before the airports were "
                                             "loaded; it is read again once they are"),
                              1));

    QVERIFY(rig.WaitForStart());
    QVERIFY(decoded.count() == 2 || decoded.wait(30000));
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetMetarCount() >= 2);
    QVERIFY(rig.history()->IsStoredWeather());
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QCOMPARE(decoded.count(), 2);
    QVERIFY(rig.prompt.notices.isEmpty());
    QCOMPARE(ControllerTestAccess::GetWeatherDownloads(rig.controller)->FailureCount(), 0);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("the airports are loaded: the past weather is read again")).size(), 1);
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
