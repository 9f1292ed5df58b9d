#pragma once

#include <QString>

class QUrl;

// What the updater asks of the desktop and of the running program: start a program on its own,
// open a folder or a web page in the desktop's handler, close the windows, quit. Tests replace it.
class DesktopShell
{
public:
    virtual ~DesktopShell();

    // False with the reason in error when the program did not start.
    virtual bool StartDetached(const QString& program, QString& error);
    virtual bool OpenUrl(const QUrl& url);
    virtual void CloseAllWindows();
    virtual void Quit();
};
