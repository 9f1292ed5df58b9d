// The editor's edits at an end nobody may answer (a signal, the session's end): each kept in a copy
// of its own, or noted as lost where none could be written, and offered back at the next open.
#include "aircraftui/mainwindowaircraftconfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "aircraft/aircraftconfigstore.h"
#include "aircraft/recoverycopies.h"
#include "aircraftui/promptfallback.h"
#include "services/settings.h"

namespace {

const QString kEditorTitle = QStringLiteral("Nimbrava - Aircraft editor");

QString When(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

// The profile as the offers name it; empty: a new one.
QString OfferedName(const QString& profile)
{
    return profile.isEmpty() ? MainWindowAircraftConfig::tr("a new profile") : QDir::toNativeSeparators(profile);
}

} // namespace

RecoveryCopies MainWindowAircraftConfig::Copies() const
{
    return RecoveryCopies(m_file, m_settings->getAircraftFilesFolder());
}

QString MainWindowAircraftConfig::RecoveryPath() const
{
    return m_ownCopy.isEmpty() ? Copies().FreePath() : m_ownCopy;
}

void MainWindowAircraftConfig::SetOwnCopy(const QString& path)
{
    if (!m_ownCopy.isEmpty())
        RecoveryCopies::Release(m_ownCopy);
    m_ownCopy = path;
    if (!path.isEmpty())
        RecoveryCopies::Hold(path);
}

bool MainWindowAircraftConfig::KeepEditForRecovery()
{
    if (!HasUnsavedChanges())
        return true;
    const QString name = ShownName();
    ReadForm();
    const RecoveryCopies copies = Copies();
    const QString path = RecoveryPath();
    AircraftConfigStore store;
    // Written beside and checked before it replaces an older copy (the store's own write).
    if (!store.SaveAircraftConfig(path, m_aircraft)) {
        const QString failure = tr("The changes to %1 that are not saved could not be kept: %2")
                                    .arg(name, store.WriteFailureText(QDir::toNativeSeparators(path)));
        // An empty note needs no room: the next open says what was lost, and that an older copy
        // it offers is not the latest.
        QString noteError;
        if (copies.WriteNote(noteError)) {
            Log(failure + QLatin1Char('\n') +
                    tr("The next open of %1 says so (%2).")
                        .arg(m_file.isEmpty() ? tr("the aircraft editor") : QDir::toNativeSeparators(m_file),
                             QDir::toNativeSeparators(copies.NotePath())),
                3);
        } else {
            Log(failure + QLatin1Char('\n') +
                    tr("Not even a note of their loss could be written (%1: %2).")
                        .arg(QDir::toNativeSeparators(copies.NotePath()), noteError),
                3);
        }
        return false;
    }
    // Kept again at a later end, this edit replaces its own copy and no other.
    SetOwnCopy(path);
    const QString when =
        m_file.isEmpty() ? tr("when the aircraft editor is opened again") : tr("when the profile is opened again");
    Log(tr("The program ends with changes to %1 not saved: they are kept in %2 and offered %3")
            .arg(name, QDir::toNativeSeparators(path), when),
        2);
    return true;
}

void MainWindowAircraftConfig::RemoveOwnCopy()
{
    // Only this editor's own: other editors' edits wait in theirs.
    const QString path = m_ownCopy;
    SetOwnCopy(QString());
    if (!path.isEmpty())
        RemoveCopy(path);
}

void MainWindowAircraftConfig::RemoveCopy(const QString& path)
{
    QFile copy(path);
    if (copy.exists() && !copy.remove())
        Log(tr("The recovery copy %1 could not be removed: %2").arg(QDir::toNativeSeparators(path), copy.errorString()),
            2);
}

MainWindowAircraftConfig::Offered MainWindowAircraftConfig::OfferRecovery(const QString& path, int waiting,
                                                                          const QDateTime& olderThan)
{
    // A link is nobody's copy: what it leads to is not read.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return Offered::Nothing;
    AircraftConfigStore store;
    if (!store.LoadAircraftConfig(path)) {
        // Left where it is: the user may still open it as a profile.
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, store.GetLastError());
        return Offered::Nothing;
    }
    const aviation::structs::Aircraft opened = m_aircraft;
    m_aircraft = store.GetAircraft();
    FillForm();
    // Kept at an end whose edit was then typed back or saved some other way.
    if (!HasUnsavedChanges()) {
        RemoveCopy(path);
        return Offered::Nothing;
    }
    const QString name = OfferedName(m_file);
    QString text = tr("When Nimbrava was last ended from outside (a logout, a kill, its terminal closed), %1 "
                      "had changes that were not saved. They were kept in %2.")
                       .arg(name, QDir::toNativeSeparators(path));
    if (olderThan.isValid())
        text +=
            QLatin1Char(' ') + tr("They are older than the changes that could not be kept at %1.").arg(When(olderThan));
    text += QStringLiteral("\n\n") + tr("Use them? Discard deletes them.");
    if (waiting > 0) {
        QString others;
        if (m_file.isEmpty()) {
            others = waiting == 1 ? tr("The changes of one other new profile were kept too")
                                  : tr("The changes of %1 other new profiles were kept too").arg(waiting);
        } else {
            others = waiting == 1 ? tr("One other edit of this profile was kept too")
                                  : tr("%1 other edits of this profile were kept too").arg(waiting);
        }
        text += QStringLiteral("\n\n") + others + tr(": each is offered in turn once this one is discarded, or when ") +
                (m_file.isEmpty() ? tr("the aircraft editor is opened again.") : tr("the profile is opened again."));
    }
    const int answer = promptfallback::AskChoice(m_prompt, this, kEditorTitle, text, {tr("Use them"), tr("Discard")});
    switch (answer) {
    case 0:
        // Shown as an edit not saved; the copy stays, this editor's own, until it is saved or
        // discarded.
        Log(tr("Changes to %1 taken back from %2").arg(name, QDir::toNativeSeparators(path)), 1);
        SetOwnCopy(path);
        if (m_file.isEmpty())
            setWindowTitle(m_baseTitle + QStringLiteral(" - ") + tr("new profile, not saved"));
        return Offered::Used;
    case 1:
        Log(tr("Changes to %1 discarded").arg(name), 1);
        RemoveCopy(path);
        break;
    default:
        break;
    }
    m_aircraft = opened;
    FillForm();
    // Offered only over a form without changes: shown again, it has none, even where the form
    // shows the record a little otherwise than the empty editor did ("unknown" in its texts).
    KeepFormAsSaved();
    return answer == 1 ? Offered::Discarded : Offered::Cancelled;
}

