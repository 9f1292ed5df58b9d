// The window operations the controller calls: log, status, progress, aircraft values, tray.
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

#include "core/controller.h"
#include "core/mainwidgetflightplanner.h"
#include "ui/dlgaboutme.h"
#include "ui/dockwidgetdata.h"
#include "ui/dockwidgetdebug.h"
#include "ui/mainwidgetweather.h"
#include "ui/mystatusbar.h"
#include "ui_nimbravaview.h"

void NimbravaView::SetConnectActionText(QString text)
{
    m_connectText = text;
    m_ui->actionConnect->setText(text);
}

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
    if (!m_ready) {
        return;
    }
    GetStatusBar()->SetProgress(value, total, text);
}

void NimbravaView::OnProgressBar(qint64 value, qint64 total)
{
    OnProgressBar(value, total, QString());
}

MainWidgetWeather* NimbravaView::GetMainWidgetWeather()
{
    return m_weatherPanel;
}

DockWidgetData* NimbravaView::GetDockWidgetData()
{
    return m_dockData;
}

QAction* NimbravaView::GetActionDownloadWX()
{
    return m_ui->actionDownload_WX;
}

MyStatusBar* NimbravaView::GetStatusBar() const
{
    return static_cast<MyStatusBar*>(m_ui->statusbar);
}

QString NimbravaView::GetLogFileName() const
{
    return m_logFile.IsOpen() ? m_logFile.FileName() : QString();
}

QAction* NimbravaView::FindAction(const QString& name) const
{
    return findChild<QAction*>(name);
}

void NimbravaView::SetAircraftData(aviation::structs::AircraftData& data)
{
    if (m_dockData && m_dockData->isVisible()) {
        m_dockData->SetAircraftData(data);
    }
    if (m_flightplanner && m_flightplanner->isVisible()) {
        m_flightplanner->SetAircraftData(data);
    }
}

void NimbravaView::SetAircraftTitle(const QString& title, const QString& checklist, bool known)
{
    if (title == m_aircraftTitle) {
        return;
    }
    m_aircraftTitle = title;
    m_titleEdit->setText(title);
    m_checklistButton->setToolTip(checklist);
    QString picture = QStringLiteral(":/images/search");
    if (known) {
        picture = checklist.isEmpty() ? QStringLiteral(":/images/ok") : QStringLiteral(":/images/checklist");
    }
    const QPixmap pixmap(picture);
    m_checklistButton->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap.scaledToHeight(20, Qt::SmoothTransformation)));
    m_checklistButton->setProperty("picture", picture);
}

QLineEdit* NimbravaView::GetAircraftTitleEdit()
{
    return m_titleEdit;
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
    // The window has no radio panel (m_dockRadios stays null).
}

void NimbravaView::SetTargetWind(const QString& text)
{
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
    m_trayIcon->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

bool NimbravaView::TrayAvailable() const
{
    return m_environment.trayAvailable ? m_environment.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
}

bool NimbravaView::OpenUrl(const QUrl& url) const
{
    return m_environment.openUrl ? m_environment.openUrl(url) : QDesktopServices::openUrl(url);
}

MainWidgetFlightplanner* NimbravaView::GetMainWidgetFlightplanner()
{
    return m_flightplanner;
}

DockWidgetLoadeditor* NimbravaView::GetDockWidgetLoadeditor()
{
    return m_dockLoadeditor;
}

QSplashScreen* NimbravaView::GetSplashScreen()
{
    return m_splash;
}

QAction* NimbravaView::GetFormAction(FormAction action)
{
    return m_formActions.value(action);
}

void NimbravaView::OnOpenFlightplanner()
{
    if (!m_flightplanner) {
        m_flightplanner = new MainWidgetFlightplanner(nullptr);
        m_flightplanner->setObjectName(QStringLiteral("DockFlightplanner"));
        m_flightplanner->hide();
    }
    m_flightplanner->show();
}

void NimbravaView::OnSetMenuView(QAction*)
{
    if (m_flightplanner && m_flightplanner->isVisible()) {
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
    dialog.SetVersion(QStringLiteral("v") + m_settings->getProgramVersion());
    dialog.exec();
}

void NimbravaView::on_actionExit_triggered()
{
    close();
}

void NimbravaView::OnButtonSetPage()
{
}
