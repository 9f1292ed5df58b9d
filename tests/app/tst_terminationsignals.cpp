// Every signal that ends a desktop program (SIGTERM, SIGINT, SIGHUP, SIGQUIT) becomes one request on
// the event loop, however many arrive while the loop is busy elsewhere; a broken pipe ends nothing.

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

#include "terminationsignals.h"

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void signalReachesTheEventLoop_data();
    void signalReachesTheEventLoop();
    void manySignalsWhileTheLoopIsBusy();
    void brokenPipeEndsNothing();
};

void TestTerminationSignals::signalReachesTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    // The terminal the program was started from closes.
    QTest::newRow("SIGHUP") << SIGHUP;
    QTest::newRow("SIGQUIT") << SIGQUIT;
}

void TestTerminationSignals::signalReachesTheEventLoop()
{
    QFETCH(int, signalNumber);
    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy requested(&signals_, &TerminationSignals::terminationRequested);
    QCOMPARE(::raise(signalNumber), 0);
    QVERIFY(requested.wait(10000));
}

void TestTerminationSignals::manySignalsWhileTheLoopIsBusy()
{
    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy requested(&signals_, &TerminationSignals::terminationRequested);
    // More than the socket holds while nobody reads: the handler must not wait for room, or the
    // thread it interrupted would never go on.
    for (int i = 0; i < 5000; ++i) {
        QCOMPARE(::raise(SIGTERM), 0);
    }
    QVERIFY(requested.wait(10000));
}

void TestTerminationSignals::brokenPipeEndsNothing()
{
    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    QSignalSpy requested(&signals_, &TerminationSignals::terminationRequested);
    // A write to a terminal pipe that went away: without the mend this process ends here.
    QCOMPARE(::raise(SIGPIPE), 0);
    QCoreApplication::processEvents();
    QCOMPARE(requested.size(), 0);
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
