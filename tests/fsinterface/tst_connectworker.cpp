/*
 * Checks ConnectWorker's jobs against scripted interfaces from WorkerRig's factory. Each
 * ScriptedFsState answers with scripted codes and data and records its operations, their arguments
 * and the thread it dies on. Tables fix, for each job id, the job's name, final code, calls and
 * arguments, and cover the cases with no interface, with failed reads and with ids no job has.
 * Further tests follow connecting, including the automatic choice of interface type and the
 * release of failed interfaces, and the queue after a time-out or disconnect. The rest cover
 * setting weather three ways, queued jobs keeping their inputs, and the order of results and
 * finishes.
 */
#include <QtTest>

#include <QDateTime>

#include <cstring>

#include "aviation/aircraft.h"
#include "aviation/position.h"
#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/newweather.h"
#include "services/xplaneweather.h"
#include "support/workerrig.h"

using testsupport::ScriptedFsState;
using Rig = WorkerRig<>;

namespace {

// Copies at most four characters into Icao and writes no terminator. A three-letter code such as
// "EDM" fills three places and leaves the rest as the default-constructed record has it.
NewWeather Record(const char* icao)
{
    NewWeather record;
    std::memcpy(record.Icao, icao, std::min<size_t>(4, std::strlen(icao)));
    return record;
}

// A single tank whose level is the value SetAircraftFuel is expected to receive as its one checked
// argument; for example, FuelAt(62.5) is read back as {62.5}.
aviation::structs::AircraftFuel FuelAt(double level)
{
    aviation::structs::AircraftFuel fuel;
    fuel.AddTank(aviation::structs::AircraftFuelTank(level, 40.0, 1, L"Center"));
    return fuel;
}

// Only com1 and the squawk vary. The tables read them back as SetRadios's two checked arguments,
// so Radios(12170, 4321) gives {12170, 4321}, and the squawk shows up as the result's transponder
// field.
aviation::structs::RadioFrequencys Radios(std::uint16_t com1, std::uint16_t squawk)
{
    return aviation::structs::RadioFrequencys{com1, 11800, 11800, 11800, 10800, 10800, 10800, 10800, squawk, 384, 384};
}

} // namespace

class TestConnectWorker : public QObject
{
    Q_OBJECT

private slots:
    void emptyQueueEndsWithoutSignal();
    void valueJobsAreNamedAsLogged_data();
    void valueJobsAreNamedAsLogged();
    void jobTable_data();
    void jobTable();
    void withoutInterface_data();
    void withoutInterface();
    void failedReadsAreLogged_data();
    void failedReadsAreLogged();
    void showTextSwitchedOff();
    void connectOutcomes_data();
    void connectOutcomes();
    void connectTwiceOpensNothingNew();
    void bridgeGetsAddressAndClientName_data();
    void bridgeGetsAddressAndClientName();
    void automaticChoice_data();
    void automaticChoice();
    void connectOnCallingThread();
    void disconnectReleasesOnWorkerThread();
    void timeOutEndsQueueAndReleases();
    void setWeatherEmpty();
    void setWeatherMetarLines();
    void setWeatherXPlaneText();
    void setWeatherFsuipcRecords_data();
    void setWeatherFsuipcRecords();
    void queuedJobsKeepTheirOwnInputs_data();
    void queuedJobsKeepTheirOwnInputs();
    void resultsTravelWithTheirJob();
    void configFileAnswer_data();
    void configFileAnswer();
    void cloudBox();
};

// With nothing queued, Run returns without a single finish signal or log line.
void TestConnectWorker::emptyQueueEndsWithoutSignal()
{
    Rig rig;
    QVERIFY(rig.Run());
    QCOMPARE(rig.finished.count(), 0);
    QCOMPARE(rig.log.count(), 0);
}

// Each row gives the id a factory function sets and the name it builds. Values inside names are
// joined with ':', except the METAR place, which uses ';'. SetPayload's third argument replaces
// its id (9 becomes 12), and the FSUIPC and SimConnect weather jobs share id 13, differing only in
// name.
void TestConnectWorker::valueJobsAreNamedAsLogged_data()
{
    QTest::addColumn<Job>("job");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("visibility") << connectjobs::SetXPlaneVisibility(2500) << 21 << "2500";
    QTest::newRow("station") << connectjobs::CreateStation({"ZZZZ", "Test Field", 50.5, -8.25, 110}) << 26
                             << "ZZZZ:Test Field:50.5:-8.25:110";
    QTest::newRow("simulator METAR") << connectjobs::GetSimMetar(50.03, 8.57) << 29 << "50.03;8.57";
    QTest::newRow("cloud box") << connectjobs::GetCloudsRGB(100, 0) << 30 << "100:0";
    QTest::newRow("wind") << connectjobs::SetWindAtAircraft(270, 15.5) << 35 << "270:15.5";
    QTest::newRow("fuel") << connectjobs::SetFuel(FuelAt(50), "Loadeditor set fuel") << 8 << "Loadeditor set fuel";
    QTest::newRow("payload") << connectjobs::SetPayload({}, "Loadeditor set payload") << 9 << "Loadeditor set payload";
    QTest::newRow("payload again") << connectjobs::SetPayload({}, "Payload", 12) << 12 << "Payload";
    QTest::newRow("radios") << connectjobs::SetRadios(Radios(12170, 4321), "Set frequency data") << 37
                            << "Set frequency data";
    QTest::newRow("FSUIPC weather") << connectjobs::SetFsuipcWeather({Record("EDDF")}) << 13 << "Set FSUIPC Weather";
    QTest::newRow("SimConnect weather") << connectjobs::SetSimConnectWeather({"EDDF 021250Z 27010KT"}) << 13
                                        << "Set SimConnect Weather";
    QTest::newRow("X-Plane text") << connectjobs::SetXPlaneWeatherText({}, {}) << 17 << "Set XPWeather";
    QTest::newRow("theme") << connectjobs::SetWeatherTheme("/tmp/theme.WTB") << 14 << "/tmp/theme.WTB";
    QTest::newRow("flight plan") << connectjobs::LoadFlightplan("/tmp/plan.pln") << 32 << "/tmp/plan.pln";
    QTest::newRow("text") << connectjobs::ShowText("Clear WX") << 33 << "Clear WX";
    QTest::newRow("UDP port") << connectjobs::RequestUdpPort("192.168.1.20") << 40 << "192.168.1.20";
}

void TestConnectWorker::valueJobsAreNamedAsLogged()
{
    QFETCH(Job, job);
    QFETCH(int, id);
    QFETCH(QString, name);
    QCOMPARE(job.getId(), id);
    QCOMPARE(job.getName(), name);
}

