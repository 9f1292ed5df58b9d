#include <QtTest>

#include <QSignalSpy>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "core/backendbase.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fixedclock.h"
#include "support/scriptedfsinterface.h"
#include "support/testdata.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

using testsupport::ControllerRig;

namespace {

QByteArray Ini()
{
    return testsupport::QuietStart() + "[main]\nfsmessage=true\n[interface]\ninterfacetype=1\n";
}

QString Section(const QString& fixture)
{
    return QString::fromUtf8(testsupport::ReadData(QStringLiteral("weather/") + fixture));
}

QStringList ShownTexts(const testsupport::ScriptedFsState& state)
{
    QStringList texts;
    for (const testsupport::ScriptedCall& call : state.Calls()) {
        // The greeting of the connect is no weather.
        const QString text = call.arguments.value(0).toString();
        if (call.operation == QLatin1String("ShowText") && !text.endsWith(QLatin1String(" connected")))
            texts << text;
    }
    return texts;
}

// A controller connected to a scripted FSUIPC whose aircraft stands at the position; the aircraft
// record has reached the controller, and the weather jobs run here carry it.
struct ConnectedRig
{
    explicit ConnectedRig(const aviation::Position& position = aviation::Position(50.03, 8.57)) : rig(Ini())
    {
        aircraft.position = position;
        aircraft.altitude = 3000;
        factory.Script(InterfaceType::Fsuipc,
                       [record = aircraft](testsupport::ScriptedFsState& state) { state.SetAircraftData(record); });
        ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    }

    bool Start()
    {
        if (!rig.WaitForStart() || !rig.Connect())
            return false;
        ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
        worker->AddJob(Job(JobAircraftData, QStringLiteral("Aircraft data")));
        worker->start();
        return rig.Settle();
    }

    bool RunWeatherJob(int id, const QString& name)
    {
        WeatherWorker* worker = ControllerTestAccess::GetWeatherWorker(rig.controller);
        worker->AddJob(WeatherWorkerJob::WithAircraft(id, name, aircraft, name));
        worker->start();
        return rig.Settle();
    }

    aviation::structs::AircraftData aircraft;

    testsupport::ScriptedFsInterfaceFactory factory;
    ControllerRig rig;
};

const QString SynopMunich = QStringLiteral("AAXX 13121 10870 41560 82412 10080 20040 39987 40123 58012 60001 =\n");
const QString SynopNuremberg = QStringLiteral("AAXX 13121 10763 41560 82412 10080 20040 39987 40123 58012 60001 =\n");

} // namespace

class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void nearestWeather_data();
    void nearestWeather();
    void nearestWeatherFailed();
    void stationWeather_data();
    void stationWeather();
    void metarRequest_data();
    void metarRequest();
    void repeatedMetarSentOnce();
    void panelFollowsWeatherInUse_data();
    void panelFollowsWeatherInUse();
    void panelSearchWaitingForUpperAirSearchesOnce();
    void clearWeather_data();
    void clearWeather();
    void sendFlightplan();
    void failedStations();
    void flightsWindow();
    void aircraftEditor();
    void radarAndWindows();
};

