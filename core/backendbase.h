#pragma once

#include <QString>

#include "core/windowviews.h"

// The main window as the application core sees it: the connect action, the log, the status bar
// and its progress, and the window's parts, each through an interface of its own (core/windowviews.h).
// The core runs against any window that provides them (tests use one that records the calls).
// GUI thread only.
class BackendBase
{
public:
    using FormAction = MainFrameView::FormAction;
    using ProgressDialog = DialogsView::ProgressDialog;

    virtual ~BackendBase();

    virtual void SetConnectActionText(QString text) = 0;
    // One log line at level 0 Debug, 1 Notification, 2 Warning or 3 Error; the window filters.
    virtual void OnOutputDebugstring(QString item, int level) = 0;
    virtual void OnStatusbarStatus(QString text) = 0;
    virtual void OnProgressBar(qint64 value, qint64 total, QString text) = 0;
    // Called by the window itself as the last step of its construction.
    virtual bool checkStart() = 0;

    virtual WeatherPanelView& WeatherPanel() = 0;
    virtual LiveDataView& LiveData() = 0;
    virtual MainFrameView& Frame() = 0;
    virtual PlannerView& Planner() = 0;
    virtual LoadEditorView& LoadEditor() = 0;
    virtual DialogsView& Dialogs() = 0;
};
