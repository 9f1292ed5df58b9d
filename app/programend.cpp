#include "programend.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include "services/jobthread.h"
#include "terminationsignals.h"
#include "ui/nimbravaview.h"

namespace {

// The window whose end an exit() takes while the program runs; null before and after.
NimbravaView* g_endingWindow = nullptr;

void EndAsTerminated(NimbravaView& window)
{
    window.BeginTermination();
    window.close();
}

void OnExit(int status, void*)
{
    NimbravaView* window = g_endingWindow;
    g_endingWindow = nullptr;
    // Widgets are the GUI thread's only; an exit() elsewhere ends as it would have.
    if (window == nullptr || QThread::currentThread() != window->thread())
        return;
    window->Backend().OnOutputDebugstring(
        QStringLiteral("(Main) - The program is being ended (exit status %1; the display may have gone away): the "
                       "flight and the settings are saved first")
            .arg(status),
        2);
    EndAsTerminated(*window);
    // The objects on the stack of the program are never taken down on this path, and their
    // threads may still run: the statics must not go before them.
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

void EndOnTermination(TerminationSignals& termination, NimbravaView& window)
{
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, [&window] {
        EndAsTerminated(window);
        QApplication::quit();
    });
}

EndOnExit::EndOnExit(NimbravaView& window)
{
    static const bool registered = [] {
#ifdef __GLIBC__
        return ::on_exit(OnExit, nullptr) == 0;
#else
        return std::atexit([] { OnExit(EXIT_FAILURE, nullptr); }) == 0;
#endif
    }();
    if (registered)
        g_endingWindow = &window;
}

EndOnExit::~EndOnExit()
{
    g_endingWindow = nullptr;
}

void EndNowIfWorkersLeft(int exitCode)
{
    if (JobThread::LeftRunning() == 0) {
        return;
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