void TestActions::nearestWeather_data()
{
    QTest::addColumn<qint64>("now");
    QTest::addColumn<QString>("metar");
    QTest::addColumn<QString>("synop");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    // Empty: the METAR itself; else the start of the SYNOP made into a METAR.
    QTest::addColumn<QString>("shown");

    using testsupport::FixedClock;
    const qint64 noon = FixedClock::Seconds(2026, 12, 13, 12, 30);
    const qint64 afterMidnight = FixedClock::Seconds(2026, 12, 14, 1, 30);
    const QString metar = QStringLiteral("EDDF %1 24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG");
    const QString midnightSynop = QString(SynopMunich).replace(QStringLiteral("13121"), QStringLiteral("14001"));

    QTest::newRow("metar at the aircraft") << noon << metar.arg("131150Z") << SynopMunich << 50.03 << 8.57 << "";
    // 125 NM to the METAR, 25 NM to the SYNOP.
    // Named by the SYNOP's own station (Nuremberg, EDDN), not by the METAR's far away.
    QTest::newRow("synop nearer") << noon << metar.arg("131150Z") << SynopNuremberg << 49.5 << 11.72 << "EDDN 131200Z";
    QTest::newRow("metar four hours old")
        << noon << metar.arg("130820Z") << SynopMunich << 50.03 << 8.57 << "EDDM 131200Z";
    // Same day, hour 00 below the hour 22 of three hours before: still only 40 minutes old.
    QTest::newRow("after midnight, 40 minutes")
        << afterMidnight << metar.arg("140050Z") << midnightSynop << 50.03 << 8.57 << "";
    QTest::newRow("after midnight, of the evening before")
        << afterMidnight << metar.arg("132250Z") << midnightSynop << 50.03 << 8.57 << "";
    QTest::newRow("after midnight, three and a half hours")
        << afterMidnight << metar.arg("132200Z") << midnightSynop << 50.03 << 8.57 << "EDDM 140000Z";
}

void TestActions::nearestWeather()
{
    QFETCH(qint64, now);
    QFETCH(QString, metar);
    QFETCH(QString, synop);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, shown);

    testsupport::FixedClock clock(now);
    ConnectedRig connected(aviation::Position(latitude, longitude));
    ControllerRig& rig = connected.rig;
    QVERIFY(connected.Start());
    rig.LoadWeather(metar + QLatin1Char('\n'), synop, Section(QStringLiteral("upperair_section.txt")));

    QVERIFY(connected.RunWeatherJob(WeatherWorkerJob::JobNearestMetar, QStringLiteral("Search nearst metar")));
    const QString text = rig.ShownMetar();
    if (shown.isEmpty())
        QCOMPARE(text, metar);
    else
        QVERIFY2(text.startsWith(shown + QLatin1Char(' ')), qPrintable(text));
    // The simulator shows the same report.
    QCOMPARE(ShownTexts(*connected.factory.Last()).value(0).trimmed(), text.trimmed());
}

void TestActions::nearestWeatherFailed()
{
    ConnectedRig connected;
    QVERIFY(connected.Start());
    ControllerTestAccess::OnJobWeatherWorkerFinished(
        connected.rig.controller,
        testsupport::WeatherJobEnd(WeatherWorkerJob::JobNearestMetar, QString(), WeatherWorkerJob::NoMetarsFound));
    QVERIFY(connected.rig.Settle());
    QCOMPARE(ShownTexts(*connected.factory.Last()), QStringList{QStringLiteral("NO WEATHER")});
}

void TestActions::stationWeather_data()
{
    QTest::addColumn<QString>("icao");
    QTest::addColumn<QString>("metars");
    QTest::addColumn<QString>("synops");
    // Empty: the station's METAR; else the start of the SYNOP made into a METAR.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("error");

    const QString frankfurt = QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG\n");
    const QString frankfurtSynop =
        QStringLiteral("AAXX 13121 10637 41560 82412 10080 20040 39987 40123 58012 60001 =\n");
    QTest::newRow("station with a metar") << "EDDF" << frankfurt << frankfurtSynop << ""
                                          << "";
    // Named by the SYNOP's own station (10637, EDDF in the station list).
    QTest::newRow("no metar, a synop") << "EDDF" << QString() << frankfurtSynop << "EDDF 131200Z"
                                       << "(WeatherWorker) - Error: 7 - no metars found";
    // Upper air only: no report of made-up values from an empty SYNOP.
    QTest::newRow("upper air only") << "EDDF" << QString() << QString() << "NO WEATHER"
                                    << "(WeatherWorker) - Error: 7 - no metars found";
    QTest::newRow("unknown station") << "ZZZQ" << QString() << QString() << "NO WEATHER"
                                     << "";
}

