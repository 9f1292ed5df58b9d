#include <QtTest>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/station.h"
#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderhost.h"
#include "recorder/recorderworker.h"
#include "services/settings.h"
#include "support/programsettings.h"
#include "support/filesizelimit.h"
#include "support/flightfiles.h"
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

// In the air over ground at sea level: the height above ground is the altitude.
AircraftData Air(int alt, int gs)
{
    return Rec("", alt, alt, gs);
}

const Records kParked{Rec("GBE", 0, 364, 0)};
const Records kTaxiing = kParked + Records{Rec("G", 0, 364, 10)};
const Records kTakenOff = kTaxiing + Records{Rec("", 50, 414, 90)};
// Climbing to 35000 ft, the top of the flight, over the sea.
const Records kClimbing = kTakenOff + Records{Air(35000, 300)};
const Records kCruising = kClimbing + Records{Air(35000, 300)};
const Records kDescending = kCruising + Records{Air(20000, 300)};
const Records kApproaching = kDescending + Records{Air(11000, 200)};
const Records kLanded = kApproaching + Records{Rec("G", 0, 364, 80)};
const Records kRolledOut = kLanded + Records{Rec("G", 0, 364, 15)};
const Records kTouchAndGo = kLanded + Records{Rec("", 51, 415, 80)};

// From a field at 5434 ft to 12000 ft: the top is 6566 ft above the field, so the descent
// begins below 11344 ft and the approach at 7622 ft.
const Records kHighCruising{Rec("GBE", 0, 5434, 0), Rec("G", 0, 5434, 10), Rec("", 50, 5484, 90),
                            Rec("", 6566, 12000, 150), Rec("", 6566, 12000, 150)};
const Records kHighDescending = kHighCruising + Records{Rec("", 4000, 9434, 150)};

// Recording, with the flight time on the simulator's clock.
const QByteArray kRecordingOnSimTime = "[recorder]\nenable=true\n[rec]\nusefstime=true\ncallsign=NB1\n";

// From a field at 1,600 ft to 4,500 ft and down to a field at 1,600 ft.
FlightProfile LowFlight()
{
    FlightProfile profile;
    profile.departureElevation = profile.arrivalElevation = 1600;
    profile.cruiseAltitude = 4500;
    return profile;
}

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
    void approachWithoutHeightAboveGround_data();
    void approachWithoutHeightAboveGround();
    void approachOverHighGround_data();
    void approachOverHighGround();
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
    void fullDiskKeepsTheFlight_data();
    void fullDiskKeepsTheFlight();
    void restartDropsTheFlight();
    void unfinishedFlightsNamed_data();
    void unfinishedFlightsNamed();
    void goesOnAfterProgramEnd_data();
    void goesOnAfterProgramEnd();
    void goesOnOnlyWithTheSameFlight_data();
    void goesOnOnlyWithTheSameFlight();
    void goesOnPastAnotherAircraftsFlight();
    void flightSoFarWrittenWhileFlown();
    void restoredWhileConnected_data();
    void restoredWhileConnected();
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
    const QStringList texts{"no status", "no status", "Parking",   "Boarding", "Pushback",
                            "Taxi",      "Take-Off",  "Climb",     "Cruise",   "Descent",
                            "Approach",  "Landing",   "Go Around", "Landed",   "no status"};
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
    QTest::newRow("cruise from 34900") << kClimbing << Air(34900, 300) << 7 << QList<int>{7};
    QTest::newRow("no cruise at 34899") << kClimbing << Air(34899, 300) << 6 << none;
    QTest::newRow("cruise holds") << kCruising << Air(35000, 300) << 7 << QList<int>{7};
    QTest::newRow("climb above the top") << kCruising << Air(35050, 300) << 6 << QList<int>{6};
    QTest::newRow("descent below 31500") << kCruising << Air(31499, 300) << 8 << QList<int>{8};
    QTest::newRow("no descent at 31500") << kCruising << Air(31500, 300) << 7 << none;
    QTest::newRow("descent down to 11666") << kCruising << Air(11666, 250) << 8 << QList<int>{8};
    QTest::newRow("descent holds at 11666") << kDescending << Air(11666, 250) << 8 << QList<int>{8};
    QTest::newRow("approach below 11666") << kDescending << Air(11665, 250) << 9 << QList<int>{9};
    // Down from the descent without an approach (a field the airport list does not know): a landing.
    QTest::newRow("touchdown from the descent") << kDescending << Rec("G", 0, 364, 150) << 10 << QList<int>{10};
    QTest::newRow("approach holds") << kApproaching << Air(3364, 150) << 9 << QList<int>{9};
    // The height is taken above the ground under the aircraft: over a field at 5434 ft the top
    // of a flight at 12000 ft is 6566 ft high.
    QTest::newRow("high field: no descent a tenth below the top")
        << kHighCruising << Rec("", 5910, 11344, 150) << 7 << none;
    QTest::newRow("high field: descent") << kHighCruising << Rec("", 5909, 11343, 150) << 8 << QList<int>{8};
    QTest::newRow("high field: descent holds at a third of the top")
        << kHighDescending << Rec("", 2188, 7622, 150) << 8 << QList<int>{8};
    QTest::newRow("high field: approach below a third of the top")
        << kHighDescending << Rec("", 2187, 7621, 150) << 9 << QList<int>{9};
    // The approach is judged against the airport ahead: 5000 ft above high ground is still far
    // above the field.
    QTest::newRow("no approach over high ground") << kDescending << Rec("", 5000, 14000, 250) << 8 << none;
    QTest::newRow("landing at 20 kt") << kApproaching << Rec("G", 0, 364, 20) << 10 << QList<int>{10};
    QTest::newRow("no landing at 19 kt") << kApproaching << Rec("G", 0, 364, 19) << 9 << none;
    QTest::newRow("go around from the approach above 11666") << kApproaching << Air(12000, 150) << 11
                                                             << QList<int>{11};
    // Ground falling away below the approach is no go-around: the aircraft did not climb.
    QTest::newRow("high field: no go-around as the ground falls")
        << kHighDescending + Records{Rec("", 2000, 7434, 150)} << Rec("", 3000, 7400, 150) << 9 << none;
    QTest::newRow("landing roll") << kLanded << Rec("G", 0, 364, 40) << 10 << none;
    QTest::newRow("touch-and-go above 50 ft") << kLanded << Rec("", 51, 415, 80) << 11 << QList<int>{11};
    QTest::newRow("no touch-and-go at 50 ft") << kLanded << Rec("", 50, 414, 80) << 10 << none;
    // A go-around flies a circuit of its own: it climbs from where it began.
    QTest::newRow("touch-and-go holds below 100 ft") << kTouchAndGo << Rec("", 99, 463, 80) << 11
                                                     << QList<int>{11};
    QTest::newRow("touch-and-go climbs into a circuit") << kTouchAndGo << Rec("", 100, 464, 90) << 6
                                                        << QList<int>{6};
    QTest::newRow("touch-and-go levels off in the circuit")
        << kTouchAndGo + Records{Rec("", 1000, 1364, 90)} << Rec("", 995, 1359, 90) << 7 << QList<int>{7};
    QTest::newRow("landing from a go-around") << kTouchAndGo << Rec("G", 0, 364, 60) << 10 << QList<int>{10};
    QTest::newRow("rolled out at 20 kt") << kLanded << Rec("G", 0, 364, 20) << 12 << QList<int>{12};
    QTest::newRow("rolled out, still rolling") << kRolledOut << Rec("GBE", 0, 364, 2) << 12 << none;
    QTest::newRow("taxi after the roll-out") << kRolledOut << Rec("G", 0, 364, 15) << 12 << none;
    QTest::newRow("stop with the brake set, engine running") << kRolledOut << Rec("GB", 0, 364, 0) << 12 << none;
    // Saved at the stand, the next flight's first phase follows at once.
    QTest::newRow("end at the stand") << kRolledOut << Rec("GBE", 0, 364, 1) << 1 << QList<int>{0, 1};
    QTest::newRow("door open at the stand") << kRolledOut << Rec("GBED", 0, 364, 0) << 2 << QList<int>{0, 2};
    QTest::newRow("door open while rolling out") << kRolledOut << Rec("GBED", 0, 364, 5) << 12 << none;
    // Without a stop at the stand: the landed flight ends and the next begins.
    QTest::newRow("take-off after the roll-out") << kRolledOut << Rec("", 50, 414, 90) << 5 << QList<int>{0, 5};
    QTest::newRow("taxi after standing with the brake set")
        << kRolledOut + Records{Rec("GB", 0, 364, 0)} << Rec("G", 0, 364, 8) << 4 << QList<int>{0, 4};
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