// Every row runs Connect and then its job on a scripted interface of the given type.
// scriptedOperation names the one call that answers scriptedCode, and an empty one leaves every
// call at its default answer. calls lists the operations the job itself makes, arguments holds
// what the last of them received, and finalName is the name the job finishes with.
void TestConnectWorker::jobTable_data()
{
    QTest::addColumn<InterfaceType>("type");
    QTest::addColumn<Job>("job");
    QTest::addColumn<QString>("scriptedOperation");
    QTest::addColumn<int>("scriptedCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QVariantList>("arguments");
    QTest::addColumn<QString>("finalName");

    const QString none;
    // finalName defaults to the sentinel "<same>", which jobTable reads as "the job keeps its
    // starting name".
    auto row = [&](const char* tag, InterfaceType type, const Job& job, const QString& op, int scripted, int code,
                   const QStringList& calls, const QVariantList& args = {}, const QString& finalName = "<same>") {
        QTest::newRow(tag) << type << job << op << scripted << code << calls << args << finalName;
    };
    // Jobs made this way carry no payload, which is how the "without its ..." rows build a job
    // that lacks its input.
    auto named = [](int id, const char* name) { return Job(id, QString::fromUtf8(name)); };
    const StationPayload testField{QStringLiteral("ZZZZ"), QStringLiteral("Test Field"), 50.5, 8.25, 110};
    // Used by the rows where a wind value that is not a number must be refused, just like one out
    // of range.
    const double nan = qQNaN();

    row("aircraft data", InterfaceType::Fsuipc, named(4, "Aircraft data"), none, 0, 0, {"GetAircraftData"});
    row("aircraft data paused", InterfaceType::Fsuipc, named(4, "Aircraft data"), "GetAircraftData", 19, 19,
        {"GetAircraftData"});
    row("editor aircraft data", InterfaceType::SimConnect, named(5, "Get AcData for Aircrafteditor"), none, 0, 0,
        {"GetAircraftData"});
    row("editor timer aircraft data", InterfaceType::SimConnect, named(6, "Get AcData for Aircrafteditor"), none, 0, 0,
        {"GetAircraftData"});
    row("fuel", InterfaceType::Fsuipc, named(7, "Loadeditor request fuel"), none, 0, 0, {"GetAircraftFuel"});
    row("set fuel", InterfaceType::Fsuipc, connectjobs::SetFuel(FuelAt(62.5), "Loadeditor set fuel"), none, 0, 0,
        {"SetAircraftFuel"}, {62.5});
    // A set job without its payload calls nothing and ends with 17. The station, METAR-place and
    // cloud-box rows of the same kind end with 7, 11 and 200 instead.
    row("set fuel without its fuel", InterfaceType::Fsuipc, named(8, "Loadeditor set fuel"), none, 0, 17, {});
    row("set payload", InterfaceType::Fsuipc, connectjobs::SetPayload({}, "Loadeditor set payload"), none, 0, 0,
        {"SetAircraftPayload"});
    row("set payload without its payload", InterfaceType::Fsuipc, named(9, "Loadeditor set payload"), none, 0, 17, {});
    row("payload", InterfaceType::Fsuipc, named(10, "Loadeditor request payload"), none, 0, 0, {"GetAircraftPayload"});
    row("editor payload", InterfaceType::Fsuipc, named(11, "Get AcPayload for Aircrafteditor"), none, 0, 0,
        {"GetAircraftPayload"});
    row("set payload again", InterfaceType::Fsuipc, connectjobs::SetPayload({}, "Payload", 12), none, 0, 0,
        {"SetAircraftPayload"});
    const Job theme = connectjobs::SetWeatherTheme(QStringLiteral("/tmp/theme.WTB"));
    row("theme via SimConnect", InterfaceType::SimConnect, theme, none, 0, 0, {"SetWeatherTheme"}, {"/tmp/theme.WTB"});
    row("theme via bridge", InterfaceType::Bridge, theme, none, 0, 0, {"SendFile"}, {"/tmp/theme.WTB"});
    row("theme refused", InterfaceType::SimConnect, theme, "SetWeatherTheme", 8, 8, {"SetWeatherTheme"});
    row("theme without its file", InterfaceType::SimConnect, named(14, "/tmp/theme.WTB"), none, 0, 17, {});
    // 29.92f is widened to double, so the comparison matches the float the call holds exactly, not
    // the nearest double to 29.92.
    row("x-plane weather", InterfaceType::Bridge, named(15, "Set XPWeather"), none, 0, 0, {"SetXPlaneWeather"},
        {double(29.92f), 13});
    row("x-plane 12 weather", InterfaceType::Bridge, named(16, "Set XPWeather12"), none, 0, 0, {"SetXPlaneWeather"});
    row("x-plane wind", InterfaceType::Bridge, named(19, "Set XPWind"), none, 0, 0, {"SetXPlaneWind"});
    row("visibility", InterfaceType::Bridge, connectjobs::SetXPlaneVisibility(2500), none, 0, 0, {"SetVisibility"},
        {2500});
    row("visibility without its metres", InterfaceType::Bridge, named(21, "2500"), none, 0, 17, {});
    row("global wind", InterfaceType::Bridge, named(22, "Set global wind"), none, 0, 0, {"SetGlobalWindFile"});
    row("turbulence", InterfaceType::Bridge, named(23, "Turbulence"), none, 0, 0, {"SetTurbulenceWindFile"});
    row("activate", InterfaceType::Bridge, named(24, "activate weather xplane"), none, 0, 0, {"ActivateWeather"});
    row("clear", InterfaceType::Fsuipc, named(25, "Clear WX"), none, 0, 0, {"ClearWeather"});
    row("station", InterfaceType::SimConnect, connectjobs::CreateStation(testField), none, 0, 0,
        {"CreateWeatherStation"}, {"ZZZZ", "Test Field", 50.5, 8.25, 110.0});
    row("station again", InterfaceType::SimConnect, Job(27, QStringLiteral("Test Field"), testField), none, 0, 0,
        {"CreateWeatherStation"});
    row("station without its station", InterfaceType::SimConnect, named(26, "ZZZZ:Test:50.5:8.25:110"), none, 0, 7, {});
    row("station refused", InterfaceType::SimConnect, connectjobs::CreateStation(testField), "CreateWeatherStation", 6,
        6, {"CreateWeatherStation"});
    row("sim metar", InterfaceType::SimConnect, connectjobs::GetSimMetar(50.5, 8.25), none, 0, 0, {"GetSimMetar"},
        {50.5, 8.25}, "ZZZZ 021250Z 27010KT");
    row("sim metar failed", InterfaceType::SimConnect, connectjobs::GetSimMetar(50.5, 8.25), "GetSimMetar", 8, 8,
        {"GetSimMetar"}, {}, "ZZZZ 021250Z 27010KT");
    row("sim metar without its place", InterfaceType::SimConnect, named(29, "50.5;8.25"), none, 0, 11, {});
    // On plain FSUIPC, or without its box, the cloud job ends with 200 and calls nothing. On the
    // combined interface it calls RequestCloudState, and that call's scripted 20 becomes the job's
    // code.
    row("clouds on FSUIPC", InterfaceType::Fsuipc, connectjobs::GetCloudsRGB(50, 40), none, 0, 200, {});
    row("clouds without their box", InterfaceType::SimConnect, named(30, "50:40"), none, 0, 200, {});
    row("clouds on both", InterfaceType::FsuipcSimConnect, connectjobs::GetCloudsRGB(50, 40), "RequestCloudState", 20,
        20, {"RequestCloudState"});
    row("flight plan", InterfaceType::SimConnect, connectjobs::LoadFlightplan(QStringLiteral("/tmp/plan.pln")), none, 0,
        0, {"LoadFlightplan"}, {"/tmp/plan.pln"});
    row("flight plan without its file", InterfaceType::SimConnect, named(32, "/tmp/plan.pln"), none, 0, 17, {});
    row("show text", InterfaceType::Fsuipc, connectjobs::ShowText(QStringLiteral("Nimbrava connected")), none, 0, 0,
        {"ShowText"}, {"Nimbrava connected", 5});
    row("show text without its text", InterfaceType::Fsuipc, named(33, "Nimbrava connected"), none, 0, 17, {});
    // Speeds up to 400 and directions from 0 to 360 pass, and the third argument is -1.0 in every
    // accepted row. One past the speed limit, a negative direction, a direction above 360 or a NaN
    // is refused with 17 before any call.
    row("wind", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(270, 400), none, 0, 0, {"SetWindAtAircraft"},
        {270.0, 400.0, -1.0});
    row("wind at the limits", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(0, 0), none, 0, 0,
        {"SetWindAtAircraft"}, {0.0, 0.0, -1.0});
    row("wind too fast", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(270, 401), none, 0, 17, {});
    row("wind negative direction", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(-1, 20), none, 0, 17, {});
    row("wind direction above 360", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(360.5, 20), none, 0, 17, {});
    row("wind without its values", InterfaceType::Fsuipc, named(35, "270:20"), none, 0, 17, {});
    row("wind direction not a number", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(nan, 20), none, 0, 17, {});
    row("wind speed not a number", InterfaceType::Fsuipc, connectjobs::SetWindAtAircraft(270, nan), none, 0, 17, {});
    row("radios", InterfaceType::Fsuipc, named(36, "Radios"), none, 0, 0, {"GetRadios"});
    row("set radios", InterfaceType::Fsuipc,
        connectjobs::SetRadios(Radios(12170, 4321), QStringLiteral("Set frequency data")), none, 0, 0, {"SetRadios"},
        {12170, 4321});
    row("set radios without their values", InterfaceType::Fsuipc, named(37, "Set frequency data"), none, 0, 17, {});
    // The job ends under the scripted simulator time, formatted dd.MM.yyyy hh:mm:ss, instead of
    // "time".
    row("sim time", InterfaceType::Bridge, named(38, "time"), none, 0, 0, {"GetSimDateTime"}, {},
        "02.01.2026 03:04:05");
    // Through the bridge the config job succeeds and its name becomes empty. On SimConnect it ends
    // with 200 and makes no call.
    row("config file via bridge", InterfaceType::Bridge, named(39, "config"), none, 0, 0, {"RequestConfigFile"}, {},
        "");
    row("config file via SimConnect", InterfaceType::SimConnect, named(39, "config"), none, 0, 200, {});
    const Job udpPort = connectjobs::RequestUdpPort(QStringLiteral("192.168.1.20"));
    // The address goes out as a string request, and the scripted answer "49003" becomes the name.
    // Without a bridge the job ends with 14, and without its payload it ends with 17.
    row("udp port via bridge", InterfaceType::Bridge, udpPort, none, 0, 0, {"RequestString"}, {"192.168.1.20"},
        "49003");
    row("udp port via SimConnect", InterfaceType::SimConnect, udpPort, none, 0, 14, {});
    row("udp port without the address", InterfaceType::Bridge, named(40, "192.168.1.20"), none, 0, 17, {});
    // Ids 41, 42 and 44 make no interface call and end with 200, 4 and 4.
    row("41", InterfaceType::Fsuipc, named(41, "x"), none, 0, 200, {});
    row("42", InterfaceType::Fsuipc, named(42, "x"), none, 0, 4, {});
    row("44", InterfaceType::Fsuipc, named(44, "x"), none, 0, 4, {});
    // Ids no job has end with an error, never as a success.
    const int unknown = FsInterfaceBase::UnknownJob;
    row("2 is no job", InterfaceType::Fsuipc, named(2, "x"), none, 0, unknown, {});
    row("18 is no job", InterfaceType::Fsuipc, named(18, "x"), none, 0, unknown, {});
    row("28 is no job", InterfaceType::Fsuipc, named(28, "x"), none, 0, unknown, {});
    row("100 is no job", InterfaceType::Fsuipc, named(100, "x"), none, 0, unknown, {});
}

void TestConnectWorker::jobTable()
{
    QFETCH(InterfaceType, type);
    QFETCH(Job, job);
    QFETCH(QString, scriptedOperation);
    QFETCH(int, scriptedCode);
    QFETCH(int, code);
    QFETCH(QStringList, calls);
    QFETCH(QVariantList, arguments);
    QFETCH(QString, finalName);

    // Read before the Run, so the log checks use the name the job started with even when it
    // finishes under another.
    const int id = job.getId();
    const QString name = job.getName();
    Rig rig(type);
    rig.settings.setSimulatorId(SimulatorId::XPlane12);
    // Every interface of this type that the factory builds gets this script. Besides the row's
    // failing call, it supplies the METAR, time and string answer that some rows expect as
    // finalName.
    rig.factory.Script(type, [&](ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::P3dV4, QStringLiteral("Sim"));
        if (!scriptedOperation.isEmpty()) {
            state.SetResult(scriptedOperation, scriptedCode);
        }
        state.SetSimMetar(QStringLiteral("ZZZZ 021250Z 27010KT"));
        state.SetSimDateTime(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        state.SetStringAnswer(QStringLiteral("49003"));
    });
    // The connect comes first, so each row's job runs on a connected interface, and finished.at(0)
    // is the connect's finish.
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect")), job}));

    QCOMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.finished.at(0).at(2).toInt(), 0);
    QCOMPARE(rig.finished.at(1).at(0).toInt(), id);
    QCOMPARE(rig.LastCode(), code);
    // The sentinel "<same>" means the job must finish under the name it started with.
    QCOMPARE(rig.LastName(), finalName == QLatin1String("<same>") ? name : finalName);
    QCOMPARE(rig.Calls(), calls);
    // Only the last call's arguments are compared, and only in rows that list some.
    if (!arguments.isEmpty()) {
        QCOMPARE(rig.factory.Last()->LastArguments(calls.last()), arguments);
    }
    // Each job is framed by its two debug lines, the second with the name it ends with.
    const QStringList lines = rig.Lines(0);
    QVERIFY(lines.contains(QStringLiteral("(ConnectWorker) - Next Job ID: %1, Name: %2").arg(id).arg(name)));
    QVERIFY(
        lines.contains(QStringLiteral("(ConnectWorker) - Job finished ID: %1, Name: %2").arg(id).arg(rig.LastName())));
    // A job id without handling is a programming error, logged as an error.
    QCOMPARE(
        rig.Lines(3).contains(
            QStringLiteral("(ConnectWorker) - Programming error: no job has the ID %1 (Name: %2)").arg(id).arg(name)),
        code == FsInterfaceBase::UnknownJob);
}

