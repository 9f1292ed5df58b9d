#pragma once

#include <QMainWindow>
#include <QString>

class DockWidgetData;
class DockWidgetLoadeditor;
class MainWidgetFlightplanner;
class MainWidgetWeather;
class QAction;
class QColor;
class QLineEdit;
class QSplashScreen;
class QTime;

namespace aviation::structs {
struct AircraftData;
struct RadioFrequencys;
} // namespace aviation::structs
namespace aviation::weather {
class Wind;
}

// The main window as the application core sees it. The core talks to the user interface only
// through these operations, so it runs against any window that provides them (tests use a fake).
class BackendBase : public QMainWindow
{
public:
    // The form actions the controller connects to its own slots or labels.
    enum class FormAction {
        LoadWx,        // action_loadwx
        SaveWx,        // action_savewx
        WeatherEvents, // action_weatherEvents
        SetWxIcao,     // action_setWxIcao ("Set WX")
        TestFunction,  // action_test_func (the radar)
        Flights,       // action_flights
        ClearWx,       // actionClear_WX
    };

    BackendBase();
    ~BackendBase() override;

    virtual void SetConnectActionText(QString text) = 0;
    // One log line at level 0 Debug, 1 Notification, 2 Warning or 3 Error; the window filters.
    virtual void OnOutputDebugstring(QString item, int level) = 0;
    virtual void OnStatusbarStatus(QString text) = 0;
    virtual void OnProgressBar(qint64 value, qint64 total, QString text) = 0;
    // Called by the window itself as the last step of its construction.
    virtual bool checkStart() = 0;
    // Both exist before the controller and live as long as the window: never null.
    virtual MainWidgetWeather* GetMainWidgetWeather() = 0;
    virtual DockWidgetData* GetDockWidgetData() = 0;

    // The window's own operations that the core calls.
    virtual void SetAircraftData(aviation::structs::AircraftData& data) = 0;
    virtual void SetAircraftTitle(const QString& title, const QString& checklist, bool known) = 0;
    virtual QLineEdit* GetAircraftTitleEdit() = 0;
    virtual void setFlightStatus(QString status, QColor background, QColor foreground) = 0;
    virtual void setFlightTime(QTime time) = 0;
    virtual void SetFrequencys(const aviation::structs::RadioFrequencys& radios) = 0;
    virtual void SetTargetWind(const QString& text) = 0;
    virtual void SetTargetWind(const aviation::weather::Wind& wind) = 0;
    virtual void SetTargetWindTooltip(const QString& text) = 0;
    virtual void setSystrayMessage(const QString& text) = 0;
    virtual void OnOpenOptionDlg() = 0;
    virtual MainWidgetFlightplanner* GetMainWidgetFlightplanner() = 0;
    // Null while the window has no load editor.
    virtual DockWidgetLoadeditor* GetDockWidgetLoadeditor() = 0;
    // The splash shown while the program starts; null once the window has dropped it.
    virtual QSplashScreen* GetSplashScreen() = 0;
    virtual QAction* GetFormAction(FormAction action) = 0;
};
