#pragma once

#include <QString>

// The log line for a second start of work that is still under way (a dialog's or a download's),
// which is then not started again; writer is the class that writes the line.
inline QString NestedStartLine(const QString& work, const QString& writer = QStringLiteral("Controller"))
{
    return QStringLiteral("(%1) - %2 already under way, not started again").arg(writer, work);
}
