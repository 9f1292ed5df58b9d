#pragma once

#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QTranslator>

#include <functional>
#include <memory>
#include <optional>

#include "core/backendbase.h"
#include "ui/logfile.h"

class Controller;
class DockWidgetData;
class DockWidgetDebug;
class DockWidgetLoadeditor;
class MainWidgetFlightplanner;
class MainWidgetWeather;
class ModalRunner;
class MyStatusBar;
class QAction;
class QCheckBox;
class QComboBox;
class QDialog;
class QLineEdit;
class QProgressDialog;
class QSplashScreen;
class QSystemTrayIcon;
class QToolButton;
class QUrl;
class Settings;
class Ui_Nimbravav3Class;
class UserPrompt;
class WidgetFlights;
class WidgetRadar;

// The program's one main window: menus, toolbar, the central METAR/TAF panel, the docks, the
// separate planner window, splash, tray icon and status bar, and the dialogs the controller asks
// for. It is the window the controller talks to; once the controller exists, AttachController
// wires the two together.
class NimbravaView : public QMainWindow, public BackendBase
{
    Q_OBJECT

public:
    // What tests replace; every empty member takes the desktop's own behaviour.
    struct Environment
    {
        // Whether a system tray exists.
        std::function<bool()> trayAvailable;
        // A tray balloon (title, text).
        std::function<void(const QString&, const QString&)> trayBalloon;
        // Opening a file or folder with the desktop's default handler.
        std::function<bool(const QUrl&)> openUrl;
        // Where the Language menu looks for "nimbravav3_*.qm"; empty: the program's folder + "/languages".
        QString languagesFolder;
        // Where Qt's own "qt_*.qm" lie; empty: Qt's translation path.
        QString qtTranslationsFolder;
        // Runs the window's modal dialogs and context menus (not owned); null: for real.
        ModalRunner* runner = nullptr;
    };

    // Builds the window and shows the splash; the settings are not owned and outlive the window.
    explicit NimbravaView(Settings* settings);
    NimbravaView(Settings* settings, Environment environment);
    ~NimbravaView() override;

    // The rest of the start: connects the window's actions and panels to the controller (not
    // owned; it must go before the window), gives it the window's prompt, writes the start-up
    // lines and builds the language menu.
    void AttachController(Controller* controller);

    // Runs the settings dialog through the runner and gives the chosen profile when it was
    // accepted. The dialog lives in a library beside this one, so the program's entry hands it in.
    using OptionsDialog =
        std::function<std::optional<QString>(Settings*, Controller*, QWidget* parent, ModalRunner& runner)>;
    void SetOptionsDialog(OptionsDialog dialog) { m_optionsDialog = std::move(dialog); }
    // Makes the first-run wizard on the settings, with its folder chooser on the prompt; handed in
    // by the program's entry for the same reason.
    using BasicSettingsDialog = std::function<QDialog*(Settings*, UserPrompt*, QWidget* parent)>;
    void SetBasicSettingsDialog(BasicSettingsDialog dialog) { m_basicSettingsDialog = std::move(dialog); }
    // A first start: no "nimbrava.ini" in the working directory yet. Asked before the settings
    // are created.
    static bool IsFirstStart();
    // Opens the wizard without waiting for it, once the window shows: the start goes on meanwhile.
    void OpenFirstStartWizard();

    void SetConnectActionText(QString text) override;
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override;
    void OnProgressBar(qint64 value, qint64 total, QString text) override;
    bool checkStart() override;

    void DisplayMetar(const aviation::weather::Metar& metar) override;
    void SetUpperAirTable(const aviation::weather::Grib& grib) override;
    void SetWeatherTime(const QString& text) override;
    void EnableGetMetarButton(bool enabled) override;
    void MarkMetarRequest(const QString& icao, bool found) override;
    void SetAirportIdents(const QStringList& idents) override;

    void ClearData() override;
    void SetSimInterfaceInfo(const QString& text) override;
    void SetDirectWindControl(const QString& text, bool hold) override;
    void SetJobCount(int count) override;
    void SetInfo(const QString& text) override;
    void SetWeatherUpdateInfo(const QString& text) override;

    void SetAircraftData(const aviation::structs::AircraftData& data) override;
    void SetAircraftTitle(const QString& title, const QString& checklist, bool known) override;
    void ShowAircraftTitle(const QString& title) override;
    void setFlightStatus(QString status, QColor background, QColor foreground) override;
    void setFlightTime(QTime time) override;
    void SetFrequencys(const aviation::structs::RadioFrequencys& radios) override;
    void SetTargetWind(const QString& text) override;
    void SetTargetWind(const aviation::weather::Wind& wind) override;
    void SetTargetWindTooltip(const QString& text) override;
    void setSystrayMessage(const QString& text) override;

    void SetActionEnabled(FormAction action, bool enabled) override;
    void SetActionChecked(FormAction action, bool checked) override;
    void SetActionText(FormAction action, const QString& text) override;

    void ShowSplashText(const QString& text) override;
    void CenterSplash() override;
    void ShowSplash() override;
    void CloseSplash() override;
    void ShowWindow() override;

    void SetPlannerEngine(FlightplanWorker* engine) override;
    void SetPlannerMetars(const std::vector<aviation::weather::Metar>& metars) override;
    void SetPlannerAirports(const QVector<QAirport>& airports) override;
    void LoadPlannerAircraftList() override;
    void LoadLoadEditorAircraftList() override;

