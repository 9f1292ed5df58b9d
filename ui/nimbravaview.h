#pragma once

#include <QMap>
#include <QString>
#include <QTranslator>

#include <functional>

#include "core/backendbase.h"
#include "services/settings.h"
#include "ui/logfile.h"

class Controller;
class DockWidgetDebug;
class MyStatusBar;
class QCheckBox;
class QComboBox;
class QDialog;
class QSystemTrayIcon;
class QToolButton;
class QUrl;
class Ui_Nimbravav3Class;

// The program's one main window: menus, toolbar, the central METAR/TAF panel, the docks, the
// separate planner window, splash, tray icon and status bar. It creates the settings object and the
// controller and is the window the controller talks to.
class NimbravaView : public BackendBase
{
    Q_OBJECT

public:
    // What tests replace; every empty member takes the desktop's own behaviour.
    struct Environment
    {
        Settings::Environment settings;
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
        // Runs a modal dialog of the window and returns its result; empty: QDialog::exec.
        std::function<int(QDialog&)> runDialog;
    };

    explicit NimbravaView(Environment environment = Environment());
    ~NimbravaView() override;

    void SetConnectActionText(QString text) override;
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override;
    void OnProgressBar(qint64 value, qint64 total, QString text) override;
    bool checkStart() override;
    MainWidgetWeather* GetMainWidgetWeather() override;
    DockWidgetData* GetDockWidgetData() override;
    QAction* GetActionDownloadWX();

    void SetAircraftData(aviation::structs::AircraftData& data) override;
    void SetAircraftTitle(const QString& title, const QString& checklist, bool known) override;
    QLineEdit* GetAircraftTitleEdit() override;
    void setFlightStatus(QString status, QColor background, QColor foreground) override;
    void setFlightTime(QTime time) override;
    void SetFrequencys(const aviation::structs::RadioFrequencys& radios) override;
    void SetTargetWind(const QString& text) override;
    void SetTargetWind(const aviation::weather::Wind& wind) override;
    void SetTargetWindTooltip(const QString& text) override;
    void setSystrayMessage(const QString& text) override;
    MainWidgetFlightplanner* GetMainWidgetFlightplanner() override;
    DockWidgetLoadeditor* GetDockWidgetLoadeditor() override;
    QSplashScreen* GetSplashScreen() override;
    QAction* GetFormAction(FormAction action) override;

    // For tests and the panels.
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
    void OnProgressBar(qint64 value, qint64 total);
    void OnOpenOptionDlg() override;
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
    void ConnectHistoryPicker();
    void CreateTrayIcon();
    void WriteStartupLines();
    void ShowTrayBalloon(const QString& title, const QString& text);
    bool TrayAvailable() const;
    bool OpenUrl(const QUrl& url) const;
    void LoadLanguage(const QString& code);
    // The system locale's name cut at its last "_" (de_DE gives de; a name without "_" gives "").
    static QString SystemLanguage();
    void SwitchTranslator(QTranslator& translator, const QString& fileName);
    int RunDialog(QDialog& dialog);
    void ShowFromTray();

    Environment m_environment;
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
    // Never created: radio frequencies are not shown in the window.
    QWidget* m_dockRadios = nullptr;
    DockWidgetLoadeditor* m_dockLoadeditor = nullptr;
    LogFile m_logFile;
    Ui_Nimbravav3Class* m_ui = nullptr;
    QSplashScreen* m_splash = nullptr;
    QMap<FormAction, QAction*> m_formActions;
};
