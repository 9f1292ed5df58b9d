#include <QtTest>

#include <QDir>
#include <QSignalSpy>

#include <memory>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/station.h"
#include "recorder/flight.h"
#include "recorder/recorderhost.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/flightprofile.h"
#include "support/temporaryhome.h"
#include "support/textfile.h"

using aviation::structs::AircraftData;
using testsupport::FlightProfile;

using Records = QVector<AircraftData>;
Q_DECLARE_METATYPE(AircraftData)
Q_DECLARE_METATYPE(Records)

namespace {

// An aircraft record; flags: G on ground, B parking brake set, E engine off, D door open.
AircraftData Rec(const char* flags, int agl, int alt, int gs)
{
    const QByteArray set(flags);
    AircraftData data;
    data.onGround = set.contains('G');
    data.parkingBrake = set.contains('B');
    data.engineOff = set.contains('E');
    data.doorOpen = set.contains('D');
    data.heightAboveGround = agl;
    data.altitude = alt;
    data.groundSpeed = gs;
    data.position = aviation::Position(50.036521, 8.561268);
    data.title = L"Test Twin";
    data.atcId = L"D-EXYZ";
    return data;
}

// The program around the recorder: its settings, two airports and a clock the test moves.
class Host : public RecorderHost
{
public:
    Settings* GetSettings() const override { return settings; }
    void GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out) override
    {
        double best = 20.0;
        for (const aviation::weather::Station& airport : airports) {
            const double distance = aviation::Position::Distance(position, airport);
            if (distance <= best) {
                best = distance;
                out = airport;
            }
        }
    }
    qint64 GetElapsedMilliseconds() const override { return elapsed; }

    Settings* settings = nullptr;
    qint64 elapsed = 500000;
    std::vector<aviation::weather::Station> airports{
        aviation::weather::Station(L"EDDF", L"Frankfurt", L"Germany", 364, aviation::Position(50.036521, 8.561268)),
        aviation::weather::Station(L"EDDK", L"Cologne Bonn", L"Germany", 302, aviation::Position(50.865898, 7.142740))};
};

// A recorder in a fresh home with the given "nimbrava.ini"; each update moves both clocks by a second.
struct Rig
{
    explicit Rig(const QByteArray& ini = "[recorder]\nenable=true\n[rec]\ncallsign=NB1\n")
    {
        home.writeFile(QStringLiteral("nimbrava.ini"), ini);
        settings = testsupport::ProgramSettings();
        host.settings = settings.get();
        recorder.SetWallClock([this] { return wall; });
    }

    void Feed(const AircraftData& data)
    {
        host.elapsed += 1000;
        wall += 1000;
        recorder.setAircraftData(data);
    }
    void Feed(const Records& records)
    {
        for (const AircraftData& data : records)
            Feed(data);
    }
    void Fly(const std::vector<FlightProfile::Record>& records)
    {
        for (const FlightProfile::Record& record : records)
            Feed(record.data);
    }
    // The statuses emitted since the last call.
    QList<int> Emitted()
    {
        QList<int> emitted;
        for (const QList<QVariant>& signal : statuses)
            emitted.append(signal.at(0).toInt());
        statuses.clear();
        return emitted;
    }
    QString FlightsFolder() const { return settings->getFlightsFolder(); }
    QStringList Flights() const { return QDir(FlightsFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QStringList LogLines(int level) const
    {
        QStringList lines;
        for (const QList<QVariant>& line : log)
            if (line.at(1).toInt() == level)
                lines.append(line.at(0).toString());
        return lines;
    }

    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    Host host;
    RecorderWorker recorder{&host, nullptr};
    QSignalSpy statuses{&recorder, &RecorderWorker::sigAircraftStatusChanged};
    QSignalSpy log{&recorder, &RecorderWorker::sigDebugString};
    qint64 wall = 1765712400000;
};

// The phases in the order they were entered, repeats of the same phase folded.
QList<int> Visited(const QList<int>& emitted)
{
    QList<int> visited;
    for (int status : emitted)
        if (visited.isEmpty() || visited.last() != status)
            visited.append(status);
    return visited;
}

const Records kParked{Rec("GBE", 0, 364, 0)};
const Records kTaxiing = kParked + Records{Rec("G", 0, 364, 10)};
const Records kTakenOff = kTaxiing + Records{Rec("", 50, 414, 90)};
// Climbing to 35000 ft, the top of the flight.
const Records kClimbing = kTakenOff + Records{Rec("", 20000, 35000, 300)};
const Records kCruising = kClimbing + Records{Rec("", 30000, 35000, 300)};
const Records kDescending = kCruising + Records{Rec("", 20000, 20000, 300)};
const Records kApproaching = kDescending + Records{Rec("", 5000, 11000, 200)};
const Records kLanded = kApproaching + Records{Rec("G", 0, 364, 80)};
const Records kRolledOut = kLanded + Records{Rec("G", 0, 364, 15)};

} // namespace

class TestRecorderWorker : public QObject
{
    Q_OBJECT

private slots:
    void initialState();
    void statusText_data();
    void statusText();
    void phases_data();
    void phases();
    void landingRateSetBeforeTheLanding();
    void samples();
    void flightTime_data();
    void flightTime();
    void wholeFlights_data();
    void wholeFlights();
    void fileNames_data();
    void fileNames();
    void existingFileStays();
    void failedSaveIsLogged();
    void restartDropsTheFlight();
};

void TestRecorderWorker::initialState()
{
    Rig rig;
    QCOMPARE(rig.recorder.GetPhase(), 0);
    QCOMPARE(rig.recorder.GetLandingRate(), 0);
    QCOMPARE(rig.recorder.GetStatusText(), QStringLiteral("no status"));
    QCOMPARE(rig.recorder.GetFlightTime(), QTime(0, 0));
    QVERIFY(rig.recorder.GetFlight().positions.isEmpty());
}

void TestRecorderWorker::statusText_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    const QStringList texts{"no status", "no status", "Parking", "Boarding", "Pushback", "Taxi", "Take-Off", "Climb",
                            "Cruise", "Descent", "Approach", "Landing", "Go Around", "no status", "no status"};
    for (int status = -1; status <= 13; ++status)
        QTest::newRow(qPrintable(QString::number(status))) << status << texts.at(status + 1);
}