void TestActions::stationWeather()
{
    QFETCH(QString, icao);
    QFETCH(QString, metars);
    QFETCH(QString, synops);
    QFETCH(QString, shown);
    QFETCH(QString, error);

    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ConnectedRig connected;
    ControllerRig& rig = connected.rig;
    QVERIFY(connected.Start());
    rig.LoadWeather(metars, synops, Section(QStringLiteral("upperair_section.txt")));

    QVERIFY(connected.RunWeatherJob(WeatherWorkerJob::JobNearestWeatherStation, icao));
    const QString sent = ShownTexts(*connected.factory.Last()).value(0).trimmed();
    if (shown.isEmpty())
        QCOMPARE(sent, metars.trimmed());
    else
        QVERIFY2(sent.startsWith(shown), qPrintable(sent));
    if (!error.isEmpty())
        QVERIFY(rig.view->HasLine(error, 2));
    else
        QVERIFY(rig.view->LinesWith(QStringLiteral("(WeatherWorker) - Error")).isEmpty());
}

void TestActions::metarRequest_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("job");
    // What the status bar says when there is nothing to look up.
    QTest::addColumn<QString>("told");
    QTest::newRow("known in lower case") << "eddf"
                                         << "EDDF"
                                         << "";
    QTest::newRow("three letters") << "EDD"
                                   << ""
                                   << "No METAR for \"EDD\": an airport code (ICAO) has four letters.";
    QTest::newRow("unknown") << "zzzq"
                             << ""
                             << "No METAR for ZZZQ: it is not a known airport code (ICAO). Check the code; airports "
                                "of your own are added under Tools > Airport List.";
}

void TestActions::metarRequest()
{
    QFETCH(QString, typed);
    QFETCH(QString, job);
    QFETCH(QString, told);

    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(Section(QStringLiteral("metar_section.txt")), Section(QStringLiteral("synop_section.txt")),
                    Section(QStringLiteral("upperair_section.txt")));
    QSignalSpy jobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);

    rig.controller->OnGetMetarClicked(typed);
    QVERIFY(rig.Settle());

    // The request field is marked found or not found, with the text as typed.
    const QList<QVariantList> marks = rig.view->CallsOf(QStringLiteral("MarkMetarRequest"));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first(), (QVariantList{typed, !job.isEmpty()}));
    if (job.isEmpty()) {
        QCOMPARE(jobs.size(), 0);
        QVERIFY2(rig.view->statusTexts.contains(told), qPrintable(rig.view->statusTexts.join('\n')));
        return;
    }
    QVERIFY(rig.view->statusTexts.filter(QStringLiteral("No METAR")).isEmpty());
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().at(0).toInt(), int(WeatherWorkerJob::JobNearestWeatherStation));
    QCOMPARE(jobs.first().at(1).toString(), job);
    // Upper air covered the airport: nothing had to be fetched.
    QVERIFY(rig.view->LinesWith(QStringLiteral("Grib not found")).isEmpty());
}

void TestActions::repeatedMetarSentOnce()
{
    ConnectedRig connected;
    ControllerRig& rig = connected.rig;
    QVERIFY(rig.WaitForStart());
    const aviation::weather::Metar first(L"EDDF 131150Z 24012KT 9999 FEW030 08/04 Q1012");
    const aviation::weather::Metar second(L"EDDF 131220Z 24014KT 9999 FEW030 08/04 Q1012");

    // Not connected: only the panel shows it.
    ControllerTestAccess::DoDisplayMetar(rig.controller, first);
    QVERIFY(rig.Connect());
    const auto state = connected.factory.Last();
    const int before = ShownTexts(*state).size();

    for (const auto& metar : {first, first, second, second, first}) {
        ControllerTestAccess::DoDisplayMetar(rig.controller, metar);
        QVERIFY(rig.Settle());
    }
    QCOMPARE(ShownTexts(*state).mid(before),
             (QStringList{QString::fromStdWString(first.GetRawText()), QString::fromStdWString(second.GetRawText()),
                          QString::fromStdWString(first.GetRawText())}));
}

