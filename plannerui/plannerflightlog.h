#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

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
// menu (select, copy, PDF) and the PDF of the shown log. A long log goes into the tab a few rows at
// a time from the event loop, in tables of fixed columns that line up as one: laid out whole, the
// table of an 800-point plan held the window for a second, and again at each change of width.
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

    // Where the parts of the log's HTML begin, for the filling to cut it there: the table of the
    // waypoints, its head row, its body, each waypoint's row, the totals row and the table's end.
    struct Parts
    {
        int table = 0;
        int head = 0;
        int body = 0;
        QVector<int> rows;
        int totals = 0;
        int end = 0;
    };
    // A log of up to this many points goes into the tab at once; a longer one is made and filled
    // in steps, tables of kRowsPerTable rows at a time.
    static constexpr int kRowsAtOnce = 16;
    static constexpr int kRowsPerTable = 4;
    // How long one step of the filling may run before it leaves the rest to the next one.
    static constexpr int kStepMs = 8;

    // The log of the plan with the chosen aircraft; parts, when given, say where its pieces begin.
    QString Html(Parts* parts = nullptr) const;
    // The log shown in the tab: at once when it is short, else from the next passes of the event loop.
    void Show();
    // The tab emptied, a filling under way stopped.
    void Clear();
    // True while a long log is still being made or going into the tab.
    bool Filling() const { return m_fillTimer.isActive(); }

public slots:
    void OnContextMenu(const QPoint& pos);
    // Asks for a file, writes the shown log to it and offers to open it.
    void CreatePdf();

private:
    // Writes the shown log as an A4 PDF of as many pages as it needs, replacing the file whole;
    // false with the reason when it cannot be written, the file as it was.
    bool WritePdf(const QString& fileName, QString& error);
    // The pieces of a long log, in the order they go into the tab, the waypoint table cut into
    // tables of kRowsPerTable rows whose columns have the widths of the widest cell of each.
    QStringList Steps(const QString& html, const Parts& parts) const;
    // One step of a long log per pass of the event loop: its HTML made, then cut into pieces,
    // then the pieces put into the tab for kStepMs at most each time; the timer brings the next.
    void FillStep();
    // The whole log of the plan shown, made now when its step has not come yet.
    const QString& ShownHtml();

    QWidget* m_window;
    Ui_Form_Flightplanner& m_ui;
    const QFlightplan& m_plan;
    const aviation::structs::Aircraft& m_aircraft;
    PlannerBusy& m_busy;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    UrlOpener m_openUrl;
    // The whole log last shown: what the PDF prints, whether or not the tab holds all of it yet.
    QString m_shownHtml;
    // The log of the plan shown is still to be made.
    bool m_htmlPending = false;
    Parts m_parts;
    QStringList m_steps;
    int m_next = 0;
    QTimer m_fillTimer;
};
