#include "core/desktopshell.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <QWindow>

DesktopShell::~DesktopShell() = default;

bool DesktopShell::StartDetached(const QString& program, QString& error)
{
    QProcess process;
    process.setProgram(program);
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}

bool DesktopShell::OpenUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void DesktopShell::CloseAllWindows()
{
    // Each visible top-level window gets its close event, as if the user had closed it; the last
    // one to go ends the program.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible())
            window->close();
    }
}

void DesktopShell::Quit()
{
    QCoreApplication::quit();
}
