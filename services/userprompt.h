#pragma once

#include <QString>
#include <QStringList>

// Every message box the program shows goes through this, so that libraries without widgets can
// ask the user and tests answer without a dialog. The window's implementation shows real boxes.
class UserPrompt
{
public:
    enum class Icon { Information, Warning, Critical };

    virtual ~UserPrompt();

    // A box with an OK button; returns when the user has closed it.
    virtual void Show(Icon icon, const QString& title, const QString& text) = 0;
    // The same box for a text that carries what the user typed: shown as it stands, never read as
    // markup. Prompts that show no markup anyway pass it to Show.
    virtual void ShowPlainText(Icon icon, const QString& title, const QString& text);
    // A notice that does not wait: automatic work tells the user what to do without holding the
    // program. A notice of the same title still open is replaced, so they never pile up. Shown as
    // plain text. The default writes it nowhere.
    virtual void Notify(Icon icon, const QString& title, const QString& text);
    // A question with Yes and No; true for Yes.
    virtual bool Ask(const QString& title, const QString& text) = 0;
    // A question with a button for each choice and Cancel, shown as plain text; the index of the
    // choice, or -1 for Cancel. A prompt that cannot ask answers Cancel.
    virtual int AskChoice(const QString& title, const QString& text, const QStringList& choices);

    // File and folder choosers starting in folder (a file name after it is suggested); filter as
    // "Description (*.ext)". The chosen path, or empty when the user cancelled. A prompt that
    // cannot show choosers answers as cancelled.
    virtual QString OpenFile(const QString& title, const QString& folder, const QString& filter);
    virtual QString SaveFile(const QString& title, const QString& folder, const QString& filter);
    virtual QString ChooseFolder(const QString& title, const QString& folder);
};