void TestConnectWorker::withoutInterface_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");

    // Every listed id needs an interface. Run without Connect, each ends with 14 and keeps its
    // name.
    for (int id : {3,  4,  5,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 19, 21, 22,
                   23, 24, 25, 26, 29, 30, 32, 33, 35, 36, 37, 38, 39, 40, 41, 42}) {
        QTest::addRow("job %d", id) << id << QStringLiteral("50:40") << 14;
    }
    // Ids that no job has end with UnknownJob even here, so the missing interface is not what
    // decides their code.
    for (int id : {2, 18, 100}) {
        QTest::addRow("no job %d", id) << id << QStringLiteral("x") << int(FsInterfaceBase::UnknownJob);
    }
}

void TestConnectWorker::withoutInterface()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, code);

    Rig rig;
    QVERIFY(rig.Run({Job(id, name)}));
    QCOMPARE(rig.finished.count(), 1);
    QCOMPARE(rig.LastCode(), code);
    QCOMPARE(rig.LastName(), name);
    // No interface is created along the way, so a queued job never connects by itself.
    QVERIFY(rig.factory.CreatedInterfaces().empty());
    QVERIFY(!rig.worker.IsConnected());
}

// Each row names a job whose failure writes exactly one error line. The aircraft rows show the
// text follows the code: 3 reads "Connection lost", while 8 has no text of its own and reads
// "Error number not found". The fuel line appends the code instead.
void TestConnectWorker::failedReadsAreLogged_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("line");

    QTest::newRow("aircraft") << 4 << "GetAircraftData" << 3
                              << "(ConnectWorker) get aircraft data failed: Connection lost";
    QTest::newRow("aircraft unknown code")
        << 4 << "GetAircraftData" << 8 << "(ConnectWorker) get aircraft data failed: Error number not found";
    QTest::newRow("fuel") << 7 << "GetAircraftFuel" << 8 << "(ConnectWorker) get aircraft fuel failed, code: 8";
    QTest::newRow("set fuel") << 8 << "SetAircraftFuel" << 8 << "(ConnectWorker) set aircraft fuel failed";
    QTest::newRow("payload") << 10 << "GetAircraftPayload" << 8 << "(ConnectWorker) get aircraft payload failed";
    QTest::newRow("radios") << 36 << "GetRadios" << 10 << "(ConnectWorker) get radio frequency";
    QTest::newRow("global wind") << 22 << "SetGlobalWindFile" << 12
                                 << "(ConnectWorker) - Set Global Wind File failed. ";
    QTest::newRow("turbulence") << 23 << "SetTurbulenceWindFile" << 12
                                << "(ConnectWorker) - Set Turbulence Wind File failed. ";
    QTest::newRow("x-plane weather") << 15 << "SetXPlaneWeather" << 11 << "(ConnectWorker) - Set Weather failed. ";
    QTest::newRow("station") << 26 << "CreateWeatherStation" << 6
                             << "(ConnectWorker) Create Station Failed, ICAO: ZZZZ";
}

