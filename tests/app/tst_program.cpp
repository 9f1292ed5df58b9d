// The whole program as a user starts it: a child process with its own HOME, weather from a local
// server, a bridge peer as the simulator. It must decode the weather, send it to the simulator and
// close cleanly on every signal that ends a desktop program, and on the display's loss, with its
// settings and the flight under way saved; a crash loses at most the flight's last minute.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <QStandardPaths>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

#include "support/bridgepeer.h"
#include "support/filesizelimit.h"
#include "support/flightfiles.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"

using testsupport::BridgePeer;
using testsupport::FlightsIn;
using testsupport::LocalHttpServer;
using testsupport::TemporaryHome;

namespace {

// X-Plane 12 weather write of the bridge protocol.
constexpr int XPlane12WeatherMessage = 28;

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The recorder's status after the last record the program took, read from the program's debug
// output, which goes on to the test's own.
struct RecorderWatch
{
    explicit RecorderWatch(QProcess& program)
    {
        QObject::connect(&program, &QProcess::readyReadStandardError, &context, [this, &program] {
            const QByteArray text = program.readAllStandardError();
            std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stderr);
            unfinished += text;
            // Whole lines only: a status cut in two would read as another.
            const int end = unfinished.lastIndexOf('\n');
            if (end < 0)
                return;
            const QByteArray key("setAircraftData AircraftStatus: ");
            const int at = unfinished.lastIndexOf(key, end);
            if (at >= 0) {
                const int from = at + key.size();
                status = QString::fromUtf8(unfinished.mid(from, unfinished.indexOf('\n', from) - from));
            }
            unfinished.remove(0, end + 1);
        });
    }

    QObject context;
    QByteArray unfinished;
    QString status;
};

