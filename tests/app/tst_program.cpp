// The whole program as a user starts it: a child process with its own HOME, weather from a local
// server, a bridge peer as the simulator. It must decode the weather, send it to the simulator and
// close cleanly on SIGTERM with its settings saved.

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>

#include "support/bridgepeer.h"
#include "support/filesizelimit.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"

using testsupport::BridgePeer;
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

// The program as a user starts it from the folder, without a display.
bool StartProgram(QProcess& program, const QString& folder)
{
    program.setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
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

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void runsAgainstServerAndBridge();
    void firstStartEndsCleanly();
    void terminationWithFullDiskEnds();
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

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
