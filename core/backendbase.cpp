/*
 * Defines the defaulted destructors of the backend and of each window view interface out of line,
 * in this one place.
 */
#include "core/backendbase.h"

BackendBase::~BackendBase() = default;
StatusView::~StatusView() = default;
WeatherPanelView::~WeatherPanelView() = default;
LiveDataView::~LiveDataView() = default;
MainFrameView::~MainFrameView() = default;
PlannerView::~PlannerView() = default;
LoadEditorView::~LoadEditorView() = default;
DialogsView::~DialogsView() = default;
