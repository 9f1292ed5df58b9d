/*
 * Starts the separately built flight-plan database program on a port the OS picks, and reads its
 * listening root from the first output line. It points a temporary settings file at that root,
 * then runs a RouteFPD provider through a service check, a user lookup and a route search. Finally
 * it scans the program's output to confirm each request was logged with or without a key, and that
 * the key never appears.
 */
#include <QtTest>

#include <QProcess>

#include "flightplanner/routefpd.h"
#include "services/settings.h"
#include "support/fpdrequests.h"
#include "support/programsettings.h"
#include "support/temporaryhome.h"

// The stand-alone flight-plan database as a person runs it, met by the real provider.
class TestFpdPeerProgram : public QObject
{
    Q_OBJECT

private slots:
    void servesTheProvider();
};

void TestFpdPeerProgram::servesTheProvider()
{
#ifndef NIMBRAVA_FPDPEER_PROGRAM
    // Builds without the program macro skip this test rather than fail it.
    QSKIP("the flight-plan database stand-in is not part of this build");
#else
    QProcess peer;
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    // Port 0 lets the OS choose a free port; the chosen address arrives in the banner.
    peer.start(QStringLiteral(NIMBRAVA_FPDPEER_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0")});
    QVERIFY(peer.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(peer.canReadLine(), 10000);
    const QByteArray banner = peer.readLine().trimmed();
    const QByteArray prefix("Flight plan database stand-in listening on ");
    QVERIFY2(banner.startsWith(prefix), banner.constData());
    // Everything after the fixed prefix is taken as the database root URL.
    const QByteArray root = banner.mid(prefix.size());

    testsupport::TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", "[url]\nflightplandatabase=" + root + "\n"));
    auto settings = testsupport::ProgramSettings();
    settings->setFlightplanDatabaseAuthKey(QStringLiteral("stand-in-key-77"));
    RouteFPD provider(settings.get());
    QSignalSpy log(&provider, &RouteFactoryBase::sigDebugString);
    QVERIFY(testsupport::CheckService(provider));
    QCOMPARE(provider.GetUserName(), QString("testpilot"));
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(provider, "EDDF", "EDDM", plans, 10), 0);
    QCOMPARE(plans.size(), 3);

    QByteArray output;
    // readAllStandardOutput drains the buffer, so each retry appends to output; the earlier lines
    // are then checked in that same buffer.
    QTRY_VERIFY_WITH_TIMEOUT((output += peer.readAllStandardOutput())
                                 .contains("<- GET /search/plans?fromICAO=EDDF&toICAO=EDDM&includeRoute=true&limit=10 "
                                           "(with a key)"),
                             5000);
    QVERIFY(output.contains("<- GET / (no key)"));
    QVERIFY(output.contains("<- GET /me (with a key)"));
    // The key value must never be echoed into the program's log.
    QVERIFY(!output.contains("stand-in-key-77"));
    peer.kill();
    QVERIFY(peer.waitForFinished());
#endif
}

QTEST_MAIN(TestFpdPeerProgram)
#include "tst_fpdpeerprogram.moc"
