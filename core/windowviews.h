#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <vector>

#include "aviation/aircraft.h"
#include "aviation/metarlist.h"
#include "core/viewtypes.h"
#include "core/wxfiledata.h"

class FlightplanWorker;
class QAirport;
class QColor;
class QTime;

namespace aviation::weather {
class Grib;
class Metar;
class Wind;
} // namespace aviation::weather

// The parts of the main window as the application core sees them, one interface per window or
// panel. Every call takes and returns values and none hands out a widget. GUI thread only.

// The status bar with its progress, and the connect action, whose text tells the connection state.
class StatusView
{
public:
    virtual ~StatusView();

    virtual void SetConnectActionText(QString text) = 0;
    virtual void OnStatusbarStatus(QString text) = 0;
    virtual void OnProgressBar(qint64 value, qint64 total, QString text) = 0;
};

// The central METAR/TAF panel.
class WeatherPanelView
{
public:
    virtual ~WeatherPanelView();

    virtual void DisplayMetar(const aviation::weather::Metar& metar) = 0;
    virtual void SetUpperAirTable(const aviation::weather::Grib& grib) = 0;
    // The upper air in use: its time and source, or that there is none.
    virtual void SetUpperAirInfo(const QString& text) = 0;
    virtual void SetWeatherTime(const QString& text) = 0;
    // How old the weather shown is, once it is outdated; empty while it is fresh.
    virtual void SetWeatherAge(const QString& text) = 0;
    virtual void EnableGetMetarButton(bool enabled) = 0;
    // Marks the ICAO request field as found or not found.
    virtual void MarkMetarRequest(const QString& icao, bool found) = 0;
    // The airport identifiers the ICAO field offers as the user types.
    virtual void SetAirportIdents(const QStringList& idents) = 0;
};

// The live-data dock.
class LiveDataView
{
public:
    virtual ~LiveDataView();

    virtual void ClearData() = 0;
    virtual void SetSimInterfaceInfo(const QString& text) = 0;
    // hold true keeps computed target winds out of the field until the next release.
    virtual void SetDirectWindControl(const QString& text, bool hold) = 0;
    virtual void SetJobCount(int count) = 0;
    virtual void SetInfo(const QString& text) = 0;
    virtual void SetWeatherUpdateInfo(const QString& text) = 0;
    // The upper air in use: its time and source, or that there is none.
    virtual void SetUpperAirInfo(const QString& text) = 0;
    virtual void setFlightStatus(QString status, QColor background, QColor foreground) = 0;
    virtual void setFlightTime(QTime time) = 0;
    virtual void SetFrequencys(const aviation::structs::RadioFrequencys& radios) = 0;
    virtual void SetTargetWind(const QString& text) = 0;
    virtual void SetTargetWind(const aviation::weather::Wind& wind) = 0;
    virtual void SetTargetWindTooltip(const QString& text) = 0;
};

// The main window's own frame: toolbar, form actions, tray, splash, and the aircraft record that
// every shown panel takes.
class MainFrameView
{
public:
    // The form actions whose state the core sets.
    enum class FormAction {
        LoadWx,        // action_loadwx
        SaveWx,        // action_savewx
        WeatherEvents, // action_weatherEvents
        SetWxIcao,     // action_setWxIcao ("Set WX")
        TestFunction,  // action_test_func (the radar)
        Flights,       // action_flights
        ClearWx,       // actionClear_WX
    };

    virtual ~MainFrameView();

    // To the live-data dock, the planner and the load editor, each while shown.
    virtual void SetAircraftData(const aviation::structs::AircraftData& data) = 0;
    virtual void SetAircraftTitle(const QString& title, const QString& checklist, bool known) = 0;
    // The toolbar's aircraft-title field.
    virtual void ShowAircraftTitle(const QString& title) = 0;
    virtual void setSystrayMessage(const QString& text) = 0;
    virtual void OnOpenOptionDlg() = 0;

    virtual void SetActionEnabled(FormAction action, bool enabled) = 0;
    virtual void SetActionChecked(FormAction action, bool checked) = 0;
    virtual void SetActionText(FormAction action, const QString& text) = 0;

    // Start-up: the splash (each call does nothing once the window has dropped it) and the window.
    virtual void ShowSplashText(const QString& text) = 0;
    // Moves the splash to the window's centre.
    virtual void CenterSplash() = 0;
    // Shows the splash again, white and slightly transparent.
    virtual void ShowSplash() = 0;
    virtual void CloseSplash() = 0;
    virtual void ShowWindow() = 0;
};

// The flight planner's window.
class PlannerView
{
public:
    virtual ~PlannerView();

    virtual void SetPlannerEngine(FlightplanWorker* engine) = 0;
    // The METARs of the weather in use for the planner's map, which puts them in over passes of
    // the event loop.
    virtual void SetPlannerMetars(const aviation::weather::MetarList& metars) = 0;
    virtual void SetPlannerAirports(const QVector<QAirport>& airports) = 0;
    virtual void LoadPlannerAircraftList() = 0;
    // The weather in use changed (reports or upper air): what the planner draws from it is looked
    // up again.
    virtual void PlannerWeatherChanged() = 0;
};

// The load-editor dock: fuel and payload go to it only while it is shown; its set jobs carry its
// own values.
class LoadEditorView
{
public:
    virtual ~LoadEditorView();

    virtual bool IsLoadEditorShown() = 0;
    // Has the load editor read the aircraft list again.
    virtual void LoadLoadEditorAircraftList() = 0;
    virtual void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) = 0;
    virtual void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) = 0;
};

// The windows and dialogs the window opens on the core's request.
class DialogsView
{
public:
    // The progress dialogs the core keeps open while it works.
    enum class ProgressDialog {
        HistoryParse, // parsing the history list
        WindDownload, // the global wind file of a stored weather
    };

    virtual ~DialogsView();

    virtual void ShowRadar() = 0;
    // A cloud picture for the radar, when it is open.
    virtual void SetCloudsRGB(const std::vector<unsigned char>& clouds) = 0;
    virtual void OpenWeatherSearch() = 0;
    virtual void OpenAirportList() = 0;
    virtual void OpenAircraftEditor() = 0;
    virtual bool IsFlightsShown() = 0;
    virtual void ShowFlights() = 0;
    virtual void CloseFlights() = 0;

    // Modal dialogs: each returns when the user has closed it, with the answer.
    virtual UpdaterChoice RunUpdater(const UpdateOffer& offer) = 0;
    // The history picker over the dates for which history exists, opened at a time that has
    // weather; it takes only a time inside the offer's spans.
    virtual HistoryPick PickHistoryTime(const HistoryOffer& offer) = 0;
    // The save dialog of a stored weather, filled with the preset; nothing when cancelled.
    virtual std::optional<StoredWeatherDescription> DescribeStoredWeather(const StoredWeatherDescription& preset) = 0;
    // The list of stored weathers (newest first); reading and deleting one go through the actions.
    virtual StoredWeatherChoice ChooseStoredWeather(const QList<WXFileData>& files,
                                                    const StoredWeatherFiles& actions) = 0;
    // The weather-events dialog with the event list as the web site sent it.
    virtual void ShowWeatherEvents(const QByteArray& events) = 0;

    // A progress dialog over the window; maximum <= 0 changes only the label.
    virtual void ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum) = 0;
    virtual void SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label) = 0;
    virtual void CloseProgressDialog(ProgressDialog which) = 0;
};