void TestConnectWorker::failedReadsAreLogged()
{
    QFETCH(int, id);
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, line);

    Rig rig(InterfaceType::Bridge);
    rig.factory.Script(InterfaceType::Bridge, [&](ScriptedFsState& state) { state.SetResult(operation, code); });
    // The set jobs bring their values; the other jobs take none.
    const StationPayload station{QStringLiteral("ZZZZ"), QStringLiteral("T"), 1, 2, 3};
    // Set fuel needs a fuel payload. Every other row gets the station payload, whose ICAO shows up
    // in the station row's error line.
    const Job job = id == JobSetFuel ? connectjobs::SetFuel(FuelAt(50), QStringLiteral("Loadeditor set fuel"))
                                     : Job(id, QStringLiteral("ZZZZ:T:1:2:3"), station);
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect")), job}));
    QCOMPARE(rig.LastCode(), code);
    // Exactly one error line per failure, and nothing else at that level.
    QCOMPARE(rig.Lines(3), QStringList{line});
}

void TestConnectWorker::showTextSwitchedOff()
{
    Rig rig;
    // With simulator messages switched off in settings, ShowText ends with 0 and never reaches the
    // interface.
    rig.settings.setFsMessage(false);
    QVERIFY(rig.Connect());
    QVERIFY(rig.Run({connectjobs::ShowText(QStringLiteral("hello"))}));
    QCOMPARE(rig.LastCode(), 0);
    QCOMPARE(rig.factory.Last()->CountOf(QStringLiteral("ShowText")), 0);

    // A paused simulator is no failure worth a log line.
    rig.factory.Last()->SetResult(QStringLiteral("GetAircraftData"), 19);
    QVERIFY(rig.Run({Job(JobAircraftData, QStringLiteral("Aircraft data"))}));
    QCOMPARE(rig.LastCode(), 19);
    QVERIFY(rig.Lines(3).isEmpty());
}

// Each row gives the scripted Connect code, the code Connect returns, whether the worker then
// counts as connected, whether the interface object survives, and one log line expected at the
// given level. Only code 1 drops the interface; 100 and 8 keep it for a retry.
void TestConnectWorker::connectOutcomes_data()
{
    QTest::addColumn<int>("connectCode");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("level");

    QTest::newRow("connected") << 0 << 0 << true << true << "FS: Test Sim, Interface: SimConnect" << 1;
    QTest::newRow("no simulator") << 1 << 1 << false << false << "(ConnectWorker) - not connected, Sim not Found" << 3;
    QTest::newRow("api mismatch") << 100 << 100 << false << true
                                  << "FS or Server not found Error Code: 100 Error number not found" << 3;
    QTest::newRow("call failed") << 8 << 8 << false << true
                                 << "FS or Server not found Error Code: 8 Error number not found" << 3;
}

void TestConnectWorker::connectOutcomes()
{
    QFETCH(int, connectCode);
    QFETCH(int, code);
    QFETCH(bool, connected);
    QFETCH(bool, kept);
    QFETCH(QString, line);
    QFETCH(int, level);

    Rig rig(InterfaceType::SimConnect);
    rig.factory.Script(InterfaceType::SimConnect, [&](ScriptedFsState& state) {
        state.SetResult(QStringLiteral("Connect"), connectCode);
        state.SetFsVersion(SimulatorId::P3dV5, QStringLiteral("Test Sim"));
    });
    QCOMPARE(rig.worker.Connect(), code);
    QCOMPARE(rig.worker.IsConnected(), connected);
    QVERIFY(rig.Lines(level).contains(line));
    // Every outcome creates exactly one interface on the first try.
    QCOMPARE(rig.factory.CreatedInterfaces().size(), size_t(1));
    auto state = rig.factory.Last();
    // A kept interface is still alive after a failed connect, while a dropped one is already
    // destroyed.
    QCOMPARE(state->IsDestroyed(), !kept);
    if (!kept) {
        // A failed interface is disconnected before it goes.
        QCOMPARE(state->Operations().mid(state->Operations().size() - 2),
                 (QStringList{QStringLiteral("Disconnect"), QStringLiteral("~")}));
    }
    if (connected) {
        QCOMPARE(rig.worker.GetSimulatorId(), SimulatorId::P3dV5);
        QCOMPARE(rig.worker.GetSimulatorName(), QStringLiteral("Test Sim"));
        QCOMPARE(rig.worker.GetInterfaceType(), InterfaceType::SimConnect);
        QCOMPARE(rig.worker.GetInterfaceName(), QStringLiteral("SimConnect"));
        // At info level exactly these two lines appear, in this order.
        QCOMPARE(rig.Lines(1), (QStringList{QStringLiteral("(ConnectWorker) - Connected"), line}));
        // The interface's own lines leave through the worker, in order.
        const QStringList debug = rig.Lines(0);
        QVERIFY(debug.indexOf(QStringLiteral("(Scripted) - Connect")) >
                debug.indexOf(QStringLiteral("(ConnectWorker) - init client")));
    }
    if (kept && !connected) {
        // The next connect tries the same object again.
        state->SetResult(QStringLiteral("Connect"), 0);
        QCOMPARE(rig.worker.Connect(), 0);
        QCOMPARE(rig.factory.CreatedInterfaces().size(), size_t(1));
        QVERIFY(rig.worker.IsConnected());
    }
}

