/*
 * Default behaviour: each Exec hands the dialog or menu to its own blocking exec call.
 */
#include "core/modalrunner.h"

#include <QDialog>
#include <QMenu>

ModalRunner::~ModalRunner() = default;

int ModalRunner::Exec(QDialog& dialog)
{
    return dialog.exec();
}

QAction* ModalRunner::Exec(QMenu& menu, const QPoint& globalPosition)
{
    return menu.exec(globalPosition);
}
