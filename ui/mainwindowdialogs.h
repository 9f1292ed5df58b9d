#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

#include "core/backendbase.h"

class Controller;
class ModalRunner;
class QAction;
class QDialog;
class QProgressDialog;
class QWidget;
class Settings;
class WidgetFlights;
class WidgetRadar;

// The windows and dialogs the main window opens for the controller and from its menus: radar,
// weather search, airport list, aircraft editor, recorded flights, updater, history picker,
// stored weather, weather events, the progress dialogs and the about box. Modal ones run through
// the runner; the answers go back as values.
class MainWindowDialogs : public QObject
{
    Q_OBJECT

public:
    // Nothing is owned; the flights action is unchecked when the flights window closes.
    MainWindowDialogs(QWidget* window, Settings* settings, ModalRunner& runner, QAction* flightsAction);
    // The windows of their own close with it.
    ~MainWindowDialogs() override;

    // Not owned; it must go before this.
    void SetController(Controller* controller) { m_controller = controller; }

    // Null until first opened.
    WidgetRadar* Radar() const { return m_radar; }
    // Null while closed.
    WidgetFlights* Flights() const { return m_flights; }

    void ShowRadar();
    // A cloud picture for the radar, when it is open.
    void SetCloudsRGB(const std::vector<unsigned char>& clouds);
    void OpenWeatherSearch();
    void OpenAirportList();
    void OpenAircraftEditor();
    void ShowFlights();
    void CloseFlights();
    void ShowAbout();

    UpdaterChoice RunUpdater(const UpdateOffer& offer);
    HistoryPick PickHistoryTime(const HistoryOffer& offer);
    std::optional<StoredWeatherDescription> DescribeStoredWeather(const StoredWeatherDescription& preset);
    StoredWeatherChoice ChooseStoredWeather(const QList<WXFileData>& files, const StoredWeatherFiles& actions);
    void ShowWeatherEvents(const QByteArray& events);

    void ShowProgressDialog(BackendBase::ProgressDialog which, const QString& title, const QString& label, int maximum);
    void SetProgressDialog(BackendBase::ProgressDialog which, int value, int maximum, const QString& label);
    void CloseProgressDialog(BackendBase::ProgressDialog which);

private:
    int RunDialog(QDialog& dialog);

    QWidget* m_window;
    Settings* m_settings;
    ModalRunner& m_runner;
    QAction* m_flightsAction;
    Controller* m_controller = nullptr;
    // Top-level windows of their own; the radar stays once opened, the flights window while open.
    WidgetRadar* m_radar = nullptr;
    WidgetFlights* m_flights = nullptr;
    QMap<BackendBase::ProgressDialog, QPointer<QProgressDialog>> m_progressDialogs;
};