void TestRecorderWorker::statusText()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(RecorderWorker::StatusText(status), text);
}

void TestRecorderWorker::phases_data()
{
    QTest::addColumn<Records>("before");
    QTest::addColumn<AircraftData>("update");
    QTest::addColumn<int>("status");
    // What the update emits: every rule that matches emits, also when the phase stays.
    QTest::addColumn<QList<int>>("emitted");

    const QList<int> none;
    QTest::newRow("parked at the first update") << Records() << Rec("GBE", 0, 364, 0) << 1 << QList<int>{1};
    QTest::newRow("boarding at the first update") << Records() << Rec("GBED", 0, 364, 0) << 2 << QList<int>{2};
    QTest::newRow("rolling at the first update") << Records() << Rec("G", 0, 364, 10) << 4 << QList<int>{4};
    QTest::newRow("taxi at 30 kt") << kParked << Rec("G", 0, 364, 30) << 4 << QList<int>{4};
    QTest::newRow("no taxi at 31 kt") << kParked << Rec("G", 0, 364, 31) << 1 << none;
    QTest::newRow("taxi again") << kTaxiing << Rec("G", 0, 364, 12) << 4 << QList<int>{4};
    QTest::newRow("boarding from taxi") << kTaxiing << Rec("GBED", 0, 364, 0) << 2 << QList<int>{2};
    QTest::newRow("taxi from boarding") << Records{Rec("GBED", 0, 364, 0)} << Rec("G", 0, 364, 10) << 4
                                        << QList<int>{4};
    QTest::newRow("take-off at 40 kt and 100 ft") << kTaxiing << Rec("", 100, 464, 40) << 5 << QList<int>{5};
    QTest::newRow("no take-off at 39 kt") << kTaxiing << Rec("", 100, 464, 39) << 4 << none;
    QTest::newRow("no take-off above 100 ft") << kTaxiing << Rec("", 101, 465, 40) << 4 << none;
    QTest::newRow("take-off holds at 100 ft") << kTakenOff << Rec("", 100, 464, 120) << 5 << QList<int>{5};
    QTest::newRow("climb from 101 ft") << kTakenOff << Rec("", 101, 465, 120) << 6 << QList<int>{6};
    QTest::newRow("cruise from 34900") << kClimbing << Rec("", 30000, 34900, 300) << 7 << QList<int>{7};
    QTest::newRow("no cruise at 34899") << kClimbing << Rec("", 30000, 34899, 300) << 6 << none;
    QTest::newRow("cruise holds") << kCruising << Rec("", 30000, 35000, 300) << 7 << QList<int>{7};
    QTest::newRow("climb above the top") << kCruising << Rec("", 30000, 35050, 300) << 6 << QList<int>{6};
    QTest::newRow("descent below 31500") << kCruising << Rec("", 25000, 31499, 300) << 8 << QList<int>{8};
    QTest::newRow("no descent at 31500") << kCruising << Rec("", 25000, 31500, 300) << 7 << none;
    QTest::newRow("descent down to 11666") << kCruising << Rec("", 9000, 11666, 250) << 8 << QList<int>{8};
    QTest::newRow("descent holds at 11666") << kDescending << Rec("", 9000, 11666, 250) << 8 << QList<int>{8};
    QTest::newRow("approach below 11666") << kDescending << Rec("", 9000, 11665, 250) << 9 << QList<int>{9};
    QTest::newRow("approach at 11666 near the ground") << kDescending << Rec("", 99, 11666, 250) << 9
                                                       << QList<int>{9};
    QTest::newRow("no approach on the ground") << kDescending << Rec("G", 0, 11000, 250) << 8 << none;
    QTest::newRow("approach holds") << kApproaching << Rec("", 3000, 3364, 150) << 9 << QList<int>{9};
    QTest::newRow("landing at 20 kt") << kApproaching << Rec("G", 0, 364, 20) << 10 << QList<int>{10};
    QTest::newRow("no landing at 19 kt") << kApproaching << Rec("G", 0, 364, 19) << 9 << none;
    QTest::newRow("go around from the approach above 11666")
        << kApproaching << Rec("", 5000, 12000, 150) << 11 << QList<int>{11};
    QTest::newRow("landing roll") << kLanded << Rec("G", 0, 364, 40) << 10 << none;
    QTest::newRow("touch-and-go above 50 ft") << kLanded << Rec("", 51, 415, 80) << 11 << QList<int>{11};
    QTest::newRow("no touch-and-go at 50 ft") << kLanded << Rec("", 50, 414, 80) << 10 << none;
    QTest::newRow("touch-and-go climbs above the top")
        << kLanded + Records{Rec("", 51, 415, 80)} << Rec("", 11700, 12064, 120) << 6 << QList<int>{6};
    QTest::newRow("touch-and-go below the top") << kLanded + Records{Rec("", 51, 415, 80)}
                                                << Rec("", 5000, 5364, 120) << 11 << QList<int>{11};
    QTest::newRow("rolled out at 20 kt") << kLanded << Rec("G", 0, 364, 20) << 12 << QList<int>{12};
    QTest::newRow("rolled out, still rolling") << kRolledOut << Rec("GBE", 0, 364, 2) << 12 << none;
    QTest::newRow("end at the stand") << kRolledOut << Rec("GBE", 0, 364, 1) << 0 << QList<int>{0};
    QTest::newRow("door open at the stand") << kRolledOut << Rec("GBED", 0, 364, 0) << 0 << QList<int>{0};
    QTest::newRow("door open while rolling out") << kRolledOut << Rec("GBED", 0, 364, 5) << 12 << none;
}

