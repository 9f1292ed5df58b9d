#include "programend.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

#include "services/jobthread.h"
#include "terminationsignals.h"
#include "ui/nimbravaview.h"

void EndOnTermination(TerminationSignals& termination, NimbravaView& window)
{
    QObject::connect(&termination, &TerminationSignals::terminationRequested, &window, [&window] {
        window.BeginTermination();
        window.close();
        QApplication::quit();
    });
}

void EndNowIfWorkersLeft(int exitCode)
{
    if (JobThread::LeftRunning() == 0) {
        return;
    }
    std::fflush(nullptr);
    std::_Exit(exitCode);
}
