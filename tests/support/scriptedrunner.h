#pragma once

#include <QStringList>

#include <functional>

#include "services/modalrunner.h"

namespace testsupport {

// Answers modal dialogs and context menus in place of the user: each dialog is shown (not modal)
// and handed to onDialog, whose answer is its result (rejected without onDialog); each menu is
// recorded and answered by onMenu when set, whose choice is triggered as a real menu triggers it,
// else with its first entry while pickFirst is set.
class ScriptedRunner : public ModalRunner
{
public:
    int Exec(QDialog& dialog) override;
    QAction* Exec(QMenu& menu, const QPoint& globalPosition) override;

    std::function<int(QDialog&)> onDialog;
    std::function<QAction*(QMenu&)> onMenu;
    bool pickFirst = true;
    int dialogs = 0;
    int menus = 0;
    // The window titles of the dialogs, the title and entries of the last menu.
    QStringList dialogTitles;
    QString menuTitle;
    QStringList menuTexts;
};

} // namespace testsupport