void TestRecorderWorker::phases()
{
    QFETCH(Records, before);
    QFETCH(AircraftData, update);
    QFETCH(int, status);
    QFETCH(QList<int>, emitted);
    Rig rig;
    rig.Feed(before);
    rig.Emitted();
    rig.Feed(update);
    QCOMPARE(rig.recorder.GetPhase(), status);
    QCOMPARE(rig.Emitted(), emitted);
    QCOMPARE(rig.recorder.GetStatusText(), RecorderWorker::StatusText(status));
}

void TestRecorderWorker::landingRateSetBeforeTheLanding()
{
    Rig rig;
    QList<int> ratesAtLanding;
    QObject::connect(&rig.recorder, &RecorderWorker::sigAircraftStatusChanged, &rig.recorder,
                     [&rig, &ratesAtLanding](int status) {
                         if (status == RecorderWorker::Landing)
                             ratesAtLanding.append(rig.recorder.GetLandingRate());
                     });
    rig.Feed(kApproaching);
    AircraftData touchdown = Rec("G", 0, 364, 80);
    touchdown.landingRate = -180;
    rig.Feed(touchdown);
    rig.Feed(Rec("G", 0, 364, 60));
    rig.Feed(Rec("G", 0, 364, 40));
    QCOMPARE(ratesAtLanding, QList<int>{-180});
    QCOMPARE(rig.recorder.GetFlight().landingRate, -180);
    QCOMPARE(rig.recorder.GetFlight().dest, QStringLiteral("EDDF"));
    QCOMPARE(rig.recorder.GetFlight().landingTime, QDateTime::fromMSecsSinceEpoch(rig.wall - 2000, Qt::UTC));
}