void TestRecorderWorker::approachWithoutHeightAboveGround_data()
{
    QTest::addColumn<bool>("departureKnown");
    QTest::addColumn<int>("status");
    // 2166 ft above the departure field at 5434 ft, under a third of the top's 6566 ft.
    QTest::newRow("above the departure field") << true << int(RecorderWorker::Approach);
    // No airport at the take-off: only the altitude is left, far above a third of 12000 ft.
    QTest::newRow("no departure field") << false << int(RecorderWorker::Descent);
}

void TestRecorderWorker::approachWithoutHeightAboveGround()
{
    QFETCH(bool, departureKnown);
    QFETCH(int, status);
    Rig rig;
    if (departureKnown)
        rig.host.airports.at(0).SetElevation(5434);
    else
        rig.host.airports.clear();
    rig.Feed(kHighDescending);
    QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::Descent));
    // A record in the air without a height above ground.
    rig.Feed(Rec("", 0, 7600, 150));
    QCOMPARE(rig.recorder.GetPhase(), status);
}

void TestRecorderWorker::approachOverHighGround_data()
{
    // Elevations of Frankfurt and Cologne in the airport list; -1: not in it.
    QTest::addColumn<int>("listedDeparture");
    QTest::addColumn<int>("listedArrival");
    QTest::addColumn<QList<int>>("visited");
    QTest::addColumn<QString>("file");

    // 364 ft to 5,434 ft at 12,000 ft; the descent passes 1,000 ft and more above an 8,000 ft ridge.
    const QList<int> whole{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1};
    QTest::newRow("judged against the destination") << 364 << 5434 << whole << "EDDF>EDDK -180";
    // The list's departure field is not where the simulator's is: the ground below stands in, and
    // the ground falling away behind the ridge is no go-around.
    QTest::newRow("list and simulator disagree") << 4000 << 5434 << whole << "EDDF>EDDK -180";
    // No airport ahead to approach: the descent lands all the same.
    QTest::newRow("destination not in the list")
        << 364 << -1 << QList<int>{1, 4, 5, 6, 7, 8, 10, 12, 0, 1} << "EDDF> -180";
}

