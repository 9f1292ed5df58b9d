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
    menuTexts.clear();
    for (QAction* action : menu.actions())
        menuTexts.append(action->text());
    return pickFirst && !menu.actions().isEmpty() ? menu.actions().first() : nullptr;
}

} // namespace testsupport