void TestConnectWorker::connectTwiceOpensNothingNew()
{
    Rig rig(InterfaceType::Fsuipc);
    QVERIFY(rig.Connect());
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect"))}));
    // A second connect on a connected worker ends with 2. It still calls Connect on the same
    // interface and creates no new one.
    QCOMPARE(rig.LastCode(), 2);
    QVERIFY(rig.worker.IsConnected());
    QCOMPARE(rig.factory.CreatedInterfaces().size(), size_t(1));
    QCOMPARE(rig.factory.Last()->CountOf(QStringLiteral("Connect")), 2);
}

void TestConnectWorker::bridgeGetsAddressAndClientName_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("host");

    QTest::newRow("address") << "127.0.0.1" << "127.0.0.1";
    // Older settings dialogs stored the input mask's leading blank.
    QTest::newRow("address with a leading blank") << " 192.168.1.20" << "192.168.1.20";
    // Blanks on both sides are trimmed, and a host name passes through otherwise unchanged.
    QTest::newRow("host name with blanks around") << " bridge.local " << "bridge.local";
}

void TestConnectWorker::bridgeGetsAddressAndClientName()
{
    QFETCH(QString, stored);
    QFETCH(QString, host);
    Rig rig(InterfaceType::Bridge);
    rig.settings.setInterfaceIp(stored);
    rig.settings.setInterfacePort(49010);
    // Connect builds the interface from settings: the host trimmed, the port as stored, and the
    // client name from a fixed prefix plus the program version.
    QCOMPARE(rig.worker.Connect(), 0);
    const auto created = rig.factory.CreatedInterfaces();
    QCOMPARE(created.size(), size_t(1));
    QCOMPARE(created.front().params.host, host);
    QCOMPARE(int(created.front().params.port), 49010);
    QCOMPARE(created.front().params.clientName, QStringLiteral("Nimbrava v.") + rig.settings.getProgramVersion());
    // The bridge type is logged as 4.
    QVERIFY(rig.Lines(0).contains(QStringLiteral("(ConnectWorker) - interface type: 4")));
}

// Each row gives the first FSUIPC connect code, the simulator it reports, the combined interface's
// connect code, the types created in order (1 for FSUIPC, 3 for combined, as ToInt gives them),
// Connect's final code and the type left in use. For "both failing": FSUIPC connects and reports
// P3D v4, the combined interface answers 8, and the worker gives it up for a fresh FSUIPC that
// connects with 0.
void TestConnectWorker::automaticChoice_data()
{
    QTest::addColumn<int>("fsuipcConnect");
    QTest::addColumn<SimulatorId>("simId");
    QTest::addColumn<int>("bothConnect");
    QTest::addColumn<QList<int>>("created");
    QTest::addColumn<int>("code");
    QTest::addColumn<InterfaceType>("interfaceType");

    // The automatic connect already opened the interface: the second connect answers 2.
    QTest::newRow("FS2020 stays on FSUIPC")
        << 0 << SimulatorId::Fs2020 << 0 << QList<int>{1} << 2 << InterfaceType::Fsuipc;
    QTest::newRow("P3D v4 gets both") << 0 << SimulatorId::P3dV4 << 0 << QList<int>{1, 3} << 2
                                      << InterfaceType::FsuipcSimConnect;
    QTest::newRow("FSX gets both") << 0 << SimulatorId::Fsx << 0 << QList<int>{1, 3} << 2
                                   << InterfaceType::FsuipcSimConnect;
    QTest::newRow("both failing falls back to FSUIPC")
        << 0 << SimulatorId::P3dV4 << 8 << QList<int>{1, 3, 1} << 0 << InterfaceType::Fsuipc;
    QTest::newRow("nothing found") << 1 << SimulatorId::None << 0 << QList<int>{1} << 1 << InterfaceType::Fsuipc;
}

void TestConnectWorker::automaticChoice()
{
    QFETCH(int, fsuipcConnect);
    QFETCH(SimulatorId, simId);
    QFETCH(int, bothConnect);
    QFETCH(QList<int>, created);
    QFETCH(int, code);
    QFETCH(InterfaceType, interfaceType);

    Rig rig(InterfaceType::Automatic);
    // Counts the FSUIPC objects made, so only the first one gets the scripted connect code.
    int fsuipcCount = 0;
    rig.factory.Script(InterfaceType::Fsuipc, [&](ScriptedFsState& state) {
        // Only the first FSUIPC object meets the scripted simulator; a fallback one connects.
        if (fsuipcCount++ == 0) {
            state.SetResult(QStringLiteral("Connect"), fsuipcConnect);
        }
        state.SetFsVersion(simId, QStringLiteral("Sim"));
    });
    rig.factory.Script(InterfaceType::FsuipcSimConnect, [&](ScriptedFsState& state) {
        state.SetResult(QStringLiteral("Connect"), bothConnect);
        state.SetFsVersion(simId, QStringLiteral("Sim"));
    });

    // One Connect call runs the whole choice, including any fallback.
    QCOMPARE(rig.worker.Connect(), code);
    QList<int> types;
    for (const auto& made : rig.factory.CreatedInterfaces()) {
        types << ToInt(made.type);
    }
    QCOMPARE(types, created);
    QCOMPARE(rig.worker.GetInterfaceType(), interfaceType);
    // Every interface given up on was disconnected before it was deleted.
    const auto all = rig.factory.CreatedInterfaces();
    // Skips the last created interface, which is the one still in use.
    for (size_t i = 0; i + 1 < all.size(); ++i) {
        const QStringList ops = all[i].state->Operations();
        QCOMPARE(ops.last(), QStringLiteral("~"));
        QCOMPARE(ops.at(ops.size() - 2), QStringLiteral("Disconnect"));
    }
    // Only rows whose simulator lies from Fsx to P3dV4 in SimulatorId's order expect the line
    // announcing the move to SimConnect.
    if (simId >= SimulatorId::Fsx && simId <= SimulatorId::P3dV4) {
        QVERIFY(rig.Lines(1).contains(
            QStringLiteral("(ConnectWorker) - FSUIPC connected, FS = Sim, try connect to SimConnect ")));
    }
    // An FSUIPC connect answering 1 ends the choice: the created list shows nothing else was
    // tried, and the worker stays disconnected.
    if (fsuipcConnect == 1) {
        QVERIFY(rig.Lines(3).contains(
            QStringLiteral("(ConnectWorker) - FS or Server not found Error Code: 1 Not Connected")));
        QVERIFY(!rig.worker.IsConnected());
    }
}

