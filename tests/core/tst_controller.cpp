/*
 * Exercises the Controller end to end against a fake window. Each test builds a Rig, which sets up
 * a temporary home and an optional ini file, then the settings, the fake view and the controller,
 * in that order. Afterwards the test reads the view's recorded log lines, splash calls and fields,
 * or reaches inside the controller through ControllerTestAccess. Queued signals reach the view
 * only after processEvents, so a check made right after a call sees only the lines that were
 * relayed directly. Tests that need the whole start step wait for it with WaitForStart, and tests
 * that install a scripted simulator factory as the default clear it again once their Rig is gone.
 */
#include <QtTest>

#include <algorithm>

#include <QSemaphore>
#include <QSettings>

#include <cmath>
#include <memory>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "flightplanner/flightplanworker.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "navdata/dbmanager.h"
#include "navdata/navdatabase.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/scriptedfsinterface.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"
#include "weather/weatherwrapper.h"

using aviation::Position;

// The engine's airport list, for the test that shortens it.
struct FlightplanWorkerTestAccess
{
    // Returns the worker's own airport list by reference, so a test can shrink it in place.
    // flightplannerResource cuts it to nine entries to make the controller refill it.
    static QVector<QAirport>& Airports(FlightplanWorker& worker) { return worker.airports; }
};

namespace {

// One program start: a temporary home with the given "nimbrava.ini", the settings, a fake window
// and the controller. The controller goes before the window, as in the real main window.
struct Rig : testsupport::ProgramStart
{
    // With create false the test can first write files or ini keys into the home, then call
    // CreateSettings and CreateController itself. The settings must exist first, because the
    // controller takes them by pointer. An empty ini means no file is written at all.
    explicit Rig(const QByteArray& ini = QByteArray(), bool create = true)
    {
        if (!ini.isEmpty())
            home.writeFile(QStringLiteral("nimbrava.ini"), ini);
        if (create) {
            CreateSettings();
            CreateController();
        }
    }

    // The destructor body runs End while the home member is still alive. It also runs when a
    // failed check returns early from a test.
    ~Rig() { End(); }

    // Must run after any ini the test writes and before CreateController, because ProgramSettings
    // reads that file.
    void CreateSettings()
    {
        // The start step asks for the info file: keep that request on this machine.
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        // The address is written only when the test's ini holds none, so a test's own value
        // stands.
        if (!ini.contains(QStringLiteral("url/fileinfo")))
            ini.setValue(QStringLiteral("url/fileinfo"), testsupport::OfflineInfoFileAddress());
        // Flushes the key to disk before ProgramSettings opens the same file.
        ini.sync();
        settings = testsupport::ProgramSettings();
    }

    testsupport::TemporaryHome home;
};

// The order is the one in which the controller reports its folders. foldersOnFirstStart compares
// the lists element by element, and folderThatCannotBeCreated expects the temp folder at index 0
// with the other nine after it.
QStringList Folders(Settings& settings)
{
    return {settings.getTempFolder(),         settings.getWorkFolder(),     settings.getAircraftFilesFolder(),
            settings.getWeatherFilesFolder(), settings.getProfilesFolder(), settings.getFlightsFolder(),
            settings.getResFolder(),          settings.getChartsFolder(),   settings.getStoredWxFolder(),
            settings.getBackupsFolder()};
}

// Keeps found, created and failure lines in log order. The failure prefix has no space after the
// dash, so both prefixes are matched exactly as written.
QStringList FolderLines(const testsupport::FakeView& view)
{
    QStringList lines;
    for (const QString& text : view.Texts()) {
        if (text.startsWith(QStringLiteral("(Main) - Folder")) || text.startsWith(QStringLiteral("(Main) -Cannot")))
            lines.append(text);
    }
    return lines;
}

// Ten airports for "airportsadd.dat", codes ZZA0 .. ZZA9.
QByteArray ExtraAirports(int count)
{
    // For count 3 this yields ZZA0 to ZZA2, and i = 2 gives the line "ZZA2;Extra
    // 2;Nowhere;100;10,5;22.25". The codes stay four characters long only for counts up to 10; a
    // count of 11 would add ZZA10.
    QByteArray text = "# icao;name;country;elevation;lat;lon\n";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("ZZA%1;Extra %1;Nowhere;100;10,5;2%1.25\n").arg(i).toUtf8();
    return text;
}

} // namespace

// Each private slot is a Qt Test function. A slot ending in _data fills the rows for the slot of
// the same name without the suffix, which reads them with QFETCH once per row, and every run
// builds its own Rig.
class TestController : public QObject
{
    Q_OBJECT

private slots:
    void whyNoUpperAir_data();
    void whyNoUpperAir();
    void foldersOnFirstStart();
    void foldersFoundOnNextStart();
    void tempFolderKeepsSubfoldersAndDotlessFiles();
    void interruptedSettingsSavesRemoved();
    void folderThatCannotBeCreated();
    void timersAfterConstruction();
    void relayPrefixesTimeAndKeepsLevel_data();
    void relayPrefixesTimeAndKeepsLevel();
    void queuedLinesFollowDirectOnes();
    void progressRelay();
    void destructionWhileAJobRuns();
    void weatherAtPosition();
    void builtInListAndStations();
    void extraAirports();
    void databaseReadAwayFromTheWindow();
    void navigationSource_data();
    void navigationSource();
    void fallbackToBuiltInList_data();
    void fallbackToBuiltInList();
    void metarsOfAirportsTheNavigationDataLack();
    void startStepWeatherServer_data();
    void startStepWeatherServer();
    void startStepDownloadAndConnect_data();
    void startStepDownloadAndConnect();
    void plannerServices();
    void flightplannerResource();
};

