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
