#pragma once

#include <QString>
#include <QStringList>

class ModalRunner;
class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;
class UserPrompt;

// The aircraft windows ask through the prompt and run their menus and dialogs through the runner
// that their owner set; with none set they show Qt's standard dialogs over the parent and run menus
// and dialogs themselves.
namespace promptfallback {

QString OpenFile(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder,
                 const QString& filter);
QString SaveFile(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& suggested,
                 const QString& filter);
QString ChooseFolder(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder);
void ShowInformation(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text);
void ShowCritical(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text);
// A question with Yes and No; true for Yes.
bool Ask(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text);
// A question with a button for each choice and Cancel; the index of the choice, -1 for Cancel.
int AskChoice(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text,
              const QStringList& choices);
QAction* RunMenu(ModalRunner* runner, QMenu& menu, const QPoint& globalPosition);
int RunDialog(ModalRunner* runner, QDialog& dialog);

} // namespace promptfallback