void TestActions::panelFollowsWeatherInUse_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("metar");
    // The upper-air report the panel's table shows then, by its Frankfurt groups; empty: none.
    QTest::addColumn<QString>("table");

    const QString frankfurt = QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012");
    const QString later = QStringLiteral("EDDF 131220Z 27015KT 9999 SCT030 07/03 Q1009");
    QTest::newRow("upper air switched off") << "off" << frankfurt << "";
    QTest::newRow("upper air switched on") << "on" << frankfurt << "99012 08224 24012";
    QTest::newRow("upper air replaced") << "replaced" << frankfurt << "99012 08224 31020";
    QTest::newRow("new METARs") << "metars" << later << "99012 08224 24012";
}

// Without a simulator, the METAR panel shows the station asked for with the weather in use: when
// that changes (the upper air switched off or on, a newer upper-air file, new METARs), the station
// is looked up again, once, in the stores only, and the planner is told too.
void TestActions::panelFollowsWeatherInUse()
{
    QFETCH(QString, change);
    QFETCH(QString, metar);
    QFETCH(QString, table);

    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.settings->setGribOff(change == QLatin1String("on"));
    const QString upperAir = Section(QStringLiteral("upperair_section.txt"));
    rig.LoadWeather(QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012\n"
                                   "EDDM 131150Z 26008KT 9999 SCT035 06/02 Q1014\n"),
                    QString(), upperAir);
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    QSignalSpy jobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);
    rig.controller->OnGetMetarClicked(QStringLiteral("eddf"));
    QVERIFY(rig.Settle());
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(rig.ShownMetar(), QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012"));
    const quint64 version = stores->ReportsVersion();
    const int plannerTold = rig.view->CountOf(QStringLiteral("PlannerWeatherChanged"));
    const int requests = rig.server.requestCount();

    if (change == QLatin1String("off") || change == QLatin1String("on")) {
        rig.settings->setGribOff(change == QLatin1String("off"));
    } else if (change == QLatin1String("replaced")) {
        QString newer = upperAir;
        newer.replace(QStringLiteral("99012 08224 24012"), QStringLiteral("99012 08224 31020"));
        QVERIFY(stores->ReplaceGribs(newer) > 0);
    } else {
        stores->Initialize(metar + QLatin1Char('\n'), WeatherWrapper::SectionKind::Metar);
    }
    QVERIFY(rig.Settle());

    QVERIFY(stores->ReportsVersion() != version);
    QVERIFY(rig.view->CountOf(QStringLiteral("PlannerWeatherChanged")) > plannerTold);
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs.last().at(0).toInt(), int(WeatherWorkerJob::JobNearestWeatherStation));
    QCOMPARE(jobs.last().at(1).toString(), QStringLiteral("EDDF"));
    QCOMPARE(rig.ShownMetar(), metar);
    const QString shownTable = rig.view->upperAirTables.last();
    if (table.isEmpty())
        QVERIFY2(shownTable.isEmpty(), qPrintable(shownTable));
    else
        QVERIFY2(shownTable.contains(table), qPrintable(shownTable));
    // Looked up in the stores: nothing downloaded, the request field as the user left it.
    QCOMPARE(rig.server.requestCount(), requests);
    QCOMPARE(rig.view->CountOf(QStringLiteral("MarkMetarRequest")), 1);
    // No upper air while it is switched off is no error.
    QVERIFY2(rig.view->LinesWith(QStringLiteral("(WeatherWorker) - Error: 9")).isEmpty(),
             qPrintable(rig.view->Texts().join(QLatin1Char('\n'))));

    // Nothing changed since: no further lookup.
    QVERIFY(rig.Settle());
    QCOMPARE(jobs.size(), 2);
}

// A station asked for where no upper air is stored waits for its download; the download's arrival
// changes the weather in use, but the search that follows already sees it: one search.
void TestActions::panelSearchWaitingForUpperAirSearchesOnce()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.server.serveFixture(QStringLiteral("/get_gribv3.php"), QStringLiteral("weather/upperair_section.txt"));
    rig.LoadWeather(QStringLiteral("EDDF 131150Z 24012KT 9999 FEW030 BKN045 08/04 Q1012\n"));
    QVERIFY(rig.Settle());
    WeatherWrapper* stores = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    const quint64 version = stores->ReportsVersion();
    QSignalSpy jobs(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);

    rig.controller->OnGetMetarClicked(QStringLiteral("EDDF"));
    QTRY_COMPARE_WITH_TIMEOUT(jobs.size(), 1, 20000);
    QVERIFY(rig.Settle());
    QVERIFY(stores->ReportsVersion() != version);
    QCOMPARE(jobs.size(), 1);
    QVERIFY(rig.view->upperAirTables.last().contains(QStringLiteral("99012 08224 24012")));
}

