#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "core/backendbase.h"
#include "core/userprompt.h"

class QLineEdit;

namespace testsupport {

// A main window for core tests: it records what the core sends it (log lines, status texts,
// progress, tray messages, the connect text) and holds the panels the core reaches through it
// (the real panels when they are in the tree, a stand-in planner window, a splash, the actions).
class FakeView : public BackendBase
{
public:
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

    FakeView();
    ~FakeView() override;

    // Lines whose text contains fragment (the relay's time prefix is in front).
    QList<LogLine> LinesWith(const QString& fragment) const;
    bool HasLine(const QString& fragment, int level) const;
    // The texts with their time prefix taken off, in arrival order.
    QStringList Texts() const;

    void SetConnectActionText(QString text) override;
    void OnOutputDebugstring(QString item, int level) override;
    void OnStatusbarStatus(QString text) override;
    void OnProgressBar(qint64 value, qint64 total, QString text) override;
    bool checkStart() override;
    MainWidgetWeather* GetMainWidgetWeather() override;
    DockWidgetData* GetDockWidgetData() override;
    void SetAircraftData(aviation::structs::AircraftData& data) override;
    void SetAircraftTitle(const QString& title, const QString& checklist, bool known) override;
    QLineEdit* GetAircraftTitleEdit() override;
    void setFlightStatus(QString status, QColor background, QColor foreground) override;
    void setFlightTime(QTime time) override;
    void SetFrequencys(const aviation::structs::RadioFrequencys& radios) override;
    void SetTargetWind(const QString& text) override;
    void SetTargetWind(const aviation::weather::Wind& wind) override;
    void SetTargetWindTooltip(const QString& text) override;
    void setSystrayMessage(const QString& text) override;
    void OnOpenOptionDlg() override;
    MainWidgetFlightplanner* GetMainWidgetFlightplanner() override;
    DockWidgetLoadeditor* GetDockWidgetLoadeditor() override;
    QSplashScreen* GetSplashScreen() override;
    QAction* GetFormAction(FormAction action) override;

    QList<LogLine> logLines;
    QStringList statusTexts;
    QList<Progress> progress;
    QStringList trayMessages;
    QString connectText;
    int aircraftRecords = 0;

private:
    MainWidgetWeather* m_weatherPanel = nullptr;
    DockWidgetData* m_dataDock = nullptr;
    std::unique_ptr<MainWidgetFlightplanner> m_planner;
    std::unique_ptr<QSplashScreen> m_splash;
    QLineEdit* m_titleEdit = nullptr;
    QMap<FormAction, QAction*> m_actions;
};

// Answers the core's message boxes: records each and gives the queued answers to questions
// (No once they run out).
class FakePrompt : public UserPrompt
{
public:
    struct Shown
    {
        Icon icon;
        QString title;
        QString text;
    };

    void Show(QWidget* parent, Icon icon, const QString& title, const QString& text) override;
    bool Ask(QWidget* parent, const QString& title, const QString& text) override;
    // Records the dialog's window title and hands it to onDialog, whose answer is the result;
    // without onDialog the dialog is rejected at once.
    int Exec(QDialog& dialog) override;

    QList<Shown> shown;
    QStringList dialogs;
    std::function<int(QDialog&)> onDialog;
    QStringList questions;
    QList<bool> answers;
};

} // namespace testsupport