// Each folder line must say founded for a folder that existed before the controller ran and
// created for one that did not, in Folders order and at level 1, with no failure line.
void TestController::foldersOnFirstStart()
{
    Rig rig(QByteArray(), false);
    QVERIFY(rig.home.isValid());
    rig.CreateSettings();
    const QStringList folders = Folders(*rig.settings);
    // On a first start only the work folder exists (the settings keep their last good copy in its
    // Backups/ folder): each other folder is created, the ones already there are found.
    QVERIFY(QDir(rig.settings->getWorkFolder()).exists());
    // Built after the settings but before CreateController: afterwards every folder exists, and
    // each expected line would wrongly say founded.
    QStringList expected;
    for (const QString& folder : folders) {
        if (QDir(folder).exists())
            expected.append(QStringLiteral("(Main) - Folder founded: ") + folder);
        else
            expected.append(QStringLiteral("(Main) - Folder created: ") + folder);
    }
    rig.CreateController();
    // Log lines the controller posts through queued signals reach the fake view only here.
    QCoreApplication::processEvents();

    for (const QString& folder : folders)
        QVERIFY2(QDir(folder).exists(), qPrintable(folder));
    // Compares whole lists, so an extra, missing or reordered folder line fails the test.
    QCOMPARE(FolderLines(*rig.view), expected);
    for (const auto& line : rig.view->LinesWith(QStringLiteral("(Main) - Folder")))
        QCOMPARE(line.level, 1);
    QVERIFY(rig.view->LinesWith(QStringLiteral("(Main) -Cannot")).isEmpty());
}

// A second controller on the same home and settings meets the folders the first one created, so
// every line, in Folders order, must say founded.
void TestController::foldersFoundOnNextStart()
{
    Rig rig;
    // The old controller is deleted before its view is replaced, because it holds the view's
    // pointer. Nulling the field leaves the Rig without a pointer to a deleted object.
    delete rig.controller;
    rig.controller = nullptr;
    // A fresh view holds only the second controller's lines.
    rig.view = std::make_unique<testsupport::FakeView>();
    rig.controller = new Controller(rig.view.get(), rig.settings.get());
    QCoreApplication::processEvents();

    QStringList expected;
    for (const QString& folder : Folders(*rig.settings))
        expected.append(QStringLiteral("(Main) - Folder founded: ") + folder);
    QCOMPARE(FolderLines(*rig.view), expected);
}

// At the top of the temp folder, files with a dot in their name are removed and each is reported
// at level 0. A dotless file and a subfolder with its contents stay, so exactly two deletion lines
// and no failure line must appear.
void TestController::tempFolderKeepsSubfoldersAndDotlessFiles()
{
    Rig rig(QByteArray(), false);
    rig.CreateSettings();
    const QString temp = rig.settings->getTempFolder();
    QVERIFY(rig.home.writeFile(temp + QStringLiteral("weather.txt"), "old bundle"));
    QVERIFY(rig.home.writeFile(temp + QStringLiteral("weather_noaa.gz.1"), "old download"));
    QVERIFY(rig.home.writeFile(temp + QStringLiteral("README"), "no dot"));
    QVERIFY(rig.home.writeFile(temp + QStringLiteral("kept.d/inner.txt"), "in a subfolder"));
    rig.CreateController();
    QCoreApplication::processEvents();

    QVERIFY(!QFile::exists(temp + QStringLiteral("weather.txt")));
    QVERIFY(!QFile::exists(temp + QStringLiteral("weather_noaa.gz.1")));
    QVERIFY(QFile::exists(temp + QStringLiteral("README")));
    QVERIFY(QFile::exists(temp + QStringLiteral("kept.d/inner.txt")));
    // The deletion text has a leading " - " and carries only the bare file name, not the path.
    QVERIFY(rig.view->HasLine(QStringLiteral(" - (Main) - file deleted: weather.txt"), 0));
    QVERIFY(rig.view->HasLine(QStringLiteral(" - (Main) - file deleted: weather_noaa.gz.1"), 0));
    QCOMPARE(rig.view->LinesWith(QStringLiteral("file deleted")).size(), 2);
    QVERIFY(rig.view->LinesWith(QStringLiteral("can not delete")).isEmpty());
}

// A kill during a save of the settings left the file it was writing beside the settings file and
// a profile: the next start removes them and says so. A profile's that is new may belong to
// another program's save under way and stays; names that are the user's own stay too.
void TestController::interruptedSettingsSavesRemoved()
{
    // Stale and kept files get the same small ini body, so in this test only their names and the
    // profile file's age set them apart.
    Rig rig(QByteArray(), false);
    rig.CreateSettings();
    const QString here = rig.home.workingDirectory() + QLatin1Char('/');
    const QString profiles = rig.settings->getProfilesFolder() + QLatin1Char('/');
    // The settings layer writes the temporary file through a file of its own: a kill then leaves
    // that one too.
    const QStringList stale{here + QStringLiteral("nimbrava.ini.Xq3zT9"),
                            here + QStringLiteral("nimbrava.ini.Xq3zT9.lock"),
                            here + QStringLiteral("nimbrava.ini.Xq3zT9.Rt5Uv2"),
                            profiles + QStringLiteral("night.ini.a7QpLm")};
    // Kept are the backup names, a profile's temporary file written just now, and a file whose
    // base name is not the settings file's.
    const QStringList kept{here + QStringLiteral("nimbrava.ini.backup"),
                           here + QStringLiteral("nimbrava.ini.backup.before"), profiles + QStringLiteral("day.ini.b8RqMn"),
                           here + QStringLiteral("notes.txt.Ab12Cd")};
    for (const QString& path : stale + kept)
        QVERIFY(rig.home.writeFile(path, "[main]\nloggerlevel=0\n"));
    // The profile's file was left an hour ago; the other one is being written now.
    QFile old(stale.last());
    // setFileTime acts on an open file, hence the read-write open.
    QVERIFY(old.open(QIODevice::ReadWrite));
    QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    old.close();

    rig.CreateController();
    QCoreApplication::processEvents();

    const auto told = rig.view->LinesWith(QStringLiteral("(Main) - removed the unfinished file of an interrupted "
                                                         "settings save: "));
    // One line per stale file and none for the kept ones.
    QCOMPARE(told.size(), stale.size());
    for (const QString& path : stale) {
        QVERIFY2(!QFile::exists(path), qPrintable(path));
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(std::any_of(told.cbegin(), told.cend(),
                             [&name](const auto& line) {
                                 // Each line must end in '/' plus the file name, so it names a
                                 // full path, and must be at level 1.
                                 return line.text.endsWith(QLatin1Char('/') + name) && line.level == 1;
                             }),
                 qPrintable(name));
    }
    for (const QString& path : kept)
        QVERIFY2(QFile::exists(path), qPrintable(path));
}

