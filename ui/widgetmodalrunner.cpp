/*
 * Blocks in each dialog's or menu's own event loop until it closes.
 */
#include "ui/widgetmodalrunner.h"

#include <QDialog>
#include <QMenu>

int WidgetModalRunner::Exec(QDialog& dialog)
{
    return dialog.exec();
}

QAction* WidgetModalRunner::Exec(QMenu& menu, const QPoint& globalPosition)
{
    return menu.exec(globalPosition);
}