void TestRecorderWorker::approachOverHighGround()
{
    QFETCH(int, listedDeparture);
    QFETCH(int, listedArrival);
    QFETCH(QList<int>, visited);
    QFETCH(QString, file);
    Rig rig;
    rig.host.airports.at(0).SetElevation(listedDeparture);
    if (listedArrival < 0)
        rig.host.airports.pop_back();
    else
        rig.host.airports.at(1).SetElevation(listedArrival);
    FlightProfile profile;
    profile.departureElevation = 364;
    profile.arrivalElevation = 5434;
    profile.cruiseAltitude = 12000;
    profile.ridgeElevation = 8000;

    int overRidge = 0;
    for (const FlightProfile::Record& record : profile.Records()) {
        rig.Feed(record.data);
        const int ground = record.data.altitude - record.data.heightAboveGround;
        if (record.stage == FlightProfile::Descent && ground == profile.ridgeElevation) {
            ++overRidge;
            // Over the ridge the weather goes on being updated: no approach there.
            if (listedDeparture == 364)
                QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::Descent));
        }
    }
    QVERIFY(overRidge >= 3);
    const QList<int> emitted = Visited(rig.Emitted());
    QCOMPARE(emitted, visited);
    QVERIFY(!emitted.contains(RecorderWorker::GoAround));
    QCOMPARE(rig.Flights().size(), 1);
    Flight flight;
    QVERIFY(flight.Load(rig.FlightsFolder() + rig.Flights().first()));
    QCOMPARE(QStringLiteral("%1>%2 %3").arg(flight.dep, flight.dest).arg(flight.landingRate), file);
    QVERIFY(!flight.takeOffTime.isNull());
    QVERIFY(!flight.landingTime.isNull());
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
    QTest::addColumn<bool>("recording");
    QTest::addColumn<int>("departureElevation");
    QTest::addColumn<int>("arrivalElevation");
    QTest::addColumn<int>("cruise");
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QList<int>>("visited");
    // Each file written, in the order written: "departure>destination landing rate".
    QTest::addColumn<QStringList>("files");

    const QList<int> whole{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1};
    const QStringList landed{"EDDF>EDDK -180"};
    QTest::newRow("Frankfurt to Cologne") << true << 364 << 302 << 9000 << "plain" << whole << landed;
    QTest::newRow("sea level, 4,500 ft") << true << 0 << 0 << 4500 << "plain" << whole << landed;
    QTest::newRow("sea level, 35,000 ft") << true << 0 << 0 << 35000 << "plain" << whole << landed;
    QTest::newRow("1,600 ft field, 4,500 ft") << true << 1600 << 1600 << 4500 << "plain" << whole << landed;
    QTest::newRow("5,434 ft field, 12,000 ft") << true << 5434 << 5434 << 12000 << "plain" << whole << landed;
    QTest::newRow("5,434 ft field, 35,000 ft") << true << 5434 << 5434 << 35000 << "plain" << whole << landed;
    QTest::newRow("8,000 ft field, 12,500 ft") << true << 8000 << 8000 << 12500 << "plain" << whole << landed;
    QTest::newRow("sea level to 5,434 ft") << true << 0 << 5434 << 12000 << "plain" << whole << landed;
    QTest::newRow("8,000 ft to sea level") << true << 8000 << 0 << 15000 << "plain" << whole << landed;
    QTest::newRow("door open at the stand") << true << 364 << 302 << 9000 << "door open"
                                            << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 2} << landed;
    QTest::newRow("began in the air") << true << 364 << 302 << 9000 << "began in the air"
                                      << QList<int>{6, 7, 8, 9, 10, 12, 0, 1} << QStringList{"-->EDDK -180"};
    QTest::newRow("recorder off") << false << 364 << 302 << 9000 << "plain" << whole << QStringList();
    // The circuit after the touch-and-go lands at -95 ft/min; the file keeps the last landing.
    QTest::newRow("touch-and-go at 5,434 ft")
        << true << 5434 << 5434 << 12000 << "touch-and-go"
        << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 11, 6, 7, 8, 9, 10, 12, 0, 1} << QStringList{"EDDF>EDDK -95"};
    // Back the other way without a stop at the stand; the second flight lands at -120 ft/min.
    QTest::newRow("taxi back for a second flight")
        << true << 1600 << 1600 << 4500 << "taxi back"
        << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 5, 6, 7, 8, 9, 10, 12, 0, 1}
        << QStringList{"EDDF>EDDK -180", "EDDK>EDDF -120"};
    QTest::newRow("brake set at the stand, engine running")
        << true << 364 << 302 << 9000 << "quick turnaround"
        << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1}
        << QStringList{"EDDF>EDDK -180", "EDDK>EDDF -120"};
    // The part before the loss is saved as an unfinished flight; when the connection is back and
    // the aircraft flies on, the whole flight replaces it.
    QTest::newRow("connection lost in the cruise") << true << 5434 << 5434 << 12000 << "lost in cruise"
                                                   << QList<int>{1, 4, 5, 6, 7, 0, 6, 7, 8, 9, 10, 12, 0, 1} << landed;
    // Back with another aircraft: the part stays an unfinished flight, the other is one of its own.
    QTest::newRow("connection lost, another aircraft after it")
        << true << 5434 << 5434 << 12000 << "lost, other aircraft"
        << QList<int>{1, 4, 5, 6, 7, 0, 6, 7, 8, 9, 10, 12, 0, 1} << QStringList{"EDDF> 0", "-->EDDK -180"};
    QTest::newRow("connection lost before the take-off")
        << true << 364 << 302 << 9000 << "lost before take-off"
        << QList<int>{1, 4, 0, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1} << landed;
    QTest::newRow("connection lost after the roll-out") << true << 364 << 302 << 9000 << "lost after roll-out"
                                                        << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1} << landed;
    QTest::newRow("connection lost, recorder off") << false << 364 << 302 << 9000 << "lost in cruise"
                                                   << QList<int>{1, 4, 5, 6, 7, 0, 6, 7, 8, 9, 10, 12, 0, 1}
                                                   << QStringList();
    // The second flight's cruise lies below the first flight's field: its top is its own.
    QTest::newRow("a lower flight after a higher one")
        << true << 5434 << 5434 << 12000 << "lower after higher"
        << QList<int>{1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1, 4, 5, 6, 7, 8, 9, 10, 12, 0, 1}
        << QStringList{"EDDF>EDDK -180", "EDDF>EDDK -120"};
    // "Record flight" ticked in the cruise: the flight keeps its departure and take-off.
    QTest::newRow("recording switched on in the cruise")
        << false << 364 << 302 << 9000 << "ticked in cruise" << whole << landed;
}

