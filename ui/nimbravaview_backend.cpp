// The window operations the controller calls: log, status, progress, the METAR panel, the live-data
// dock, aircraft values, tray, actions, splash, the planner window and the load editor.
#include "ui/nimbravaview.h"

#include <QAction>
#include <QColor>
#include <QDebug>
#include <QDesktopServices>
#include <QLineEdit>
#include <QSplashScreen>
#include <QSystemTrayIcon>
#include <QTime>
#include <QToolButton>
#include <QUrl>

#include "aircraftui/dockwidgetloadeditor.h"
#include "core/controller.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "services/settings.h"
#include "ui/dlgaboutme.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/mainwidgetweather.h"
#include "ui/mystatusbar.h"
#include "ui/plaintooltip.h"
#include "ui_nimbravaview.h"

void NimbravaView::SetConnectActionText(QString text)
{
    m_connectText = text;
    m_ui->actionConnect->setText(text);
}

// Every line goes to the log file whatever its level; only lines at or above the settings' logger
// level reach the debug dock, and only once that dock exists. With logger level 2, a level 1 line
// is written to the file only.
void NimbravaView::OnOutputDebugstring(QString item, int level)
{
    m_logFile.Write(item, level);
    if (level >= m_settings->getLoggerLevel() && m_dockDebug) {
        m_dockDebug->AppendLine(DockWidgetDebug::FormatLine(item, level));
    }
}

void NimbravaView::OnStatusbarStatus(QString text)
{
    GetStatusBar()->SetStatusText(text);
}

void NimbravaView::OnProgressBar(qint64 value, qint64 total, QString text)
{
    // Progress reported before m_ready is set is dropped, not queued, so the status bar shows only
    // what arrives after that point.
    if (!m_ready) {
        return;
    }
    GetStatusBar()->SetProgress(value, total, text);
}

void NimbravaView::OnProgressBar(qint64 value, qint64 total)
{
    // The two-value form passes an empty text, so the status bar gets numbers with no label.
    OnProgressBar(value, total, QString());
}

void NimbravaView::DisplayMetar(const aviation::weather::Metar& metar)
{
    // The weather and data setters below hand their values to the panel unchanged; the panel does
    // the formatting.
    m_weatherPanel->DisplayMetar(metar);
}

void NimbravaView::SetUpperAirTable(const aviation::weather::Grib& grib)
{
    m_weatherPanel->SetUpperAirTable(grib);
}

void NimbravaView::SetWeatherTime(const QString& text)
{
    m_weatherPanel->SetWeatherTime(text);
}

void NimbravaView::EnableGetMetarButton(bool enabled)
{
    m_weatherPanel->OnEnableGetMetarButton(enabled);
}

void NimbravaView::MarkMetarRequest(const QString& icao, bool found)
{
    // The found flag tells the panel whether the background request for this ICAO produced a
    // report.
    m_weatherPanel->OnBackgroundIcao(icao, found);
}

void NimbravaView::SetAirportIdents(const QStringList& idents)
{
    m_weatherPanel->SetAirportIdents(idents);
}

void NimbravaView::ClearData()
{
    m_dockData->ClearData();
}

void NimbravaView::SetSimInterfaceInfo(const QString& text)
{
    m_dockData->SetSimInterfaceInfo(text);
}

void NimbravaView::SetDirectWindControl(const QString& text, bool hold)
{
    m_dockData->SetDirectWindControl(text, hold);
}

void NimbravaView::SetJobCount(int count)
{
    m_dockData->SetJobCount(count);
}

void NimbravaView::SetInfo(const QString& text)
{
    m_dockData->SetInfo(text);
}

void NimbravaView::SetWeatherUpdateInfo(const QString& text)
{
    m_dockData->SetWeatherUpdateInfo(text);
}

QAction* NimbravaView::GetActionDownloadWX()
{
    return m_ui->actionDownload_WX;
}

MyStatusBar* NimbravaView::GetStatusBar() const
{
    // The form's status bar is cast without a check, so the form must create it as a MyStatusBar.
    return static_cast<MyStatusBar*>(m_ui->statusbar);
}

QString NimbravaView::GetLogFileName() const
{
    return m_logFile.IsOpen() ? m_logFile.FileName() : QString();
}

QAction* NimbravaView::FindAction(const QString& name) const
{
    // findChild searches all descendants, not only direct children, and returns null when no
    // action has that object name.
    return findChild<QAction*>(name);
}

QAction* NimbravaView::GetFormAction(FormAction action) const
{
    // A FormAction not in m_formActions yields null, and the SetAction* methods below call through
    // that result without a check, so each action they are given must be registered.
    return m_formActions.value(action);
}

