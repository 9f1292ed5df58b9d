#pragma once

class NimbravaView;
class TerminationSignals;

// A termination request (SIGTERM, SIGINT, SIGHUP, SIGQUIT) ends the program as the window's close
// does; a window hidden in the tray is closed too, so the flight and the settings are saved either way.
void EndOnTermination(TerminationSignals& termination, NimbravaView& window);

// While it lives, an exit() called on the GUI thread (Qt's own end when the display goes away: "The
// X11 connection broke") first takes the end of a termination request: the flight and the settings
// are saved, then the process ends with the status exit() was given.
class EndOnExit
{
public:
    explicit EndOnExit(NimbravaView& window);
    ~EndOnExit();
    EndOnExit(const EndOnExit&) = delete;
    EndOnExit& operator=(const EndOnExit&) = delete;
};

// Called once the program's objects are gone: when a worker that would not stop was left running,
// the process ends here with exitCode, before the statics and the application object it may still
// use are taken down. Returns otherwise.
void EndNowIfWorkersLeft(int exitCode);