void TestController::folderThatCannotBeCreated()
{
    // A work folder below a plain file can never be created, whoever runs the test.
    Rig rig(QByteArray(), false);
    // The blocker file is written before the ini that places the work folder below it. The temp
    // folder still resolves outside the blocker and is found, while each of the other nine folders
    // fails.
    const QString blocker = rig.home.workingDirectory() + QStringLiteral("/blocker");
    QVERIFY(rig.home.writeFile(blocker, "a file, not a folder"));
    rig.home.writeFile(QStringLiteral("nimbrava.ini"),
                       QStringLiteral("[paths]\nworkfolder=%1/work/\n").arg(blocker).toUtf8());
    rig.CreateSettings();
    const QString temp = rig.settings->getTempFolder();
    // A stale file in the temp folder shows that the cleanup still runs even though folder
    // creation failed.
    QVERIFY(rig.home.writeFile(temp + QStringLiteral("stale.txt"), "old"));
    rig.CreateController();
    QCoreApplication::processEvents();

    const QStringList folders = Folders(*rig.settings);
    const QStringList lines = FolderLines(*rig.view);
    QCOMPARE(lines.size(), folders.size());
    QCOMPARE(lines.first(), QStringLiteral("(Main) - Folder founded: ") + temp);
    // Every other folder is tried and reported; the step does not stop at the first failure.
    for (int i = 1; i < folders.size(); ++i)
        QCOMPARE(lines.at(i), QStringLiteral("(Main) -Cannot create folder: ") + folders.at(i));
    // With ten folders this means nine failure lines, one for each folder after the temp folder,
    // each at level 3.
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(Main) -Cannot create folder: ")).size(), folders.size() - 1);
    for (const auto& line : rig.view->LinesWith(QStringLiteral("(Main) -Cannot create folder: ")))
        QCOMPARE(line.level, 3);
    QVERIFY(!QFile::exists(temp + QStringLiteral("stale.txt")));
}

// Checked right after construction, without waiting for the start step. The one-second timer
// already runs with the interval from serverupdatetimemax, here 1500 ms. The weather timer has its
// 1000 ms interval but has not been started.
void TestController::timersAfterConstruction()
{
    Rig rig("[interface]\nserverupdatetimemax=1500\n");
    // Found by object name, so both timers must keep these names and stay children of the
    // controller.
    auto* oneSecond = rig.controller->findChild<QTimer*>(QStringLiteral("timerOneSecond"));
    auto* weather = rig.controller->findChild<QTimer*>(QStringLiteral("timerWeather"));
    QVERIFY(oneSecond && weather);
    QVERIFY(oneSecond->isActive());
    QCOMPARE(oneSecond->interval(), 1500);
    QVERIFY(!weather->isActive());
    QCOMPARE(weather->interval(), 1000);
}

// One row per level, 0 to 3; each must be relayed unchanged.
void TestController::relayPrefixesTimeAndKeepsLevel_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("debug") << 0;
    QTest::newRow("notification") << 1;
    QTest::newRow("warning") << 2;
    QTest::newRow("error") << 3;
}

void TestController::relayPrefixesTimeAndKeepsLevel()
{
    QFETCH(int, level);
    Rig rig;
    // Cleared so the start's own lines do not count against the single expected line.
    rig.view->logLines.clear();
    const QDateTime before = QDateTime::currentDateTimeUtc();
    rig.controller->OnDebugString(QStringLiteral("(Test) - line"), level);
    const QDateTime after = QDateTime::currentDateTimeUtc();

    QCOMPARE(rig.view->logLines.size(), 1);
    const auto line = rig.view->logLines.first();
    QCOMPARE(line.level, level);
    // The whole text must be a time in hh:mm:ss:zzz form, then " - ", then the message.
    const QRegularExpression form(QStringLiteral("^(\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d) - \\(Test\\) - line$"));
    const auto match = form.match(line.text);
    QVERIFY2(match.hasMatch(), qPrintable(line.text));
    const QTime stamp = QTime::fromString(match.captured(1), QStringLiteral("hh:mm:ss:zzz"));
    QVERIFY(stamp.isValid());
    // UTC, not local time; a midnight between the two readings is allowed for.
    QVERIFY(stamp >= before.time() || after.time() < before.time());
    QVERIFY(stamp <= after.time() || after.time() < before.time());
}

// The signal emitted through the test seam is queued, so the direct call made after it lands
// first. The emitted line appears only once the event loop runs, and it still carries level 2.
void TestController::queuedLinesFollowDirectOnes()
{
    Rig rig;
    // Flushes queued start lines before the clear, so none of them arrive during the checks.
    QCoreApplication::processEvents();
    rig.view->logLines.clear();
    ControllerTestAccess::EmitDebugString(rig.controller, QStringLiteral("(Test) - emitted"), 2);
    rig.controller->OnDebugString(QStringLiteral("(Test) - direct"));
    QCOMPARE(rig.view->Texts(), QStringList{QStringLiteral("(Test) - direct")});
    // OnDebugString called without a level logs at level 0.
    QCOMPARE(rig.view->logLines.first().level, 0);
    QCoreApplication::processEvents();
    QCOMPARE(rig.view->Texts(), (QStringList{QStringLiteral("(Test) - direct"), QStringLiteral("(Test) - emitted")}));
    QCOMPARE(rig.view->logLines.last().level, 2);
}

// Direct calls reach the view at once, while the emitted sigProgress arrives only after
// processEvents. So two entries come first and the third later. A call without text records an
// empty text.
void TestController::progressRelay()
{
    Rig rig;
    rig.view->progress.clear();
    rig.controller->OnProgressBar(3, 10, QStringLiteral("Download Grib"));
    rig.controller->OnProgressBar(4, 10);
    emit rig.controller->sigProgress(5, 10, QStringLiteral("queued"));
    QCOMPARE(rig.view->progress.size(), 2);
    QCoreApplication::processEvents();
    QCOMPARE(rig.view->progress.size(), 3);
    const auto& p = rig.view->progress;
    QCOMPARE(p[0].value, 3);
    QCOMPARE(p[0].total, 10);
    QCOMPARE(p[0].text, QStringLiteral("Download Grib"));
    QCOMPARE(p[1].value, 4);
    QVERIFY(p[1].text.isEmpty());
    QCOMPARE(p[2].text, QStringLiteral("queued"));
}

