/*
 * Shows non-modal notices about recorded flights, one box at a time: flights the saver could not
 * write, saves cut by the program's end, and the outcome of restoring them. Show builds every box,
 * and the other methods choose its text and the action its single extra button runs. ShowUnsaved
 * and AskBeforeQuit hand kept flights to FlightSaver::SaveTo in a folder the user picks.
 * ShowInterrupted leads to Restore, which passes each failed path on to RestoreElsewhere. The
 * prompt source is called each time a chooser or question is needed; when there is none, no folder
 * is chosen.
 */
#include "recorderui/flightnotices.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include "recorder/flightsaver.h"
#include "services/userprompt.h"

namespace {

const QString kTitle = QStringLiteral("Nimbrava - Recorded Flights");

} // namespace

FlightNotices::FlightNotices(QWidget* window, PromptSource prompt, Log log)
    : m_window(window), m_prompt(std::move(prompt)), m_log(std::move(log))
{
}

FlightNotices::~FlightNotices()
{
    delete m_box;
}

QMessageBox* FlightNotices::Current() const
{
    return m_box;
}

void FlightNotices::Show(const QString& text, const QString& actionText, std::function<void()> action)
{
    // The box shown before is deleted first, so a new notice takes the place of the old one.
    delete m_box;
    auto* box = new QMessageBox(m_window);
    box->setObjectName(QStringLiteral("flightNotice"));
    box->setWindowTitle(kTitle);
    // A notice with an action asks something of the user and gets the warning icon; a plain report
    // gets the information icon.
    box->setIcon(action ? QMessageBox::Warning : QMessageBox::Information);
    // Paths and reasons are shown as they stand.
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    box->setWindowModality(Qt::NonModal);
    // The box deletes itself once it is closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (action) {
        QPushButton* button = box->addButton(actionText, QMessageBox::AcceptRole);
        button->setObjectName(QStringLiteral("flightNoticeAction"));
        // Queued: the box is gone before the action opens a chooser or the next notice.
        connect(button, &QPushButton::clicked, this, std::move(action), Qt::QueuedConnection);
    }
    box->addButton(QMessageBox::Close);
    m_box = box;
    box->show();
}

void FlightNotices::ShowUnsaved(const QString& text, int kept, FlightSaver* saver)
{
    // Nothing kept, or no saver to save with: a plain notice without the save button.
    if (kept <= 0 || !saver) {
        Show(text, QString(), nullptr);
        return;
    }
    // The saver is held through a QPointer, so a click after the saver is gone does nothing.
    Show(text, tr("Save to another folder..."), [this, saver = QPointer<FlightSaver>(saver)] {
        if (saver)
            SaveToAnotherFolder(saver);
    });
}

void FlightNotices::SaveToAnotherFolder(FlightSaver* saver)
{
    // With no prompt source, or one that yields null, the folder stays empty and nothing is saved.
    UserPrompt* prompt = m_prompt ? m_prompt() : nullptr;
    const QString folder =
        prompt ? prompt->ChooseFolder(tr("Save the recorded flight into"), QDir::homePath()) : QString();
    if (folder.isEmpty())
        return;
    QString error;
    // Saved, the saver tells so itself.
    if (saver->SaveTo(folder, error))
        return;
    // The notice comes back with the error, and with its button again as long as the saver still
    // keeps a flight.
    ShowUnsaved(tr("The recorded flight could not be saved there either: %1\n\nIt is still kept and saved as soon as "
                   "the disk has room.")
                    .arg(error),
                saver->KeptCount(), saver);
}

void FlightNotices::ShowInterrupted(const QStringList& paths, const QString& flightsFolder)
{
    if (paths.isEmpty())
        return;
    // Without a flights folder the flight is restored beside the files found; with one it goes
    // there, shown with the platform's separators.
    const QString text =
        flightsFolder.isEmpty()
            ? tr("The program ended while it saved a recorded flight. The whole flight was found in:\n%1\n\nRestore it "
                 "as a flight file in the same folder?")
                  .arg(paths.join(QLatin1Char('\n')))
            : tr("The program ended before a recorded flight could be saved as a flight file. The whole flight was "
                 "found in:\n%1\n\nRestore it as a flight file in %2?")
                  .arg(paths.join(QLatin1Char('\n')), QDir::toNativeSeparators(QDir(flightsFolder).absolutePath()));
    Show(text, tr("Restore"), [this, paths, flightsFolder] { Restore(paths, flightsFolder); });
}

