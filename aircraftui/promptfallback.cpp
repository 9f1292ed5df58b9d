/*
 * Each function routes one question or dialog through the given UserPrompt or ModalRunner when one
 * is set, and otherwise through Qt's own modal dialog for the parent widget. The choice is made
 * anew on every call, with no state kept between calls, so a caller that passes a null prompt gets
 * the interactive dialog.
 */
#include "aircraftui/promptfallback.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

#include "services/modalrunner.h"
#include "services/userprompt.h"

namespace promptfallback {

QString OpenFile(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder,
                 const QString& filter)
{
    if (prompt)
        return prompt->OpenFile(title, folder, filter);
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QString SaveFile(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& suggested,
                 const QString& filter)
{
    if (prompt)
        return prompt->SaveFile(title, suggested, filter);
    return QFileDialog::getSaveFileName(parent, title, suggested, filter);
}

QString ChooseFolder(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder)
{
    if (prompt)
        return prompt->ChooseFolder(title, folder);
    return QFileDialog::getExistingDirectory(parent, title, folder, QFileDialog::ShowDirsOnly);
}

void ShowInformation(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text)
{
    if (prompt)
        prompt->Show(UserPrompt::Icon::Information, title, text);
    else
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
}

void ShowCritical(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text)
{
    if (prompt)
        prompt->Show(UserPrompt::Icon::Critical, title, text);
    else
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
}

bool Ask(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text)
{
    if (prompt)
        return prompt->Ask(title, text);
    // Only a Yes answer gives true; No, or closing the box, gives false.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int AskChoice(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text,
              const QStringList& choices)
{
    if (prompt)
        return prompt->AskChoice(title, text, choices);
    // The Cancel button is not among the returned choices, so Escape or closing the box gives -1.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Cancel, parent);
    // Plain text, so file paths and texts holding angle brackets show as written and are not read
    // as markup.
    box.setTextFormat(Qt::PlainText);
    QList<QAbstractButton*> buttons;
    for (const QString& choice : choices)
        buttons << box.addButton(choice, QMessageBox::AcceptRole);
    box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // With the choices {"Use them", "Discard"}, clicking "Discard" returns 1, and Cancel returns
    // -1.
    return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

QAction* RunMenu(ModalRunner* runner, QMenu& menu, const QPoint& globalPosition)
{
    return runner ? runner->Exec(menu, globalPosition) : menu.exec(globalPosition);
}

int RunDialog(ModalRunner* runner, QDialog& dialog)
{
    return runner ? runner->Exec(dialog) : dialog.exec();
}

} // namespace promptfallback
