/*
 * Six adapters put the backend's view interfaces over the window's parts; each holds only a
 * reference to those parts and forwards every call, unchanged, to the panel, dock or helper
 * concerned. The backend builds one adapter of each kind when it is constructed, owns them for its
 * lifetime and hands them out by reference. Some adapters check first that the part exists or is
 * visible and drop the call if not; the rest call the part directly, so that part must be set
 * before the controller uses them. Log lines and progress pass through the backend itself.
 */
#include "ui/mainwindowbackend.h"

#include <QAction>
#include <QColor>
#include <QMainWindow>
#include <QSplashScreen>
#include <QTime>

#include "aircraftui/dockwidgetloadeditor.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "services/settings.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/languagemenu.h"
#include "ui/logfile.h"
#include "ui/maintoolbar.h"
#include "ui/mainwidgetweather.h"
#include "ui/mainwindowdialogs.h"
#include "ui/mainwindowparts.h"
#include "ui/mainwindowtray.h"
#include "ui/mystatusbar.h"
#include "ui/profileswitch.h"

namespace {

// Every call goes straight to the weather panel with no null check, so weatherPanel must be set
// before the controller reaches this view.
class WeatherPanelBackend : public WeatherPanelView
{
public:
    explicit WeatherPanelBackend(MainWindowParts& parts) : m_parts(parts) {}

    void DisplayMetar(const aviation::weather::Metar& metar) override { m_parts.weatherPanel->DisplayMetar(metar); }

    void SetUpperAirTable(const aviation::weather::Grib& grib) override
    {
        m_parts.weatherPanel->SetUpperAirTable(grib);
    }

    void SetWeatherTime(const QString& text) override { m_parts.weatherPanel->SetWeatherTime(text); }

    void SetWeatherAge(const QString& text) override { m_parts.weatherPanel->SetWeatherAge(text); }

    void SetUpperAirInfo(const QString& text) override { m_parts.weatherPanel->SetUpperAirInfo(text); }

    void EnableGetMetarButton(bool enabled) override { m_parts.weatherPanel->OnEnableGetMetarButton(enabled); }

    // The found flag is handed on as the panel's second OnBackgroundIcao argument without change.
    void MarkMetarRequest(const QString& icao, bool found) override
    {
        m_parts.weatherPanel->OnBackgroundIcao(icao, found);
    }

    void SetAirportIdents(const QStringList& idents) override { m_parts.weatherPanel->SetAirportIdents(idents); }

private:
    MainWindowParts& m_parts;
};

// Forwards to the data dock without a null check; only the target wind calls look at the dock
// first.
class LiveDataBackend : public LiveDataView
{
public:
    explicit LiveDataBackend(MainWindowParts& parts) : m_parts(parts) {}

    void ClearData() override { m_parts.dockData->ClearData(); }

    void SetSimInterfaceInfo(const QString& text) override { m_parts.dockData->SetSimInterfaceInfo(text); }

    void SetDirectWindControl(const QString& text, bool hold) override
    {
        m_parts.dockData->SetDirectWindControl(text, hold);
    }

    void SetJobCount(int count) override { m_parts.dockData->SetJobCount(count); }

    void SetInfo(const QString& text) override { m_parts.dockData->SetInfo(text); }

    void SetWeatherUpdateInfo(const QString& text) override { m_parts.dockData->SetWeatherUpdateInfo(text); }

    void SetUpperAirInfo(const QString& text) override { m_parts.dockData->SetUpperAirInfo(text); }

    void setFlightStatus(QString status, QColor background, QColor foreground) override
    {
        m_parts.dockData->SetFlightStatus(status, background, foreground);
    }

    void setFlightTime(QTime time) override { m_parts.dockData->SetFlightTime(time); }

    void SetFrequencys(const aviation::structs::RadioFrequencys&) override
    {
        // The window shows no radio frequencies.
    }

    // While the data dock is hidden the target wind is dropped, not stored, so a dock shown later
    // shows it only after the next call.
    void SetTargetWind(const QString& text) override
    {
        if (m_parts.dockData->isVisible()) {
            m_parts.dockData->SetTargetWind(text);
        }
    }

    void SetTargetWind(const aviation::weather::Wind& wind) override
    {
        if (m_parts.dockData->isVisible()) {
            m_parts.dockData->SetTargetWind(wind);
        }
    }

    void SetTargetWindTooltip(const QString& text) override
    {
        if (m_parts.dockData->isVisible()) {
            m_parts.dockData->SetTargetWindTooltip(text);
        }
    }

private:
    MainWindowParts& m_parts;
};

class FrameBackend : public MainFrameView
{
public:
    explicit FrameBackend(MainWindowParts& parts) : m_parts(parts) {}