// Deleting the controller while its connect worker is inside a job must wait for the worker thread
// to end. The script holds the Connect call for 300 ms after signalling, and the finished flag
// must already be set when delete returns.
void TestController::destructionWhileAJobRuns()
{
    testsupport::ScriptedFsInterfaceFactory factory;
    QSemaphore entered;
    // The script hooks Fsuipc interfaces only. The ini below selects interface type 1, and the
    // final Connect count shows that the scripted interface was the one used.
    factory.Script(InterfaceType::Fsuipc, [&entered](testsupport::ScriptedFsState& state) {
        state.SetOnCall([&entered](const QString& operation) {
            if (operation == QLatin1String("Connect")) {
                // The release comes before the sleep, so the test thread can go on to the delete
                // while Connect is still running.
                entered.release();
                // Keeps the job busy while the controller goes.
                QThread::msleep(300);
            }
        });
    });
    // Installed before the Rig, so the controller's worker builds its interface from this factory.
    // It is cleared again once the Rig is gone.
    FsInterfaceFactory::SetDefault(&factory);
    std::shared_ptr<testsupport::ScriptedFsState> state;
    {
        Rig rig("[interface]\ninterfacetype=1\n");
        ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
        // The job is queued before start, so the run picks it up straight away.
        worker->AddJob(Job(JobConnect, QStringLiteral("Connect")));
        worker->start();
        // Waits up to ten seconds for Connect to begin; failing here means the job never reached
        // the interface.
        QVERIFY(entered.tryAcquire(1, 10000));
        // The worker goes with the controller; its run must have ended before.
        bool runEnded = false;
        QObject::connect(
            worker, &QThread::finished, worker, [&runEnded] { runEnded = true; }, Qt::DirectConnection);
        delete rig.controller;
        rig.controller = nullptr;
        QVERIFY(runEnded);
        // Taken while the factory is still the default. The shared pointer keeps the state alive
        // after the Rig ends.
        state = factory.Last();
    }
    FsInterfaceFactory::SetDefault(nullptr);
    QVERIFY(state);
    // Connect ran exactly once, even though the controller was deleted during the call.
    QCOMPARE(state->CountOf(QStringLiteral("Connect")), 1);
}

void TestController::weatherAtPosition()
{
    Rig rig;
    QVERIFY(rig.WaitForStart());
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    const QString bundle = QString::fromUtf8(testsupport::ReadData(QStringLiteral("navdata/weather_airports.txt")));
    // indexOf finds "[METAR]\n", and + 8 skips its eight characters. mid then takes end minus from
    // characters, which is the section body up to "[/METAR]".
    const int from = bundle.indexOf(QStringLiteral("[METAR]\n")) + 8;
    weather->Initialize(bundle.mid(from, bundle.indexOf(QStringLiteral("[/METAR]")) - from),
                        WeatherWrapper::SectionKind::Metar,
                        WeatherWrapper::DropsDuplicateMetars(rig.settings->getWeatherSource()));
    QVERIFY(weather->GetMetarCount() > 0);

    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    // The same metar, synop and grib objects are reused across all three queries, so each call
    // must overwrite what the previous one left.
    const Position frankfurt(50.03, 8.57);
    // A METAR but no upper air in reach, and nothing can be fetched yet: 0, the report marked empty.
    QCOMPARE(ControllerTestAccess::GetWeatherAtPosition(rig.controller, frankfurt, metar, synop, grib), 0);
    QCOMPARE(QString::fromStdWString(metar.GetICAO()), QStringLiteral("EDDF"));
    QCOMPARE(grib.GetStatus(), 1);

    // Once an upper-air section is loaded, the same query finds data there: the status changes
    // from 1 to 0 and a wind is read back.
    weather->Initialize(QStringLiteral("# TIME:1765630200\nGRIB 12345 12345 99501 10086 99013 08204 25010\n"),
                        WeatherWrapper::SectionKind::Grib);
    QCOMPARE(ControllerTestAccess::GetWeatherAtPosition(rig.controller, frankfurt, metar, synop, grib), 0);
    QCOMPARE(grib.GetStatus(), 0);
    QCOMPARE(grib.GetWind().GetDirection(), 250.0);

    // No METAR within 3000 NM: 1.
    weather->Initialize(QString(), WeatherWrapper::SectionKind::Metar);
    QCOMPARE(ControllerTestAccess::GetWeatherAtPosition(rig.controller, frankfurt, metar, synop, grib), 1);
}