void NimbravaView::SetAircraftData(const aviation::structs::AircraftData& data)
{
    // The panels take the record by reference; each gets the same copy.
    aviation::structs::AircraftData record = data;
    // A hidden panel gets no update and keeps its last record until a later call arrives while it
    // is visible.
    if (m_dockData && m_dockData->isVisible()) {
        m_dockData->SetAircraftData(record);
    }
    if (m_flightplanner && m_flightplanner->isVisible()) {
        m_flightplanner->SetAircraftData(record);
    }
    if (IsLoadEditorShown()) {
        m_dockLoadeditor->SetAircraftData(record);
    }
}

void NimbravaView::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    // Returning on an unchanged title also skips the checklist and known values, so a new
    // checklist for the same title is not shown.
    if (title == m_aircraftTitle) {
        return;
    }
    m_aircraftTitle = title;
    ShowAircraftTitle(title);
    m_checklistButton->setToolTip(checklist);
    // Unknown aircraft get the search picture; a known one gets the ok picture without a
    // checklist, the checklist picture with one. The checklist path becomes the button's tooltip,
    // which OnClickedChecklistButton later opens.
    QString picture = QStringLiteral(":/images/search");
    if (known) {
        picture = checklist.isEmpty() ? QStringLiteral(":/images/ok") : QStringLiteral(":/images/checklist");
    }
    const QPixmap pixmap(picture);
    // A resource that fails to load gives a null pixmap and so an empty icon; otherwise the
    // picture is scaled to 20 pixels high, keeping its aspect ratio.
    m_checklistButton->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap.scaledToHeight(20, Qt::SmoothTransformation)));
    // The chosen resource path stays readable on the button as a dynamic property.
    m_checklistButton->setProperty("picture", picture);
}

void NimbravaView::ShowAircraftTitle(const QString& title)
{
    m_titleEdit->setText(title);
    // A long title shows its start (the maker and type), not its end; the tooltip holds it whole.
    m_titleEdit->setCursorPosition(0);
    m_titleEdit->setToolTip(PlainToolTip(title));
}

void NimbravaView::setFlightStatus(QString status, QColor background, QColor foreground)
{
    m_dockData->SetFlightStatus(status, background, foreground);
}

void NimbravaView::setFlightTime(QTime time)
{
    m_dockData->SetFlightTime(time);
}

void NimbravaView::SetFrequencys(const aviation::structs::RadioFrequencys&)
{
    // The window shows no radio frequencies.
}

void NimbravaView::SetTargetWind(const QString& text)
{
    // Target wind values are dropped while the data dock is hidden, as are the wind overload and
    // tooltip below.
    if (m_dockData->isVisible()) {
        m_dockData->SetTargetWind(text);
    }
}

void NimbravaView::SetTargetWind(const aviation::weather::Wind& wind)
{
    if (m_dockData->isVisible()) {
        m_dockData->SetTargetWind(wind);
    }
}

void NimbravaView::SetTargetWindTooltip(const QString& text)
{
    if (m_dockData->isVisible()) {
        m_dockData->SetTargetWindTooltip(text);
    }
}

void NimbravaView::setSystrayMessage(const QString& text)
{
    // m_lastTrayMessage changes only when a balloon is actually shown, so a text skipped while the
    // tray was hidden or messages were off can still appear later.
    if (text == m_lastTrayMessage || !m_trayIcon->isVisible() || !m_settings->getShowSystemTrayMessage()) {
        return;
    }
    ShowTrayBalloon(QStringLiteral("Nimbrava"), text);
    m_lastTrayMessage = text;
}

