#pragma once

#include <QString>

#include <memory>

#include "core/backendbase.h"

struct MainWindowParts;

// The view interface the controller calls, over the main window's parts: each part's calls go to
// the panel, dock or helper it concerns. The main window owns it and hands it to the controller.
// GUI thread only.
class MainWindowBackend : public BackendBase
{
public:
    // The parts are the window's and are filled while the window is built; no call comes before.
    explicit MainWindowBackend(MainWindowParts& parts);
    ~MainWindowBackend() override;

    void SetConnectActionText(QString text) override;
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override;
    void OnProgressBar(qint64 value, qint64 total, QString text) override;
    bool checkStart() override;

    WeatherPanelView& WeatherPanel() override;
    LiveDataView& LiveData() override;
    MainFrameView& Frame() override;
    PlannerView& Planner() override;
    LoadEditorView& LoadEditor() override;
    DialogsView& Dialogs() override;

    // The connect action's text as the controller last set it (empty before): the connection state.
    QString ConnectText() const { return m_connectText; }

private:
    MainWindowParts& m_parts;
    QString m_connectText;
    std::unique_ptr<WeatherPanelView> m_weatherPanel;
    std::unique_ptr<LiveDataView> m_liveData;
    std::unique_ptr<MainFrameView> m_frame;
    std::unique_ptr<PlannerView> m_planner;
    std::unique_ptr<LoadEditorView> m_loadEditor;
    std::unique_ptr<DialogsView> m_dialogs;
};
