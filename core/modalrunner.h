#pragma once

class QAction;
class QDialog;
class QMenu;
class QPoint;

// Runs the modal dialogs and context menus of the stored-weather screens, so tests can answer
// them on the spot instead of waiting for a user.
class ModalRunner
{
public:
    virtual ~ModalRunner();

    // The dialog's result code; by default its own event loop.
    virtual int Exec(QDialog& dialog);
    // The chosen action or null; by default the menu pops up at the global position.
    virtual QAction* Exec(QMenu& menu, const QPoint& globalPosition);
};
