#include "support/controllerrig.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <algorithm>

#include "core/controller.h"
#include "support/bridgepeer.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "weather/weatherworker.h"
#include "aviation/station.h"
#include "weather/weatherwrapper.h"

namespace testsupport {

QByteArray QuietStart()
{
    return "[startup]\ndownloadwx=false\nautoconnect=false\nclearwx=false\n";
}

QString OfflineInfoFileAddress()
{
    return QStringLiteral("http://127.0.0.1:1/");
}

void WriteLoopbackIni(TemporaryHome& home, const LocalHttpServer& server, const QByteArray& ini)
{
    const QByteArray base = server.url(QStringLiteral("/")).toUtf8();
    home.writeFile(QStringLiteral("nimbrava.ini"), "[server]\nweatherurl1=" + base + "\nweatherurl2=" + base +
                                                       "\n[url]\nhost=" + base + "\nfileinfo=" + base + "info.txt\n" +
                                                       ini);
}

bool WaitForStartLine(const FakeView& view, int timeoutMs)
{
    return QTest::qWaitFor(
        [&view] { return !view.LinesWith(QStringLiteral("(Controller) - Weather server: ")).isEmpty(); }, timeoutMs);
}

ProgramStart::ProgramStart() = default;

ProgramStart::~ProgramStart()
{
    End();
}

void ProgramStart::CreateController()
{
    view = std::make_unique<FakeView>();
    controller = new Controller(view.get(), settings.get());
    controller->SetPrompt(&prompt);
    // The connection worker does not pause between the stations it sets.
    ControllerTestAccess::GetConnectWorker(controller)->SetPauseFunction([](int) {});
}

void ProgramStart::End()
{
    delete controller;
    controller = nullptr;
    view.reset();
    settings.reset();
}

bool ProgramStart::WaitForStart(int timeoutMs) const
{
    return WaitForStartLine(*view, timeoutMs);
}

ControllerRig::ControllerRig(const QByteArray& ini)
{
    WriteLoopbackIni(home, server, ini);
    settings = ProgramSettings();
    CreateController();
    ControllerTestAccess::SetPauseFunction(controller, [this](int milliseconds, std::function<void()> then) {
        pauses.append(milliseconds);
        then();
    });
    ControllerTestAccess::SetElapsedClock(controller, [this] { return m_elapsed; });
    // The next pass of the event loop, which also lets the connection worker's results come.
    ControllerTestAccess::SetConnectPause(
        controller, [this](int, std::function<void()> then) { QTimer::singleShot(0, controller, std::move(then)); });
    // Tests poll by hand: a poll of the running timer would land between their steps.
    if (auto* oneSecond = controller->findChild<QTimer*>(QStringLiteral("timerOneSecond")))
        oneSecond->stop();
}

ControllerRig::~ControllerRig()
{
    End();
}

WeatherJobResult WeatherJobEnd(int job, const QString& name, int code)
{
    WeatherJobResult end;
    end.id = job;
    end.name = name;
    end.code = code;
    // The controller names these jobs by the theme file or the station they bring.
    if (job == WeatherWorkerJob::JobWeatherFile) {
        end.themeFile = name;
    } else if (job == WeatherWorkerJob::JobNearestWeatherStation) {
        end.station = name;
    }
    return end;
}

ConnectJobResult ConnectJobEnd(int job, const QString& name, int code)
{
    ConnectJobResult end;
    end.id = job;
    end.name = name;
    end.code = code;
    return end;
}

bool SettleWorkers(Controller& controller)
{
    ConnectWorker* connection = ControllerTestAccess::GetConnectWorker(&controller);
    WeatherWorker* weather = ControllerTestAccess::GetWeatherWorker(&controller);
    // Each round delivers what the last one queued; a few rounds cover every chain of jobs here.
    // A window's own timers may start a job in the last round (more likely on a loaded machine):
    // then the rounds go on until both workers are idle.
    QDeadlineTimer deadline(60000);
    for (int round = 0;; ++round) {
        if (!connection->wait(20000) || !weather->wait(20000))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // A connect click waits for the worker and then handles what it held back.
        if (!QTest::qWaitFor([&controller] { return !ControllerTestAccess::ConnectWaitRunning(&controller); }, 20000))
            return false;
        const bool idle = !connection->isRunning() && !weather->isRunning();
        if (round >= 5 && (idle || deadline.hasExpired()))
            return idle;
    }
}

bool ControllerRig::Settle()
{
    return SettleWorkers(*controller);
}

bool ControllerRig::TickWeather(int times)
{
    for (int i = 0; i < times; ++i) {
        Advance(1100);
        ControllerTestAccess::OnTimerWeather(controller);
        if (!Settle())
            return false;
    }
    return true;
}

bool ControllerRig::ConnectWithAircraft(const BridgePeer& peer, quint16 udpPort)
{
    controller->OnConnectClicked();
    if (!Settle() || !ControllerTestAccess::GetConnectWorker(controller)->IsConnected())
        return false;
    if (!peer.SendAircraftDatagram(QHostAddress::LocalHost, udpPort))
        return false;
    return QTest::qWaitFor([this] { return controller->GetAircraftData().position.GetLatitude() != 0.0; }, 20000);
}

bool ControllerRig::SettleConnection(int timeoutMs)
{
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(controller);
    // Jobs may stay queued without a start (the greeting after a connect): only the run counts.
    Controller* owner = controller;
    auto idle = [worker, owner] { return !worker->isRunning() && !ControllerTestAccess::ConnectWaitRunning(owner); };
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

bool ConnectNow(Controller& controller)
{
    ConnectWorker* connection = ControllerTestAccess::GetConnectWorker(&controller);
    connection->AddJob(Job(JobConnect, QStringLiteral("Connect")));
    connection->start();
    if (!SettleWorkers(controller))
        return false;
    // The greeting waits in the queue for the worker's next start: it goes now, before the test's
    // own jobs.
    if (connection->GetJobCount() > 0) {
        connection->start();
        if (!SettleWorkers(controller))
            return false;
    }
    return connection->IsConnected();
}

bool ControllerRig::Connect()
{
    return ConnectNow(*controller);
}

void ControllerRig::LoadWeather(const QString& metars, const QString& synops, const QString& upperAir)
{
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(controller);
    // As the decode job loads them: the weather source decides on repeated METAR lines.
    weather->Initialize(metars, WeatherWrapper::SectionKind::Metar,
                        WeatherWrapper::DropsDuplicateMetars(settings->getWeatherSource()));
    if (!synops.isNull())
        weather->Initialize(synops, WeatherWrapper::SectionKind::Synop);
    if (!upperAir.isNull())
        weather->Initialize(upperAir, WeatherWrapper::SectionKind::Grib);
}

void GiveWeatherInUse(Controller& controller)
{
    WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(&controller);
    weather->AddAirport(aviation::weather::Station(L"EDDF", L"Frankfurt Main", L"Germany", 364,
                                                   aviation::Position(50.033333, 8.570556)));
    weather->Initialize(QStringLiteral("EDDF 131220Z 24012KT 9999 FEW040 08/03 Q1012\n"),
                        WeatherWrapper::SectionKind::Metar);
}

QString ControllerRig::ShownMetar() const
{
    return view->ShownMetar();
}

} // namespace testsupport