    bool IsLoadEditorShown() override;
    void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) override;
    void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) override;
    std::optional<aviation::structs::AircraftFuel> GetLoadEditorFuel() override;
    std::optional<aviation::structs::AircraftPayload> GetLoadEditorPayload() override;

    void ShowRadar() override;
    void SetCloudsRGB(const std::vector<unsigned char>& clouds) override;
    void OpenWeatherSearch() override;
    void OpenAirportList() override;
    void OpenAircraftEditor() override;
    bool IsFlightsShown() override;
    void ShowFlights() override;
    void CloseFlights() override;

    UpdaterChoice RunUpdater(const UpdateOffer& offer) override;
    HistoryPick PickHistoryTime(const QVector<QDate>& dates) override;
    std::optional<StoredWeatherDescription> DescribeStoredWeather(const StoredWeatherDescription& preset) override;
    StoredWeatherChoice ChooseStoredWeather(const QList<WXFileData>& files) override;
    void ShowWeatherEvents(const QByteArray& events) override;

    void ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum) override;
    void SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label) override;
    void CloseProgressDialog(ProgressDialog which) override;

    // The panels and windows, for tests.
    MainWidgetWeather* GetMainWidgetWeather() const { return m_weatherPanel; }
    DockWidgetData* GetDockWidgetData() const { return m_dockData; }
    MainWidgetFlightplanner* GetMainWidgetFlightplanner() const { return m_flightplanner; }
    DockWidgetLoadeditor* GetDockWidgetLoadeditor() const { return m_dockLoadeditor; }
    // The splash shown while the program starts.
    QSplashScreen* GetSplashScreen() const { return m_splash; }
    QLineEdit* GetAircraftTitleEdit() const { return m_titleEdit; }
    QAction* GetFormAction(FormAction action) const;
    QAction* GetActionDownloadWX();
    // Null until first opened.
    WidgetRadar* GetRadar() const { return m_radar; }
    // Null while closed.
    WidgetFlights* GetFlights() const { return m_flights; }
    // The message boxes the window shows for the controller.
    UserPrompt* GetPrompt() const { return m_prompt.get(); }

    Controller* GetController() const { return m_controller; }
    Settings* GetSettings() const { return m_settings; }
    DockWidgetDebug* GetDockWidgetDebug() const { return m_dockDebug; }
    MyStatusBar* GetStatusBar() const;
    QSystemTrayIcon* GetTrayIcon() const { return m_trayIcon; }
    QComboBox* GetProfileBox() const { return m_profileBox; }
    QString GetCurrentLanguage() const { return m_currentLanguage; }
    QToolButton* GetChecklistButton() const { return m_checklistButton; }
    QCheckBox* GetRecordBox() const { return m_recordBox; }
    // Empty while the log file is not open.
    QString GetLogFileName() const;
    // An action of the form by its object name (menus, toolbar and tray share them).
    QAction* FindAction(const QString& name) const;

public slots:
    // Shows the window over the others, also from the tray: a later start asked for it.
    void BringToFront();
    void OnProgressBar(qint64 value, qint64 total);
    void OnOpenOptionDlg() override;
    void OnOpenBasicSettings();
    void OnOpenFlightplanner();
    void OnSetMenuView(QAction* action);
    void OnOpenNimbravaFolder();
    void OnClickedChecklistButton();
    void OnDlgAbout();
    void on_actionExit_triggered();
    void OnButtonSetPage();
    void OnProfileIndexChanged(QString name);
    void OnLanguageChanged(QAction* action);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildToolbar();
    void ConnectController();
    void CreateTrayIcon();
    void WriteStartupLines();
    // The settings values that fell back to their defaults go to the log, and a settings file that
    // had to be copied aside is named in a box; kept until the controller is there to report them.
    void ReportSettingsProblems();
    void ShowTrayBalloon(const QString& title, const QString& text);
    bool TrayAvailable() const;
    bool OpenUrl(const QUrl& url) const;
    void LoadLanguage(const QString& code);
    // The system locale's name cut at its last "_" (de_DE gives de; a name without "_" gives "").
    static QString SystemLanguage();
    void SwitchTranslator(QTranslator& translator, const QString& fileName);
    int RunDialog(QDialog& dialog);
    ModalRunner& Runner();
    void ShowFromTray();
    // The form's title (in the language in use) with " - 64-Bit".
    QString FullWindowTitle() const;

    Environment m_environment;
    OptionsDialog m_optionsDialog;
    BasicSettingsDialog m_basicSettingsDialog;
    std::unique_ptr<ModalRunner> m_defaultRunner;
    std::unique_ptr<UserPrompt> m_prompt;
    QSystemTrayIcon* m_trayIcon = nullptr;
    QString m_lastTrayMessage;
    // The connect action's text as the controller last set it (empty before): the connection state.
    QString m_connectText;
    QString m_aircraftTitle;
    QLineEdit* m_titleEdit = nullptr;
    QComboBox* m_profileBox = nullptr;
    QToolButton* m_checklistButton = nullptr;
    QCheckBox* m_recordBox = nullptr;
    Controller* m_controller = nullptr;
    Settings* m_settings = nullptr;
    bool m_ready = false;
    QTranslator m_translator;
    QTranslator m_translatorQt;
    QString m_currentLanguage;
    QString m_languagePath;
    DockWidgetDebug* m_dockDebug = nullptr;
    MainWidgetFlightplanner* m_flightplanner = nullptr;
    DockWidgetData* m_dockData = nullptr;
    MainWidgetWeather* m_weatherPanel = nullptr;
    DockWidgetLoadeditor* m_dockLoadeditor = nullptr;
    // Top-level windows of their own; the radar stays once opened, the flights window while open.
    WidgetRadar* m_radar = nullptr;
    WidgetFlights* m_flights = nullptr;
    QMap<ProgressDialog, QPointer<QProgressDialog>> m_progressDialogs;
    LogFile m_logFile;
    Ui_Nimbravav3Class* m_ui = nullptr;
    QSplashScreen* m_splash = nullptr;
    QMap<FormAction, QAction*> m_formActions;
};
