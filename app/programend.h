#pragma once

class NimbravaView;
class TerminationSignals;

// A termination request (SIGTERM, SIGINT) ends the program as the window's close does; a window
// hidden in the tray is closed too, so the settings are saved either way.
void EndOnTermination(TerminationSignals& termination, NimbravaView& window);

// Called once the program's objects are gone: when a worker that would not stop was left running,
// the process ends here with exitCode, before the statics and the application object it may still
// use are taken down. Returns otherwise.
void EndNowIfWorkersLeft(int exitCode);
