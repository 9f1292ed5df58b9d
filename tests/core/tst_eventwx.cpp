#include <QtTest>

#include <memory>

#include "core/controller.h"
#include "core/controllereventwx.h"
#include "core/controllertestseam.h"
#include "core/installerverifier.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/fakeview.h"
#include "support/latetickcounter.h"
#include "support/localhttpserver.h"
#include "support/temporaryhome.h"

using testsupport::HttpResponse;

namespace {

// A started program whose web site is the given address.
struct Rig : testsupport::ProgramStart
{
    explicit Rig(const QString& host,
                 InstallerVerifier::Addresses addresses = InstallerVerifier::Addresses::HttpsOrLoopbackHttp)
    {
        home.writeFile(QStringLiteral("nimbrava.ini"), "[url]\nhost=" + host.toUtf8() + "\nfileinfo=" +
                                                           testsupport::OfflineInfoFileAddress().toUtf8() + "\n");
        settings = testsupport::ProgramSettings();
        CreateController();
        ControllerTestAccess::SetInstallerVerifier(
            controller, std::make_shared<InstallerVerifier>(InstallerVerifier::BuiltInPublicKey(), addresses));
    }

    ~Rig() { End(); }

    testsupport::TemporaryHome home;
};

} // namespace

class TestEventWX : public QObject
{
    Q_OBJECT

private slots:
    void oneEventObjectWhoseListIsReplaced();
    void dialogOpensWithoutServer_data();
    void dialogOpensWithoutServer();
    void heldDownloadLeavesWindowFree();
};

void TestEventWX::oneEventObjectWhoseListIsReplaced()
{
    testsupport::LocalHttpServer server;
    Rig rig(server.url(QString()));
    QVERIFY(rig.WaitForStart());
    QVERIFY(!ControllerTestAccess::GetEventWX(rig.controller));

    server.serveData(QStringLiteral("/index.php"), "[{\"event\":\"first\"}]", "application/json");
    rig.controller->OnWeatherEventsClicked();
    QTRY_COMPARE(rig.view->weatherEvents.size(), 1);
    ControllerEventWX* events = ControllerTestAccess::GetEventWX(rig.controller);
    QVERIFY(events);
    QCOMPARE(events->parent(), rig.controller);
    QCOMPARE(events->GetEventData(), QByteArray("[{\"event\":\"first\"}]"));

    server.serveData(QStringLiteral("/index.php"), "[]", "application/json");
    rig.controller->OnWeatherEventsClicked();
    QTRY_COMPARE(rig.view->weatherEvents.size(), 2);
    QCOMPARE(ControllerTestAccess::GetEventWX(rig.controller), events);
    QCOMPARE(rig.controller->findChildren<ControllerEventWX*>().size(), 1);
    QCOMPARE(events->GetEventData(), QByteArray("[]"));

    // A failed download replaces the list too: with what came, here nothing.
    server.setResponse(QStringLiteral("/index.php"), HttpResponse::Error(500, "busy"));
    rig.controller->OnWeatherEventsClicked();
    QTRY_COMPARE(rig.view->weatherEvents.size(), 3);
    QCOMPARE(ControllerTestAccess::GetEventWX(rig.controller), events);
    QVERIFY(events->GetEventData().isEmpty());

    const auto requests = server.requests();
    QCOMPARE(requests.size(), 3);
    for (const auto& request : requests) {
        QCOMPARE(request.target, QByteArray("/index.php?option=com_eventwx&format=json&layout=json"));
        QCOMPARE(request.header("User-Agent"), QByteArray("Nimbrava 3.0"));
    }

    // Every click has the window show the dialog with the list as it came.
    QCOMPARE(rig.view->weatherEvents, (QList<QByteArray>{"[{\"event\":\"first\"}]", "[]", QByteArray()}));
    QTRY_COMPARE(rig.view->LinesWith(QStringLiteral("(Controller) - download weather events file")).size(), 3);
    QCOMPARE(rig.view->LinesWith(QStringLiteral("(Controller) - download weather events file")).first().level, 1);
}

void TestEventWX::dialogOpensWithoutServer_data()
{
    QTest::addColumn<bool>("httpsOnly");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing listens") << false << "";
    QTest::newRow("plain http refused") << true
                                        << "(Controller) - weather events not requested, not an https address: ";
}

void TestEventWX::dialogOpensWithoutServer()
{
    QFETCH(bool, httpsOnly);
    QFETCH(QString, error);

    // The port of a server that is gone: nothing answers there.
    QString host;
    {
        testsupport::LocalHttpServer gone;
        host = gone.url(QString());
    }
    Rig rig(host,
            httpsOnly ? InstallerVerifier::Addresses::HttpsOnly : InstallerVerifier::Addresses::HttpsOrLoopbackHttp);
    QVERIFY(rig.WaitForStart());
    rig.controller->OnWeatherEventsClicked();

    QTRY_VERIFY(ControllerTestAccess::GetEventWX(rig.controller));
    QVERIFY(ControllerTestAccess::GetEventWX(rig.controller)->GetEventData().isEmpty());
    QCOMPARE(rig.view->weatherEvents, QList<QByteArray>{QByteArray()});
    if (!error.isEmpty())
        QTRY_VERIFY(rig.view->HasLine(error, 3));
}

// The events file is fetched beside the window: the click returns at once, the window's loop runs
// on while the server holds its answer, a second click meanwhile is refused, and the dialog comes
// with the answer.
void TestEventWX::heldDownloadLeavesWindowFree()
{
    testsupport::LocalHttpServer server;
    Rig rig(server.url(QString()));
    QVERIFY(rig.WaitForStart());
    server.setResponse(QStringLiteral("/index.php"), HttpResponse::Held("[{\"event\":\"held\"}]"));

    // The answer is held for 2 s: a wait for it would be a gap of 2 s.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    rig.controller->OnWeatherEventsClicked();
    QTRY_COMPARE(server.requestCount(), 1);
    QVERIFY(rig.view->weatherEvents.isEmpty());
    rig.controller->OnWeatherEventsClicked();
    QTRY_VERIFY(rig.view->HasLine(QStringLiteral("(Controller) - weather events already under way, not started again"), 0));
    // Ticks counted while the answer is held show that nothing waits for it.
    const int before = ticks.Ticks();
    QTRY_VERIFY_WITH_TIMEOUT(ticks.Ticks() >= before + 5 && ticks.SpanMs() >= 2000, 10000);
    QVERIFY(rig.view->weatherEvents.isEmpty());

    server.releaseHeld();
    QTRY_COMPARE(rig.view->weatherEvents, QList<QByteArray>{"[{\"event\":\"held\"}]"});
    ticks.Stop();
    QVERIFY2(ticks.LateTicks() == 0, qPrintable(QStringLiteral("longest gap %1 ms").arg(ticks.LongestGapMs())));
    QCOMPARE(server.requestCount(), 1);

    // Once the dialog is closed, the action works again.
    server.serveData(QStringLiteral("/index.php"), "[]", "application/json");
    rig.controller->OnWeatherEventsClicked();
    QTRY_COMPARE(rig.view->weatherEvents.size(), 2);
}

QTEST_MAIN(TestEventWX)
#include "tst_eventwx.moc"
