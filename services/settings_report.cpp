// What the user is told about settings files that could not be read as they are.
#include "services/settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

QString Tr(const char* text)
{
    return QCoreApplication::translate("Settings", text);
}

// The log lines without their tag, at most a screenful; where a copy is kept is said once, below.
QString Lines(const QStringList& lines, const QStringList& backups)
{
    QStringList plain;
    for (const QString& line : lines) {
        const bool namesBackup =
            std::any_of(backups.begin(), backups.end(), [&line](const QString& copy) { return line.contains(copy); });
        if (!namesBackup && plain.size() < 12)
            plain << QString(line).remove(QStringLiteral("(Settings) - "));
    }
    return plain.join(QLatin1Char('\n'));
}

} // namespace

QString Settings::LoadReport::Message() const
{
    QStringList parts;
    if (!turnedOff.isEmpty()) {
        QString part = Tr("These settings are off now, though they were on in %1:\n%2")
                           .arg(turnedOffSource, turnedOff.join(QLatin1Char('\n')));
        if (turnedOff.first().contains(QLatin1String("recorder/enable")))
            part += QStringLiteral("\n\n") +
                    Tr("No flight is recorded until \"Record flight\" on the toolbar is ticked again.");
        parts << part;
    }
    if (!refused.isEmpty()) {
        parts << Tr("A profile could not be used:\n%1\n\nNimbrava keeps the settings it had in use (at the start, "
                    "those saved last in nimbrava.ini).")
                     .arg(Lines(refused, backups));
    }
    if (!warnings.isEmpty()) {
        parts << Tr("Some settings could not be read; they keep the values they had (at the start, the "
                    "defaults):\n%1\n\n"
                    "The file is not written until you save the settings (Settings, OK).")
                     .arg(Lines(warnings, backups));
    }
    if (!backups.isEmpty())
        parts << Tr("The file as it was is kept as:\n%1").arg(backups.join(QLatin1Char('\n')));
    if (!lastGoodCopies.isEmpty())
        parts << Tr("The last copy that was read without errors is:\n%1").arg(lastGoodCopies.join(QLatin1Char('\n')));
    return parts.join(QStringLiteral("\n\n"));
}
