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

MainWindowBackend::MainWindowBackend(MainWindowParts& parts) : m_parts(parts)
{
}

MainWindowBackend::~MainWindowBackend() = default;

void MainWindowBackend::SetConnectActionText(QString text)
{
    m_connectText = text;
    m_parts.connectAction->setText(text);
}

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

void MainWindowBackend::OnProgressBar(qint64 value, qint64 total, QString text)
{
    if (!m_parts.ready) {
        return;
    }
    m_parts.statusBar->SetProgress(value, total, text);
}

bool MainWindowBackend::checkStart()
{
    return m_parts.languages->Build();
}

void MainWindowBackend::DisplayMetar(const aviation::weather::Metar& metar)
{
    m_parts.weatherPanel->DisplayMetar(metar);
}

void MainWindowBackend::SetUpperAirTable(const aviation::weather::Grib& grib)
{
    m_parts.weatherPanel->SetUpperAirTable(grib);
}

void MainWindowBackend::SetWeatherTime(const QString& text)
{
    m_parts.weatherPanel->SetWeatherTime(text);
}

void MainWindowBackend::EnableGetMetarButton(bool enabled)
{
    m_parts.weatherPanel->OnEnableGetMetarButton(enabled);
}

void MainWindowBackend::MarkMetarRequest(const QString& icao, bool found)
{
    m_parts.weatherPanel->OnBackgroundIcao(icao, found);
}

void MainWindowBackend::SetAirportIdents(const QStringList& idents)
{
    m_parts.weatherPanel->SetAirportIdents(idents);
}

void MainWindowBackend::ClearData()
{
    m_parts.dockData->ClearData();
}

void MainWindowBackend::SetSimInterfaceInfo(const QString& text)
{
    m_parts.dockData->SetSimInterfaceInfo(text);
}

void MainWindowBackend::SetDirectWindControl(const QString& text, bool hold)
{
    m_parts.dockData->SetDirectWindControl(text, hold);
}

void MainWindowBackend::SetJobCount(int count)
{
    m_parts.dockData->SetJobCount(count);
}

void MainWindowBackend::SetInfo(const QString& text)
{
    m_parts.dockData->SetInfo(text);
}

void MainWindowBackend::SetWeatherUpdateInfo(const QString& text)
{
    m_parts.dockData->SetWeatherUpdateInfo(text);
}

void MainWindowBackend::SetAircraftData(const aviation::structs::AircraftData& data)
{
    // The panels take the record by reference; each gets the same copy.
    aviation::structs::AircraftData record = data;
    if (m_parts.dockData && m_parts.dockData->isVisible()) {
        m_parts.dockData->SetAircraftData(record);
    }
    if (m_parts.planner && m_parts.planner->isVisible()) {
        m_parts.planner->SetAircraftData(record);
    }
    if (IsLoadEditorShown()) {
        m_parts.loadEditor->SetAircraftData(record);
    }
}

void MainWindowBackend::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    m_parts.toolbar->SetAircraftTitle(title, checklist, known);
}

void MainWindowBackend::ShowAircraftTitle(const QString& title)
{
    m_parts.toolbar->ShowAircraftTitle(title);
}

void MainWindowBackend::setFlightStatus(QString status, QColor background, QColor foreground)
{
    m_parts.dockData->SetFlightStatus(status, background, foreground);
}

void MainWindowBackend::setFlightTime(QTime time)
{
    m_parts.dockData->SetFlightTime(time);
}

void MainWindowBackend::SetFrequencys(const aviation::structs::RadioFrequencys&)
{
    // The window shows no radio frequencies.
}

void MainWindowBackend::SetTargetWind(const QString& text)
{
    if (m_parts.dockData->isVisible()) {
        m_parts.dockData->SetTargetWind(text);
    }
}

void MainWindowBackend::SetTargetWind(const aviation::weather::Wind& wind)
{
    if (m_parts.dockData->isVisible()) {
        m_parts.dockData->SetTargetWind(wind);
    }
}

void MainWindowBackend::SetTargetWindTooltip(const QString& text)
{
    if (m_parts.dockData->isVisible()) {
        m_parts.dockData->SetTargetWindTooltip(text);
    }
}

void MainWindowBackend::setSystrayMessage(const QString& text)
{
    m_parts.tray->ShowMessage(text);
}

void MainWindowBackend::OnOpenOptionDlg()
{
    m_parts.profiles->OnOpenOptionDlg();
}

void MainWindowBackend::SetActionEnabled(FormAction action, bool enabled)
{
    m_parts.formActions.value(action)->setEnabled(enabled);
}

void MainWindowBackend::SetActionChecked(FormAction action, bool checked)
{
    m_parts.formActions.value(action)->setChecked(checked);
}

