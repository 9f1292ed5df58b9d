#pragma once

class QAction;
class QDialog;
class QMenu;
class QPoint;

// Runs modal dialogs and context menus, so tests can answer them on the spot instead of waiting
// for a user. The window side provides the one that runs them for real.
class ModalRunner
{
public:
    virtual ~ModalRunner();

    // The dialog's result code.
    virtual int Exec(QDialog& dialog) = 0;
    // The chosen action or null.
    virtual QAction* Exec(QMenu& menu, const QPoint& globalPosition) = 0;
};
