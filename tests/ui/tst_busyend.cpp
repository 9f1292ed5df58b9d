// The program ends, by Exit, by a close of its window or by SIGTERM, while the weather worker is in a
// long decode: made slow through the worker's seam, either report by report (the decode stops at
// its next report) or in one report that does not end (the end does not wait for it longer than
// its bound, and the worker ends on its own later). The program is assembled as its entry does it
// and runs its event loop as the entry does, so the end is the program's own.

#include <QtTest>

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <csignal>
#include <thread>

#include "core/controllertestseam.h"
#include "programend.h"
#include "services/jobthread.h"
#include "terminationsignals.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"
#include "windowstart.h"

namespace {

enum class Ending { Exit, Close, Terminate };
enum class Stall { EachReport, OneReport };

// How long the seam holds a report: each one a little, or the one it holds far longer than any
// end may take.
constexpr int kEachReportMs = 20;
constexpr int kOneReportMs = 120000;
// The end fails the test from here on: above the controller's wait for its workers and what a
// loaded machine adds to closing, far below the one held report.
constexpr qint64 kEndBoundMs = 30000;
// Far more reports than the end could wait for at kEachReportMs each.
constexpr int kReports = 60000;

QString Bundle()
{
    QString text = QStringLiteral("[METAR]\n");
    for (int i = 0; i < kReports; ++i) {
        text += QStringLiteral("EDDF 131150Z 27010KT 9999 FEW030 15/08 Q1013\n");
    }
    return text + QStringLiteral("[/METAR]\n");
}

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(Stall)

class TestBusyEnd : public QObject
{
    Q_OBJECT

private slots:
    void endsWhileWorkerDecodes_data();
    void endsWhileWorkerDecodes();
};

void TestBusyEnd::endsWhileWorkerDecodes_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<Stall>("stall");
    QTest::newRow("Exit, each report slow") << Ending::Exit << Stall::EachReport;
    QTest::newRow("Exit, one report without end") << Ending::Exit << Stall::OneReport;
    QTest::newRow("window closed, each report slow") << Ending::Close << Stall::EachReport;
    QTest::newRow("window closed, one report without end") << Ending::Close << Stall::OneReport;
    QTest::newRow("SIGTERM, each report slow") << Ending::Terminate << Stall::EachReport;
    QTest::newRow("SIGTERM, one report without end") << Ending::Terminate << Stall::OneReport;
}

void TestBusyEnd::endsWhileWorkerDecodes()
{
    QFETCH(Ending, ending);
    QFETCH(Stall, stall);

    WindowStart start;
    start.SetIni(QStringLiteral("startup/downloadwx"), false);
    start.SetIni(QStringLiteral("startup/autoconnect"), false);
    NimbravaView& window = start.Open();
    window.show();
    QVERIFY(start.WaitForStartStep());

    // The seam: inside tells that the decode runs; hold is what a held report waits on. At the bound
    // the stall ends by itself (overtime), so that an end that waits for it fails instead of hanging.
    QSemaphore inside;
    QSemaphore hold;
    std::atomic_int reports{0};
    std::atomic_bool overtime{false};
    QPointer<WeatherWorker> worker = ControllerTestAccess::GetWeatherWorker(start.controller);
    QPointer<WeatherWrapper> stores = ControllerTestAccess::GetWeatherWrapper(start.controller);
    worker->SetReportPause([&inside, &hold, &reports, &overtime, stall] {
        if (reports.fetch_add(1) == 0) {
            inside.release();
        }
        if (!overtime && (stall == Stall::EachReport || reports.load() == 1)) {
            hold.tryAcquire(1, stall == Stall::EachReport ? kEachReportMs : kOneReportMs);
        }
    });
    worker->AddJob(WeatherWorkerJob::Decode(Bundle(), BundleOrigin::Server));
    worker->start();
    QVERIFY(inside.tryAcquire(1, 30000));

    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    EndOnTermination(signals_, window);
    const int leftBefore = JobThread::LeftRunning();
    QElapsedTimer ended;
    ended.start();
    // Ended, or else the stall ends at the bound; joined however the test leaves.
    struct Bound
    {
        QSemaphore over;
        std::thread thread;
        ~Bound()
        {
            over.release();
            thread.join();
        }
    } bound;
    bound.thread = std::thread([&bound, &overtime, &hold] {
        if (!bound.over.tryAcquire(1, kEndBoundMs)) {
            overtime = true;
            hold.release(kReports);
        }
    });
    QTimer::singleShot(0, &window, [&window, ending] {
        switch (ending) {
        case Ending::Exit:
            window.findChild<QAction*>(QStringLiteral("actionExit"))->trigger();
            break;
        case Ending::Close:
            window.close();
            break;
        case Ending::Terminate:
            ::raise(SIGTERM);
            break;
        }
    });
    // A program that does not end would hold the loop: the test then fails instead.
    bool overdue = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [&overdue] {
        overdue = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(kEndBoundMs * 2);
    QCoreApplication::exec();
    watchdog.stop();
    QVERIFY2(!overdue, "the event loop went on: the program did not end");
    // As at the entry's end: the controller, the window, the settings.
    start.Close();
    const qint64 elapsed = ended.elapsed();
    QVERIFY2(elapsed < kEndBoundMs, qPrintable(QStringLiteral("the end took %1 ms").arg(elapsed)));

    if (stall == Stall::EachReport) {
        // Stopped at its next report: nothing was left running, and the worker went with the controller.
        QCOMPARE(JobThread::LeftRunning(), leftBefore);
        QVERIFY(worker.isNull());
        QVERIFY(reports.load() < kReports);
    } else {
        // Left to end on its own, with the stores it reads; once its report ends, both go.
        QCOMPARE(JobThread::LeftRunning(), leftBefore + 1);
        QVERIFY(!worker.isNull());
        hold.release();
        QTRY_VERIFY_WITH_TIMEOUT(worker.isNull() && stores.isNull(), 30000);
        QCOMPARE(reports.load(), 1);
    }
}

QTEST_MAIN(TestBusyEnd)
#include "tst_busyend.moc"