void MainWindowBackend::SetActionText(FormAction action, const QString& text)
{
    m_parts.formActions.value(action)->setText(text);
}

void MainWindowBackend::ShowSplashText(const QString& text)
{
    if (m_parts.splash) {
        m_parts.splash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
    }
}

void MainWindowBackend::CenterSplash()
{
    QSplashScreen* splash = m_parts.splash;
    const QMainWindow* window = m_parts.window;
    if (splash) {
        splash->move(window->x() + window->width() / 2 - splash->width() / 2,
                     window->y() + window->height() / 2 - splash->height() / 2);
    }
}

void MainWindowBackend::ShowSplash()
{
    if (QSplashScreen* splash = m_parts.splash) {
        splash->setStyleSheet(QStringLiteral("background-color:white"));
        splash->setWindowOpacity(0.9);
        splash->setFont(QFont(QStringLiteral("Times"), 10, 75));
        splash->show();
    }
}

void MainWindowBackend::CloseSplash()
{
    if (m_parts.splash) {
        m_parts.splash->close();
    }
}

void MainWindowBackend::ShowWindow()
{
    m_parts.window->show();
}

void MainWindowBackend::SetPlannerEngine(FlightplanWorker* engine)
{
    m_parts.planner->SetWorker(engine);
}

void MainWindowBackend::SetPlannerMetars(const std::vector<aviation::weather::Metar>& metars)
{
    m_parts.planner->SetMetars(metars);
}

void MainWindowBackend::SetPlannerAirports(const QVector<QAirport>& airports)
{
    m_parts.planner->SetAirports(airports);
}

void MainWindowBackend::LoadPlannerAircraftList()
{
    if (m_parts.planner) {
        m_parts.planner->LoadAircraftList();
    }
}

bool MainWindowBackend::IsLoadEditorShown()
{
    return m_parts.loadEditor && m_parts.loadEditor->isVisible();
}

void MainWindowBackend::LoadLoadEditorAircraftList()
{
    if (m_parts.loadEditor) {
        m_parts.loadEditor->LoadAircraftList();
    }
}

void MainWindowBackend::SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel)
{
    if (m_parts.loadEditor) {
        m_parts.loadEditor->SetFuel(fuel);
    }
}

void MainWindowBackend::SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload)
{
    if (m_parts.loadEditor) {
        m_parts.loadEditor->SetPayload(payload);
    }
}

void MainWindowBackend::ShowRadar()
{
    m_parts.dialogs->ShowRadar();
}

void MainWindowBackend::SetCloudsRGB(const std::vector<unsigned char>& clouds)
{
    m_parts.dialogs->SetCloudsRGB(clouds);
}

void MainWindowBackend::OpenWeatherSearch()
{
    m_parts.dialogs->OpenWeatherSearch();
}

void MainWindowBackend::OpenAirportList()
{
    m_parts.dialogs->OpenAirportList();
}

void MainWindowBackend::OpenAircraftEditor()
{
    m_parts.dialogs->OpenAircraftEditor();
}

bool MainWindowBackend::IsFlightsShown()
{
    return m_parts.dialogs->Flights() != nullptr;
}

void MainWindowBackend::ShowFlights()
{
    m_parts.dialogs->ShowFlights();
}

void MainWindowBackend::CloseFlights()
{
    m_parts.dialogs->CloseFlights();
}

UpdaterChoice MainWindowBackend::RunUpdater(const UpdateOffer& offer)
{
    return m_parts.dialogs->RunUpdater(offer);
}

HistoryPick MainWindowBackend::PickHistoryTime(const HistoryOffer& offer)
{
    return m_parts.dialogs->PickHistoryTime(offer);
}

std::optional<StoredWeatherDescription> MainWindowBackend::DescribeStoredWeather(const StoredWeatherDescription& preset)
{
    return m_parts.dialogs->DescribeStoredWeather(preset);
}

StoredWeatherChoice MainWindowBackend::ChooseStoredWeather(const QList<WXFileData>& files,
                                                           const StoredWeatherFiles& actions)
{
    return m_parts.dialogs->ChooseStoredWeather(files, actions);
}

void MainWindowBackend::ShowWeatherEvents(const QByteArray& events)
{
    m_parts.dialogs->ShowWeatherEvents(events);
}

void MainWindowBackend::ShowProgressDialog(ProgressDialog which, const QString& title, const QString& label,
                                           int maximum)
{
    m_parts.dialogs->ShowProgressDialog(which, title, label, maximum);
}

void MainWindowBackend::SetProgressDialog(ProgressDialog which, int value, int maximum, const QString& label)
{
    m_parts.dialogs->SetProgressDialog(which, value, maximum, label);
}

void MainWindowBackend::CloseProgressDialog(ProgressDialog which)
{
    m_parts.dialogs->CloseProgressDialog(which);
}
