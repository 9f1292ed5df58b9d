#pragma once

#include <QString>

class QDialog;
class QWidget;

// Every message box of the core goes through this, so tests answer them without a dialog.
class UserPrompt
{
public:
    enum class Icon { Information, Warning, Critical };

    virtual ~UserPrompt();

    // A box with an OK button; returns when the user has closed it.
    virtual void Show(QWidget* parent, Icon icon, const QString& title, const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Ask(QWidget* parent, const QString& title, const QString& text) = 0;
    // Runs a modal dialog; returns its result (QDialog::Accepted or QDialog::Rejected).
    virtual int Exec(QDialog& dialog);
};

// The program's prompts: modal message boxes.
class MessageBoxPrompt : public UserPrompt
{
public:
    void Show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text) override;
};
