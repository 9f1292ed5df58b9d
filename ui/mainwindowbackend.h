#pragma once

#include <QString>

#include "core/backendbase.h"

struct MainWindowParts;

// The view interface the controller calls, over the main window's parts: each call goes to the
// panel, dock or helper it concerns. The main window is built on it, so the controller is handed
// the window itself. GUI thread only.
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
    void OnOpenOptionDlg() override;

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

    bool IsLoadEditorShown() override;
    void LoadLoadEditorAircraftList() override;
    void SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel) override;
    void SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload) override;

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

protected:
    // The connect action's text as the controller last set it (empty before): the connection state.
    QString ConnectText() const { return m_connectText; }

private:
    MainWindowParts& m_parts;
    QString m_connectText;
};