void TestRecorderWorker::wholeFlights()
{
    QFETCH(bool, recording);
    QFETCH(int, departureElevation);
    QFETCH(int, arrivalElevation);
    QFETCH(int, cruise);
    QFETCH(QString, scenario);
    QFETCH(QList<int>, visited);
    QFETCH(QStringList, files);
    Rig rig(recording ? "[recorder]\nenable=true\n[rec]\nusefstime=true\ncallsign=NB1\n"
                      : "[rec]\nusefstime=true\n");
    FlightProfile profile;
    profile.departureElevation = departureElevation;
    profile.arrivalElevation = arrivalElevation;
    profile.cruiseAltitude = cruise;
    rig.host.airports.at(0).SetElevation(departureElevation);
    rig.host.airports.at(1).SetElevation(arrivalElevation);
    // The way back for a second flight.
    FlightProfile back = profile;
    std::swap(back.departure, back.arrival);
    std::swap(back.departureElevation, back.arrivalElevation);
    back.landingRate = -120;

    auto firstOf = [](const std::vector<FlightProfile::Record>& records, FlightProfile::Stage stage) {
        return int(std::find_if(records.begin(), records.end(),
                                [stage](const FlightProfile::Record& r) { return r.stage == stage; }) -
                   records.begin());
    };
    std::vector<FlightProfile::Record> records;
    // The connection is lost before the record at lostAt; records up to resumeAt never arrive.
    int lostAt = -1;
    int resumeAt = -1;
    if (scenario == "plain" || scenario == "door open") {
        profile.doorOpenAtStand = scenario == "door open";
        records = profile.Records();
    } else if (scenario == "began in the air") {
        records = profile.Records(FlightProfile::Climb, FlightProfile::Stand);
    } else if (scenario == "touch-and-go") {
        FlightProfile circuit = profile;
        circuit.departure = profile.arrival;
        circuit.departureElevation = profile.arrivalElevation;
        circuit.cruiseAltitude = profile.arrivalElevation + 1000;
        circuit.landingRate = -95;
        records = FlightProfile::Joined({profile.Records(FlightProfile::Parked, FlightProfile::Touchdown),
                                         circuit.Records(FlightProfile::TakeOff, FlightProfile::Stand)});
    } else if (scenario == "taxi back") {
        records = FlightProfile::Joined({profile.Records(FlightProfile::Parked, FlightProfile::TaxiIn),
                                         back.Records(FlightProfile::Taxi, FlightProfile::Stand)});
    } else if (scenario == "quick turnaround") {
        std::vector<FlightProfile::Record> first = profile.Records();
        for (FlightProfile::Record& record : first)
            if (record.stage == FlightProfile::Stand)
                record.data.engineOff = 0;
        records = FlightProfile::Joined({first, back.Records(FlightProfile::Taxi, FlightProfile::Stand)});
    } else if (scenario == "lower after higher") {
        FlightProfile lower = profile;
        lower.departureElevation = lower.arrivalElevation = 1600;
        lower.cruiseAltitude = 4500;
        lower.landingRate = -120;
        records = FlightProfile::Joined({profile.Records(), lower.Records()});
    } else {
        records = profile.Records();
        if (scenario == "lost in cruise" || scenario == "lost, other aircraft") {
            lostAt = firstOf(records, FlightProfile::Cruise) + 2;
            resumeAt = lostAt + 1;
        } else if (scenario == "lost before take-off") {
            lostAt = resumeAt = firstOf(records, FlightProfile::Taxi) + 2;
        } else {
            lostAt = firstOf(records, FlightProfile::TaxiIn);
            resumeAt = firstOf(records, FlightProfile::Stand);
        }
    }
    QVERIFY(!records.empty());
    QVERIFY(!QFileInfo::exists(rig.FlightsFolder()));

    if (scenario == "lower after higher") {
        // Both flights in one connection: the aircraft moved to the lower field at the stand.
        rig.host.airports.at(0).SetElevation(5434);
        rig.host.airports.at(1).SetElevation(5434);
    }
    if (scenario == "lost, other aircraft") {
        for (std::size_t index = lostAt; index < records.size(); ++index)
            records[index].data.title = L"Another Cessna";
    }
    const int cruiseAt = firstOf(records, FlightProfile::Cruise);

    QStringList saved;
    int takeOffSamples = -1;
    for (int index = 0; index < int(records.size()); ++index) {
        if (index == lostAt) {
            const QString path = rig.recorder.ConnectionLost();
            if (!path.isEmpty())
                saved.append(path);
            QCOMPARE(rig.recorder.GetPhase(), 0);
            QVERIFY(rig.recorder.GetFlight().positions.isEmpty());
        }
        if (index >= lostAt && index < resumeAt)
            continue;
        if (index == resumeAt)
            rig.recorder.Connected();
        if (scenario == "ticked in cruise" && index == cruiseAt)
            rig.settings->setRecorderEnable(true);
        rig.Feed(records.at(index).data);
        if (takeOffSamples < 0 && rig.recorder.GetPhase() == RecorderWorker::TakeOff)
            takeOffSamples = rig.recorder.GetFlight().positions.size();
    }
    QCOMPARE(Visited(rig.Emitted()), visited);
    QCOMPARE(rig.recorder.GetFlight().positions.size(), 0);
    QCOMPARE(rig.recorder.GetFlightTime(), QTime(0, 0));
    QCOMPARE(rig.recorder.GetLandingRate(), 0);

    if (scenario == "ticked in cruise") {
        // The samples began with the tick.
        QCOMPARE(takeOffSamples, 1);
        recording = true;
    }
    if (!recording) {
        // Only the take-off sample: the stopwatch never ran.
        QCOMPARE(takeOffSamples, 1);
        QCOMPARE(rig.Flights(), QStringList());
        QVERIFY(rig.LogLines(1).isEmpty() && rig.LogLines(2).isEmpty() && rig.LogLines(3).isEmpty());
        return;
    }
    // Names begin with the time of writing, so they sort in the order written.
    QCOMPARE(rig.Flights().size(), files.size());
    QStringList found;
    for (const QString& name : rig.Flights()) {
        const QString path = rig.FlightsFolder() + name;
        Flight flight;
        QVERIFY(flight.Load(path));
        found.append(QStringLiteral("%1>%2 %3").arg(flight.dep, flight.dest).arg(flight.landingRate));
        QVERIFY2(!flight.positions.isEmpty(), qPrintable(name));
        QCOMPARE(flight.aircraftReg, QStringLiteral("D-EABC"));
        QCOMPARE(flight.landingTime.isNull(), flight.dest.isEmpty());
        // A departure nobody saw is named so, and has no take-off time.
        QCOMPARE(flight.takeOffTime.isNull(), flight.dep == RecorderWorker::UnseenDeparture);
        if (!flight.takeOffTime.isNull())
            QCOMPARE(flight.positions.first().time, QTime(0, 0));
        // An unfinished flight says so in the log, a finished one as ever.
        const QString line = QStringLiteral("(Rec) - flight saved. ") + path;
        if (flight.landingTime.isNull())
            QCOMPARE(rig.LogLines(2).filter(path),
                     QStringList{line + QStringLiteral(" (unfinished: the connection to the simulator was lost)")});
        else
            QCOMPARE(rig.LogLines(1).filter(path), QStringList{line});
        // The unfinished part is the file the flight that went on was saved in.
        if (lostAt >= 0 && (flight.landingTime.isNull() || scenario == "lost in cruise"))
            QVERIFY(saved.contains(path));
    }
    QCOMPARE(found, files);
    QVERIFY(rig.LogLines(3).isEmpty());

    if (scenario == "ticked in cruise") {
        // Samples from the tick on, besides the one of the take-off.
        Flight flight;
        QVERIFY(flight.Load(rig.FlightsFolder() + rig.Flights().first()));
        QVERIFY(flight.positions.size() > 1);
    }
    if (scenario == "plain") {
        Flight flight;
        QVERIFY(flight.Load(rig.FlightsFolder() + rig.Flights().first()));
        QCOMPARE(flight.aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
        // The simulator's clock: the landing is the touchdown record.
        const FlightProfile::Record& touchdown = records.at(firstOf(records, FlightProfile::Touchdown));
        QCOMPARE(flight.landingTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                 QDateTime::fromSecsSinceEpoch(touchdown.data.simulatorTime)
                     .toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        QCOMPARE(flight.positions.first().state, int(RecorderWorker::Taxi));
        // One sample at take-off and one every eleven updates after it until the end of the roll-out.
        const int airborne = firstOf(records, FlightProfile::Touchdown) - firstOf(records, FlightProfile::TakeOff);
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
    // Nothing was written outside the flights folder (Backups holds the settings' copy of the start).
    QCOMPARE(QDir(rig.home.workFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{"Backups", "flights"}));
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
    // The flight is kept apart; the next one waits at the stand.
    QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::Parking));
    QVERIFY(rig.recorder.GetFlight().positions.isEmpty());
}

void TestRecorderWorker::fullDiskKeepsTheFlight_data()
{
    QTest::addColumn<bool>("anotherFolder");
    QTest::newRow("room again") << false;
    QTest::newRow("saved into another folder") << true;
}

void TestRecorderWorker::fullDiskKeepsTheFlight()
{
    QFETCH(bool, anotherFolder);
    Rig rig;
    FlightSaver* saver = rig.recorder.GetSaver();
    saver->SetRetryInterval(10);
    QSignalSpy notices(saver, &FlightSaver::sigNotice);
    FlightProfile profile;
    {
        testsupport::FileSizeLimit disk;
        // No room for a flight file.
        disk.Apply(256);
        rig.Fly(profile.Records());
    }
    // Nothing written and nothing lost: the flight is kept, and the user is told in words.
    QCOMPARE(rig.Flights(), QStringList());
    QCOMPARE(saver->KeptCount(), 1);
    QCOMPARE(notices.size(), 1);
    QCOMPARE(notices.first().at(1).toInt(), 1);
    QVERIFY2(notices.first().at(0).toString().startsWith(QStringLiteral("A recorded flight could not be saved (")),
             qPrintable(notices.first().at(0).toString()));
    const QStringList errors = rig.LogLines(3);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(QStringLiteral("it is kept and tried again")), qPrintable(errors.first()));

    QString folder = rig.FlightsFolder();
    QTemporaryDir other;
    if (anotherFolder) {
        QString error;
        QVERIFY2(saver->SaveTo(other.path(), error), qPrintable(error));
        folder = other.path() + QLatin1Char('/');
    } else {
        // The disk has room again: the next try writes it.
        QTRY_COMPARE(saver->KeptCount(), 0);
    }
    QCOMPARE(saver->KeptCount(), 0);
    const QStringList written = QDir(folder).entryList({QStringLiteral("*.flt")}, QDir::Files);
    QCOMPARE(written.size(), 1);
    Flight flight;
    QVERIFY(flight.Load(folder + written.first()));
    QCOMPARE(QStringLiteral("%1>%2 %3").arg(flight.dep, flight.dest).arg(flight.landingRate),
             QStringLiteral("EDDF>EDDK -180"));
    QVERIFY(!flight.positions.isEmpty());
    QCOMPARE(notices.last().at(1).toInt(), 0);
    QVERIFY2(notices.last().at(0).toString().contains(folder + written.first()),
             qPrintable(notices.last().at(0).toString()));
    QCOMPARE(rig.LogLines(1).filter(QStringLiteral("(Rec) - flight saved. ") + folder + written.first()).size(), 1);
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
    // Nobody saw where the new record began.
    QCOMPARE(rig.recorder.GetFlight().dep, RecorderWorker::UnseenDeparture);
    QCOMPARE(rig.recorder.GetFlight().positions.size(), 2);
    QVERIFY(rig.recorder.GetFlightTime() > QTime(0, 0, 20));
}

