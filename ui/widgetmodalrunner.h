#pragma once

#include "services/modalrunner.h"

// Runs dialogs and menus for the user: each in its own event loop.
class WidgetModalRunner : public ModalRunner
{
public:
    int Exec(QDialog& dialog) override;
    QAction* Exec(QMenu& menu, const QPoint& globalPosition) override;
};
