#pragma once

#include <QStringList>

#include <functional>

#include "services/modalrunner.h"

namespace testsupport {

// Answers modal dialogs and context menus in place of the user: each dialog is shown (not modal)
// and handed to onDialog, whose answer is its result (rejected without onDialog); each menu is
// recorded and answered with its first entry while pickFirst is set.
class ScriptedRunner : public ModalRunner
{
public:
    int Exec(QDialog& dialog) override;
    QAction* Exec(QMenu& menu, const QPoint& globalPosition) override;

    std::function<int(QDialog&)> onDialog;
    bool pickFirst = true;
    int dialogs = 0;
    int menus = 0;
    // The window titles of the dialogs and the entries of the last menu.
    QStringList dialogTitles;
    QStringList menuTexts;
};

} // namespace testsupport
