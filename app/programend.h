#pragma once

class NimbravaView;
class TerminationSignals;

// A termination request (SIGTERM, SIGINT, SIGHUP, SIGQUIT) ends the program as the window's close
// does; a window hidden in the tray is closed too, so the flight and the settings are saved either way.
void EndOnTermination(TerminationSignals& termination, NimbravaView& window);

// While it lives, the display's loss (the platform says "The X11 connection broke" and would end
// the program with exit(1) at once) first takes the end of a termination request: the flight and
// the settings are saved, then the process ends with status 1.
class EndOnDisplayLoss
{
public:
    explicit EndOnDisplayLoss(NimbravaView& window);
    ~EndOnDisplayLoss();
    EndOnDisplayLoss(const EndOnDisplayLoss&) = delete;
    EndOnDisplayLoss& operator=(const EndOnDisplayLoss&) = delete;
};

// Called once the program's objects are gone: when a worker that would not stop was left running,
// the process ends here with exitCode, before the statics and the application object it may still
// use are taken down. Returns otherwise.
void EndNowIfWorkersLeft(int exitCode);
