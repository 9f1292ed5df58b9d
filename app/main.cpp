#include <QApplication>
#include <QFileInfo>
#include <QSessionManager>

#include "core/controller.h"
#include "nimbrava_version.h"
#include "programend.h"
#include "services/runninginstance.h"
#include "services/settings.h"
#include "settingsui/backgroundtask.h"
#include "settingsui/basicsettings.h"
#include "settingsui/connectiontestpage.h"
#include "settingsui/dlgsettings.h"
#include "terminationsignals.h"
#include "ui/messageboxprompt.h"
#include "ui/nimbravaview.h"

namespace {

// The program's objects live here, so that all are gone when it returns.
int RunProgram()
{
    // One program per settings file; a later start on the same file offers the running one.
    const QString iniPath = QFileInfo(QStringLiteral("nimbrava.ini")).absoluteFilePath();
    RunningInstance instance(iniPath);
    if (!instance.Claim()) {
        MessageBoxPrompt prompt;
        if (RunningInstance::AskBringUp(prompt, iniPath) && !instance.RaiseOther()) {
            prompt.Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava"),
                        QObject::tr("The running Nimbrava did not answer. This start ends."));
        }
        return 0;
    }

    // Declared in this order, they go in the reverse: the controller waits for its worker threads
    // while the window and the settings still stand.
    const bool firstStart = NimbravaView::IsFirstStart();
    Settings settings(QStringLiteral("nimbrava.ini"));
    NimbravaView window(&settings);
    Controller controller(&window.Backend(), &settings);
    window.AttachController(&controller);
    window.SetOptionsDialog(&DlgSettings::Run);
    window.SetBasicSettingsDialog(&BasicSettings::Create);
    window.show();
    QObject::connect(&instance, &RunningInstance::raiseRequested, &window, &NimbravaView::BringToFront);
    if (firstStart) {
        window.OpenFirstStartWizard();
    }

    // The session ends: the flight under way is saved before anything else, with no box to answer.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [&window](QSessionManager&) { window.OnSessionEnding(); });

    TerminationSignals signals_;
    EndOnTermination(signals_, window);
    const EndOnDisplayLoss endOnDisplayLoss(window);
    const int exitCode = QApplication::exec();
    // A connection test may still run on its own thread with these settings.
    ConnectionTestPage::FinishRunning();
    // A database update still running stops and removes its unfinished file; the old one stays.
    BackgroundTask::FinishRunning();
    return exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nimbrava"));
    QApplication::setApplicationVersion(QStringLiteral(NIMBRAVA_VERSION));
    const int exitCode = RunProgram();
    EndNowIfWorkersLeft(exitCode);
    return exitCode;
}
