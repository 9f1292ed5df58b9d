#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "support/fakeview.h"
#include "support/temporaryhome.h"

class Controller;
class Settings;

namespace testsupport {

// One program start for controller tests: a temporary home with the given "nimbrava.ini", the
// settings, a fake window and prompt, and the controller, whose elapsed-time clock the test
// moves, whose connect slot waits in short steps and whose one-second timer stands (the test
// calls the tick itself). The controller goes before the window, as
// in the real main window.
class ControllerRig
{
public:
    explicit ControllerRig(const QByteArray& ini = QByteArray());
    ~ControllerRig();
    ControllerRig(const ControllerRig&) = delete;
    ControllerRig& operator=(const ControllerRig&) = delete;

    // Moves the controller's elapsed-time clock on.
    void Advance(qint64 milliseconds) { m_elapsed += milliseconds; }
    // Runs the event loop until the start step has logged its last resource line.
    bool WaitForStart();
    // Runs the event loop until the connection worker's run has ended and its results are handled.
    bool SettleConnection(int timeoutMs = 10000);

    TemporaryHome home;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<FakeView> view;
    FakePrompt prompt;
    Controller* controller = nullptr;

private:
    qint64 m_elapsed = 100000;
};

} // namespace testsupport
