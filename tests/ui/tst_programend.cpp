// The flight under way when the user ends the program: Exit, the window's close and a termination
// in the cruise of the bridge peer's flight each keep the flight so far with its departure and
// take-off (in the flights folder, in a folder the user picks, or, with no room, where a start
// offers to restore it), and after a restart and Connect the flight goes on with that start.

#include <QtTest>

#include <QAction>
#include <QMessageBox>
#include <QPushButton>

#include "core/controllertestseam.h"
#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderworker.h"
#include "recorderui/flightnotices.h"
#include "support/bridgepeer.h"
#include "support/flightfiles.h"
#include "support/flightprofile.h"
#include "windowstart.h"

using testsupport::BridgePeer;
using testsupport::FlightProfile;
using testsupport::FlightsIn;

namespace {

// The program on the bridge peer, recording: settings, the window, the connect and the flight.
struct Flying
{
    explicit Flying(BridgePeer& peer) : peer(peer)
    {
        start.SetIni(QStringLiteral("recorder/enable"), true);
        start.SetIni(QStringLiteral("rec/callsign"), QStringLiteral("NB1"));
        start.SetIni(QStringLiteral("rec/usefstime"), true);
        start.SetIni(QStringLiteral("main/fsmessage"), false);
        start.SetIni(QStringLiteral("startup/downloadwx"), false);
        start.SetIni(QStringLiteral("startup/autoconnect"), false);
        start.SetIni(QStringLiteral("startup/clearwx"), false);
        start.SetIni(QStringLiteral("interface/interfacetype"), 4);
        start.SetIni(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
        start.SetIni(QStringLiteral("interface/port"), peer.port());
        start.SetIni(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
    }

    // A program start, shown, with its start step run.
    bool Open()
    {
        NimbravaView& view = start.Open();
        view.show();
        return start.WaitForStartStep() && QTest::qWaitForWindowExposed(&view);
    }

    // Connect as the user does; the peer then sends the aircraft as datagrams.
    bool Connect()
    {
        peer.ClearReceived();
        start.view->FindAction(QStringLiteral("actionConnect"))->trigger();
        return QTest::qWaitFor(
            [this] {
                return !ControllerTestAccess::ConnectWaitRunning(start.controller) &&
                       !peer.UdpClientAddress().isEmpty() &&
                       start.LogText().contains(QStringLiteral("UDP bind IP:127.0.0.1"));
            },
            20000);
    }

    // Flies on, a record a datagram, until the stage has come (StageCount: to the end).
    bool FlyTo(FlightProfile::Stage until, int more = 0)
    {
        for (FlightProfile::Stage stage = peer.FlyOn(); stage != FlightProfile::StageCount; stage = peer.FlyOn()) {
            const std::uint32_t time = peer.Aircraft().simulatorTime;
            if (!peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort) ||
                !QTest::qWaitFor([this, time] { return start.controller->GetAircraftData().simulatorTime == time; },
                                 20000))
                return false;
            if (stage == until && more-- <= 0)
                return true;
        }
        return until == FlightProfile::StageCount;
    }

    RecorderWorker* Recorder() const { return ControllerTestAccess::GetRecorder(start.controller.get()); }
    QString FlightsFolder() const { return start.settings->getFlightsFolder(); }

    BridgePeer& peer;
    quint16 udpPort = 0;
    WindowStart start;
};

} // namespace

class TestProgramEnd : public QObject
{
    Q_OBJECT

private slots:
    void flightKeptAtTheEnd_data();
    void flightKeptAtTheEnd();
    void closeRefusedKeepsFlying();
};

void TestProgramEnd::flightKeptAtTheEnd_data()
{
    // How the program ends: "exit" (Nimbrava > Exit), "close" (the window's close), "terminate"
    // (SIGTERM or the session's end, as the program's entry handles it).
    QTest::addColumn<QString>("way");
    // No room for the flights folder's file.
    QTest::addColumn<bool>("full");
    // The user's answers to the close question (0 another folder, 1 quit anyway).
    QTest::addColumn<QList<int>>("answers");
    // Where the flight so far is: "flights", "other" (the folder the user picked), "temp" (left to
    // restore at the next start).
    QTest::addColumn<QString>("kept");

    QTest::newRow("Exit") << "exit" << false << QList<int>() << "flights";
    QTest::newRow("window close") << "close" << false << QList<int>() << "flights";
    QTest::newRow("SIGTERM") << "terminate" << false << QList<int>() << "flights";
    QTest::newRow("Exit, disk full, saved into another folder") << "exit" << true << QList<int>{0} << "other";
    QTest::newRow("window close, disk full, quit anyway") << "close" << true << QList<int>{1} << "temp";
    // Nobody may be there to answer: no box, the flight goes where there is room.
    QTest::newRow("SIGTERM, disk full") << "terminate" << true << QList<int>() << "temp";
}

void TestProgramEnd::flightKeptAtTheEnd()
{
    QFETCH(QString, way);
    QFETCH(bool, full);
    QFETCH(QList<int>, answers);
    QFETCH(QString, kept);
    BridgePeer peer;
    QVERIFY(peer.isListening());
    Flying program(peer);
    program.udpPort = BridgePeer::FreeUdpPort();
    peer.SetUdpPort(program.udpPort);
    peer.SetSimulator(SimulatorId::XPlane12, QStringLiteral("X-Plane 12"), InterfaceType::Bridge,
                      QStringLiteral("Nimbrava Bridge"));
    peer.SetFlight(FlightProfile::AtPilotsPace(1600, 4500).Records());

    QVERIFY(program.Open());
    QVERIFY(program.Connect());
    QVERIFY(program.FlyTo(FlightProfile::Cruise, 10));
    QCOMPARE(program.Recorder()->GetStatusText(), QStringLiteral("Cruise"));
    const QString flights = program.FlightsFolder();
    const QString blocked = QDir(flights).absolutePath();
    if (full) {
        QVERIFY(testsupport::BlockFlightsFolder(blocked));
    }
    QTemporaryDir other;
    program.start.prompt.choiceAnswers = answers;
    program.start.prompt.paths << other.path();

    NimbravaView& view = *program.start.view;
    if (way == QLatin1String("exit")) {
        view.FindAction(QStringLiteral("actionExit"))->trigger();
    } else if (way == QLatin1String("close")) {
        QVERIFY(view.close());
    } else {
        view.BeginTermination();
        QVERIFY(view.close());
    }
    QVERIFY(!view.isVisible());
    // Asked once, on the user's close only, and only while a flight has no file.
    QCOMPARE(program.start.prompt.choiceQuestions.size(), answers.size());
    QVERIFY(program.start.prompt.shown.isEmpty());
    program.start.Close();

    // The flight so far, with its departure and take-off, unfinished.
    // The temporary folder is the test's own (TMPDIR of its home).
    const QString temp = program.start.home.temp();
    const QString folder = kept == QLatin1String("flights") ? flights
                           : kept == QLatin1String("other") ? other.path()
                                                            : temp;
    const QStringList part =
        FlightsIn(folder, kept == QLatin1String("temp") ? QStringLiteral("*.flt.*") : QStringLiteral("*.flt"));
    QCOMPARE(part.size(), 1);
    // Its file tells the next start where it stood.
    QVERIFY2(part.first().startsWith(QStringLiteral("EDDF> 0 ")) && part.first().endsWith(QStringLiteral(" +")),
             qPrintable(part.first()));
    const QString takeOff = part.first().section(QLatin1Char(' '), 2, 3);
    QVERIFY2(!takeOff.startsWith(QLatin1Char(' ')), qPrintable(part.first()));
    const QString log = program.start.LogText();
    if (kept == QLatin1String("temp"))
        QVERIFY2(log.contains(QStringLiteral("(Rec) - flight left for restore at the next start: ") + temp),
                 qPrintable(log.right(3000)));
    else
        QVERIFY2(log.contains(QStringLiteral(" (unfinished: the program was closed)")), qPrintable(log.right(3000)));
    if (kept == QLatin1String("other"))
        return;

    // Started again, with room, and connected while the aircraft flies on.
    if (full)
        QVERIFY(QFile::remove(blocked));
    peer.FlyOn();
    QVERIFY(program.Open());
    if (kept == QLatin1String("temp")) {
        // The start offers the flight left at the end; the user restores it.
        FlightNotices* notices = program.start.view->GetFlightNotices();
        QTRY_VERIFY_WITH_TIMEOUT(notices->Current(), 30000);
        QVERIFY2(notices->Current()->text().contains(temp), qPrintable(notices->Current()->text()));
        auto* restore = notices->Current()->findChild<QPushButton*>(QStringLiteral("flightNoticeAction"));
        QVERIFY(restore);
        restore->click();
        QTRY_COMPARE_WITH_TIMEOUT(QDir(flights).entryList({QStringLiteral("*.flt")}, QDir::Files).size(), 1, 30000);
        QCOMPARE(QDir(temp).entryList({QStringLiteral("*.flt*")}, QDir::Files), QStringList());
    }
    QVERIFY(program.Connect());
    QVERIFY(program.FlyTo(FlightProfile::StageCount));
    QTRY_VERIFY_WITH_TIMEOUT(program.start.LogText().contains(QStringLiteral(
                                 "(Rec) - the flight goes on after the program's restart (departure EDDF)")),
                             30000);
    // One flight, whole, with the start it had before the end.
    QTRY_COMPARE_WITH_TIMEOUT(FlightsIn(flights), QStringList{QStringLiteral("EDDF>EDDK -180 ") + takeOff}, 30000);
}

// The user closes while a flight has no file and chooses to stay: the window stays, and so does
// the flight, which goes on to its landing.
void TestProgramEnd::closeRefusedKeepsFlying()
{
    BridgePeer peer;
    QVERIFY(peer.isListening());
    Flying program(peer);
    program.udpPort = BridgePeer::FreeUdpPort();
    peer.SetUdpPort(program.udpPort);
    peer.SetFlight(FlightProfile::AtPilotsPace(1600, 4500).Records());
    QVERIFY(program.Open());
    QVERIFY(program.Connect());
    QVERIFY(program.FlyTo(FlightProfile::Cruise, 10));
    const QString flights = program.FlightsFolder();
    const QString blocked = QDir(flights).absolutePath();
    QVERIFY(testsupport::BlockFlightsFolder(blocked));
    const QTime flightTime = program.Recorder()->GetFlightTime();

    NimbravaView& view = *program.start.view;
    // Cancel: no answer given.
    QVERIFY(!view.close());
    QVERIFY(view.isVisible());
    QCOMPARE(program.start.prompt.choiceQuestions.size(), 1);
    QCOMPARE(program.start.prompt.choiceQuestions.first().section(QLatin1Char('|'), 1),
             QStringLiteral("Save to another folder...|Quit anyway"));

    // The flight goes on where it was, and is saved whole once there is room.
    QVERIFY(program.FlyTo(FlightProfile::Cruise, 1));
    QCOMPARE(program.Recorder()->GetStatusText(), QStringLiteral("Cruise"));
    QVERIFY(program.Recorder()->GetFlightTime() > flightTime);
    QCOMPARE(program.Recorder()->GetFlight().dep, QStringLiteral("EDDF"));
    QVERIFY(QFile::remove(blocked));
    QVERIFY(program.FlyTo(FlightProfile::StageCount));
    QTRY_COMPARE_WITH_TIMEOUT(FlightsIn(flights).size(), 1, 30000);
    QVERIFY2(FlightsIn(flights).first().startsWith(QStringLiteral("EDDF>EDDK -180 ")),
             qPrintable(FlightsIn(flights).first()));
}

QTEST_MAIN(TestProgramEnd)
#include "tst_programend.moc"
