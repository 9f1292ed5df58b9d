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

#include "core/windowviews.h"
#include "navdata/qairport.h"

namespace testsupport {

// One call of a window part with its arguments.
struct FakeCall
{
    QString name;
    QVariantList arguments;
};

// The calls the part fakes record, in order. The parts of one fake window share one, so that the
// order holds across the parts.
class FakeCallLog
{
public:
    void Record(const QString& name, const QVariantList& arguments = {});
    // The arguments of every call of that name, in order.
    QList<QVariantList> CallsOf(const QString& name) const;
    int CountOf(const QString& name) const { return CallsOf(name).size(); }
    // The position of the first call of that name among all calls; -1 when there was none.
    int IndexOf(const QString& name) const;

    QList<FakeCall> calls;
};

// What every part fake has: its calls, in its own log or in one it shares with the other parts.
class FakePartCalls
{
public:
    FakePartCalls(const FakePartCalls&) = delete;
    FakePartCalls& operator=(const FakePartCalls&) = delete;

    QList<QVariantList> CallsOf(const QString& name) const { return m_log->CallsOf(name); }
    int CountOf(const QString& name) const { return m_log->CountOf(name); }
    int IndexOf(const QString& name) const { return m_log->IndexOf(name); }

protected:
    // Null: the part keeps a log of its own.
    explicit FakePartCalls(FakeCallLog* shared) : m_log(shared ? shared : &m_own) {}
    ~FakePartCalls() = default;
    void Record(const QString& name, const QVariantList& arguments = {}) { m_log->Record(name, arguments); }

private:
    FakeCallLog m_own;
    FakeCallLog* m_log;
};

// The status bar, its progress and the connect action's text, as values.
class FakeStatus : public StatusView
{
public:
    struct Progress
    {
        qint64 value;
        qint64 total;
        QString text;
    };

    void SetConnectActionText(QString text) override { connectText = text; }
    void OnStatusbarStatus(QString text) override { statusTexts.append(text); }
    void OnProgressBar(qint64 value, qint64 total, QString text) override { progress.append({value, total, text}); }

    QStringList statusTexts;
    QList<Progress> progress;
    QString connectText;
};

// The METAR panel: the raw text of every report shown, in order; the upper-air reports' raw
// texts; the weather time and age; the request button; the identifiers offered.
class FakeWeatherPanel : public WeatherPanelView, public FakePartCalls
{
public:
    explicit FakeWeatherPanel(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

    void DisplayMetar(const aviation::weather::Metar& metar) override;
    void SetUpperAirTable(const aviation::weather::Grib& grib) override;
    void SetWeatherTime(const QString& text) override;
    void SetWeatherAge(const QString& text) override;
    void SetUpperAirInfo(const QString& text) override;
    void EnableGetMetarButton(bool enabled) override;
    void MarkMetarRequest(const QString& icao, bool found) override;
    void SetAirportIdents(const QStringList& idents) override;

    // The raw text of the report the METAR panel shows last (empty when none).
    QString ShownMetar() const { return shownMetars.isEmpty() ? QString() : shownMetars.last(); }

    QStringList shownMetars;
    QStringList upperAirTables;
    QString weatherTime;
    QString weatherAge;
    // What the panel said of the upper air in use, in order.
    QStringList upperAirInfos;
    bool getMetarEnabled = true;
    QStringList airportIdents;
};

// The live-data dock: its fields by name ("simInterfaceInfo", "directWind", "jobCount", "info",
// "weatherUpdateInfo", "upperAirInfo", "targetWind", "targetWindTooltip", "flightStatus", "flightTime"); ClearData
// empties them.
class FakeLiveData : public LiveDataView, public FakePartCalls
{
public:
    explicit FakeLiveData(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

    void ClearData() override;
    void SetSimInterfaceInfo(const QString& text) override;
    void SetDirectWindControl(const QString& text, bool hold) override;
    void SetJobCount(int count) override;
    void SetInfo(const QString& text) override;
    void SetWeatherUpdateInfo(const QString& text) override;
    void SetUpperAirInfo(const QString& text) override;
    void setFlightStatus(QString status, QColor background, QColor foreground) override;
    void setFlightTime(QTime time) override;
    void SetFrequencys(const aviation::structs::RadioFrequencys& radios) override;
    void SetTargetWind(const QString& text) override;
    void SetTargetWind(const aviation::weather::Wind& wind) override;
    void SetTargetWindTooltip(const QString& text) override;

    QMap<QString, QString> dock;
};

// The window's frame: aircraft records and title, tray messages, the form actions' state as the
// core set it (unset actions are missing), the splash and the window.
class FakeFrame : public MainFrameView, public FakePartCalls
{
public:
    explicit FakeFrame(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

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

    int aircraftRecords = 0;
    QStringList trayMessages;
    QString aircraftTitle;
    QMap<FormAction, bool> actionEnabled;
    QMap<FormAction, bool> actionChecked;
    QMap<FormAction, QString> actionText;
    QStringList splashTexts;
    bool splashShown = true;
    bool windowShown = false;
};

// The planner's window: its engine and airports.
class FakePlanner : public PlannerView, public FakePartCalls
{
public:
    explicit FakePlanner(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

    void SetPlannerEngine(FlightplanWorker* engine) override;
    void SetPlannerMetars(const aviation::weather::MetarList& metars) override;
    void SetPlannerAirports(const QVector<QAirport>& airports) override;
    void LoadPlannerAircraftList() override;
    void PlannerWeatherChanged() override;

    FlightplanWorker* plannerEngine = nullptr;
    QVector<QAirport> plannerAirports;
};

// The load-editor dock: shown or not.
class FakeLoadEditor : public LoadEditorView, public FakePartCalls
{
public:
    explicit FakeLoadEditor(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

    bool IsLoadEditorShown() override;
    void LoadLoadEditorAircraftList() override;
    void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) override;
    void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) override;

    bool loadEditorShown = false;
};

// The windows and dialogs: how often each window was opened, the last cloud picture for the radar,
// what each dialog was given, and the answers it gives in turn (once they run out: cancelled, or the
// stored-weather list accepted without a choice when storedAnswers says so).
class FakeDialogs : public DialogsView, public FakePartCalls
{
public:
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

    explicit FakeDialogs(FakeCallLog* shared = nullptr) : FakePartCalls(shared) {}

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

    int radarOpened = 0;
    std::vector<unsigned char> clouds;
    int cloudPictures = 0;
    bool flightsShown = false;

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
};

} // namespace testsupport