// After a start with no navigation settings, the built-in list must feed the weather airports, the
// planner engine and the window's ICAO completions, all with the same count.
void TestController::builtInListAndStations()
{
    Rig rig;
    QVERIFY(rig.WaitForStart());
    // Taken once after the start, so the contains checks below see only the start's lines.
    const QStringList texts = rig.view->Texts();
    NavdataBase* navdata = ControllerTestAccess::GetNavdata(rig.controller);
    QVERIFY(navdata);
    // The concrete reader class is checked through the meta-object, so the class name itself is
    // part of the expectation.
    QCOMPARE(QString::fromLatin1(navdata->metaObject()->className()), QStringLiteral("NavdataIntern"));
    // The built-in list is chosen without a selection line.
    QVERIFY(rig.view->LinesWith(QStringLiteral("selected")).isEmpty());
    QVERIFY(rig.view->HasLine(QStringLiteral("(NavData) - no additional airports"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) - Airport resource loaded"), 1));

    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    QCOMPARE(weather->GetAirportCount(), navdata->Airports().size());
    // At least ten airports, the size below which flightplannerResource shows a list counting as
    // too short.
    QVERIFY(weather->GetAirportCount() >= 10);
    QVERIFY(texts.contains(QStringLiteral("(Controller Weather) - Airports: %1").arg(weather->GetAirportCount())));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) - WXstation resource loaded"), 1));
    QVERIFY(weather->GetWeatherStationCount() > 0);
    QVERIFY(texts.contains(
        QStringLiteral("(Controller Weather) - Weather stations: %1").arg(weather->GetWeatherStationCount())));
    aviation::weather::Station station;
    QVERIFY(weather->GetAirport(QStringLiteral("EDDF"), station));

    // The planner engine and the recorder exist; the planner window has the engine, whose
    // airport line reached the log.
    QVERIFY(ControllerTestAccess::GetFlightplanWorker(rig.controller));
    QCOMPARE(ControllerTestAccess::GetFlightplanWorker(rig.controller)->parent(), rig.controller);
    QCOMPARE(ControllerTestAccess::GetFlightplanWorker(rig.controller)->Airports().size(), navdata->Airports().size());
    QCOMPARE(rig.view->plannerEngine, ControllerTestAccess::GetFlightplanWorker(rig.controller));
    // Exactly one such line: the engine received its airports once during the start.
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(Flightplanner) - get airports from airac")).size(), 1);
    QVERIFY(rig.view->HasLine(QStringLiteral("(Flightplanner) - get airports from airac"), 1));
    QVERIFY(ControllerTestAccess::GetRecorder(rig.controller));
    QCOMPARE(ControllerTestAccess::GetRecorder(rig.controller)->parent(), rig.controller);

    // The ICAO field offers every airport's identifier; the request button waits for weather.
    QCOMPARE(rig.view->airportIdents.size(), navdata->Airports().size());
    QVERIFY(rig.view->airportIdents.contains(QStringLiteral("EDDF")));
    // The request button stays disabled while no weather has arrived.
    QVERIFY(!rig.view->getMetarEnabled);
    // Both splash texts came before the window showed.
    QCOMPARE(rig.view->splashTexts, (QStringList{QStringLiteral("Loading Airport resource"),
                                                 QStringLiteral("Loading Weather station resource")}));
}

void TestController::extraAirports()
{
    Rig rig(QByteArray(), false);
    // Written before the settings and controller exist, so the start step reads it.
    // ExtraAirports(3) gives ZZA0 to ZZA2, and i = 2 gives the name "Extra 2".
    QVERIFY(rig.home.writeFile(QStringLiteral("airportsadd.dat"), ExtraAirports(3)));
    rig.CreateSettings();
    rig.CreateController();
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.view->HasLine(QStringLiteral("(NavData) - read additional airports"), 1));
    aviation::weather::Station station;
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetAirport(QStringLiteral("ZZA2"), station));
    QCOMPARE(QString::fromStdWString(station.GetName()), QStringLiteral("Extra 2"));
}

void TestController::databaseReadAwayFromTheWindow()
{
    // A database's airports are read on the planner's job thread and the start goes on when they
    // are in; its fixes and navaids follow there, ahead of the first route.
    Rig rig(QByteArray("[airac]\nusedb=true\n"), false);
    // The work folder must exist before DbManager creates airac.dat inside it.
    QVERIFY(QDir().mkpath(rig.home.workFolder()));
    {
        DbManager db(rig.home.workFolder() + QStringLiteral("/airac.dat"));
        QVERIFY(db.Open() && db.CreateTables());
        for (int i = 0; i < 12; ++i) {
            // arg(i, 2, 10, '0') pads to two digits, so i = 7 gives "ZZ07", which the lookup below
            // finds. Latitudes step by 0.1 from 50.0.
            QVERIFY(db.AddAirport(QAirport(QStringLiteral("Field %1").arg(i), QStringLiteral("ZZ%1").arg(i, 2, 10, QLatin1Char('0')),
                                           QString(), 50.0 + i * 0.1, 8.0, 300, 0)));
        }
        QVERIFY(db.AddNavaid(QWaypoint(WaypointKind::VorDme, QStringLiteral("FRANKFURT"), QStringLiteral("FFM"), QString(),
                                       50.053611, 8.637222, 0, QStringLiteral("114.20"))));
        for (const char* fix : {"ABGAS", "ANEKI", "CINDY"}) {
            QVERIFY(db.AddWaypoint(QWaypoint(WaypointKind::Fix, QString(), QString::fromLatin1(fix), QStringLiteral("ED"),
                                             50.0, 8.5, 0, QString())));
        }
    }
    rig.CreateSettings();
    rig.CreateController();
    QVERIFY(rig.WaitForStart());
    NavdataBase* navdata = ControllerTestAccess::GetNavdata(rig.controller);
    QCOMPARE(QString::fromLatin1(navdata->metaObject()->className()), QStringLiteral("NavdataDB"));
    QCOMPARE(navdata->Airports().size(), 12);
    QVERIFY(rig.view->HasLine(QStringLiteral("(NavDB) airports: 12"), 1));
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) - Airport resource loaded"), 1));
    aviation::weather::Station station;
    QVERIFY(ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetAirport(QStringLiteral("ZZ07"), station));
    QCOMPARE(rig.view->plannerEngine, ControllerTestAccess::GetFlightplanWorker(rig.controller));
    // Polls because the read-ahead runs on the planner's job thread after WaitForStart has already
    // returned.
    QTRY_VERIFY(
        rig.view->HasLine(QStringLiteral("(Flightplanner) - fixes and navaids read ahead: 3 fixes, 1 navaids"), 1));
    QCOMPARE(navdata->Waypoints().size(), 3);
    QCOMPARE(navdata->Navaids().size(), 1);
}

// Each row pairs lines under [airac] with the expected selection line, reader class and path. With
// usedb set, a second enabled source's path replaces the first one's. Each expected path gains a
// trailing slash, so "/nav/car" becomes "/nav/car/". The last file row shares its reader class
// with the row before it. With use false, no selection line appears and the built-in class stays.
void TestController::navigationSource_data()
{
    QTest::addColumn<QByteArray>("airac");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("path");

    QTest::newRow("db with pmdg") << QByteArray("usedb=true\npmdg=true\npmdg_path=/nav/pmdg\n")
                                  << "(NavData) - DB selected"
                                  << "NavdataDB"
                                  << "/nav/pmdg/";
    QTest::newRow("db with carenado before pmdg")
        << QByteArray("usedb=true\npmdg=true\npmdg_path=/nav/pmdg\ncarenado=true\ncarenado_path=/nav/car\n")
        << "(NavData) - DB selected"
        << "NavdataDB"
        << "/nav/car/";
    QTest::newRow("db with aerosoft before pmdg")
        << QByteArray("usedb=true\npmdg=true\npmdg_path=/nav/pmdg\naerosoft=true\naerosoft_path=/nav/aero\n")
        << "(NavData) - DB selected"
        << "NavdataDB"
        << "/nav/aero/";
    QTest::newRow("pmdg") << QByteArray("use=true\npmdg=true\npmdg_path=/nav/pmdg\n") << "(NavData) - PMDG selected"
                          << "NavdataPMDG"
                          << "/nav/pmdg/";
    QTest::newRow("carenado") << QByteArray("use=true\ncarenado=true\ncarenado_path=/nav/car\n")
                              << "(NavData) - Carenado selected"
                              << "NavdataCarenado"
                              << "/nav/car/";
    QTest::newRow("aerosoft") << QByteArray("use=true\naerosoft=true\naerosoft_path=/nav/aero\n")
                              << "(NavData) - Aerosoft selected"
                              << "NavdataCarenado"
                              << "/nav/aero/";
    QTest::newRow("not in use") << QByteArray("use=false\npmdg=true\ncarenado=true\naerosoft=true\n") << QString()
                                << "NavdataIntern" << QString();
}