// Connect runs on the calling thread, never starts the worker thread and emits no finish signal.
// The interface is destroyed with the rig, on this thread.
void TestConnectWorker::connectOnCallingThread()
{
    auto rig = std::make_unique<Rig>(InterfaceType::SimConnect);
    QCOMPARE(rig->worker.Connect(), 0);
    QVERIFY(!rig->worker.isRunning());
    QCOMPARE(rig->finished.count(), 0);
    auto state = rig->factory.Last();
    rig.reset();
    QVERIFY(state->IsDestroyed());
    QCOMPARE(state->DestroyedOn(), QThread::currentThread());
}

// The Disconnect job both disconnects and deletes the interface, and it does so on the worker's
// own thread.
void TestConnectWorker::disconnectReleasesOnWorkerThread()
{
    Rig rig(InterfaceType::Fsuipc);
    QVERIFY(rig.Connect());
    QThread* workerThread = &rig.worker;
    auto state = rig.factory.Last();
    QVERIFY(rig.Run({Job(JobDisconnect, QStringLiteral("Disconnect"))}));
    QCOMPARE(rig.LastCode(), 0);
    QVERIFY(!rig.worker.IsConnected());
    QCOMPARE(state->Operations().mid(state->Operations().size() - 2),
             (QStringList{QStringLiteral("Disconnect"), QStringLiteral("~")}));
    QCOMPARE(state->DestroyedOn(), workerThread);

    // From now on every job that needs the interface answers 14, the connect creates a new one.
    QVERIFY(rig.Run({Job(JobAircraftData, QStringLiteral("Aircraft data")), Job(JobDisconnect, "Disconnect"),
                     Job(28, QStringLiteral("nothing"))}));
    // The aircraft job and the second Disconnect are the third-last and second-last finishes, and
    // both end with 14 once the interface is gone.
    QCOMPARE(rig.finished.at(rig.finished.count() - 3).at(2).toInt(), 14);
    QCOMPARE(rig.finished.at(rig.finished.count() - 2).at(2).toInt(), 14);
    // An id no job has needs no interface, and is an error with or without one.
    QCOMPARE(rig.LastCode(), int(FsInterfaceBase::UnknownJob));
    QVERIFY(rig.Connect());
    QCOMPARE(rig.factory.CreatedInterfaces().size(), size_t(2));
}

void TestConnectWorker::timeOutEndsQueueAndReleases()
{
    Rig rig(InterfaceType::Bridge);
    QVERIFY(rig.Connect(SimulatorId::XPlaneUpTo11Code8));
    auto state = rig.factory.Last();
    // A read answering 13 makes the worker disconnect and delete the interface right away, on its
    // own thread, and stop the queue.
    state->SetResult(QStringLiteral("GetAircraftData"), 13);
    QVERIFY(rig.Run({Job(JobAircraftData, QStringLiteral("Aircraft data")), Job(JobGetFuel, "Loadeditor request fuel"),
                     connectjobs::SetWeatherTheme(QStringLiteral("x.WTB")), Job(JobClearWeather, "Clear WX")}));
    // Fuel, theme and Clear WX never finish in this Run.
    QCOMPARE(rig.finished.count(), 2);
    QCOMPARE(rig.LastCode(), 13);
    QCOMPARE(state->Operations().mid(state->Operations().size() - 3),
             (QStringList{QStringLiteral("GetAircraftData"), QStringLiteral("Disconnect"), QStringLiteral("~")}));
    QCOMPARE(state->DestroyedOn(), static_cast<QThread*>(&rig.worker));
    // The rest waits for the next start; the flag stays until the controller disconnects.
    QCOMPARE(rig.worker.GetJobCount(), 3);
    QVERIFY(rig.worker.IsConnected());

    // The empty Run drains the three waiting jobs, and each ends with 14.
    QVERIFY(rig.Run());
    QCOMPARE(rig.finished.count(), 5);
    for (int i = 2; i < 5; ++i) {
        QCOMPARE(rig.finished.at(i).at(2).toInt(), 14);
    }
    // A Disconnect with no interface also ends with 14, but it does clear the connected flag.
    QVERIFY(rig.Run({Job(JobDisconnect, QStringLiteral("Disconnect"))}));
    QCOMPARE(rig.LastCode(), 14);
    QVERIFY(!rig.worker.IsConnected());
}

// A weather job with no payload fails with 5 before calling anything.
void TestConnectWorker::setWeatherEmpty()
{
    Rig rig(InterfaceType::SimConnect);
    QVERIFY(rig.Connect());
    QVERIFY(rig.Run({Job(JobSetWeather, QStringLiteral("Set SimConnect Weather"))}));
    QCOMPARE(rig.LastCode(), 5);
    QCOMPARE(rig.Lines(3), QStringList{"(ConnectWorker) - Set Weather failed. Weather data is empty"});
    QCOMPARE(rig.Calls(), QStringList{});
}

void TestConnectWorker::setWeatherMetarLines()
{
    Rig rig(InterfaceType::SimConnect);
    QVERIFY(rig.Connect(SimulatorId::P3dV5));
    auto state = rig.factory.Last();
    // The first SetWeatherText answers 0 and the second answers 8.
    state->QueueResults(QStringLiteral("SetWeatherText"), {0, 8});
    const QStringList lines{QStringLiteral("EDDF 021250Z 27010KT"), QStringLiteral("EDDM 021250Z 24005KT")};
    QVERIFY(rig.Run({connectjobs::SetSimConnectWeather(lines)}));

    QCOMPARE(rig.LastCode(), 8); // the last line's code
    // SetWeatherModeCustom goes once, first, followed by one SetWeatherText per line.
    QCOMPARE(rig.Calls(), (QStringList{"SetWeatherModeCustom", "SetWeatherText", "SetWeatherText"}));
    // The info line names the station by the line's first word, while the error line quotes the
    // whole failing line.
    QCOMPARE(rig.Lines(1).last(), QStringLiteral("(ConnectWorker) - Set Weather EDDF"));
    QCOMPARE(rig.Lines(3), QStringList{"(ConnectWorker) - Set Weather failed. EDDM 021250Z 24005KT"});
    // There is one progress step per line, as (line number, line count, text), followed by a
    // closing step with both counts at 0.
    QCOMPARE(rig.progress.count(), 3);
    QCOMPARE(rig.progress.at(0), (QList<QVariant>{qlonglong(1), qlonglong(2), "Set Weather EDDF, 1/2"}));
    QCOMPARE(rig.progress.at(1), (QList<QVariant>{qlonglong(2), qlonglong(2), "Set Weather EDDM, 2/2"}));
    QCOMPARE(rig.progress.at(2), (QList<QVariant>{qlonglong(0), qlonglong(0), "Set Weather success"}));
    // A pause of 100 follows each line.
    QCOMPARE(rig.pauses, (std::vector<int>{100, 100}));

    // The next job sends its own lines; one that brings none has nothing to set.
    QVERIFY(rig.Run({connectjobs::SetSimConnectWeather({QStringLiteral("LOWW 021250Z 30012KT")})}));
    QCOMPARE(rig.LastCode(), 0);
    // Only the new job's line is sent; nothing is left over from the previous job.
    QCOMPARE(state->LastArguments(QStringLiteral("SetWeatherText")), QVariantList{"LOWW 021250Z 30012KT"});
    QVERIFY(rig.Run({Job(JobSetWeather, QStringLiteral("Set SimConnect Weather"))}));
    QCOMPARE(rig.LastCode(), 5);
}

