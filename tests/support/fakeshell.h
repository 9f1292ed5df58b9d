#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

#include "core/desktopshell.h"

namespace testsupport {

// Records what the program asks of the desktop instead of doing it; starting a program works
// while startWorks is set.
class FakeShell : public DesktopShell
{
public:
    bool StartDetached(const QString& program, QString& error) override;
    bool OpenUrl(const QUrl& url) override;
    void CloseAllWindows() override { ++closed; }
    void Quit() override { ++quit; }

    bool startWorks = true;
    QStringList started;
    QList<QUrl> opened;
    int closed = 0;
    int quit = 0;
};

} // namespace testsupport