void TestRecorderWorker::samples()
{
    Rig rig;
    FlightProfile profile;
    profile.seconds[FlightProfile::Climb] = 30;
    const auto records = profile.Records(FlightProfile::Parked, FlightProfile::Climb);
    auto record = records.begin();
    while (record->data.onGround || record->stage != FlightProfile::TakeOff)
        rig.Feed((record++)->data);
    QVERIFY(rig.recorder.GetFlight().positions.isEmpty());

    // The take-off takes the first sample: flight time 0, the phase before it.
    rig.Feed((record++)->data);
    QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::TakeOff));
    const QList<FlightPosition>& samples = rig.recorder.GetFlight().positions;
    QCOMPARE(samples.size(), 1);
    QCOMPARE(samples.first().time, QTime(0, 0));
    QCOMPARE(samples.first().state, int(RecorderWorker::Taxi));
    QCOMPARE(samples.first().height, 20);
    QCOMPARE(rig.recorder.GetFlight().dep, QStringLiteral("EDDF"));
    QCOMPARE(rig.recorder.GetFlight().aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(rig.recorder.GetFlight().aircraftReg, QStringLiteral("D-EABC"));

    // Then one more than ten seconds later on the stopwatch: the 11th one-second update.
    for (int update = 1; update <= 10; ++update)
        rig.Feed((record++)->data);
    QCOMPARE(samples.size(), 1);
    const int before = rig.recorder.GetPhase();
    const AircraftData eleventh = record->data;
    rig.Feed((record++)->data);
    QCOMPARE(samples.size(), 2);
    // The flight time and phase of the update before.
    QCOMPARE(samples.last().time, QTime(0, 0, 10));
    QCOMPARE(samples.last().state, before);
    QCOMPARE(samples.last().height, eleventh.heightAboveGround);
    QCOMPARE(samples.last().groundSpeed, eleventh.groundSpeed);
    for (int update = 1; update <= 11; ++update)
        rig.Feed((record++)->data);
    QCOMPARE(samples.size(), 3);
    QCOMPARE(samples.last().time, QTime(0, 0, 21));
}

void TestRecorderWorker::flightTime_data()
{
    QTest::addColumn<bool>("fsTime");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<QTime>("time");
    QTest::newRow("at take-off") << false << qint64(0) << QTime(0, 0);
    QTest::newRow("90 minutes") << false << qint64(5400) << QTime(1, 30);
    QTest::newRow("90 minutes by the simulator's clock") << true << qint64(5400) << QTime(1, 30);
    QTest::newRow("a second short of a day") << false << qint64(86399) << QTime(23, 59, 59);
    QTest::newRow("a day") << false << qint64(86400) << QTime();
    QTest::newRow("simulator's clock set back") << true << qint64(-60) << QTime();
}

void TestRecorderWorker::flightTime()
{
    QFETCH(bool, fsTime);
    QFETCH(qint64, seconds);
    QFETCH(QTime, time);
    Rig rig(fsTime ? "[rec]\nusefstime=true\n" : "");
    Records flight = kTakenOff;
    quint32 simulatorTime = 1700000000;
    for (AircraftData& data : flight)
        data.simulatorTime = ++simulatorTime;
    rig.Feed(flight);
    QCOMPARE(rig.recorder.GetFlightTime(), QTime(0, 0));
    AircraftData later = Rec("", 3000, 3364, 120);
    later.simulatorTime = static_cast<quint32>(simulatorTime + seconds);
    rig.wall += seconds * 1000 - 1000;
    rig.Feed(later);
    QCOMPARE(rig.recorder.GetFlightTime(), time);
    QCOMPARE(rig.recorder.GetFlightTime().isValid(), time.isValid());
}

