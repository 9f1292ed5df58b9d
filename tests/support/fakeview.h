#pragma once

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

#include <functional>
#include <optional>
#include <vector>

#include "core/backendbase.h"
#include "navdata/qairport.h"
#include "support/fakeprompt.h"

namespace testsupport {

// A main window for core tests: it records what the core sends it as values (log lines, status
// texts, progress, tray messages, the METAR panel's reports, the live-data dock's fields, the
// actions' state, the windows and dialogs asked for) and answers the dialogs from queues. It is
// every part of the window at once, so one call list keeps the order across the parts.
class FakeView : public BackendBase,
                 public WeatherPanelView,
                 public LiveDataView,
                 public MainFrameView,
                 public PlannerView,
                 public LoadEditorView,
                 public DialogsView
{
public:
    using FormAction = MainFrameView::FormAction;
    using ProgressDialog = DialogsView::ProgressDialog;

    struct LogLine
    {
        QString text;
        int level;
    };
    struct Progress
    {
        qint64 value;
        qint64 total;
        QString text;
    };
    // One call of the interface with its arguments, in order; the log, the progress and the tray
    // have lists of their own.
    struct Call
    {
        QString name;
        QVariantList arguments;
    };
    struct ProgressDialogState
    {
        QString title;
        QString label;
        int value = 0;
        int maximum = 0;
        bool open = false;
        // Every label it showed, in order.
        QStringList labels;
    };

    FakeView();
    ~FakeView() override;

    // Lines whose text contains fragment (the relay's time prefix is in front).
    QList<LogLine> LinesWith(const QString& fragment) const;
    bool HasLine(const QString& fragment, int level) const;
    // The texts with their time prefix taken off, in arrival order.
    QStringList Texts() const;
    // The arguments of every call of that name, in order.
    QList<QVariantList> CallsOf(const QString& name) const;
    int CountOf(const QString& name) const { return CallsOf(name).size(); }
    // The position of the first call of that name among all calls; -1 when there was none.
    int IndexOf(const QString& name) const;
    // The raw text of the report the METAR panel shows last (empty when none).
    QString ShownMetar() const { return shownMetars.isEmpty() ? QString() : shownMetars.last(); }

    void SetConnectActionText(QString text) override;
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override;
    void OnProgressBar(qint64 value, qint64 total, QString text) override;
    bool checkStart() override;
    WeatherPanelView& WeatherPanel() override { return *this; }
    LiveDataView& LiveData() override { return *this; }
    MainFrameView& Frame() override { return *this; }
    PlannerView& Planner() override { return *this; }
    LoadEditorView& LoadEditor() override { return *this; }
    DialogsView& Dialogs() override { return *this; }

    // The METAR panel.
    void DisplayMetar(const aviation::weather::Metar& metar) override;
    void SetUpperAirTable(const aviation::weather::Grib& grib) override;
    void SetWeatherTime(const QString& text) override;
    void SetWeatherAge(const QString& text) override;
    void EnableGetMetarButton(bool enabled) override;
    void MarkMetarRequest(const QString& icao, bool found) override;
    void SetAirportIdents(const QStringList& idents) override;

    // The live-data dock.
    void ClearData() override;
    void SetSimInterfaceInfo(const QString& text) override;
    void SetDirectWindControl(const QString& text, bool hold) override;
    void SetJobCount(int count) override;
    void SetInfo(const QString& text) override;
    void SetWeatherUpdateInfo(const QString& text) override;
    void setFlightStatus(QString status, QColor background, QColor foreground) override;
    void setFlightTime(QTime time) override;
    void SetFrequencys(const aviation::structs::RadioFrequencys& radios) override;
    void SetTargetWind(const QString& text) override;
    void SetTargetWind(const aviation::weather::Wind& wind) override;
    void SetTargetWindTooltip(const QString& text) override;

    // The frame.
    void SetAircraftData(const aviation::structs::AircraftData& data) override;
    void SetAircraftTitle(const QString& title, const QString& checklist, bool known) override;
    void ShowAircraftTitle(const QString& title) override;
    void setSystrayMessage(const QString& text) override;
    void OnOpenOptionDlg() override;

    void SetActionEnabled(FormAction action, bool enabled) override;
    void SetActionChecked(FormAction action, bool checked) override;
    void SetActionText(FormAction action, const QString& text) override;

    void ShowSplashText(const QString& text) override;
    void CenterSplash() override;
    void ShowSplash() override;
    void CloseSplash() override;
    void ShowWindow() override;

    // The planner and the load editor.
    void SetPlannerEngine(FlightplanWorker* engine) override;
    void SetPlannerMetars(const std::vector<aviation::weather::Metar>& metars) override;
    void SetPlannerAirports(const QVector<QAirport>& airports) override;
    void LoadPlannerAircraftList() override;

    bool IsLoadEditorShown() override;
    void LoadLoadEditorAircraftList() override;
    void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) override;
    void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) override;

    // The windows and dialogs.
    void ShowRadar() override;
    void SetCloudsRGB(const std::vector<unsigned char>& clouds) override;
    void OpenWeatherSearch() override;
    void OpenAirportList() override;
    void OpenAircraftEditor() override;
    bool IsFlightsShown() override;
    void ShowFlights() override;
    void CloseFlights() override;

    UpdaterChoice RunUpdater(const UpdateOffer& offer) override;
    HistoryPick PickHistoryTime(const HistoryOffer& offer) override;
    std::optional<StoredWeatherDescription> DescribeStoredWeather(const StoredWeatherDescription& preset) override;
    StoredWeatherChoice ChooseStoredWeather(const QList<WXFileData>& files, const StoredWeatherFiles& actions) override;
    void ShowWeatherEvents(const QByteArray& events) override;

    void ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label, int maximum) override;
    void SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label) override;
    void CloseProgressDialog(ProgressDialog which) override;

    QList<LogLine> logLines;
    QStringList statusTexts;
    QList<Progress> progress;
    QStringList trayMessages;
    QString connectText;
    int aircraftRecords = 0;
    QList<Call> calls;

    // The METAR panel: the raw text of every report shown, in order; the upper-air reports' raw
    // texts; the weather time; the request button; the identifiers offered.
    QStringList shownMetars;
    QStringList upperAirTables;
    QString weatherTime;
    QString weatherAge;
    bool getMetarEnabled = true;
    QStringList airportIdents;
    // The live-data dock's fields by name ("simInterfaceInfo", "directWind", "jobCount", "info",
    // "weatherUpdateInfo", "targetWind", "targetWindTooltip", "flightStatus", "flightTime");
    // ClearData empties them.
    QMap<QString, QString> dock;
    QString aircraftTitle;
    // The form actions' state as the core set it; unset actions are missing.
    QMap<FormAction, bool> actionEnabled;
    QMap<FormAction, bool> actionChecked;
    QMap<FormAction, QString> actionText;
    QStringList splashTexts;
    bool splashShown = true;
    bool windowShown = false;
    FlightplanWorker* plannerEngine = nullptr;
    QVector<QAirport> plannerAirports;
    // The windows asked for: how often each was opened, and the last cloud picture for the radar.
    int radarOpened = 0;
    std::vector<unsigned char> clouds;
    int cloudPictures = 0;
    bool flightsShown = false;
    // Load editor: shown or not.
    bool loadEditorShown = false;

    // The dialogs: what each was given, and the answers it gives in turn (once they run out:
    // cancelled, or the stored-weather list accepted without a choice when storedAnswers says so).
    QList<UpdateOffer> updateOffers;
    QList<UpdaterChoice> updaterAnswers;
    QList<QVector<QDate>> historyDates;
    QList<HistoryOffer> historyOffers;
    QList<HistoryPick> historyAnswers;
    QList<StoredWeatherDescription> descriptionPresets;
    QList<std::optional<StoredWeatherDescription>> descriptionAnswers;
    QList<QList<WXFileData>> storedLists;
    QList<StoredWeatherChoice> storedAnswers;
    // Runs while the stored-weather list is open (before the answer is taken), as the user would
    // act in it.
    std::function<void(const QList<WXFileData>&)> onStoredList;
    QList<QByteArray> weatherEvents;
    QMap<ProgressDialog, ProgressDialogState> progressDialogs;

private:
    void Record(const QString& name, const QVariantList& arguments = {});
};

} // namespace testsupport
