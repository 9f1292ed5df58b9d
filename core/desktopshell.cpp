#include "core/desktopshell.h"

#include <QApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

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
    QApplication::closeAllWindows();
}

void DesktopShell::Quit()
{
    QCoreApplication::quit();
}
