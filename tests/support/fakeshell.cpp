/*
 * Records program starts and opened URLs, counts window closes and quits, and fails starts with a
 * fixed error text while startWorks is false.
 */
#include "support/fakeshell.h"

namespace testsupport {

bool FakeShell::StartDetached(const QString& program, QString& error)
{
    started.append(program);
    if (!startWorks)
        error = QStringLiteral("Process failed to start");
    return startWorks;
}

bool FakeShell::OpenUrl(const QUrl& url)
{
    opened.append(url);
    return true;
}

} // namespace testsupport