// For X-Plane up to 11, all METAR and wind lines go in one SetWeatherText call, with no pause and
// a single progress step.
void TestConnectWorker::setWeatherXPlaneText()
{
    Rig rig(InterfaceType::Bridge);
    QVERIFY(rig.Connect(SimulatorId::XPlaneUpTo11Code9));
    const QStringList windLines{QStringLiteral("EDDF 50.0 8.5 ..."), QStringLiteral("EDDM 48.3 11.8 ...")};
    QVERIFY(rig.Run({connectjobs::SetXPlaneWeatherText(
        {QStringLiteral("EDDF 021250Z 27010KT"), QStringLiteral("EDDM 021250Z 24005KT")}, windLines)}));
    QCOMPARE(rig.LastCode(), 0);
    QCOMPARE(rig.Calls(), QStringList{"SetWeatherText"});
    QCOMPARE(rig.factory.Last()->LastArguments(QStringLiteral("SetWeatherText")).at(0).toString(),
             QStringLiteral("-----METAR-----\r\nEDDF 021250Z 27010KT\nEDDM 021250Z 24005KT\n"
                            "-----WIND-----\r\nEDDF 50.0 8.5 ...\nEDDM 48.3 11.8 ...\n"));
    // The info line ends with a blank where a station would be named.
    QCOMPARE(rig.Lines(1).last(), QStringLiteral("(ConnectWorker) - Set Weather "));
    QCOMPARE(rig.progress.count(), 1);
    QVERIFY(rig.pauses.empty());

    // Each job brings its own lines.
    QVERIFY(rig.Run({connectjobs::SetXPlaneWeatherText({QStringLiteral("LOWW 021250Z 30012KT")}, windLines)}));
    // The METAR block holds only this job's line, and the wind block repeats because the job
    // brings the same wind lines.
    QCOMPARE(rig.factory.Last()->LastArguments(QStringLiteral("SetWeatherText")).at(0).toString(),
             QStringLiteral("-----METAR-----\r\nLOWW 021250Z 30012KT\n"
                            "-----WIND-----\r\nEDDF 50.0 8.5 ...\nEDDM 48.3 11.8 ...\n"));
}

void TestConnectWorker::setWeatherFsuipcRecords_data()
{
    QTest::addColumn<SimulatorId>("simId");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("code");

    // FS2002 needs the command after the last record; its answer is the job's.
    QTest::newRow("FS2002") << SimulatorId::Fs2004
                            << QStringList{"SetNewWeather", "SetNewWeather", "WriteWeatherCommand"} << 0;
    // Here no command follows, so the last record's 8 stays the job's code.
    QTest::newRow("P3D") << SimulatorId::P3dV4 << QStringList{"SetNewWeather", "SetNewWeather"} << 8;
}

void TestConnectWorker::setWeatherFsuipcRecords()
{
    QFETCH(SimulatorId, simId);
    QFETCH(QStringList, calls);
    QFETCH(int, code);

    Rig rig(InterfaceType::Fsuipc);
    QVERIFY(rig.Connect(simId));
    auto state = rig.factory.Last();
    // The first record answers 0 and the second answers 8.
    state->QueueResults(QStringLiteral("SetNewWeather"), {0, 8});
    // The records go; METAR lines beside them are not sent.
    Job job = connectjobs::SetFsuipcWeather({Record("EDDF"), Record("EDM")});
    // The lines are placed straight into the payload, so the job carries both records and METAR
    // lines.
    std::get<WeatherSetPayload>(job.payload).metarLines = QStringList{QStringLiteral("LOWW 021250Z 30012KT")};
    QVERIFY(rig.Run({job}));

    QCOMPARE(rig.LastCode(), code);
    QCOMPARE(rig.Calls(), calls);
    if (calls.last() == QLatin1String("WriteWeatherCommand")) {
        QCOMPARE(state->LastArguments(calls.last()), QVariantList{256});
    }
    // These log lines carry no "(ConnectWorker) - " prefix, and the error line shows the second
    // record's three-letter code.
    QCOMPARE(rig.Lines(1).last(), QStringLiteral("Set Weather EDDF"));
    QCOMPARE(rig.Lines(3), QStringList{"Set Weather failed. EDM"});
    QCOMPARE(rig.progress.count(), 3);
    QCOMPARE(rig.progress.at(1), (QList<QVariant>{qlonglong(2), qlonglong(2), "Set Weather EDM, 2/2"}));
    QCOMPARE(rig.progress.at(2).at(2).toString(), QStringLiteral("Set Weather success"));
    QCOMPARE(rig.pauses, (std::vector<int>{100, 100}));

    QCOMPARE(rig.factory.Last()->CountOf(QStringLiteral("SetWeatherText")), 0);
    // A job without records or lines has nothing to set.
    QVERIFY(rig.Run({Job(JobSetWeather, QStringLiteral("Set FSUIPC Weather"))}));
    QCOMPARE(rig.LastCode(), 5);
}

// Each row pairs two jobs of the same kind with different inputs and names the operation both of
// them reach.
void TestConnectWorker::queuedJobsKeepTheirOwnInputs_data()
{
    QTest::addColumn<InterfaceType>("type");
    QTest::addColumn<Job>("first");
    QTest::addColumn<Job>("second");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QVariantList>("firstArguments");
    QTest::addColumn<QVariantList>("secondArguments");

    QTest::newRow("fuel") << InterfaceType::Fsuipc << connectjobs::SetFuel(FuelAt(25), "Loadeditor set fuel")
                          << connectjobs::SetFuel(FuelAt(75), "Loadeditor set fuel") << "SetAircraftFuel"
                          << QVariantList{25.0} << QVariantList{75.0};
    QTest::newRow("radios") << InterfaceType::Fsuipc
                            << connectjobs::SetRadios(Radios(12170, 1200), "Set frequency data")
                            << connectjobs::SetRadios(Radios(13245, 7700), "Set frequency data") << "SetRadios"
                            << QVariantList{12170, 1200} << QVariantList{13245, 7700};
    QTest::newRow("SimConnect weather") << InterfaceType::SimConnect
                                        << connectjobs::SetSimConnectWeather({"EDDF 021250Z 27010KT"})
                                        << connectjobs::SetSimConnectWeather({"LOWW 021250Z 30012KT"})
                                        << "SetWeatherText" << QVariantList{"EDDF 021250Z 27010KT"}
                                        << QVariantList{"LOWW 021250Z 30012KT"};
    QTest::newRow("theme") << InterfaceType::SimConnect << connectjobs::SetWeatherTheme("/tmp/first.WTB")
                           << connectjobs::SetWeatherTheme("/tmp/second.WTB") << "SetWeatherTheme"
                           << QVariantList{"/tmp/first.WTB"} << QVariantList{"/tmp/second.WTB"};
}