void TestController::navigationSource()
{
    QFETCH(QByteArray, airac);
    QFETCH(QString, line);
    QFETCH(QString, className);
    QFETCH(QString, path);
    // The folders do not exist: every file source falls back to the built-in list.
    Rig rig("[airac]\n" + airac);
    QVERIFY(rig.WaitForStart());
    if (line.isEmpty()) {
        QVERIFY(rig.view->LinesWith(QStringLiteral("selected")).isEmpty());
        QCOMPARE(QString::fromLatin1(ControllerTestAccess::GetNavdata(rig.controller)->metaObject()->className()),
                 className);
        return;
    }
    QVERIFY(rig.view->HasLine(line, 1));
    // Direct children only. The selected source remains beside the built-in one, comes first, and
    // keeps the configured path.
    const auto sources = rig.controller->findChildren<NavdataBase*>(QString(), Qt::FindDirectChildrenOnly);
    // Exactly two sources: the selected one, then the built-in fallback.
    QCOMPARE(sources.size(), 2);
    QCOMPARE(QString::fromLatin1(sources.first()->metaObject()->className()), className);
    QCOMPARE(sources.first()->Path(), path);
    // The fallback is announced at level 3, after the selected source came back empty.
    QVERIFY(rig.view->HasLine(QStringLiteral("(NavData) - no airport founded. Use intern ressource"), 3));
    QCOMPARE(QString::fromLatin1(ControllerTestAccess::GetNavdata(rig.controller)->metaObject()->className()),
             QStringLiteral("NavdataIntern"));
}

// The boundary is ten airports: an empty source folder plus nine extra airports still falls back,
// while ten do not.
void TestController::fallbackToBuiltInList_data()
{
    QTest::addColumn<int>("extra");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("no extra airports") << 0 << true;
    QTest::newRow("nine extra airports") << 9 << true;
    QTest::newRow("ten extra airports") << 10 << false;
}

void TestController::fallbackToBuiltInList()
{
    QFETCH(int, extra);
    QFETCH(bool, fallback);
    Rig rig(QByteArray(), false);
    // The folder exists but is empty. In the ten row, the ten extra airports are all the source
    // holds.
    const QString empty = rig.home.workingDirectory() + QStringLiteral("/pmdg");
    QVERIFY(QDir().mkpath(empty));
    rig.home.writeFile(QStringLiteral("nimbrava.ini"),
                       QStringLiteral("[airac]\nuse=true\npmdg=true\npmdg_path=%1\n").arg(empty).toUtf8());
    if (extra > 0)
        QVERIFY(rig.home.writeFile(QStringLiteral("airportsadd.dat"), ExtraAirports(extra)));
    rig.CreateSettings();
    rig.CreateController();
    QVERIFY(rig.WaitForStart());

    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    aviation::weather::Station station;
    QCOMPARE(rig.view->HasLine(QStringLiteral("(NavData) - no airport founded. Use intern ressource"), 3), fallback);
    if (fallback) {
        QCOMPARE(QString::fromLatin1(ControllerTestAccess::GetNavdata(rig.controller)->metaObject()->className()),
                 QStringLiteral("NavdataIntern"));
        // The extra airports are not added to the built-in list.
        QVERIFY(!weather->GetAirport(QStringLiteral("ZZA0"), station));
        QVERIFY(weather->GetAirportCount() > 10);
    } else {
        // Exactly ten: the source's list is the extras, and the planner engine gets the same ten.
        QCOMPARE(weather->GetAirportCount(), 10);
        QVERIFY(weather->GetAirport(QStringLiteral("ZZA9"), station));
        QCOMPARE(ControllerTestAccess::GetFlightplanWorker(rig.controller)->Airports().size(), 10);
    }
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller Weather) - Airport resource loaded"), 1));
}

// Navigation data of ten airports, none of them a reporting airport: the METARs of EDDF, EGLL and
// LFPG are placed at the built-in list's airports all the same, and the ten stay the airports.
void TestController::metarsOfAirportsTheNavigationDataLack()
{
    Rig rig(QByteArray(), false);
    const QString empty = rig.home.workingDirectory() + QStringLiteral("/pmdg");
    QVERIFY(QDir().mkpath(empty));
    rig.home.writeFile(QStringLiteral("nimbrava.ini"),
                       QStringLiteral("[airac]\nuse=true\npmdg=true\npmdg_path=%1\n").arg(empty).toUtf8());
    QVERIFY(rig.home.writeFile(QStringLiteral("airportsadd.dat"), ExtraAirports(10)));
    rig.CreateSettings();
    rig.CreateController();
    QVERIFY(rig.WaitForStart());
    QCOMPARE(QString::fromLatin1(ControllerTestAccess::GetNavdata(rig.controller)->metaObject()->className()),
             QStringLiteral("NavdataPMDG"));
    QVERIFY(!rig.view
                 ->LinesWith(QStringLiteral("(Controller Weather) - METARs of airports the navigation data lack "
                                            "are placed by the built-in list"))
                 .isEmpty());

    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    // Five reports, four of them with a station found in one of the two lists. XXXX is in neither
    // list, so its whole line comes back as failed.
    weather->Initialize(QStringLiteral("EDDF 131220Z 24012KT 9999 BKN040 08/03 Q1012\n"
                                       "EGLL 131220Z 22018G28KT 9999 -RA BKN012 10/08 Q1006\n"
                                       "LFPG 131230Z 23010KT 9999 SCT030 09/04 Q1010\n"
                                       "ZZA1 131220Z 24012KT 9999 BKN040 08/03 Q1012\n"
                                       "XXXX 131220Z 24012KT 9999 BKN040 08/03 Q1012\n"),
                        WeatherWrapper::SectionKind::Metar);
    QCOMPARE(weather->GetMetarCount(), 4);
    QCOMPARE(weather->GetMetarStationsFailed(), QStringList{"XXXX 131220Z 24012KT 9999 BKN040 08/03 Q1012"});
    aviation::weather::Metar london;
    // A position near London returns EGLL with the built-in list's coordinates, within 0.01
    // degrees of 51.4706.
    QVERIFY(weather->GetMetar(Position(51.47, -0.45), london));
    QCOMPARE(QString::fromStdWString(london.GetICAO()), QStringLiteral("EGLL"));
    QVERIFY(std::fabs(london.GetLatitude() - 51.4706) < 0.01);
    // The navigation data's airports stay the stations the simulators are given.
    QCOMPARE(weather->GetAirportCount(), 10);
}

