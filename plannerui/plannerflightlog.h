#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "aviation/aircraft.h"

class ModalRunner;
class PlannerBusy;
class QFlightplan;
class QPoint;
class QUrl;
class QWidget;
class Ui_Form_Flightplanner;
class UserPrompt;

// The planner window's "Flight plan" tab: the flight log of the window's plan as HTML, its context
// menu (select, copy, PDF) and the PDF of the shown log.
class PlannerFlightLog : public QObject
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The plan and the aircraft are the window's, read at each use (the log takes the aircraft's
    // taxi, holding and extra fuel); nothing is owned.
    PlannerFlightLog(QWidget* window, Ui_Form_Flightplanner& form, const QFlightplan& plan,
                     const aviation::structs::Aircraft& aircraft, PlannerBusy& busy);

    // None is owned. Without a prompt no PDF is written, without a runner no menu shows.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // The log of the plan with the chosen aircraft.
    QString Html() const;
    // The log shown in the tab.
    void Show();

public slots:
    void OnContextMenu(const QPoint& pos);
    // Asks for a file, writes the shown log to it and offers to open it.
    void CreatePdf();

private:
    // Writes the shown log as an A4 PDF of as many pages as it needs, replacing the file whole;
    // false with the reason when it cannot be written, the file as it was.
    bool WritePdf(const QString& fileName, QString& error);

    QWidget* m_window;
    Ui_Form_Flightplanner& m_ui;
    const QFlightplan& m_plan;
    const aviation::structs::Aircraft& m_aircraft;
    PlannerBusy& m_busy;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    UrlOpener m_openUrl;
};
