#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

#include "support/fakeview.h"
#include "support/localhttpserver.h"
#include "support/programsettings.h"
#include "support/temporaryhome.h"

class Controller;
class Settings;

struct ConnectJobResult;
struct WeatherJobResult;

namespace aviation::structs {
struct AircraftData;
}

namespace testsupport {

class BridgePeer;

// The parts every controller rig makes alike: the settings, a fake window, the prompt and a
// controller on them that asks through the prompt. A rig derives from it and calls End() in its own
// destructor, so that what the rig holds (home, servers, clock) outlives the controller.
class ProgramStart
{
public:
    ProgramStart();
    ~ProgramStart();
    ProgramStart(const ProgramStart&) = delete;
    ProgramStart& operator=(const ProgramStart&) = delete;

    // A new fake window and a controller on it and the settings, with the prompt set and the
    // connection worker's pauses between the stations it sets left out.
    void CreateController();
    // Deletes the controller, then the window and the settings it used.
    void End();
    // Runs the event loop until the start step has logged its weather-server line.
    bool WaitForStart(int timeoutMs = 20000) const;

    std::unique_ptr<Settings> settings;
    std::unique_ptr<FakeView> view;
    FakePrompt prompt;
    Controller* controller = nullptr;
};

// One program start for controller tests: a temporary home with the given "nimbrava.ini", the
// settings, a fake window and prompt, and the controller. Its waits before the X-Plane and theme
// hand-overs are recorded and end at once, its connect slot's wait steps last one pass of the event
// loop, its elapsed-time clock moves only when the test moves it, and its one-second timer stands
// (tests call the tick themselves). Every server address points at a loopback server that knows
// no path until the test serves one. The controller goes before the window, as in the real main
// window.
class ControllerRig : public ProgramStart
{
public:
    explicit ControllerRig(const QByteArray& ini = QByteArray());
    ~ControllerRig();
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Lets both workers run out and their results (and what those queue) reach the controller,
    // a connect click's wait included.
    bool Settle();
    // Runs the event loop until the connection worker's run and a connect click's wait have ended
    // and no further result of the worker is left to handle.
    bool SettleConnection(int timeoutMs = 10000);
    // Runs the connect job on the connection worker and hands its end to the controller; the jobs
    // that end queues (the greeting) run out before it returns.
    bool Connect();
    // Hands the report sections to the weather stores (texts as the bundle carries them).
    void LoadWeather(const QString& metars, const QString& synops = QString(), const QString& upperAir = QString());
    // The raw text of the report the METAR panel shows last (empty when none).
    QString ShownMetar() const;
    // Moves the controller's elapsed-time clock on.
    void Advance(qint64 milliseconds) { m_elapsed += milliseconds; }
    // Weather ticks, each a little more than a second after the one before, with what they queue
    // run out.
    bool TickWeather(int times = 1);
    // Connect clicked: waits for the connection, then for the aircraft the peer reports to the
    // program's port.
    bool ConnectWithAircraft(const BridgePeer& peer, quint16 udpPort);

    LocalHttpServer server;
    TemporaryHome home;
    QList<int> pauses;

private:
    qint64 m_elapsed = 100000;
};

// "nimbrava.ini" lines that keep the start step quiet: no download, no connect, no clearing.
QByteArray QuietStart();

// Writes the home's "nimbrava.ini": every server address on the loopback server, then the lines
// given.
void WriteLoopbackIni(TemporaryHome& home, const LocalHttpServer& server, const QByteArray& ini);

// An info-file address (url/fileinfo) that keeps the start step's request on this computer: plain
// http, which the updater's address check refuses; where a test allows loopback http, nothing
// listens there.
QString OfflineInfoFileAddress();

// Runs the event loop until the controller's start step has logged its weather-server line.
bool WaitForStartLine(const FakeView& view, int timeoutMs = 20000);

// Frankfurt's METAR of the 13th at 12:20 UTC in the stores, placed at its airport: weather in use
// to send, as after a download, so that a connect starts no download of its own.
void GiveWeatherInUse(Controller& controller);

// Lets both workers of the controller run out and their results (and what those queue) reach it.
bool SettleWorkers(Controller& controller);

// The end of a weather job that produced nothing but its code, as the controller receives it.
WeatherJobResult WeatherJobEnd(int job, const QString& name, int code);

// The end of a connection job that brought nothing back but its code, as the controller receives it.
ConnectJobResult ConnectJobEnd(int job, const QString& name, int code);

// Runs the connect job on the controller's connection worker and hands its end to the controller;
// the jobs that end queues (the greeting) run out before it returns.
bool ConnectNow(Controller& controller);

} // namespace testsupport
