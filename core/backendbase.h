#pragma once

#include <QString>

#include "core/windowviews.h"

// The main window as the application core sees it: the log, the status bar with the connect
// action, and the window's parts, each through an interface of its own (core/windowviews.h). The
// core's classes are each handed only the parts they call; the controller holds the whole window.
// The core runs against any window that provides them (tests use one that records the calls).
// GUI thread only.
class BackendBase : public StatusView
{
public:
    using FormAction = MainFrameView::FormAction;
    using ProgressDialog = DialogsView::ProgressDialog;

    ~BackendBase() override;

    // One log line at level 0 Debug, 1 Notification, 2 Warning or 3 Error; the window filters.
    virtual void OnOutputDebugstring(QString item, int level) = 0;
    // Called by the window itself as the last step of its construction.
    virtual bool checkStart() = 0;

    virtual WeatherPanelView& WeatherPanel() = 0;
    virtual LiveDataView& LiveData() = 0;
    virtual MainFrameView& Frame() = 0;
    virtual PlannerView& Planner() = 0;
    virtual LoadEditorView& LoadEditor() = 0;
    virtual DialogsView& Dialogs() = 0;
};