    // Each panel gets the record only if it exists and is visible at this moment; a hidden panel
    // misses this update and keeps its older data.
    void SetAircraftData(const aviation::structs::AircraftData& data) override
    {
        // The panels take the record by reference; each gets the same copy.
        aviation::structs::AircraftData record = data;
        if (m_parts.dockData && m_parts.dockData->isVisible()) {
            m_parts.dockData->SetAircraftData(record);
        }
        if (m_parts.planner && m_parts.planner->isVisible()) {
            m_parts.planner->SetAircraftData(record);
        }
        if (m_parts.loadEditor && m_parts.loadEditor->isVisible()) {
            m_parts.loadEditor->SetAircraftData(record);
        }
    }

    void SetAircraftTitle(const QString& title, const QString& checklist, bool known) override
    {
        m_parts.toolbar->SetAircraftTitle(title, checklist, known);
    }

    void ShowAircraftTitle(const QString& title) override { m_parts.toolbar->ShowAircraftTitle(title); }

    void setSystrayMessage(const QString& text) override { m_parts.tray->ShowMessage(text); }

    void OnOpenOptionDlg() override { m_parts.profiles->OnOpenOptionDlg(); }

    // QMap::value gives a null pointer for an action that is not in the map, so every FormAction
    // the controller names must be registered in formActions before these three calls.
    void SetActionEnabled(FormAction action, bool enabled) override
    {
        m_parts.formActions.value(action)->setEnabled(enabled);
    }

    void SetActionChecked(FormAction action, bool checked) override
    {
        m_parts.formActions.value(action)->setChecked(checked);
    }

    void SetActionText(FormAction action, const QString& text) override
    {
        m_parts.formActions.value(action)->setText(text);
    }

    void ShowSplashText(const QString& text) override
    {
        if (m_parts.splash) {
            m_parts.splash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
        }
    }

    // Centres the splash over the main window, e.g. a window at x 100 and 800 wide with a splash
    // 400 wide gives x = 100 + 400 - 200 = 300. The window is read only when a splash exists.
    void CenterSplash() override
    {
        QSplashScreen* splash = m_parts.splash;
        const QMainWindow* window = m_parts.window;
        if (splash) {
            splash->move(window->x() + window->width() / 2 - splash->width() / 2,
                         window->y() + window->height() / 2 - splash->height() / 2);
        }
    }

    // The splash is styled again on each call; with no splash nothing happens.
    void ShowSplash() override
    {
        if (QSplashScreen* splash = m_parts.splash) {
            splash->setStyleSheet(QStringLiteral("background-color:white"));
            splash->setWindowOpacity(0.9);
            splash->setFont(QFont(QStringLiteral("Times"), 10, 75));
            splash->show();
        }
    }

    void CloseSplash() override
    {
        if (m_parts.splash) {
            m_parts.splash->close();
        }
    }

    // The window pointer must be set; there is no check here.
    void ShowWindow() override { m_parts.window->show(); }

private:
    MainWindowParts& m_parts;
};

// Engine, METARs and airports go to the planner unchecked, while the aircraft list reload and the
// weather change are skipped when there is no planner.
class PlannerBackend : public PlannerView
{
public:
    explicit PlannerBackend(MainWindowParts& parts) : m_parts(parts) {}

    void SetPlannerEngine(FlightplanWorker* engine) override { m_parts.planner->SetWorker(engine); }

    void SetPlannerMetars(const aviation::weather::MetarList& metars) override
    {
        m_parts.planner->SetMetars(metars);
    }

    void SetPlannerAirports(const QVector<QAirport>& airports) override { m_parts.planner->SetAirports(airports); }

    void LoadPlannerAircraftList() override
    {
        if (m_parts.planner) {
            m_parts.planner->LoadAircraftList();
        }
    }

    void PlannerWeatherChanged() override
    {
        if (m_parts.planner) {
            m_parts.planner->OnWeatherChanged();
        }
    }

private:
    MainWindowParts& m_parts;
};

// Every call is skipped when there is no load editor; IsLoadEditorShown is false both when it is
// absent and when it is hidden.
class LoadEditorBackend : public LoadEditorView
{
public:
    explicit LoadEditorBackend(MainWindowParts& parts) : m_parts(parts) {}

    bool IsLoadEditorShown() override { return m_parts.loadEditor && m_parts.loadEditor->isVisible(); }

    void LoadLoadEditorAircraftList() override
    {
        if (m_parts.loadEditor) {
            m_parts.loadEditor->LoadAircraftList();
        }
    }

    void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) override
    {
        if (m_parts.loadEditor) {
            m_parts.loadEditor->SetFuel(fuel);
        }
    }

    void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) override
    {
        if (m_parts.loadEditor) {
            m_parts.loadEditor->SetPayload(payload);
        }
    }

private:
    MainWindowParts& m_parts;
};

// Forwards everything to the dialogs helper, which must exist; the answers of modal dialogs come
// back by value exactly as that helper returns them.
class DialogsBackend : public DialogsView
{
public:
    explicit DialogsBackend(MainWindowParts& parts) : m_parts(parts) {}

