#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

#include "aviation/aircraft.h"
#include "aviation/metar.h"
#include "core/aircraftconfigstore.h"
#include "core/backendbase.h"
#include "core/controller.h"
#include "core/mainwindowaircraftconfig.h"
#include "core/widgetflights.h"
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
// record has reached the controller and the weather worker.
struct ConnectedRig
{
    explicit ConnectedRig(const aviation::Position& position = aviation::Position(50.03, 8.57)) : rig(Ini())
    {
        aviation::structs::AircraftData aircraft;
        aircraft.position = position;
        aircraft.altitude = 3000;
        factory.Script(1, [aircraft](testsupport::ScriptedFsState& state) { state.SetAircraftData(aircraft); });
        rig.controller->GetConnectWorker()->SetInterfaceFactory(&factory);
        rig.controller->GetWeatherWorker()->SetAircraftData(aircraft);
    }

    bool Start()
    {
        if (!rig.WaitForStart() || !rig.Connect())
            return false;
        ConnectWorker* worker = rig.controller->GetConnectWorker();
        worker->AddJob(Job(JobAircraftData, QStringLiteral("Aircraft data")));
        worker->start();
        return rig.Settle();
    }

    bool RunWeatherJob(int id, const QString& name)
    {
        WeatherWorker* worker = rig.controller->GetWeatherWorker();
        worker->AddJob(Job(id, name));
        worker->start();
        return rig.Settle();
    }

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
    void clearWeather_data();
    void clearWeather();
    void sendFlightplan();
    void failedStations();
    void flightsWindow();
    void aircraftEditor();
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
    QTest::newRow("synop nearer") << noon << metar.arg("131150Z") << SynopNuremberg << 49.5 << 11.72 << "EDDF 131200Z";
    QTest::newRow("metar four hours old")
        << noon << metar.arg("130820Z") << SynopMunich << 50.03 << 8.57 << "EDDF 131200Z";
    // Same day, hour 00 below the hour 22 of three hours before: still only 40 minutes old.
    QTest::newRow("after midnight, 40 minutes")
        << afterMidnight << metar.arg("140050Z") << midnightSynop << 50.03 << 8.57 << "";
    QTest::newRow("after midnight, of the evening before")
        << afterMidnight << metar.arg("132250Z") << midnightSynop << 50.03 << 8.57 << "";
    QTest::newRow("after midnight, three and a half hours")
        << afterMidnight << metar.arg("132200Z") << midnightSynop << 50.03 << 8.57 << "EDDF 140000Z";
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
    connected.rig.controller->OnJobWeatherWorkerFinished(WeatherWorkerJob::JobNearestMetar, QString(),
                                                         WeatherWorkerJob::NoMetarsFound);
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
    QTest::newRow("no metar, a synop") << "EDDF" << QString() << frankfurtSynop << "LAND 131200Z"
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
    QTest::newRow("known in lower case") << "eddf"
                                         << "EDDF";
    QTest::newRow("three letters") << "EDD"
                                   << "";
    QTest::newRow("unknown") << "ZZZQ"
                             << "";
}

void TestActions::metarRequest()
{
    QFETCH(QString, typed);
    QFETCH(QString, job);

    testsupport::FixedClock clock(2026, 12, 13, 12, 30);
    ControllerRig rig(Ini());
    QVERIFY(rig.WaitForStart());
    rig.LoadWeather(Section(QStringLiteral("metar_section.txt")), Section(QStringLiteral("synop_section.txt")),
                    Section(QStringLiteral("upperair_section.txt")));
    QSignalSpy jobs(rig.controller->GetWeatherWorker(), &WeatherWorker::sigFinishedJob);
    auto* field = rig.view->findChild<QLineEdit*>(QStringLiteral("lineEdit_GetMetar"));
    QVERIFY(field);

    rig.controller->OnGetMetarClicked(typed);
    QVERIFY(rig.Settle());

    if (job.isEmpty()) {
        QCOMPARE(jobs.size(), 0);
        QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::red));
        return;
    }
    QCOMPARE(jobs.size(), 1);
    QCOMPARE(jobs.first().at(0).toInt(), int(WeatherWorkerJob::JobNearestWeatherStation));
    QCOMPARE(jobs.first().at(1).toString(), job);
    QVERIFY(field->palette().color(QPalette::Text) != QColor(Qt::red));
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
    rig.controller->DoDisplayMetar(first);
    QVERIFY(rig.Connect());
    const auto state = connected.factory.Last();
    const int before = ShownTexts(*state).size();

    for (const auto& metar : {first, first, second, second, first}) {
        rig.controller->DoDisplayMetar(metar);
        QVERIFY(rig.Settle());
    }
    QCOMPARE(ShownTexts(*state).mid(before),
             (QStringList{QString::fromStdWString(first.GetRawText()), QString::fromStdWString(second.GetRawText()),
                          QString::fromStdWString(first.GetRawText())}));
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
    ConnectWorker* worker = rig.controller->GetConnectWorker();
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
    WeatherWrapper* weather = rig.controller->GetWeatherWrapper();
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
    QAction* action = rig.view->GetFormAction(BackendBase::FormAction::Flights);
    const auto windows = [] {
        QList<WidgetFlights*> open;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* flights = qobject_cast<WidgetFlights*>(widget); flights && flights->isVisible())
                open << flights;
        }
        return open;
    };

    action->trigger();
    QCOMPARE(windows().size(), 1);
    QVERIFY(action->isChecked());
    action->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(windows().size(), 0);
    QVERIFY(!action->isChecked());

    // Closed by the user: forgotten, so the next choice opens a new one.
    action->trigger();
    QCOMPARE(windows().size(), 1);
    windows().first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!action->isChecked());
    action->trigger();
    QCOMPARE(windows().size(), 1);
    QVERIFY(action->isChecked());

    // An open flights window does not keep the program running once the main window closes.
    rig.view->show();
    QVERIFY(QTest::qWaitForWindowExposed(rig.view.get()));
    QVERIFY(testsupport::ClosingEndsProgram(*rig.view));
}

void TestActions::aircraftEditor()
{
    ControllerRig rig(Ini());
    rig.controller->OnOpenAircraftEditor();
    rig.controller->OnOpenAircraftEditor();
    const QList<MainWindowAircraftConfig*> editors = rig.view->findChildren<MainWindowAircraftConfig*>();
    QCOMPARE(editors.size(), 2);
    QVERIFY(editors.first()->isVisible());
    QVERIFY(rig.controller->GetAircraftConfigs()->GetListPath().isEmpty());

    editors.first()->close();
    QCOMPARE(rig.controller->GetAircraftConfigs()->GetListPath(),
             rig.settings->getAircraftFilesFolder() + QStringLiteral("aircrafts.cfg"));
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"