void NimbravaView::ShowTrayBalloon(const QString& title, const QString& text)
{
    if (m_environment.trayBalloon) {
        m_environment.trayBalloon(title, text);
        return;
    }
    // The last argument asks for a 10 000 ms (ten second) display.
    m_trayIcon->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

bool NimbravaView::TrayAvailable() const
{
    // The test hook wins when set; otherwise Qt asks the desktop whether a tray exists.
    return m_environment.trayAvailable ? m_environment.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool NimbravaView::OpenUrl(const QUrl& url) const
{
    return m_environment.openUrl ? m_environment.openUrl(url) : QDesktopServices::openUrl(url);
}

void NimbravaView::SetActionEnabled(FormAction action, bool enabled)
{
    GetFormAction(action)->setEnabled(enabled);
}

void NimbravaView::SetActionChecked(FormAction action, bool checked)
{
    GetFormAction(action)->setChecked(checked);
}

void NimbravaView::SetActionText(FormAction action, const QString& text)
{
    GetFormAction(action)->setText(text);
}

void NimbravaView::ShowSplashText(const QString& text)
{
    if (m_splash) {
        m_splash->showMessage(text, Qt::AlignBottom | Qt::AlignHCenter, Qt::black);
    }
}

void NimbravaView::CenterSplash()
{
    if (m_splash) {
        // Centres the splash over the window: with x 100, width 800 and a splash 400 wide, the
        // splash's x is 100 + 400 - 200 = 300.
        m_splash->move(x() + width() / 2 - m_splash->width() / 2, y() + height() / 2 - m_splash->height() / 2);
    }
}

void NimbravaView::ShowSplash()
{
    if (m_splash) {
        m_splash->setStyleSheet(QStringLiteral("background-color:white"));
        m_splash->setWindowOpacity(0.9);
        // Weight 75 is Qt's bold.
        m_splash->setFont(QFont(QStringLiteral("Times"), 10, 75));
        m_splash->show();
    }
}

void NimbravaView::CloseSplash()
{
    if (m_splash) {
        m_splash->close();
    }
}

void NimbravaView::ShowWindow()
{
    show();
}

void NimbravaView::SetPlannerEngine(FlightplanWorker* engine)
{
    // Unlike the load methods below, this and the two setters after it do not check for a planner,
    // so OnOpenFlightplanner must have created it first.
    m_flightplanner->SetWorker(engine);
}

void NimbravaView::SetPlannerMetars(const std::vector<aviation::weather::Metar>& metars)
{
    m_flightplanner->SetMetars(metars);
}

void NimbravaView::SetPlannerAirports(const QVector<QAirport>& airports)
{
    m_flightplanner->SetAirports(airports);
}

void NimbravaView::LoadPlannerAircraftList()
{
    // The planner exists only after its first opening, so until then the aircraft list is not
    // loaded.
    if (m_flightplanner) {
        m_flightplanner->LoadAircraftList();
    }
}

void NimbravaView::LoadLoadEditorAircraftList()
{
    if (m_dockLoadeditor) {
        m_dockLoadeditor->LoadAircraftList();
    }
}

bool NimbravaView::IsLoadEditorShown()
{
    return m_dockLoadeditor && m_dockLoadeditor->isVisible();
}

void NimbravaView::SetLoadEditorFuel(const aviation::structs::AircraftFuel& fuel)
{
    if (m_dockLoadeditor) {
        m_dockLoadeditor->SetFuel(fuel);
    }
}

void NimbravaView::SetLoadEditorPayload(const aviation::structs::AircraftPayload& payload)
{
    if (m_dockLoadeditor) {
        m_dockLoadeditor->SetPayload(payload);
    }
}

std::optional<aviation::structs::AircraftFuel> NimbravaView::GetLoadEditorFuel()
{
    // An empty optional means no load editor exists, which callers can tell apart from a real
    // empty fuel record.
    if (!m_dockLoadeditor) {
        return std::nullopt;
    }
    return m_dockLoadeditor->GetFuel();
}

std::optional<aviation::structs::AircraftPayload> NimbravaView::GetLoadEditorPayload()
{
    if (!m_dockLoadeditor) {
        return std::nullopt;
    }
    return m_dockLoadeditor->GetPayload();
}

void NimbravaView::OnOpenFlightplanner()
{
    if (!m_flightplanner) {
        // Built once without a parent, so it is a top-level window of its own; later calls only
        // show it again.
        m_flightplanner = new MainWidgetFlightplanner(m_settings, nullptr);
        m_flightplanner->setObjectName(QStringLiteral("DockFlightplanner"));
        m_flightplanner->hide();
    }
    m_flightplanner->show();
}

void NimbravaView::OnSetMenuView(QAction*)
{
    // The menu action itself is ignored; resources are reloaded only while the planner is open and
    // a controller is attached.
    if (m_flightplanner && m_flightplanner->isVisible() && m_controller) {
        m_controller->LoadFlightplannerResource();
    }
}

void NimbravaView::OnOpenNimbravaFolder()
{
    // From the local path: "file:///" put before an absolute path of this platform would give four slashes.
    OpenUrl(QUrl::fromLocalFile(m_settings->getWorkFolder()));
}

void NimbravaView::OnClickedChecklistButton()
{
    // The path is the checklist text SetAircraftTitle put into the tooltip; an aircraft without a
    // checklist leaves it empty and nothing opens.
    const QString path = m_checklistButton->toolTip();
    if (path.isEmpty()) {
        return;
    }
    if (OpenUrl(QUrl::fromLocalFile(path))) {
        qDebug() << "Open Checklist " << path;
    } else {
        qDebug() << "Can not open checklist " << path;
    }
}

void NimbravaView::OnDlgAbout()
{
    DlgAboutMe dialog(this);
    // The settings give the bare version number; the dialog shows it with a leading "v".
    dialog.SetVersion(QStringLiteral("v") + m_settings->getProgramVersion());
    dialog.exec();
}

void NimbravaView::on_actionExit_triggered()
{
    // close() passes through closeEvent, so Exit from the menu ends the program the same way as
    // the window's own close button.
    close();
}

void NimbravaView::OnButtonSetPage()
{
}