void TestRecorderWorker::unfinishedFlightsNamed_data()
{
    QTest::addColumn<bool>("fromTheStand");
    // How the recording ends: "lost", "disconnected" or "closed" (the program ends).
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("dep");
    QTest::addColumn<QString>("note");

    const QString lost = " (unfinished: the connection to the simulator was lost)";
    const QString disconnected = " (unfinished: disconnected from the simulator)";
    const QString closed = " (unfinished: the program was closed)";
    QTest::newRow("from the stand, connection lost") << true << "lost" << "EDDF" << lost;
    QTest::newRow("from the stand, program closed") << true << "closed" << "EDDF" << closed;
    // Connected to an aircraft flying at 1,884 ft: 15 s of climb and cruise, then the end.
    QTest::newRow("first seen in the air, disconnected") << false << "disconnected" << "--" << disconnected;
    QTest::newRow("first seen in the air, program closed") << false << "closed" << "--" << closed;
}

// A flight saved before its landing has the aircraft's name and registration from its first
// record, and a departure nobody saw says so; one saved at the program's end keeps where it stood.
void TestRecorderWorker::unfinishedFlightsNamed()
{
    QFETCH(bool, fromTheStand);
    QFETCH(QString, end);
    QFETCH(QString, dep);
    QFETCH(QString, note);
    Rig rig(kRecordingOnSimTime);
    const FlightProfile profile = LowFlight();
    const auto records = profile.Records(fromTheStand ? FlightProfile::Parked : FlightProfile::Climb,
                                         FlightProfile::Cruise);
    rig.Fly(records);
    QCOMPARE(rig.recorder.GetPhase(), int(RecorderWorker::Cruise));

    QString path;
    if (end == QLatin1String("closed"))
        path = rig.recorder.ProgramEnds();
    else
        path = rig.recorder.ConnectionLost(end == QLatin1String("disconnected"));
    QCOMPARE(rig.Flights(), QStringList{QFileInfo(path).fileName()});
    QVERIFY2(path.endsWith(QStringLiteral("_NB1_D-EABC.flt")), qPrintable(path));
    QCOMPARE(rig.LogLines(2), QStringList{QStringLiteral("(Rec) - flight saved. ") + path + note});

    Flight flight;
    QVERIFY(flight.Load(path));
    QCOMPARE(flight.aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(flight.aircraftReg, QStringLiteral("D-EABC"));
    QCOMPARE(flight.dep, dep);
    QCOMPARE(flight.takeOffTime.isNull(), !fromTheStand);
    QVERIFY(flight.dest.isEmpty());
    QVERIFY(flight.landingTime.isNull());
    QCOMPARE(flight.resume.has_value(), end == QLatin1String("closed"));
    if (flight.resume) {
        const AircraftData& last = records.back().data;
        QCOMPARE(flight.resume->aircraftTitle, QStringLiteral("Cessna 172 Skyhawk"));
        QCOMPARE(flight.resume->lat, last.position.GetLatitude());
        QCOMPARE(flight.resume->lon, last.position.GetLongitude());
        QCOMPARE(flight.resume->simulatorTime, qint64(last.simulatorTime));
        // The flight time of one first seen in the air counts from its first climb record.
        QCOMPARE(flight.resume->flightTimeFrom,
                 fromTheStand ? flight.takeOffTime : QDateTime::fromSecsSinceEpoch(records.front().data.simulatorTime));
    }
}

void TestRecorderWorker::goesOnAfterProgramEnd_data()
{
    QTest::addColumn<QString>("scenario");
    // Each file left at the end, in name order: "departure>destination landing rate".
    QTest::addColumn<QStringList>("files");
    // The flight went on with the part saved at the program's end.
    QTest::addColumn<bool>("wentOn");

    const QStringList whole{"EDDF>EDDK -180"};
    QTest::newRow("closed in the cruise") << "closed" << whole << true;
    // Records that come between the window's close and the program's end start no flight.
    QTest::newRow("closed, records still coming") << "records after the close" << whole << true;
    QTest::newRow("disconnected in the cruise, then closed") << "disconnected, closed" << whole << true;
    QTest::newRow("closed with no room for the file") << "full disk" << whole << true;
    // After the restart the first polls bring no aircraft (the bridge's answer came late): the
    // check waits for the first record that shows it.
    QTest::newRow("records without the aircraft first") << "empty records first" << whole << true;
    // The user chose to stay: the program goes on and so does the flight.
    QTest::newRow("closed, then kept open") << "kept open" << whole << true;
    QTest::newRow("first seen in the air, closed") << "first seen in the air" << QStringList{"-->EDDK -180"} << true;
    // Started again with another aircraft: the part stays an unfinished flight.
    QTest::newRow("another aircraft after the restart")
        << "another aircraft" << QStringList{"EDDF> 0", "-->EDDK -180"} << false;
    QTest::newRow("closed after the roll-out") << "rolled out" << whole << false;
}

// The program ends in the middle of a flight and starts again (a new recorder on the same
// folder): the first connection that finds the aircraft still flying goes on with that flight,
// its departure and take-off, and saves it whole into the same file.
void TestRecorderWorker::goesOnAfterProgramEnd()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, files);
    QFETCH(bool, wentOn);
    Rig rig(kRecordingOnSimTime);
    FlightProfile profile = LowFlight();
    profile.seconds[FlightProfile::Cruise] = 8;
    rig.host.airports.at(0).SetElevation(1600);
    rig.host.airports.at(1).SetElevation(1600);
    std::vector<FlightProfile::Record> records =
        profile.Records(scenario == QLatin1String("first seen in the air") ? FlightProfile::Climb
                                                                           : FlightProfile::Parked,
                        FlightProfile::Stand);
    const auto firstOf = [&records](FlightProfile::Stage stage) {
        return int(std::find_if(records.begin(), records.end(),
                                [stage](const FlightProfile::Record& r) { return r.stage == stage; }) -
                   records.begin());
    };
    const int endAt = scenario == QLatin1String("rolled out") ? firstOf(FlightProfile::TaxiIn)
                                                              : firstOf(FlightProfile::Cruise) + 3;
    if (scenario == QLatin1String("another aircraft")) {
        for (std::size_t index = endAt; index < records.size(); ++index)
            records[index].data.title = L"Another Cessna";
    }
    for (int index = 0; index < endAt; ++index)
        rig.Feed(records.at(index).data);

    QTemporaryDir elsewhere;
    QString path;
    if (scenario == QLatin1String("full disk")) {
        // The disk is full: the save fails and the flight is kept (the file of the flight so far,
        // written before, stays), then left in another folder under a name a start offers to restore.
        {
            testsupport::FileSizeLimit disk;
            disk.Apply(256);
            QVERIFY(rig.recorder.ProgramEnds().isEmpty());
        }
        QCOMPARE(rig.recorder.GetSaver()->KeptCount(), 1);
        rig.recorder.GetSaver()->SetRescueFolders({elsewhere.path()});
        const QStringList rescued = rig.recorder.GetSaver()->Rescue();
        QCOMPARE(rescued.size(), 1);
        QCOMPARE(rig.recorder.GetSaver()->KeptCount(), 0);
        QCOMPARE(FlightSaver::InterruptedSaves(elsewhere.path()), rescued);
        QString error;
        path = FlightSaver::RestoreInterruptedSave(rescued.first(), error, rig.FlightsFolder());
        QVERIFY2(!path.isEmpty(), qPrintable(error));
        QVERIFY(!QFileInfo::exists(rescued.first()));
    } else {
        if (scenario == QLatin1String("disconnected, closed")) {
            path = rig.recorder.ConnectionLost(true);
            QVERIFY(!path.isEmpty());
            QVERIFY(rig.recorder.ProgramEnds().isEmpty());
        } else {
            path = rig.recorder.ProgramEnds();
            if (scenario == QLatin1String("kept open"))
                rig.recorder.ProgramGoesOn();
        }
    }
    if (scenario == QLatin1String("records after the close")) {
        rig.Feed(records.at(endAt).data);
        rig.Feed(records.at(endAt + 1).data);
        QCOMPARE(rig.recorder.GetPhase(), 0);
        QVERIFY(rig.recorder.GetFlight().aircraftName.isEmpty());
        QVERIFY(rig.recorder.ProgramEnds().isEmpty());
    }
    QVERIFY(!path.isEmpty());
    // Saved, or (no room) said not to be saved, as an unfinished flight of a program closed.
    QCOMPARE((rig.LogLines(2) + rig.LogLines(3)).filter(QStringLiteral(" (unfinished: the program was closed)")).size(),
             scenario == QLatin1String("rolled out") ? 0 : 1);
    Flight part;
    QVERIFY(part.Load(path));
    QCOMPARE(part.resume.has_value(), scenario != QLatin1String("rolled out"));

    // One record goes by while the program is away.
    RecorderWorker later(&rig.host, nullptr);
    later.SetWallClock([&rig] { return rig.wall; });
    QSignalSpy laterLog(&later, &RecorderWorker::sigDebugString);
    RecorderWorker& recorder = scenario == QLatin1String("kept open") ? rig.recorder : later;
    if (&recorder == &later)
        later.Connected();
    if (scenario == QLatin1String("empty records first")) {
        AircraftData untitled = records.at(endAt + 1).data;
        untitled.title.clear();
        AircraftData nowhere = records.at(endAt + 1).data;
        nowhere.position = aviation::Position(0.0, 0.0);
        for (const AircraftData& empty : {AircraftData(), untitled, nowhere})
            recorder.setAircraftData(empty);
        QVERIFY(recorder.GetFlight().aircraftName.isEmpty());
    }
    for (std::size_t index = endAt + 1; index < records.size(); ++index) {
        rig.host.elapsed += 1000;
        rig.wall += 1000;
        recorder.setAircraftData(records.at(index).data);
    }

    QStringList found;
    for (const QString& name : rig.Flights()) {
        Flight flight;
        QVERIFY(flight.Load(rig.FlightsFolder() + name));
        found.append(QStringLiteral("%1>%2 %3").arg(flight.dep, flight.dest).arg(flight.landingRate));
        // Whole, a flight goes on no more.
        if (!flight.landingTime.isNull())
            QVERIFY(!flight.resume);
    }
    QCOMPARE(found, files);
    Flight flight;
    QVERIFY(flight.Load(path));
    if (wentOn) {
        QCOMPARE(flight.takeOffTime, part.takeOffTime);
        QCOMPARE(flight.dep, part.dep);
        QCOMPARE(flight.dest, QStringLiteral("EDDK"));
        QCOMPARE(flight.aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
        // The track before the end and after it, in one file.
        QVERIFY(flight.positions.size() > part.positions.size());
    } else {
        QCOMPARE(flight.landingTime, part.landingTime);
    }
    const QStringList wentOnLines = [&] {
        QStringList lines;
        for (const QList<QVariant>& line : laterLog)
            lines << line.at(0).toString();
        return lines.filter(QStringLiteral("the flight goes on after the program's restart"));
    }();
    QCOMPARE(wentOnLines.size(), wentOn && &recorder == &later ? 1 : 0);
}

