#pragma once

#include <QString>

class ModalRunner;
class QAction;
class QMenu;
class QPoint;
class QWidget;
class UserPrompt;

// The aircraft windows ask through the prompt and run their menus through the runner that their
// owner set; with none set they show Qt's standard dialogs over the parent and run menus themselves.
namespace promptfallback {

QString OpenFile(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder,
                 const QString& filter);
QString ChooseFolder(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& folder);
void ShowCritical(UserPrompt* prompt, QWidget* parent, const QString& title, const QString& text);
QAction* RunMenu(ModalRunner* runner, QMenu& menu, const QPoint& globalPosition);

} // namespace promptfallback