// Both jobs are queued before either runs: each arrives with the values it was queued with.
void TestConnectWorker::queuedJobsKeepTheirOwnInputs()
{
    QFETCH(InterfaceType, type);
    QFETCH(Job, first);
    QFETCH(Job, second);
    QFETCH(QString, operation);
    QFETCH(QVariantList, firstArguments);
    QFETCH(QVariantList, secondArguments);

    Rig rig(type);
    QVERIFY(rig.Connect(SimulatorId::P3dV5));
    QVERIFY(rig.Run({first, second}));
    QCOMPARE(rig.finished.at(rig.finished.count() - 2).at(2).toInt(), 0);
    QCOMPARE(rig.LastCode(), 0);
    QVariantList seen;
    // Every call of the operation is collected in call order, so the first job's arguments must
    // come before the second's.
    for (const testsupport::ScriptedCall& call : rig.factory.Last()->Calls()) {
        if (call.operation == operation) {
            seen << QVariant(call.arguments);
        }
    }
    QCOMPARE(seen, (QVariantList{firstArguments, secondArguments}));
}

// Reads come back in the result of their own job, right before its finished signal.
void TestConnectWorker::resultsTravelWithTheirJob()
{
    Rig rig(InterfaceType::Bridge);
    aviation::structs::AircraftData aircraft;
    aircraft.title = L"Result Twin";
    rig.factory.Script(InterfaceType::Bridge, [&](ScriptedFsState& state) {
        state.SetFsVersion(SimulatorId::XPlaneUpTo11Code8, QStringLiteral("X-Plane 11"));
        state.SetAircraftData(aircraft);
        state.SetAircraftFuel(FuelAt(40));
        state.SetRadios(Radios(12170, 4321));
        state.SetSimMetar(QStringLiteral("EDDF 021250Z 27010KT"));
        state.SetStringAnswer(QStringLiteral("49003"));
    });
    // Both signals write to one list, so it shows their order across all six jobs.
    QStringList order;
    QObject::connect(&rig.worker, &ConnectWorker::sigJobResult,
                     [&](const ConnectJobResult& result) { order << QStringLiteral("result %1").arg(result.id); });
    QObject::connect(&rig.worker, &ConnectWorker::sigJobFinish,
                     [&](int id) { order << QStringLiteral("finish %1").arg(id); });
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobAircraftData, QStringLiteral("Aircraft data")),
                     Job(JobGetFuel, QStringLiteral("Loadeditor request fuel")), Job(JobGetRadios, "Radios"),
                     connectjobs::GetSimMetar(50.0, 8.5), connectjobs::RequestUdpPort(QStringLiteral("127.0.0.1"))}));

    QCOMPARE(order, (QStringList{"result 1", "finish 1", "result 4", "finish 4", "result 7", "finish 7", "result 36",
                                 "finish 36", "result 29", "finish 29", "result 40", "finish 40"}));
    QVERIFY(rig.ResultOf(JobAircraftData).aircraft);
    QVERIFY(rig.ResultOf(JobAircraftData).aircraft->title == L"Result Twin");
    QCOMPARE(rig.ResultOf(JobGetFuel).fuel->GetTanks().at(0).level, 40.0);
    QCOMPARE(rig.ResultOf(JobGetRadios).radios->transponder, std::uint16_t(4321));
    QCOMPARE(rig.ResultOf(JobGetSimMetar).simMetar, std::optional<QString>(QStringLiteral("EDDF 021250Z 27010KT")));
    // The UDP port job's answer shows up twice: parsed as a port number and as the job's name.
    QCOMPARE(rig.ResultOf(JobRequestString).udpPort, std::optional<quint16>(49003));
    QCOMPARE(rig.ResultOf(JobRequestString).name, QStringLiteral("49003"));
    // Only the fields of the job's kind are set.
    QVERIFY(!rig.ResultOf(JobGetFuel).aircraft);
    QVERIFY(!rig.ResultOf(JobAircraftData).radios);
}

void TestConnectWorker::configFileAnswer_data()
{
    QTest::addColumn<InterfaceType>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("configFile");
    // The bridge client hands back no text: the answer is there, and empty.
    QTest::newRow("bridge") << InterfaceType::Bridge << 0 << "";
    QTest::newRow("SimConnect") << InterfaceType::SimConnect << 200 << "<none>";
}

// The answer travels in its own field; the name stays what the log shows.
void TestConnectWorker::configFileAnswer()
{
    QFETCH(InterfaceType, type);
    QFETCH(int, code);
    QFETCH(QString, configFile);
    Rig rig(type);
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobGetConfigFile, QStringLiteral("config"))}));
    QCOMPARE(rig.LastCode(), code);
    QCOMPARE(rig.ResultOf(JobGetConfigFile).configFile.value_or(QStringLiteral("<none>")), configFile);
    QCOMPARE(rig.ResultOf(JobGetConfigFile).name, rig.LastName());
}

void TestConnectWorker::cloudBox()
{
    Rig rig(InterfaceType::SimConnect);
    aviation::structs::AircraftData aircraft;
    aircraft.position = aviation::Position(50.0, 8.0);
    aircraft.altitude = 5000;
    // The aircraft job reads this position and altitude, and the cloud job that follows builds its
    // box around them.
    rig.factory.Script(InterfaceType::SimConnect, [&](ScriptedFsState& state) {
        state.SetAircraftData(aircraft);
        state.SetResult(QStringLiteral("RequestCloudState"), 20);
        // These bytes arrive in the result even though the call's code is 20.
        state.SetCloudBytes({1, 2, 3});
    });
    QVERIFY(rig.Run({Job(JobConnect, QStringLiteral("Connect")), Job(JobAircraftData, QStringLiteral("Aircraft data")),
                     connectjobs::GetCloudsRGB(50, 41)}));
    // The interface's 20 becomes the job's code, yet the cloud bytes still reach its result.
    QCOMPARE(rig.LastCode(), 20);
    QCOMPARE(rig.ResultOf(JobGetCloudsRGB).clouds, (std::vector<unsigned char>{1, 2, 3}));

    // Six values: south-west latitude, longitude and lower altitude, then north-east latitude,
    // longitude and upper altitude.
    const QVariantList box = rig.factory.Last()->LastArguments(QStringLiteral("RequestCloudState"));
    QCOMPARE(box.size(), 6);
    const aviation::Position centre(50.0, 8.0);
    const aviation::Position southWest(box.at(0).toDouble(), box.at(1).toDouble());
    const aviation::Position northEast(box.at(3).toDouble(), box.at(4).toDouble());
    // Both corners lie 50 from the centre, the first GetCloudsRGB value, on the diagonals at 225°
    // and 45°.
    QVERIFY(qAbs(centre.DistanceTo(southWest) - 50.0) < 0.1);
    QVERIFY(qAbs(centre.DistanceTo(northEast) - 50.0) < 0.1);
    QVERIFY(qAbs(centre.BearingTo(southWest) - 225.0) < 0.5);
    QVERIFY(qAbs(centre.BearingTo(northEast) - 45.0) < 0.5);
    QCOMPARE(box.at(2).toDouble(), 5000.0 - 20); // tilt / 2 in whole feet
    // With 41 as the second value, the top is 5000 + 2 + 41 = 5043.
    QCOMPARE(box.at(5).toDouble(), 5000.0 + 2 + 41);
}

QTEST_GUILESS_MAIN(TestConnectWorker)
#include "tst_connectworker.moc"