// The program as a user starts it from the folder, on the X display given, else without a display;
// with a watch, its debug output passes through it.
bool StartProgram(QProcess& program, const QString& folder, const QString& display = QString(),
                  RecorderWatch* watch = nullptr)
{
    program.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (display.isEmpty()) {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display);
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(watch ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    program.start(QStringLiteral(NIMBRAVA_PROGRAM), QStringList());
    return program.waitForStarted(30000);
}

// Runs the event loop until the program's start step has run (its weather-server line is in the
// log); false when the program ended first.
bool WaitForStartStep(QProcess& program, const TemporaryHome& home)
{
    const QString logPath = home.workFolder() + QStringLiteral("nimbravav3.log");
    return QTest::qWaitFor(
               [&] {
                   return ReadText(logPath).contains(QStringLiteral("Weather server")) ||
                          program.state() == QProcess::NotRunning;
               },
               120000) &&
           program.state() == QProcess::Running;
}

// A termination request ends the program normally, with exit code 0.
bool EndsOnTermination(QProcess& program)
{
    program.terminate();
    return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// The signal ends the program normally (exit code 0), as a termination request does.
bool EndsOnSignal(QProcess& program, int signalNumber)
{
    return ::kill(static_cast<pid_t>(program.processId()), signalNumber) == 0 && program.waitForFinished(60000) &&
           program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// An X server of its own on a free display number.
struct XServer
{
    bool Start()
    {
        // The server picks a free number and writes it to its output.
        process.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                               QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!process.waitForStarted(30000))
            return false;
        // Whether it came or the server ended is read from the output below.
        (void)QTest::qWaitFor(
            [this] {
                output += process.readAllStandardOutput();
                return output.contains('\n') || process.state() == QProcess::NotRunning;
            },
            30000);
        name = QStringLiteral(":") + QString::fromLatin1(output.trimmed());
        return output.contains('\n');
    }
    ~XServer()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;
    QByteArray output;
    QString name;
};

// A TCP port on 127.0.0.1 that was free a moment ago.
quint16 FreeTcpPort()
{
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

// The stand-alone bridge peer flying its scripted flight, paused at the stand and in the cruise until
// let go on; its lines are gathered as they come.
struct PeerProgram
{
    // The answer to the request for the UDP port held that long (ms).
    bool Start(quint16 port, quint16 udpPort, int holdUdpAnswer = 0)
    {
        QObject::connect(&process, &QProcess::readyReadStandardOutput,
                         [this] { output += QString::fromUtf8(process.readAllStandardOutput()); });
        process.start(QStringLiteral(NIMBRAVA_BRIDGEPEER_PROGRAM),
                      {QStringLiteral("--port"), QString::number(port), QStringLiteral("--udp-port"),
                       QString::number(udpPort), QStringLiteral("--flight"), QStringLiteral("--field-elevation"),
                       QStringLiteral("1600"), QStringLiteral("--cruise"), QStringLiteral("4500"),
                       QStringLiteral("--pace"), QStringLiteral("40"), QStringLiteral("--hold-udp-answer"),
                       QString::number(holdUdpAnswer), QStringLiteral("--pause-at"),
                       QStringLiteral("Parked,Cruise")});
        return process.waitForStarted(30000) && Said(QStringLiteral("Bridge peer listening"));
    }
    // The flight paused goes on.
    void GoOn() { process.write("go on\n"); }
    // Waits until the peer printed the text.
    bool Said(const QString& text)
    {
        return QTest::qWaitFor([&] { return output.contains(text) || process.state() == QProcess::NotRunning; },
                               180000) &&
               output.contains(text);
    }
    ~PeerProgram()
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QProcess process;
    QString output;
};

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void runsAgainstServerAndBridge();
    void firstStartEndsCleanly();
    void terminationWithFullDiskEnds();
    void flightKeptOnTermination_data();
    void flightKeptOnTermination();
};

void TestProgram::runsAgainstServerAndBridge()
{
    TemporaryHome home;
    QVERIFY(home.isValid());
    LocalHttpServer http;
    QVERIFY(http.isListening());
    http.serveFixture(QStringLiteral("/metar.txt"), QStringLiteral("weather/metar_section.txt"),
                      QByteArrayLiteral("text/plain"));
    http.serveFixture(QStringLiteral("/synop.txt"), QStringLiteral("weather/synop_section.txt"),
                      QByteArrayLiteral("text/plain"));

    BridgePeer peer;
    QVERIFY(peer.isListening());
    const quint16 udpPort = testsupport::BridgePeer::FreeUdpPort();
    QVERIFY(udpPort != 0);
    peer.SetUdpPort(udpPort);
    peer.SetAircraft(BridgePeer::DefaultAircraft());

    {
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("main/loggerlevel"), 0);
        ini.setValue(QStringLiteral("startup/downloadwx"), true);
        ini.setValue(QStringLiteral("startup/autoconnect"), true);
        ini.setValue(QStringLiteral("startup/newversion"), false);
        ini.setValue(QStringLiteral("weather/wxservertype"), 3);
        ini.setValue(QStringLiteral("waather/urlexternmetar"), http.url(QStringLiteral("/metar.txt")));
        ini.setValue(QStringLiteral("waather/urlexternsynop"), http.url(QStringLiteral("/synop.txt")));
        ini.setValue(QStringLiteral("url/fileinfo"), http.url(QStringLiteral("/fileinfo.txt")));
        // The planner window checks the flight-plan database at start.
        ini.setValue(QStringLiteral("url/flightplandatabase"), http.url(QStringLiteral("/fpd")));
        ini.setValue(QStringLiteral("url/flightplandatabaseimages"), http.url(QStringLiteral("/fpdimages")));
        ini.setValue(QStringLiteral("interface/interfacetype"), 4);
        ini.setValue(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("interface/port"), peer.port());
        ini.setValue(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
        ini.sync();
        QCOMPARE(ini.status(), QSettings::NoError);
    }

    QProcess program;
    QVERIFY2(StartProgram(program, home.workingDirectory()), qPrintable(program.errorString()));

    // The simulator flies: once the program has asked for the UDP port, it gets datagrams.
    QTimer datagrams;
    connect(&datagrams, &QTimer::timeout, this, [&peer, udpPort] {
        if (!peer.UdpClientAddress().isEmpty()) {
            peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort);
        }
    });
    datagrams.start(200);

    QTRY_VERIFY_WITH_TIMEOUT(
        !peer.Received(XPlane12WeatherMessage).isEmpty() || program.state() == QProcess::NotRunning, 240000);
    QCOMPARE(program.state(), QProcess::Running);
    datagrams.stop();

    QVERIFY(http.requestCount() >= 2);
    const QString log = ReadText(home.workFolder() + QStringLiteral("nimbravav3.log"));
    QVERIFY2(log.contains(QStringLiteral("Nimbrava-Version")), qPrintable(log.left(2000)));
    QVERIFY2(log.contains(QStringLiteral("metar initialization completed")), qPrintable(log.right(4000)));
    QVERIFY2(log.contains(QStringLiteral("UDP bind IP:127.0.0.1")), qPrintable(log.right(4000)));

    QVERIFY(EndsOnTermination(program));

    QSettings saved(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
    QVERIFY(!saved.value(QStringLiteral("main/windowgeometry")).toByteArray().isEmpty());
}

void TestProgram::firstStartEndsCleanly()
{
    // A new user's start: no "nimbrava.ini", so the wizard opens over the window and the start
    // goes on beneath it; a termination request still ends the program with its settings saved.
    TemporaryHome home;
    QVERIFY(home.isValid());
    const QString ini = home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    QVERIFY(!QFile::exists(ini));

    QProcess program;
    QVERIFY2(StartProgram(program, home.workingDirectory()), qPrintable(program.errorString()));

    QVERIFY(WaitForStartStep(program, home));

    QVERIFY(EndsOnTermination(program));
    QVERIFY(QFile::exists(ini));
}

// The disk fills up while the program runs; a termination request then cannot save the settings.
// The failed save is logged and the program ends: no box waits for someone to press OK.
void TestProgram::terminationWithFullDiskEnds()
{
    TemporaryHome home;
    QVERIFY(home.isValid());
    const QString ini = home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    const QByteArray settings = "[startup]\ndownloadwx=false\nautoconnect=false\nclearwx=false\nnewversion=false\n"
                                "[url]\nfileinfo=http://127.0.0.1:1/\n";
    QVERIFY(home.writeFile(QStringLiteral("nimbrava.ini"), settings));

    // The program inherits the ignored signal of a file that may not grow, so it sees write errors
    // instead of being killed by them.
    testsupport::FileSizeLimit full;
    QProcess program;
    QVERIFY2(StartProgram(program, home.workingDirectory()), qPrintable(program.errorString()));
    QVERIFY(WaitForStartStep(program, home));

    // From now on no file of the program grows past 64 bytes: the settings file it writes at the end
    // is far larger.
    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    limit.rlim_cur = 64;
    QCOMPARE(prlimit(static_cast<pid_t>(program.processId()), RLIMIT_FSIZE, &limit, nullptr), 0);

    // A box would hold the end for as long as nobody answers it.
    QVERIFY(EndsOnTermination(program));
    // The settings file as it was, whole: the failed save left it alone.
    QVERIFY(ReadText(ini).contains(QStringLiteral("downloadwx=false")));
}

void TestProgram::flightKeptOnTermination_data()
{
    // What ends the first run in the cruise: a signal, or 0 for the loss of the display.
    QTest::addColumn<int>("ending");
    // No room for a file in the flights folder when the end comes.
    QTest::addColumn<bool>("full");
    // The bridge answers the request for its UDP port that late (ms), in both runs.
    QTest::addColumn<int>("holdUdpAnswer");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << 0;
    QTest::newRow("SIGTERM, no room in the flights folder") << int(SIGTERM) << true << 0;
    QTest::newRow("SIGINT") << int(SIGINT) << false << 0;
    // The terminal the program was started from is closed.
    QTest::newRow("SIGHUP") << int(SIGHUP) << false << 0;
    QTest::newRow("SIGQUIT") << int(SIGQUIT) << false << 0;
    // A crash: nothing of the program's own end runs.
    QTest::newRow("kill -9") << int(SIGKILL) << false << 0;
    QTest::newRow("SIGTERM, the bridge's answer held 1.5 s") << int(SIGTERM) << false << 1500;
    QTest::newRow("the display goes away") << 0 << false << 0;
}

// The end comes in the cruise of the bridge peer's flight: the flight so far stays, with its
// departure and take-off (after a crash all but its last minute), and the settings are saved;
// started again, the program goes on with it to the landing, as one flight.
void TestProgram::flightKeptOnTermination()
{
    QFETCH(int, ending);
    QFETCH(bool, full);
    QFETCH(int, holdUdpAnswer);
    XServer display;
    if (ending == 0) {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
            QSKIP("no Xvfb to take away");
        QVERIFY2(display.Start(), display.output.constData());
    }
    TemporaryHome home;
    QVERIFY(home.isValid());
    // The program's temporary folder (TMPDIR) is the home's own.
    const QString temp = home.temp();
    const quint16 port = FreeTcpPort();
    const quint16 udpPort = BridgePeer::FreeUdpPort();
    QVERIFY(port != 0 && udpPort != 0);
    {
        QSettings ini(home.workingDirectory() + QStringLiteral("/nimbrava.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("startup/downloadwx"), false);
        ini.setValue(QStringLiteral("startup/autoconnect"), true);
        ini.setValue(QStringLiteral("startup/newversion"), false);
        ini.setValue(QStringLiteral("startup/clearwx"), false);
        ini.setValue(QStringLiteral("main/fsmessage"), false);
        ini.setValue(QStringLiteral("url/fileinfo"), QStringLiteral("http://127.0.0.1:1/"));
        ini.setValue(QStringLiteral("recorder/enable"), true);
        ini.setValue(QStringLiteral("rec/callsign"), QStringLiteral("NB1"));
        ini.setValue(QStringLiteral("interface/interfacetype"), 4);
        ini.setValue(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
        ini.setValue(QStringLiteral("interface/port"), port);
        ini.setValue(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
        ini.sync();
        QCOMPARE(ini.status(), QSettings::NoError);
    }
    PeerProgram peer;
    QVERIFY2(peer.Start(port, udpPort, holdUdpAnswer), qPrintable(peer.output));

    QProcess program;
    RecorderWatch recorder(program);
    QVERIFY2(StartProgram(program, home.workingDirectory(), display.name, &recorder), qPrintable(program.errorString()));
    // The peer's flight is paused where the program could miss it on a busy machine, whose start, end
    // and restart may take seconds, minutes of the flight at the peer's pace: at the stand, until the
    // program takes the datagrams (the first ones may come before it listens), and in the cruise,
    // until the program has gone on with the flight after its restart (it would have landed).
    const QString logPath = home.workFolder() + QStringLiteral("nimbravav3.log");
    QVERIFY2(peer.Said(QStringLiteral("Flight: paused at Parked")), qPrintable(peer.output));
    QTRY_VERIFY2_WITH_TIMEOUT(ReadText(logPath).contains(QStringLiteral("UDP bind IP:127.0.0.1 Port:%1 ").arg(udpPort)),
                              qPrintable(ReadText(logPath).right(4000)), 120000);
    peer.GoOn();
    QVERIFY2(peer.Said(QStringLiteral("Flight: paused at Cruise")), qPrintable(peer.output));
    // The program may still be taking the datagrams of the climb.
    QTRY_VERIFY_WITH_TIMEOUT(recorder.status == QLatin1String("Cruise") || program.state() == QProcess::NotRunning,
                             120000);
    QCOMPARE(program.state(), QProcess::Running);
    const QString flights = home.workFolder() + QStringLiteral("flights");
    if (full) {
        QVERIFY(testsupport::BlockFlightsFolder(flights));
    }
    const QString ini = home.workingDirectory() + QStringLiteral("/nimbrava.ini");
    QVERIFY(!ReadText(ini).contains(QStringLiteral("windowgeometry")));
    if (ending == SIGKILL) {
        program.kill();
        QVERIFY(program.waitForFinished(60000));
    } else if (ending == 0) {
        // Qt ends a program whose X connection broke with exit status 1.
        display.process.kill();
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
    } else {
        QVERIFY(EndsOnSignal(program, ending));
    }
    // The window's close saved the settings, whatever ended the program but a crash.
    QCOMPARE(ReadText(ini).contains(QStringLiteral("windowgeometry")), ending != SIGKILL);

    // The flight so far, unfinished, with where it stood for the next start.
    const QStringList part = full ? FlightsIn(temp, QStringLiteral("*.flt.*")) : FlightsIn(flights, "*.flt");
    QCOMPARE(part.size(), 1);
    if (ending == SIGKILL) {
        // Written at least once a minute of the flight (1.5 s at the peer's pace): the file is no
        // more than that behind where the peer held the flight when the program was gone, with ten
        // seconds more for the record and the write under way at the kill.
        QVERIFY2(peer.Said(QStringLiteral("Flight: held at simulator time ")), qPrintable(peer.output));
        const qint64 heldAt =
            peer.output.section(QStringLiteral("Flight: held at simulator time "), 1).section(QLatin1Char('\n'), 0, 0)
                .toLongLong();
        Flight written;
        QVERIFY(written.Load(QDir(flights).absoluteFilePath(QDir(flights).entryList({"*.flt"}, QDir::Files).first())));
        QVERIFY(written.resume);
        QVERIFY2(written.resume->simulatorTime >= heldAt - 70,
                 qPrintable(QStringLiteral("%1 / %2").arg(written.resume->simulatorTime).arg(heldAt)));
    }
    QVERIFY2(part.first().startsWith(QStringLiteral("EDDF> 0 ")) && part.first().endsWith(QStringLiteral(" +")),
             qPrintable(part.first()));
    const QString takeOff = part.first().section(QLatin1Char(' '), 2, 3);
    QVERIFY2(!takeOff.startsWith(QLatin1Char(' ')), qPrintable(part.first()));
    if (full) {
        // The next start offers it (the window's notice restores it).
        QVERIFY(QFile::remove(flights));
        const QString left = QDir(temp).absoluteFilePath(QDir(temp).entryList({"*.flt.*"}, QDir::Files).first());
        QVERIFY(StartProgram(program, home.workingDirectory()));
        QVERIFY(WaitForStartStep(program, home));
        QTRY_VERIFY_WITH_TIMEOUT(
            ReadText(home.workFolder() + QStringLiteral("nimbravav3.log"))
                .contains(QStringLiteral("(Rec) - A whole flight left at the program's end for want of room was found: ") +
                          left),
            60000);
        QVERIFY(EndsOnTermination(program));
        return;
    }

    // Started again and connected at once: the flight goes on with its start, to the landing.
    QVERIFY(StartProgram(program, home.workingDirectory(), QString(), &recorder));
    QTRY_VERIFY2_WITH_TIMEOUT(
        ReadText(logPath).contains(
            QStringLiteral("(Rec) - the flight goes on after the program's restart (departure EDDF)")) ||
            program.state() == QProcess::NotRunning,
        qPrintable(ReadText(logPath).right(4000)), 120000);
    QCOMPARE(program.state(), QProcess::Running);
    peer.GoOn();
    QVERIFY2(peer.Said(QStringLiteral("Flight: over")), qPrintable(peer.output));
    QTRY_VERIFY_WITH_TIMEOUT(FlightsIn(flights, "*.flt").value(0).startsWith(QStringLiteral("EDDF>EDDK")), 60000);
    QVERIFY(EndsOnTermination(program));
    QCOMPARE(FlightsIn(flights, "*.flt"), QStringList{QStringLiteral("EDDF>EDDK -180 ") + takeOff});
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