bool FlightNotices::AskBeforeQuit(FlightSaver* saver)
{
    // The question says it all: a notice of the same flight would stand beside it.
    delete m_box;
    UserPrompt* prompt = m_prompt ? m_prompt() : nullptr;
    QString problem;
    // Nowhere had room when the user quit: quitting again loses the flight, and the question says so.
    bool nowhere = false;
    // Asks again until the saver keeps no flight; a saver that keeps none from the start lets the
    // program quit at once.
    while (saver && saver->KeptCount() > 0) {
        // With no way to ask, the quit goes ahead.
        if (!prompt)
            return true;
        const QString text =
            nowhere ? tr("%1If you quit now, the recorded flight is lost:\n%2\n\nSave it into another folder "
                         "before Nimbrava closes?")
                          .arg(problem, saver->KeptPaths().join(QLatin1Char('\n')))
                    : tr("%1A recorded flight could not be saved (%2):\n%3\n\nSave it into another folder before "
                         "Nimbrava closes? If you quit anyway, Nimbrava leaves it where there is room (the temporary "
                         "or the home folder) and offers to restore it at the next start.")
                          .arg(problem, saver->LastReason(), saver->KeptPaths().join(QLatin1Char('\n')));
        const int choice = prompt->AskChoice(
            kTitle, text, {tr("Save to another folder..."), nowhere ? tr("Quit and lose it") : tr("Quit anyway")});
        // A negative choice, such as the question being dismissed, cancels the quit.
        if (choice < 0)
            return false;
        // A problem is told only in the question right after it arose.
        problem.clear();
        // The second button: quit, after a rescue unless nothing could be rescued before.
        if (choice == 1) {
            if (nowhere)
                return true;
            // Left for restore before the program goes, where there is room; the question comes
            // back when there is none.
            saver->Rescue();
            if (saver->KeptCount() == 0)
                return true;
            // The rescue found no room either, so the next question warns that quitting loses the
            // flight.
            nowhere = true;
            problem = tr("There is no room for it in the temporary or the home folder either (%1).\n\n")
                          .arg(saver->LastReason());
            continue;
        }
        // The first button: an empty choice simply asks again, and a failed save puts its error at
        // the head of the next question.
        const QString folder = prompt->ChooseFolder(tr("Save the recorded flight into"), QDir::homePath());
        QString error;
        if (!folder.isEmpty() && !saver->SaveTo(folder, error))
            problem = tr("It could not be saved there either: %1\n\n").arg(error);
    }
    return true;
}

void FlightNotices::SetRestoredHandler(Restored restored)
{
    m_restored = std::move(restored);
}

// Each path is restored on its own. Every success goes to the restored handler, and every failure
// keeps its path for a try in another folder.
void FlightNotices::Restore(const QStringList& paths, const QString& flightsFolder)
{
    QStringList restored;
    QStringList failed;
    QStringList left;
    for (const QString& path : paths) {
        QString error;
        const QString flight = FlightSaver::RestoreInterruptedSave(path, error, flightsFolder);
        if (flight.isEmpty()) {
            failed << error;
            left << path;
            if (m_log)
                m_log(QStringLiteral("(Rec) - Can not restore the flight: ") + error, 3);
        } else {
            restored << flight;
            if (m_log)
                m_log(QStringLiteral("(Rec) - Flight restored: %1 (from %2)").arg(flight, path), 1);
            if (m_restored)
                m_restored(flight);
        }
    }
    QString text;
    if (!restored.isEmpty())
        text = tr("Restored as:\n%1").arg(restored.join(QLatin1Char('\n')));
    // Everything restored: a plain notice listing the new flight files.
    if (failed.isEmpty()) {
        Show(text, QString(), nullptr);
        return;
    }
    // Failures follow the successes after a blank line, and the button offers the paths left over
    // to another folder.
    text += (text.isEmpty() ? QString() : QStringLiteral("\n\n")) +
            tr("Could not be restored:\n%1\n\nRestore into another folder?").arg(failed.join(QLatin1Char('\n')));
    Show(text, tr("Restore into another folder..."), [this, left] { RestoreElsewhere(left); });
}

void FlightNotices::RestoreElsewhere(const QStringList& paths)
{
    UserPrompt* prompt = m_prompt ? m_prompt() : nullptr;
    const QString folder =
        prompt ? prompt->ChooseFolder(tr("Restore the recorded flight into"), QDir::homePath()) : QString();
    // Not chosen: the files stay where they are, and the next start offers them again.
    if (!folder.isEmpty())
        Restore(paths, folder);
}
