#include "support/controllerrig.h"

#include <algorithm>

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "core/controller.h"
#include "fsinterface/connectworker.h"
#include "services/memorycredentialstore.h"
#include "services/settings.h"

namespace testsupport {

ControllerRig::ControllerRig(const QByteArray& ini)
{
    if (!ini.isEmpty())
        home.writeFile(QStringLiteral("nimbrava.ini"), ini);
    Settings::Environment environment;
    environment.credentials = std::make_shared<MemoryCredentialStore>();
    environment.random = [] { return 0u; };
    settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
    view = std::make_unique<FakeView>();
    controller = new Controller(view.get(), settings.get());
    controller->SetPrompt(&prompt);
    controller->SetElapsedClock([this] { return m_elapsed; });
    controller->SetConnectPause([](int) { QThread::msleep(5); });
    // Tests poll by hand: a poll of the running timer would land between their steps.
    if (auto* oneSecond = controller->findChild<QTimer*>(QStringLiteral("timerOneSecond")))
        oneSecond->stop();
}

ControllerRig::~ControllerRig()
{
    delete controller;
    view.reset();
    settings.reset();
}

bool ControllerRig::WaitForStart()
{
    return QTest::qWaitFor(
        [this] { return !view->LinesWith(QStringLiteral("(Controller) - Weather server: ")).isEmpty(); }, 20000);
}

bool ControllerRig::SettleConnection(int timeoutMs)
{
    ConnectWorker* worker = controller->GetConnectWorker();
    // Jobs may stay queued without a start (the greeting after a connect): only the run counts.
    auto idle = [worker] { return !worker->isRunning(); };
    int handled = 0;
    const QMetaObject::Connection counting =
        QObject::connect(worker, &ConnectWorker::sigJobFinish, [&handled] { ++handled; });
    QDeadlineTimer deadline(timeoutMs);
    // A handled result may start another run (job 40 after a connect), which can end before the
    // next look: settled is a pass that finds the worker idle and no further result to handle.
    bool settled = false;
    while (!settled) {
        if (!QTest::qWaitFor(idle, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0))))
            break;
        const int before = handled;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        settled = idle() && handled == before;
        if (!settled && deadline.hasExpired())
            break;
    }
    QObject::disconnect(counting);
    return settled;
}

} // namespace testsupport
