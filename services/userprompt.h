#pragma once

#include <QString>

// Every message box the program shows goes through this, so that libraries without widgets can
// ask the user and tests answer without a dialog. The window's implementation shows real boxes.
class UserPrompt
{
public:
    enum class Icon { Information, Warning, Critical };

    virtual ~UserPrompt();

    // A box with an OK button; returns when the user has closed it.
    virtual void Show(Icon icon, const QString& title, const QString& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Ask(const QString& title, const QString& text) = 0;
};