void TestRecorderWorker::wholeFlights_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("doorOpen");
    QTest::addColumn<QList<int>>("visited");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("dep");

    const QByteArray on = "[recorder]\nenable=true\n[rec]\nusefstime=true\ncallsign=NB1\n";
    const QList<int> whole{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1};
    QTest::newRow("stand to stand") << on << int(FlightProfile::Parked) << false << whole << true << "EDDF";
    QTest::newRow("door open at the stand") << on << int(FlightProfile::Parked) << true
                                            << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 2} << true << "EDDF";
    QTest::newRow("began in the air") << on << int(FlightProfile::Climb) << false
                                      << QList<int>{6, 7, 8, 9, 10, 12, 0, 1} << true << "";
    QTest::newRow("recorder off") << QByteArray("[rec]\nusefstime=true\n") << int(FlightProfile::Parked) << false
                                  << whole << false << "";
}

void TestRecorderWorker::wholeFlights()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, first);
    QFETCH(bool, doorOpen);
    QFETCH(QList<int>, visited);
    QFETCH(bool, saved);
    QFETCH(QString, dep);
    Rig rig(ini);
    FlightProfile profile;
    profile.doorOpenAtStand = doorOpen;
    const auto records = profile.Records(static_cast<FlightProfile::Stage>(first), FlightProfile::Stand);
    QVERIFY(!QFileInfo::exists(rig.FlightsFolder()));

    int samplesAtTheStand = -1;
    for (const FlightProfile::Record& record : records) {
        if (record.stage == FlightProfile::Stand && samplesAtTheStand < 0)
            samplesAtTheStand = rig.recorder.GetFlight().positions.size();
        rig.Feed(record.data);
    }
    QCOMPARE(Visited(rig.Emitted()), visited);
    QCOMPARE(rig.recorder.GetFlight().positions.size(), 0);
    QCOMPARE(rig.recorder.GetFlightTime(), QTime(0, 0));
    QCOMPARE(rig.recorder.GetLandingRate(), 0);

    const int airborne = profile.seconds[FlightProfile::TakeOff] - profile.seconds[FlightProfile::TakeOff] / 3 +
                         profile.seconds[FlightProfile::Climb] + profile.seconds[FlightProfile::Cruise] +
                         profile.seconds[FlightProfile::Descent] + profile.seconds[FlightProfile::Approach];
    if (!saved) {
        // Only the take-off sample: the stopwatch never ran.
        QCOMPARE(samplesAtTheStand, 1);
        QCOMPARE(rig.Flights(), QStringList());
        QVERIFY(rig.LogLines(1).isEmpty() && rig.LogLines(3).isEmpty());
        return;
    }
    QCOMPARE(rig.Flights().size(), 1);
    const QString path = rig.FlightsFolder() + rig.Flights().first();
    QCOMPARE(rig.LogLines(1), QStringList{QStringLiteral("(Rec) - flight saved. ") + path});
    Flight flight;
    QVERIFY(flight.Load(path));
    QCOMPARE(flight.positions.size(), samplesAtTheStand);
    QVERIFY(flight.positions.size() >= 2);
    QCOMPARE(flight.dep, dep);
    QCOMPARE(flight.dest, QStringLiteral("EDDK"));
    QCOMPARE(flight.landingRate, -180);
    QCOMPARE(flight.aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(flight.aircraftReg, QStringLiteral("D-EABC"));
    // The simulator's clock: the landing is the first touchdown record.
    const auto touchdown = std::find_if(records.begin(), records.end(), [](const FlightProfile::Record& r) {
        return r.stage == FlightProfile::Touchdown;
    });
    QCOMPARE(flight.landingTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
             QDateTime::fromSecsSinceEpoch(touchdown->data.simulatorTime).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
    QCOMPARE(flight.takeOffTime.isNull(), dep.isEmpty());
    if (!dep.isEmpty()) {
        QCOMPARE(flight.positions.first().time, QTime(0, 0));
        QCOMPARE(flight.positions.first().state, int(RecorderWorker::Taxi));
        // One sample at take-off and one every eleven updates after it until the landing roll ends.
        QVERIFY(flight.positions.size() >= 1 + airborne / 11);
    }
}

void TestRecorderWorker::fileNames_data()
{
    QTest::addColumn<QString>("callsign");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "NB1" << "D-EABC" << "_NB1_D-EABC.flt";
    QTest::newRow("slash in the registration") << "NB1" << "D/EX" << "_NB1_D_EX.flt";
    QTest::newRow("no call sign") << "" << "D-EABC" << "__D-EABC.flt";
    QTest::newRow("path in the call sign") << "../../x" << "D-EABC" << "_.._.._x_D-EABC.flt";
    QTest::newRow("characters no file name holds") << "a\\b:c*d?" << "<e>|\"f\"\t" << "_a_b_c_d___e___f__.flt";
}

void TestRecorderWorker::fileNames()
{
    QFETCH(QString, callsign);
    QFETCH(QString, registration);
    QFETCH(QString, name);
    Rig rig("[recorder]\nenable=true\n");
    rig.settings->setRecCallsign(callsign);
    FlightProfile profile;
    profile.registration = registration.toStdWString();
    profile.seconds[FlightProfile::Stand] = 1;
    rig.Fly(profile.Records());
    QCOMPARE(rig.Flights(), QStringList{QString::number(rig.wall) + name});
    // Nothing was written outside the flights folder.
    QCOMPARE(QDir(rig.home.workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"flights"});
    Flight flight;
    QVERIFY(flight.Load(rig.FlightsFolder() + rig.Flights().first()));
    QCOMPARE(flight.aircraftReg, registration);
}

void TestRecorderWorker::existingFileStays()
{
    Rig rig;
    FlightProfile profile;
    profile.seconds[FlightProfile::Stand] = 1;
    const auto records = profile.Records();
    // The name the end of the flight will take, held by an older file.
    const QString taken = QStringLiteral("%1_NB1_D-EABC").arg(rig.wall + 1000 * qint64(records.size()));
    const QString folder = rig.FlightsFolder();
    QVERIFY(QDir().mkpath(folder));
    testsupport::WriteTextFile(folder + taken + ".flt", {"older flight"});
    testsupport::WriteTextFile(folder + taken + "_2.flt", {"older flight 2"});
    rig.Fly(records);
    QStringList flights = rig.Flights();
    flights.sort();
    QCOMPARE(flights, (QStringList{taken + ".flt", taken + "_2.flt", taken + "_3.flt"}));
    QCOMPARE(testsupport::ReadFile(folder + taken + ".flt"), QByteArray("older flight\n"));
    QCOMPARE(testsupport::ReadFile(folder + taken + "_2.flt"), QByteArray("older flight 2\n"));
    Flight flight;
    QVERIFY(flight.Load(folder + taken + "_3.flt"));
    QCOMPARE(flight.dest, QStringLiteral("EDDK"));
}

void TestRecorderWorker::failedSaveIsLogged()
{
    Rig rig;
    // A file where the flights folder should be.
    QVERIFY(rig.home.writeFile(rig.home.workFolder() + QStringLiteral("flights"), "not a folder"));
    FlightProfile profile;
    profile.seconds[FlightProfile::Stand] = 1;
    rig.Fly(profile.Records());
    const QStringList errors = rig.LogLines(3);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(QStringLiteral("(Rec) - flight not saved. ") + rig.FlightsFolder()),
             qPrintable(errors.first()));
    QVERIFY(rig.LogLines(1).isEmpty());
    QCOMPARE(rig.recorder.GetPhase(), 0);
    QVERIFY(rig.recorder.GetFlight().positions.isEmpty());
}

