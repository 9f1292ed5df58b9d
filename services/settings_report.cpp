// What the user is told about settings files that could not be read as they are.
#include "services/settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Every text in this file is translated in the Settings context, the same one the lost-value texts
// in the copy code use.
QString Tr(const char* text)
{
    return QCoreApplication::translate("Settings", text);
}

// The log lines without their tag, at most a screenful; where a copy is kept is said once, below.
QString Lines(const QStringList& lines, const QStringList& backups)
{
    // Lines that name a backup copy are dropped, since Message lists the backups once in a part of
    // their own; of the rest only the first 12 are kept, and each loses the log tag wherever it
    // occurs in the line.
    QStringList plain;
    for (const QString& line : lines) {
        const bool namesBackup =
            std::any_of(backups.begin(), backups.end(), [&line](const QString& copy) { return line.contains(copy); });
        if (!namesBackup && plain.size() < 12)
            plain << QString(line).remove(QStringLiteral("(Settings) - "));
    }
    return plain.join(QLatin1Char('\n'));
}

// A box of this many lost values still fits a screen.
constexpr int kShownLost = 25;

} // namespace

// Parts come in a fixed order: settings turned off, a refused profile, unread settings, backups,
// last good copies; lost values, when there are any, go in front and their question goes last. A
// report with nothing in it gives an empty string.
QString Settings::LoadReport::Message() const
{
    QStringList parts;
    if (!turnedOff.isEmpty()) {
        QString part = Tr("These settings are off now, though they were on in %1:\n%2")
                           .arg(turnedOffSource, turnedOff.join(QLatin1Char('\n')));
        // Only the first entry of turnedOff is checked for the recorder key.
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
    // The last good copies are left out when the only one is the copy the lost part already names.
    if (!lastGoodCopies.isEmpty() && !(lastGoodCopies.size() == 1 && lastGoodCopies.first() == lostCopy))
        parts << Tr("The last copy that was read without errors is:\n%1").arg(lastGoodCopies.join(QLatin1Char('\n')));
    if (!lost.isEmpty()) {
        // First, so that it is read; the question it asks ends the box.
        parts.prepend(LostPart());
        parts << Tr("Use the copy's values? They are then saved in nimbrava.ini (some take effect at the next "
                    "start). Otherwise the defaults stay in use for now; nimbrava.ini is not given them, the copy "
                    "keeps its values and the next start asks again. A value you set yourself in Settings is "
                    "saved as usual.");
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString Settings::LoadReport::LostPart() const
{
    QStringList lines;
    for (const Lost& value : lost) {
        // At most 25 values are listed; e.g. 30 lost values give 25 lines and then one line saying
        // 5 more.
        if (lines.size() == kShownLost) {
            lines << Tr("... and %1 more (the log names them all)").arg(lost.size() - kShownLost);
            break;
        }
        lines << value.shown;
    }
    const QString named = lines.join(QLatin1Char('\n'));
    // The chained arg calls fill %1 with the count first, then %2 and %3 with the copy path and
    // the list of values.
    QString part = lost.size() == 1 ? Tr("nimbrava.ini lacks the value of a setting that its last good copy %1 "
                                         "holds; it has its default now:\n%2")
                                          .arg(lostCopy, named)
                                    : Tr("nimbrava.ini lacks the values of %1 settings that its last good copy %2 "
                                         "holds; they have their defaults now:\n%3")
                                          .arg(lost.size())
                                          .arg(lostCopy, named);
    // This finds the recorder only when it is first; reportLostValues puts the recorder line at
    // the front, and its name holds the key in parentheses.
    if (lost.first().name.contains(QLatin1String("recorder/enable")))
        part += QStringLiteral("\n\n") + Tr("No flight is recorded until \"Record flight\" on the toolbar is ticked "
                                            "again or the copy's values are used.");
    return part;
}

// The order follows the question that ends the box: the first choice takes the copy's values, the
// second keeps the defaults.
QStringList Settings::LoadReport::LostChoices()
{
    return {Tr("Use the copy's values"), Tr("Keep the defaults for now")};
}

// The log line stays untranslated, keeps its tag and names every lost setting, without the cap the
// box uses.
QString Settings::LoadReport::LostLine() const
{
    QStringList names;
    for (const Lost& value : lost)
        names << value.name;
    return QStringLiteral("(Settings) - nimbrava.ini lacks the values of %1 %2 that its last good copy %3 holds: %4")
        .arg(lost.size())
        .arg(lost.size() == 1 ? QStringLiteral("setting") : QStringLiteral("settings"), lostCopy,
             names.join(QStringLiteral(", ")));
}
