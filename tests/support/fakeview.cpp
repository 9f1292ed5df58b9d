#include "support/fakeview.h"

#include <QAction>
#include <QColor>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QSplashScreen>
#include <QTime>

#include "core/mainwidgetflightplanner.h"

#include "ui/dockwidgetdata.h"
#include "ui/mainwidgetweather.h"

namespace testsupport {

FakeView::FakeView() : m_planner(std::make_unique<MainWidgetFlightplanner>())
{
    QPixmap splashImage(200, 100);
    splashImage.fill(Qt::gray);
    m_splash = std::make_unique<QSplashScreen>(splashImage);
    m_weatherPanel = new MainWidgetWeather(this);
    setCentralWidget(m_weatherPanel);
    m_dataDock = new DockWidgetData(this);
    addDockWidget(Qt::RightDockWidgetArea, m_dataDock);
    m_titleEdit = new QLineEdit(this);
    for (auto action : {FormAction::LoadWx, FormAction::SaveWx, FormAction::WeatherEvents, FormAction::SetWxIcao,
                        FormAction::TestFunction, FormAction::Flights, FormAction::ClearWx})
        m_actions.insert(action, new QAction(this));
    m_actions.value(FormAction::Flights)->setCheckable(true);
    resize(800, 600);
}

FakeView::~FakeView() = default;

QList<FakeView::LogLine> FakeView::LinesWith(const QString& fragment) const
{
    QList<LogLine> found;
    for (const LogLine& line : logLines) {
        if (line.text.contains(fragment))
            found.append(line);
    }
    return found;
}

bool FakeView::HasLine(const QString& fragment, int level) const
{
    for (const LogLine& line : logLines) {
        if (line.level == level && line.text.contains(fragment))
            return true;
    }
    return false;
}

QStringList FakeView::Texts() const
{
    static const QRegularExpression prefix(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d:\\d\\d\\d - "));
    QStringList texts;
    for (const LogLine& line : logLines)
        texts.append(QString(line.text).remove(prefix));
    return texts;
}

void FakeView::SetConnectActionText(QString text)
{
    connectText = text;
}

void FakeView::OnOutputDebugstring(QString item, int level)
{
    logLines.append({item, level});
}

void FakeView::OnStatusbarStatus(QString text)
{
    statusTexts.append(text);
}

void FakeView::OnProgressBar(qint64 value, qint64 total, QString text)
{
    progress.append({value, total, text});
}

bool FakeView::checkStart()
{
    return true;
}

MainWidgetWeather* FakeView::GetMainWidgetWeather()
{
    return m_weatherPanel;
}

DockWidgetData* FakeView::GetDockWidgetData()
{
    return m_dataDock;
}

void FakeView::SetAircraftData(aviation::structs::AircraftData&)
{
    ++aircraftRecords;
}

void FakeView::SetAircraftTitle(const QString&, const QString&, bool)
{
}

QLineEdit* FakeView::GetAircraftTitleEdit()
{
    return m_titleEdit;
}

void FakeView::setFlightStatus(QString, QColor, QColor)
{
}

void FakeView::setFlightTime(QTime)
{
}

void FakeView::SetFrequencys(const aviation::structs::RadioFrequencys&)
{
}

void FakeView::SetTargetWind(const QString&)
{
}

void FakeView::SetTargetWind(const aviation::weather::Wind&)
{
}

void FakeView::SetTargetWindTooltip(const QString&)
{
}

void FakeView::setSystrayMessage(const QString& text)
{
    trayMessages.append(text);
}

void FakeView::OnOpenOptionDlg()
{
}

MainWidgetFlightplanner* FakeView::GetMainWidgetFlightplanner()
{
    return m_planner.get();
}

DockWidgetLoadeditor* FakeView::GetDockWidgetLoadeditor()
{
    return nullptr;
}

QSplashScreen* FakeView::GetSplashScreen()
{
    return m_splash.get();
}

QAction* FakeView::GetFormAction(FormAction action)
{
    return m_actions.value(action);
}

void FakePrompt::Show(QWidget*, Icon icon, const QString& title, const QString& text)
{
    shown.append({icon, title, text});
}

bool FakePrompt::Ask(QWidget*, const QString&, const QString& text)
{
    questions.append(text);
    return answers.isEmpty() ? false : answers.takeFirst();
}

int FakePrompt::Exec(QDialog& dialog)
{
    dialogs.append(dialog.windowTitle());
    return onDialog ? onDialog(dialog) : int(QDialog::Rejected);
}

} // namespace testsupport
