/*
 * Answers dialogs and menus for a test without running an event loop: each Exec counts and records
 * what it got, then asks the test's callback or falls back to a default answer.
 */
#include "support/scriptedrunner.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

namespace testsupport {

int ScriptedRunner::Exec(QDialog& dialog)
{
    ++dialogs;
    dialogTitles.append(dialog.windowTitle());
    dialog.show();
    return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
}

QAction* ScriptedRunner::Exec(QMenu& menu, const QPoint&)
{
    ++menus;
    menuTitle = menu.title();
    menuTexts.clear();
    for (QAction* action : menu.actions())
        menuTexts.append(action->text());
    if (onMenu) {
        QAction* chosen = onMenu(menu);
        // A null choice is returned as is and triggers nothing.
        if (chosen != nullptr)
            chosen->activate(QAction::Trigger);
        return chosen;
    }
    return pickFirst && !menu.actions().isEmpty() ? menu.actions().first() : nullptr;
}

} // namespace testsupport