void TestRecorderWorker::goesOnOnlyWithTheSameFlight_data()
{
    // The first record after the restart: the simulator's clock that much after the flight's last
    // record, the aircraft that far east of where it was, under that title.
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<double>("nm");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("goesOn");

    const QString same = QStringLiteral("Cessna 172 Skyhawk");
    // It flew at 120 kt at most: in an hour no farther than 150 NM with a tail wind, plus the 30 NM
    // a reload may move it.
    QTest::newRow("where it was, at once") << qint64(0) << 0.0 << same << true;
    QTest::newRow("near, a minute later") << qint64(60) << 2.0 << same << true;
    QTest::newRow("as far as its speed takes it in an hour") << qint64(3600) << 175.0 << same << true;
    QTest::newRow("farther than its speed takes it in an hour") << qint64(3600) << 240.0 << same << false;
    QTest::newRow("40 NM away at once") << qint64(0) << 40.0 << same << false;
    QTest::newRow("the clock a minute earlier") << qint64(-60) << 0.0 << same << false;
    QTest::newRow("the clock a year earlier") << qint64(-365) * 24 * 3600 << 0.0 << same << false;
    QTest::newRow("thirteen hours later, where it was") << qint64(13 * 3600) << 0.0 << same << false;
    QTest::newRow("another aircraft where it was") << qint64(60) << 0.0 << QStringLiteral("Another Cessna") << false;
}