void TestActions::clearWeather_data()
{
    QTest::addColumn<bool>("connect");
    QTest::newRow("connected") << true;
    QTest::newRow("not connected") << false;
}

void TestActions::clearWeather()
{
    QFETCH(bool, connect);
    ConnectedRig connected;
    ControllerRig& rig = connected.rig;
    QVERIFY(rig.WaitForStart());
    if (connect)
        QVERIFY(rig.Connect());
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(rig.controller);
    QSignalSpy ends(worker, &ConnectWorker::sigJobFinish);

    rig.controller->OnClearWX();
    QVERIFY(rig.Settle());
    if (!connect) {
        QCOMPARE(ends.size(), 0);
        QCOMPARE(worker->GetJobCount(), 0);
        QVERIFY(!connected.factory.Last());
        return;
    }
    const auto state = connected.factory.Last();
    QCOMPARE(state->CountOf(QStringLiteral("ClearWeather")), 1);
    // The message runs with the same run or the worker's next start.
    worker->start();
    QVERIFY(rig.Settle());
    QVERIFY(ShownTexts(*state).contains(QStringLiteral("Clear WX")));
}

void TestActions::sendFlightplan()
{
    ConnectedRig connected;
    ControllerRig& rig = connected.rig;
    QVERIFY(rig.WaitForStart());
    const QString plan = QStringLiteral("/plans/EDDF-EDDM.pln");

    rig.controller->OnSendFlightplan(plan);
    QVERIFY(rig.Settle());
    QVERIFY(rig.view->HasLine(QStringLiteral("(Flightplanner) - FS not connected"), 3));

    QVERIFY(rig.Connect());
    rig.controller->OnSendFlightplan(plan);
    QVERIFY(rig.Settle());
    const auto state = connected.factory.Last();
    QCOMPARE(state->LastArguments(QStringLiteral("LoadFlightplan")), QVariantList{plan});
    QVERIFY(rig.view->HasLine(QStringLiteral("(Flightplanner) - flight plan sent: ") + plan, 1));
    QVERIFY(ShownTexts(*state).contains(QStringLiteral("Nimbrava: flight plan imported")));
}

void TestActions::failedStations()
{
    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(Section(QStringLiteral("metar_section.txt")), Section(QStringLiteral("synop_section.txt")));
    QVERIFY(rig.Settle());
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(rig.controller);
    const QStringList metars = weather->GetMetarStationsFailed();
    const QStringList synops = weather->GetSynopStationsFailed();
    QVERIFY(!metars.isEmpty());
    QVERIFY(!synops.isEmpty());
    QVERIFY(metars.join(QLatin1Char('\n')).contains(QStringLiteral("ZZZZ")));

    for (const bool metar : {true, false}) {
        rig.view->logLines.clear();
        if (metar)
            rig.controller->OnShowMetarStationsFailed();
        else
            rig.controller->OnShowSynopStationsFailed();
        // Straight to the window, in list order, at level 3 and without a time in front.
        QStringList texts;
        for (const auto& line : rig.view->logLines) {
            QCOMPARE(line.level, 3);
            texts << line.text;
        }
        QCOMPARE(texts, metar ? metars : synops);
    }
}