void MainWindowAircraftConfig::OfferKeptEdits()
{
    const RecoveryCopies copies = Copies();
    const QDateTime lostAt = copies.LostAt();
    const QVector<RecoveryCopies::Copy> waiting = copies.Waiting();
    const auto olderThanLost = [&lostAt](const RecoveryCopies::Copy& copy) { return copy.kept < lostAt; };
    if (lostAt.isValid()) {
        const QString name = OfferedName(m_file);
        QString text = tr("When Nimbrava was last ended from outside (a logout, a kill, its terminal closed), at %1, "
                          "the latest changes to %2 could not be kept: there was no room for them in %3, or it "
                          "could not be written. Those changes are lost.")
                           .arg(When(lostAt), name, QDir::toNativeSeparators(QFileInfo(copies.NotePath()).path()));
        if (std::any_of(waiting.cbegin(), waiting.cend(), olderThanLost))
            text += QStringLiteral("\n\n") + tr("Changes kept at an earlier end are offered next: they are older.");
        Log(text, 2);
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, text);
    }
    for (int i = 0; i < waiting.size(); ++i) {
        const RecoveryCopies::Copy& copy = waiting.at(i);
        const Offered offered = OfferRecovery(copy.path, int(waiting.size()) - i - 1,
                                              lostAt.isValid() && olderThanLost(copy) ? lostAt : QDateTime());
        if (offered == Offered::Used || offered == Offered::Cancelled)
            break;
    }
    if (!lostAt.isValid())
        return;
    // Said; the note stays only while a copy older than the lost changes waits to be offered again.
    const QVector<RecoveryCopies::Copy> left = copies.Waiting();
    if (std::none_of(left.cbegin(), left.cend(), olderThanLost))
        copies.RemoveNote();
}

void MainWindowAircraftConfig::OfferUnnamedRecovery()
{
    if (!m_file.isEmpty() || HasUnsavedChanges())
        return;
    OfferKeptEdits();
}