// Each row gives the server type, whether the ini gets two server addresses, the label expected
// after "Weather server: ", and its level. Only the row with nothing at all to fetch from warns,
// at level 2.
void TestController::startStepWeatherServer_data()
{
    QTest::addColumn<int>("serverType");
    QTest::addColumn<bool>("servers");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("level");
    QTest::newRow("primary") << 1 << true << "Primary" << 1;
    QTest::newRow("secondary") << 2 << true << "Secondary" << 1;
    // What is true, in the words of the settings dialog: no key of the ini, no server to blame.
    QTest::newRow("own addresses") << 3 << false
                                   << "none needed, the weather comes from your own addresses (Settings, tab "
                                      "\"Expert\", \"Extern Url\")"
                                   << 1;
    QTest::newRow("no server and no own addresses")
        << 1 << false
        << "none set, so no weather is downloaded. Enter the addresses of your own weather data in Settings, tab "
           "\"Expert\" (\"Extern Url\")"
        << 2;
}

void TestController::startStepWeatherServer()
{
    QFETCH(int, serverType);
    QFETCH(bool, servers);
    QFETCH(QString, label);
    QFETCH(int, level);
    // The first arg fills %1 with the [server] section or nothing, the second fills %2 with the
    // type. The secondary row thus gives "[server]", both weatherurl lines, then
    // "[weather]\nwxservertype=2".
    Rig rig(QStringLiteral("%1[weather]\nwxservertype=%2\n")
                .arg(servers ? QStringLiteral("[server]\nweatherurl1=http://one.example/\n"
                                              "weatherurl2=http://two.example/\n")
                             : QString())
                .arg(serverType)
                .toUtf8());
    // Checked before the wait: the splash is already up when construction returns.
    QVERIFY(rig.view->splashShown);
    QVERIFY(rig.WaitForStart());
    QVERIFY(rig.view->HasLine(QStringLiteral("(Controller) - Weather server: ") + label, level));
    // No log line names the address keys.
    QVERIFY(rig.view->LinesWith(QStringLiteral("weatherurl")).isEmpty());
    QVERIFY(!rig.view->splashShown);
    QVERIFY(rig.view->windowShown);
    // The splash went to the window's centre first, and closed before the window showed.
    QCOMPARE(rig.view->CountOf(QStringLiteral("CenterSplash")), 1);
    QVERIFY(rig.view->IndexOf(QStringLiteral("CloseSplash")) < rig.view->IndexOf(QStringLiteral("ShowWindow")));
    // The resources were loaded before the window showed.
    const QStringList texts = rig.view->Texts();
    const int server = texts.indexOf(QStringLiteral("(Controller) - Weather server: ") + label);
    // The server line must come after the weather-stations line, which proves the resources were
    // loaded first.
    QVERIFY(server > texts.indexOf(QRegularExpression(QStringLiteral("^\\(Controller Weather\\) - Weather stations"))));
}

void TestController::startStepDownloadAndConnect_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("connect");
    // All four combinations of the two start switches.
    QTest::newRow("neither") << false << false;
    QTest::newRow("download") << true << false;
    QTest::newRow("connect") << false << true;
    QTest::newRow("both") << true << true;
}

void TestController::startStepDownloadAndConnect()
{
    QFETCH(bool, download);
    QFETCH(bool, connect);
    // An empty body is enough to count the request and check its path.
    testsupport::LocalHttpServer server;
    QVERIFY(server.isListening());
    server.serveData(QStringLiteral("/weather_ivao.gz"), QByteArray());
    testsupport::ScriptedFsInterfaceFactory factory;
    FsInterfaceFactory::SetDefault(&factory);
    {
        // Indexed by the bool, so false picks "false" and true picks "true".
        const QByteArray flag[] = {"false", "true"};
        // Server type 1 sends the download to the local server, and with source 2 the request is
        // expected at "/weather_ivao.gz".
        Rig rig("[server]\nweatherurl1=" + server.url(QStringLiteral("/")).toUtf8() +
                "\n[weather]\nwxservertype=1\nsource=2\n[interface]\ninterfacetype=1\n[startup]\ndownloadwx=" +
                flag[download] + "\nautoconnect=" + flag[connect] + "\nclearwx=false\n");
        QVERIFY(rig.WaitForStart());
        if (download) {
            // The 20 s timeouts allow for the download and the connect running on worker threads.
            QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() > 0, 20000);
            QCOMPARE(server.requests().first().path, QByteArray("/weather_ivao.gz"));
            QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - Download weather from IVAO"), 1));
            QVERIFY(rig.view->trayMessages.contains(QStringLiteral("Download weather")));
        }
        if (connect) {
            // The connect runs on the worker and the click's wait ends after the start step.
            QTRY_COMPARE_WITH_TIMEOUT(rig.view->connectText, QStringLiteral("Disconnect"), 20000);
            QVERIFY(ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
            QVERIFY(factory.Last());
            QCOMPARE(factory.Last()->CountOf(QStringLiteral("Connect")), 1);
        } else {
            // With autoconnect off, no interface is ever built and the connect button text is
            // never set.
            QVERIFY(!factory.Last());
            QVERIFY(rig.view->connectText.isEmpty());
        }
        // Lets any late queued work run before the checks that no request was made.
        QCoreApplication::processEvents();
        if (!download && !connect) {
            QCOMPARE(server.requestCount(), 0);
            QVERIFY(rig.view->LinesWith(QStringLiteral("Download weather from")).isEmpty());
        }
        if (!download && connect) {
            // Connected with no weather: the connect starts the download.
            QTRY_VERIFY_WITH_TIMEOUT(server.requestCount() > 0, 20000);
            QCOMPARE(server.requests().first().path, QByteArray("/weather_ivao.gz"));
            QVERIFY(rig.view->HasLine(QStringLiteral("(WeatherDownloads) - connected with no weather to send: the "
                                                     "weather download starts now"),
                                      1));
        }
    }
    FsInterfaceFactory::SetDefault(nullptr);
}

