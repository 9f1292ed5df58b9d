/*
 * Replaces the user prompt with recorders and queues. Each box, notice, question and chooser is
 * appended to its own list, and answers are taken from the front of their queues. Once a queue is
 * empty the answer falls back to No, -1 or an empty path.
 */
#include "support/fakeprompt.h"

namespace testsupport {

void FakePrompt::Show(Icon icon, const QString& title, const QString& text)
{
    shown.append({icon, title, text});
    // Called after the append, so shown.last() is the box just recorded; ShowPlainText does not
    // call it.
    if (whileShown)
        whileShown(shown.last());
}

void FakePrompt::ShowPlainText(Icon icon, const QString& title, const QString& text)
{
    shown.append({icon, title, text, true});
}

void FakePrompt::Notify(Icon icon, const QString& title, const QString& text)
{
    // Notices are marked plain as well.
    notices.append({icon, title, text, true});
}

bool FakePrompt::Ask(const QString&, const QString& text)
{
    questions.append(text);
    return answers.isEmpty() ? false : answers.takeFirst();
}

int FakePrompt::AskChoice(const QString&, const QString& text, const QStringList& choices)
{
    // For "Save?" with choices "Yes" and "No" this records "Save?|Yes|No".
    choiceQuestions.append((QStringList{text} + choices).join(QLatin1Char('|')));
    return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
}

QString FakePrompt::OpenFile(const QString& title, const QString& folder, const QString& filter)
{
    return Choose({Chooser::OpenFile, title, folder, filter});
}

QString FakePrompt::SaveFile(const QString& title, const QString& folder, const QString& filter)
{
    return Choose({Chooser::SaveFile, title, folder, filter});
}

QString FakePrompt::ChooseFolder(const QString& title, const QString& folder)
{
    return Choose({Chooser::Folder, title, folder, QString()});
}

QString FakePrompt::Choose(const Chosen& chooser)
{
    choosers.append(chooser);
    // All three choosers share one path queue, taken in call order.
    return paths.isEmpty() ? QString() : paths.takeFirst();
}

} // namespace testsupport