// A flight left in the cruise by the program's end goes on after a restart only with a record that
// can be the same flight; any other is a new flight.
void TestRecorderWorker::goesOnOnlyWithTheSameFlight()
{
    QFETCH(qint64, seconds);
    QFETCH(double, nm);
    QFETCH(QString, title);
    QFETCH(bool, goesOn);
    Rig rig(kRecordingOnSimTime);
    const FlightProfile profile = LowFlight();
    const auto records = profile.Records(FlightProfile::Parked, FlightProfile::Cruise);
    rig.Fly(records);
    const QString path = rig.recorder.ProgramEnds();
    Flight part;
    QVERIFY(part.Load(path));
    QVERIFY(part.resume && part.resume->topGroundSpeed == 120);

    AircraftData next = records.back().data;
    next.simulatorTime = static_cast<std::uint32_t>(next.simulatorTime + seconds);
    next.position.Move(90.0, nm);
    next.title = title.toStdWString();
    RecorderWorker later(&rig.host, nullptr);
    later.SetWallClock([&rig] { return rig.wall; });
    later.Connected();
    rig.host.elapsed += 1000;
    rig.wall += 1000;
    later.setAircraftData(next);
    QCOMPARE(later.GetFlight().dep, goesOn ? QStringLiteral("EDDF") : RecorderWorker::UnseenDeparture);
    QCOMPARE(later.GetFlight().takeOffTime, goesOn ? part.takeOffTime : QDateTime());
    // The track before the restart, or none: a flight first seen in the air has no take-off sample.
    QCOMPARE(later.GetFlight().positions.size(), goesOn ? part.positions.size() : 0);
}

// A Cessna cut in the cruise (file A), then a Piper started and cut in the air (file B, newer), then
// the Cessna again ten minutes later where A left it: it goes on with A, past the Piper's newer
// file, which stays for a connection that flies the Piper.
void TestRecorderWorker::goesOnPastAnotherAircraftsFlight()
{
    Rig rig(kRecordingOnSimTime);
    const FlightProfile cessna = LowFlight();
    const auto cessnaRecords = cessna.Records(FlightProfile::Parked, FlightProfile::Cruise);
    rig.Fly(cessnaRecords);
    const QString fileA = rig.recorder.ProgramEnds();
    Flight partA;
    QVERIFY(partA.Load(fileA) && partA.resume);

    // The next run flies a Piper from the same field an hour later and is ended in its climb.
    FlightProfile piper = LowFlight();
    piper.title = L"Piper PA-28 Cherokee";
    piper.registration = L"D-EPIP";
    piper.startTime = cessna.startTime + 3600;
    const auto piperRecords = piper.Records(FlightProfile::Parked, FlightProfile::Cruise);
    RecorderWorker secondRun(&rig.host, nullptr);
    secondRun.SetWallClock([&rig] { return rig.wall; });
    secondRun.Connected();
    for (const FlightProfile::Record& record : piperRecords) {
        rig.host.elapsed += 1000;
        rig.wall += 1000;
        secondRun.setAircraftData(record.data);
    }
    const QString fileB = secondRun.ProgramEnds();
    QVERIFY(!fileB.isEmpty() && fileB != fileA);
    Flight partB;
    QVERIFY(partB.Load(fileB) && partB.resume);
    // B is the newer file on the disk.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const auto& [path, age] : {std::pair<QString, int>{fileA, 1800}, std::pair<QString, int>{fileB, 600}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }

    // The third run: the Cessna ten minutes after its last record, where it was.
    RecorderWorker thirdRun(&rig.host, nullptr);
    thirdRun.SetWallClock([&rig] { return rig.wall; });
    QSignalSpy log(&thirdRun, &RecorderWorker::sigDebugString);
    thirdRun.Connected();
    AircraftData next = cessnaRecords.back().data;
    next.simulatorTime = static_cast<std::uint32_t>(next.simulatorTime + 600);
    rig.host.elapsed += 1000;
    rig.wall += 1000;
    thirdRun.setAircraftData(next);
    QCOMPARE(thirdRun.GetFlight().dep, QStringLiteral("EDDF"));
    QCOMPARE(thirdRun.GetFlight().takeOffTime, partA.takeOffTime);
    QCOMPARE(thirdRun.GetFlight().positions.size(), partA.positions.size());
    QCOMPARE(thirdRun.GetFlight().aircraftName, QStringLiteral("Cessna 172 Skyhawk"));
    bool saidGoesOn = false;
    for (const QList<QVariant>& line : log)
        saidGoesOn = saidGoesOn || line.at(0).toString().contains(QStringLiteral("the flight goes on after the program's restart"));
    QVERIFY(saidGoesOn);
    // The Piper's file is as it was, still a flight to go on with.
    Flight stillB;
    QVERIFY(stillB.Load(fileB) && stillB.resume);
    QCOMPARE(stillB.takeOffTime, partB.takeOffTime);

    // A later run that flies the Piper goes on with B.
    RecorderWorker fourthRun(&rig.host, nullptr);
    fourthRun.SetWallClock([&rig] { return rig.wall; });
    fourthRun.Connected();
    AircraftData piperNext = piperRecords.back().data;
    piperNext.simulatorTime = static_cast<std::uint32_t>(piperNext.simulatorTime + 300);
    rig.host.elapsed += 1000;
    rig.wall += 1000;
    fourthRun.setAircraftData(piperNext);
    QCOMPARE(fourthRun.GetFlight().takeOffTime, partB.takeOffTime);
    QCOMPARE(fourthRun.GetFlight().aircraftName, QStringLiteral("Piper PA-28 Cherokee"));
}