// Each row sets the upper-air switch, server type, upper-air address and weather-server address,
// plus the expected explanation. An address as short as "http" counts as none. The switch takes
// precedence even when an address is set, and with server type 1 the weather server is blamed.
void TestController::whyNoUpperAir_data()
{
    QTest::addColumn<bool>("gribOff");
    QTest::addColumn<int>("serverType");
    QTest::addColumn<QString>("gribAddress");
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("why");

    // The quick start's settings: nothing can be fetched, and the words say where to set it.
    QTest::newRow("own addresses without an upper-air address")
        << false << 3 << "" << ""
        << "no upper-air address is set, so none can be fetched: enter one in Nimbrava -> Settings, tab \"Expert\", "
           "\"Extern Url\" under \"Weather Server\", \"Url Grib:\"";
    QTest::newRow("an address too short to be one")
        << false << 3 << "http" << ""
        << "no upper-air address is set, so none can be fetched: enter one in Nimbrava -> Settings, tab \"Expert\", "
           "\"Extern Url\" under \"Weather Server\", \"Url Grib:\"";
    QTest::newRow("upper-air address")
        << false << 3 << "http://127.0.0.1:8000/upperair.grib2" << ""
        << "the file of the upper-air address (Nimbrava -> Settings, tab \"Expert\", \"Url Grib:\") holds none there";
    QTest::newRow("switched off") << true << 3 << "http://127.0.0.1:8000/upperair.grib2" << ""
                                  << "upper air is switched off (\"Deactivate Grib\" in Nimbrava -> Settings, tab "
                                     "\"Weather\")";
    QTest::newRow("weather server") << false << 1 << "" << "http://127.0.0.1:1/"
                                    << "the weather server gave none there";
}

void TestController::whyNoUpperAir()
{
    QFETCH(bool, gribOff);
    QFETCH(int, serverType);
    QFETCH(QString, gribAddress);
    QFETCH(QString, server);
    QFETCH(QString, why);
    Rig rig;
    QVERIFY(rig.WaitForStart());
    // Set after the start. The answer below must follow these new values, so WhyNoUpperAir is
    // expected to read the settings when it is called.
    rig.settings->setGribOff(gribOff);
    rig.settings->setWxServerType(static_cast<WxServerType>(serverType));
    rig.settings->setUrlExternGrib(gribAddress);
    rig.settings->setWeatherServerUrl(server);
    QCOMPARE(ControllerTestAccess::GetEngines(rig.controller)->WhyNoUpperAir(), why);
}

void TestController::plannerServices()
{
    Rig rig;
    QVERIFY(rig.WaitForStart());
    Controller* services = rig.controller;
    // The engines reach the navigation data and the settings through the engine host.
    const EngineHost* engines = ControllerTestAccess::GetEngines(rig.controller);
    QCOMPARE(engines->GetNavdata(), ControllerTestAccess::GetNavdata(rig.controller));
    QCOMPARE(engines->GetSettings(), rig.settings.get());

    // The weather-station airports are the weather facade's.
    const std::vector<aviation::weather::Station> stations = services->GetAirports();
    QCOMPARE(int(stations.size()), ControllerTestAccess::GetWeatherWrapper(rig.controller)->GetAirportCount());
    aviation::weather::Station station;
    QVERIFY(services->GetAirport(QStringLiteral("EDDF"), station));
    QCOMPARE(QString::fromStdWString(station.GetICAO()), QStringLiteral("EDDF"));
    // An unknown code gives false.
    QVERIFY(!services->GetAirport(QStringLiteral("ZZZZ"), station));

    // The engine finds the built-in list's airports through the engine host.
    FlightplanWorker* engine = ControllerTestAccess::GetFlightplanWorker(rig.controller);
    QFlightplan plan;
    // Both codes are resolved through the built-in list, and RouteString gives them back
    // unchanged.
    QVERIFY(engine->ParseRouteText(QStringLiteral("EDDF EGLL"), plan));
    QCOMPARE(plan.RouteString(), QStringLiteral("EDDF EGLL"));
}

void TestController::flightplannerResource()
{
    Rig rig;
    QVERIFY(rig.WaitForStart());
    // Cleared so only the splash texts of the calls below are compared.
    rig.view->splashTexts.clear();

    // The engine already holds the airports: nothing is reloaded and no splash shows.
    QVERIFY(rig.controller->LoadFlightplannerResource());
    QCOMPARE(rig.view->CountOf(QStringLiteral("SetPlannerAirports")), 0);
    QCOMPARE(rig.view->CountOf(QStringLiteral("ShowSplash")), 0);

    // An engine with fewer than 10 airports is refilled and the window gets them, under the splash.
    FlightplanWorkerTestAccess::Airports(*ControllerTestAccess::GetFlightplanWorker(rig.controller)).resize(9);
    QVERIFY(rig.controller->LoadFlightplannerResource());
    QCOMPARE(rig.view->plannerAirports.size(), ControllerTestAccess::GetNavdata(rig.controller)->Airports().size());
    QCOMPARE(ControllerTestAccess::GetFlightplanWorker(rig.controller)->Airports().size(),
             rig.view->plannerAirports.size());
    // Exactly one splash showed, with one text, and it was closed again afterwards.
    QCOMPARE(rig.view->CountOf(QStringLiteral("ShowSplash")), 1);
    QCOMPARE(rig.view->splashTexts, QStringList{QStringLiteral("Loading Flight planner resource")});
    QVERIFY(!rig.view->splashShown);
}

// Supplies main, creating the application object that processEvents and the timers need. The moc
// include below holds the meta-object code for the Q_OBJECT class defined in this file.
QTEST_MAIN(TestController)
#include "tst_controller.moc"
