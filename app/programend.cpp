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

QtMessageHandler g_previousHandler = nullptr;

// What the platform says just before it ends the program with exit(1) because the display went
// away; from exit() on, the program's statics may already be gone.
bool SaysDisplayLost(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && (text.startsWith(QLatin1String("The X11 connection broke")) ||
                                    text.startsWith(QLatin1String("The Wayland connection broke")));
}

void OnMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_previousHandler)
        g_previousHandler(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
    NimbravaView* window = g_endingWindow;
    // Widgets are the GUI thread's only.
    if (window == nullptr || !SaysDisplayLost(type, text) || QThread::currentThread() != window->thread())
        return;
    g_endingWindow = nullptr;
    window->Backend().OnOutputDebugstring(
        QStringLiteral("(Main) - The display went away (%1): the flight and the settings are saved, then the program "
                       "ends")
            .arg(text),
        2);
    EndAsTerminated(*window);
    // The platform's exit(1) would follow: the objects on the stack and their threads still stand,
    // so the process ends here, with the platform's status.
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

void EndOnTermination(TerminationSignals& termination, NimbravaView& window)
{
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, [&window] {
        EndAsTerminated(window);
        QApplication::quit();
    });
}

EndOnDisplayLoss::EndOnDisplayLoss(NimbravaView& window)
{
    g_endingWindow = &window;
    g_previousHandler = qInstallMessageHandler(OnMessage);
}

EndOnDisplayLoss::~EndOnDisplayLoss()
{
    qInstallMessageHandler(g_previousHandler);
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