// The program is killed in the flight (no end of its own): the file of the flight so far, written
// at the take-off and every minute, holds all but the last minute, and a new start goes on with it.
void TestRecorderWorker::flightSoFarWrittenWhileFlown()
{
    Rig rig(kRecordingOnSimTime);
    FlightProfile profile = LowFlight();
    profile.seconds[FlightProfile::Cruise] = 300;
    rig.host.airports.at(0).SetElevation(1600);
    rig.host.airports.at(1).SetElevation(1600);
    const auto records = profile.Records();
    int index = 0;
    while (rig.recorder.GetPhase() != RecorderWorker::TakeOff)
        rig.Feed(records.at(index++).data);
    // At the take-off: the departure and the take-off time are on disk at once.
    QTRY_COMPARE(testsupport::FlightsIn(rig.FlightsFolder()).size(), 1);
    const QString takeOff = rig.recorder.GetFlight().takeOffTime.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(testsupport::FlightsIn(rig.FlightsFolder()),
             QStringList{QStringLiteral("EDDF> 0 %1 +").arg(takeOff)});

    // Deep into the cruise: the file is never more than a minute behind.
    const int killedAt = index + 250;
    while (index < killedAt)
        rig.Feed(records.at(index++).data);
    const QString file = rig.FlightsFolder() + rig.Flights().first();
    const qint64 lastRecord = records.at(index - 1).data.simulatorTime;
    Flight part;
    QTRY_VERIFY(part.Load(file) && part.resume && part.resume->simulatorTime >= lastRecord - 60);
    QCOMPARE(part.dep, QStringLiteral("EDDF"));
    QVERIFY(part.positions.size() >= 15);

    // Killed: a new start's connection goes on with it to the stand, in the same file.
    RecorderWorker later(&rig.host, nullptr);
    later.SetWallClock([&rig] { return rig.wall; });
    later.Connected();
    while (index < int(records.size())) {
        rig.host.elapsed += 1000;
        rig.wall += 1000;
        later.setAircraftData(records.at(index++).data);
    }
    QCOMPARE(rig.Flights(), QStringList{QFileInfo(file).fileName()});
    QCOMPARE(testsupport::FlightsIn(rig.FlightsFolder()),
             QStringList{QStringLiteral("EDDF>EDDK -180 %1").arg(takeOff)});
    Flight whole;
    QVERIFY(whole.Load(file));
    QVERIFY(whole.positions.size() > part.positions.size());
}

void TestRecorderWorker::restoredWhileConnected_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("the same aircraft flies on") << "Cessna 172 Skyhawk" << QStringList{"EDDF>EDDK -180"};
    QTest::newRow("another aircraft") << "Another Cessna" << QStringList{"EDDF> 0", "-->EDDK -180"};
}

// The flight was left in another folder at the program's end (no room); the next start connects at
// once and records the aircraft flying on as a flight first seen in the air, and only then the user
// restores the flight left: the two are one flight when they can be, in the restored file.
void TestRecorderWorker::restoredWhileConnected()
{
    QFETCH(QString, title);
    QFETCH(QStringList, files);
    Rig rig(kRecordingOnSimTime);
    FlightProfile profile = LowFlight();
    rig.host.airports.at(0).SetElevation(1600);
    rig.host.airports.at(1).SetElevation(1600);
    auto records = profile.Records();
    const int endAt = int(std::find_if(records.begin(), records.end(),
                                       [](const FlightProfile::Record& r) { return r.stage == FlightProfile::Cruise; }) -
                          records.begin()) +
                      2;
    for (std::size_t index = endAt; index < records.size(); ++index)
        records[index].data.title = title.toStdWString();
    for (int index = 0; index < endAt; ++index)
        rig.Feed(records.at(index).data);
    // The file written at the take-off is there; then nothing of it is: the disk was never whole.
    QTRY_COMPARE(testsupport::FlightsIn(rig.FlightsFolder()).size(), 1);
    QVERIFY(testsupport::BlockFlightsFolder(rig.FlightsFolder()));
    QVERIFY(rig.recorder.ProgramEnds().isEmpty());
    QTemporaryDir elsewhere;
    rig.recorder.GetSaver()->SetRescueFolders({elsewhere.path()});
    const QStringList rescued = rig.recorder.GetSaver()->Rescue();
    QCOMPARE(rescued.size(), 1);
    QVERIFY(QFile::remove(rig.home.workFolder() + QStringLiteral("flights")));

    RecorderWorker later(&rig.host, nullptr);
    later.SetWallClock([&rig] { return rig.wall; });
    later.Connected();
    int index = endAt;
    for (; index < endAt + 4; ++index) {
        rig.host.elapsed += 1000;
        rig.wall += 1000;
        later.setAircraftData(records.at(index).data);
    }
    QCOMPARE(later.GetFlight().dep, RecorderWorker::UnseenDeparture);
    QString error;
    const QString restored = FlightSaver::RestoreInterruptedSave(rescued.first(), error, rig.FlightsFolder());
    QVERIFY2(!restored.isEmpty(), qPrintable(error));
    QCOMPARE(later.GoOnWithRestored(restored), files.size() == 1);
    for (; index < int(records.size()); ++index) {
        rig.host.elapsed += 1000;
        rig.wall += 1000;
        later.setAircraftData(records.at(index).data);
    }
    QStringList found;
    for (const QString& line : testsupport::FlightsIn(rig.FlightsFolder()))
        found << line.section(QLatin1Char(' '), 0, 1);
    QCOMPARE(found, files);
    if (files.size() == 1) {
        Flight flight;
        QVERIFY(flight.Load(restored));
        QCOMPARE(flight.dest, QStringLiteral("EDDK"));
        QVERIFY(!flight.takeOffTime.isNull());
    }
}

QTEST_GUILESS_MAIN(TestRecorderWorker)
#include "tst_recorderworker.moc"