void TestActions::flightsWindow()
{
    ControllerRig rig(Ini());
    const auto flights = BackendBase::FormAction::Flights;

    // Opened: the action is checked and the window shown; chosen again, it is closed (the window
    // unchecks the action when it goes).
    rig.controller->OnOpenFlights();
    QCOMPARE(rig.view->CountOf(QStringLiteral("ShowFlights")), 1);
    QCOMPARE(rig.view->actionChecked.value(flights), true);
    QVERIFY(rig.view->flightsShown);
    rig.controller->OnOpenFlights();
    QCOMPARE(rig.view->CountOf(QStringLiteral("CloseFlights")), 1);
    QVERIFY(!rig.view->flightsShown);

    // Closed by the user, which the window notes: the next choice opens it again.
    rig.controller->OnOpenFlights();
    rig.view->flightsShown = false;
    rig.controller->OnOpenFlights();
    QCOMPARE(rig.view->CountOf(QStringLiteral("ShowFlights")), 3);
    QCOMPARE(rig.view->CountOf(QStringLiteral("CloseFlights")), 1);
}

void TestActions::aircraftEditor()
{
    ControllerRig rig(Ini());
    rig.controller->OnOpenAircraftEditor();
    rig.controller->OnOpenAircraftEditor();
    // Every call makes a new editor.
    QCOMPARE(rig.view->CountOf(QStringLiteral("OpenAircraftEditor")), 2);
    QVERIFY(ControllerTestAccess::GetAircraftConfigs(rig.controller)->GetEntries().isEmpty());

    // An editor closed: the profile list the editor left and the aircraft lists of the planner and
    // the load editor are read again.
    QVERIFY(testsupport::CopyDataFolder(QStringLiteral("aircraft/profiles"), rig.settings->getAircraftFilesFolder()));
    rig.controller->OnDlgAircraftconfigClosed();
    QCOMPARE(ControllerTestAccess::GetAircraftConfigs(rig.controller)->GetAircraftNames(),
             QStringList{QStringLiteral("Cessna 172 Skyhawk")});
    QCOMPARE(rig.view->CountOf(QStringLiteral("LoadPlannerAircraftList")), 1);
    QCOMPARE(rig.view->CountOf(QStringLiteral("LoadLoadEditorAircraftList")), 1);

    // A list it cannot read is logged; the planner and the load editor still reload their own.
    const QString list = rig.settings->getAircraftFilesFolder() + QStringLiteral("aircrafts.cfg");
    QVERIFY(rig.home.writeFile(list, "[C172\nfilename=C172.cfg\n"));
    rig.controller->OnDlgAircraftconfigClosed();
    QVERIFY(ControllerTestAccess::GetAircraftConfigs(rig.controller)->GetEntries().isEmpty());
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - The aircraft list %1 cannot be read").arg(list), 3));
    QCOMPARE(rig.view->CountOf(QStringLiteral("LoadPlannerAircraftList")), 2);
    QCOMPARE(rig.view->CountOf(QStringLiteral("LoadLoadEditorAircraftList")), 2);
}

// The radar, the weather search and the airport list are the window's; the controller asks for
// them, and only a cloud-state job that brought a picture feeds the radar.
void TestActions::radarAndWindows()
{
    ControllerRig rig(Ini());
    rig.controller->OnTestFunction();
    rig.controller->OnTestFunction();
    QCOMPARE(rig.view->radarOpened, 2);
    rig.controller->OnDlgWeatherSearch();
    rig.controller->OnDialogAirportList();
    QCOMPARE(rig.view->CountOf(QStringLiteral("OpenWeatherSearch")), 1);
    QCOMPARE(rig.view->CountOf(QStringLiteral("OpenAirportList")), 1);

    ControllerTestAccess::OnJobConnectWorkerFinished(
        rig.controller, testsupport::ConnectJobEnd(JobGetCloudsRGB, QStringLiteral("100:0"), 1));
    QCOMPARE(rig.view->cloudPictures, 0);
    ConnectJobResult clouds = testsupport::ConnectJobEnd(JobGetCloudsRGB, QStringLiteral("100:0"), 20);
    clouds.clouds = std::vector<unsigned char>{0, 5, 0};
    ControllerTestAccess::OnJobConnectWorkerFinished(rig.controller, clouds);
    QCOMPARE(rig.view->cloudPictures, 1);
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"