void TestRecorderWorker::restartDropsTheFlight()
{
    Rig rig;
    FlightProfile profile;
    profile.seconds[FlightProfile::Climb] = 40;
    const auto records = profile.Records(FlightProfile::Parked, FlightProfile::Climb);
    // Up to the take-off and fifteen seconds of climb: two samples.
    const int climbStart = profile.seconds[FlightProfile::Parked] + profile.seconds[FlightProfile::Taxi] +
                           profile.seconds[FlightProfile::TakeOff];
    int index = 0;
    for (; index < climbStart + 15; ++index)
        rig.Feed(records.at(index).data);
    QCOMPARE(rig.recorder.GetFlight().positions.size(), 2);
    rig.Emitted();

    rig.recorder.restart();
    QCOMPARE(rig.Emitted(), QList<int>{0});
    QCOMPARE(rig.recorder.GetPhase(), 0);
    QVERIFY(rig.recorder.GetFlight().positions.isEmpty());
    QVERIFY(rig.recorder.GetFlight().aircraftName.isEmpty());

    // The climb goes on in a new record; the stopwatch kept running, so samples still come.
    for (; index < int(records.size()); ++index)
        rig.Feed(records.at(index).data);
    QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::Climb));
    QVERIFY(rig.recorder.GetFlight().dep.isEmpty());
    QCOMPARE(rig.recorder.GetFlight().positions.size(), 2);
    QVERIFY(rig.recorder.GetFlightTime() > QTime(0, 0, 20));
}

QTEST_GUILESS_MAIN(TestRecorderWorker)
#include "tst_recorderworker.moc"
