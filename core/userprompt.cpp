/*
 * The default Exec runs the dialog modally, and MessageBoxPrompt maps each icon to the matching
 * QMessageBox call with one OK button; Ask is true only for Yes.
 */
#include "core/userprompt.h"

#include <QDialog>
#include <QMessageBox>

UserPrompt::~UserPrompt() = default;

int UserPrompt::Exec(QDialog& dialog)
{
    return dialog.exec();
}

void MessageBoxPrompt::Show(QWidget* parent, Icon icon, const QString& title, const QString& text)
{
    switch (icon) {
    case Icon::Information:
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
        break;
    case Icon::Warning:
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
        break;
    case Icon::Critical:
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        break;
    }
}

bool MessageBoxPrompt::Ask(QWidget* parent, const QString& title, const QString& text)
{
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