    void ShowRadar() override { m_parts.dialogs->ShowRadar(); }

    void SetCloudsRGB(const std::vector<unsigned char>& clouds) override { m_parts.dialogs->SetCloudsRGB(clouds); }

    void OpenWeatherSearch() override { m_parts.dialogs->OpenWeatherSearch(); }

    void OpenAirportList() override { m_parts.dialogs->OpenAirportList(); }

    void OpenAircraftEditor() override { m_parts.dialogs->OpenAircraftEditor(); }

    // True from ShowFlights until the flights window signals that it closed, since only then is
    // the helper's pointer cleared; a window that exists but is hidden still counts as shown.
    bool IsFlightsShown() override { return m_parts.dialogs->Flights() != nullptr; }

    void ShowFlights() override { m_parts.dialogs->ShowFlights(); }

    void CloseFlights() override { m_parts.dialogs->CloseFlights(); }

    UpdaterChoice RunUpdater(const UpdateOffer& offer) override { return m_parts.dialogs->RunUpdater(offer); }

    HistoryPick PickHistoryTime(const HistoryOffer& offer) override { return m_parts.dialogs->PickHistoryTime(offer); }

    std::optional<StoredWeatherDescription> DescribeStoredWeather(const StoredWeatherDescription& preset) override
    {
        return m_parts.dialogs->DescribeStoredWeather(preset);
    }

    StoredWeatherChoice ChooseStoredWeather(const QList<WXFileData>& files, const StoredWeatherFiles& actions) override
    {
        return m_parts.dialogs->ChooseStoredWeather(files, actions);
    }

    void ShowWeatherEvents(const QByteArray& events) override { m_parts.dialogs->ShowWeatherEvents(events); }

    void ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum) override
    {
        m_parts.dialogs->ShowProgressDialog(which, title, label, maximum);
    }

    void SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label) override
    {
        m_parts.dialogs->SetProgressDialog(which, value, maximum, label);
    }

    void CloseProgressDialog(ProgressDialog which) override { m_parts.dialogs->CloseProgressDialog(which); }

private:
    MainWindowParts& m_parts;
};

} // namespace

// Each adapter gets the same parts reference. Nothing in the parts is read here, so they may still
// be empty while the window is being built.
MainWindowBackend::MainWindowBackend(MainWindowParts& parts)
    : m_parts(parts), m_weatherPanel(std::make_unique<WeatherPanelBackend>(parts)),
      m_liveData(std::make_unique<LiveDataBackend>(parts)), m_frame(std::make_unique<FrameBackend>(parts)),
      m_planner(std::make_unique<PlannerBackend>(parts)), m_loadEditor(std::make_unique<LoadEditorBackend>(parts)),
      m_dialogs(std::make_unique<DialogsBackend>(parts))
{
}

MainWindowBackend::~MainWindowBackend() = default;

// The text is kept first so that ConnectText reports it; connectAction must already be set.
void MainWindowBackend::SetConnectActionText(QString text)
{
    m_connectText = text;
    m_parts.connectAction->setText(text);
}

// Each line goes to the log file whatever its level; only lines at or above the settings' logger
// level reach the debug dock, and only when that dock exists. With a logger level of 2, a level 1
// line goes to the file only and a level 3 line also appears in the dock.
void MainWindowBackend::OnOutputDebugstring(QString item, int level)
{
    m_parts.logFile->Write(item, level);
    if (level >= m_parts.settings->getLoggerLevel() && m_parts.dockDebug) {
        m_parts.dockDebug->AppendLine(DockWidgetDebug::FormatLine(item, level));
    }
}

void MainWindowBackend::OnStatusbarStatus(QString text)
{
    m_parts.statusBar->SetStatusText(text);
}

// Progress reported before the parts are marked ready is dropped, not queued; the next report
// after that shows normally.
void MainWindowBackend::OnProgressBar(qint64 value, qint64 total, QString text)
{
    if (!m_parts.ready) {
        return;
    }
    m_parts.statusBar->SetProgress(value, total, text);
}

// The result is just what the language menu's Build returns.
bool MainWindowBackend::checkStart()
{
    return m_parts.languages->Build();
}

// These accessors return references to adapters the backend owns; they stay valid for as long as
// the backend lives.
WeatherPanelView& MainWindowBackend::WeatherPanel()
{
    return *m_weatherPanel;
}

LiveDataView& MainWindowBackend::LiveData()
{
    return *m_liveData;
}

MainFrameView& MainWindowBackend::Frame()
{
    return *m_frame;
}

PlannerView& MainWindowBackend::Planner()
{
    return *m_planner;
}

LoadEditorView& MainWindowBackend::LoadEditor()
{
    return *m_loadEditor;
}

DialogsView& MainWindowBackend::Dialogs()
{
    return *m_dialogs;
}
