#pragma once

#include <QHash>
#include <QPointer>

#include "services/userprompt.h"

class QMessageBox;
class QWidget;

// The program's prompts: modal message boxes and file choosers over the given window.
class MessageBoxPrompt : public UserPrompt
{
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr);

    // The prompt for a window of its own that asks through the program's prompt: when that is a
    // prompt of boxes, one that stands over the window and goes with it, so a box never brings
    // the main window in front of the window that asked; any other prompt (a test's) as it is.
    static UserPrompt* Over(UserPrompt* program, QWidget* window);

    void Show(Icon icon, const QString& title, const QString& text) override;
    void ShowPlainText(Icon icon, const QString& title, const QString& text) override;
    void Notify(Icon icon, const QString& title, const QString& text) override;
    bool Ask(const QString& title, const QString& text) override;
    int AskChoice(const QString& title, const QString& text, const QStringList& choices) override;
    QString OpenFile(const QString& title, const QString& folder, const QString& filter) override;
    QString SaveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString ChooseFolder(const QString& title, const QString& folder) override;

private:
    QPointer<QWidget> m_parent;
    // The notices still open, by title.
    QHash<QString, QPointer<QMessageBox>> m_notices;
};
