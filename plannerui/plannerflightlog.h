#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>

#include "aviation/aircraft.h"
#include "services/passbudget.h"

class LegFigures;
class ModalRunner;
class PlannerBusy;
struct PlanTotals;
class QFlightplan;
class QPoint;
class QUrl;
class QWidget;
class Ui_Form_Flightplanner;
class UserPrompt;

// The planner window's "Flight plan" tab: the flight log of the window's plan as HTML, its context
// menu (select, copy, PDF) and the PDF of the shown log. A long log goes into the tab a few rows at
// a time from the event loop, its waypoint table as lines of cells at tab stops, each laid out once
// as it goes in: as HTML tables, an 800-point log took seconds of the window's thread and the
// tables already in were laid out again at every step.
class PlannerFlightLog : public QObject
{
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    // The plan and the aircraft are the window's, read at each use (the log takes the aircraft's
    // taxi, holding and extra fuel); nothing is owned.
    PlannerFlightLog(QWidget* window, Ui_Form_Flightplanner& form, const QFlightplan& plan,
                     const aviation::structs::Aircraft& aircraft, PlannerBusy& busy);
    ~PlannerFlightLog() override;

    // None is owned. Without a prompt no PDF is written, without a runner no menu shows.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // A log of up to this many points goes into the tab at once as its HTML; a longer one is made
    // and put in in steps.
    static constexpr int kRowsAtOnce = 16;
    // The METARs go in this many lines at a time.
    static constexpr int kMetarsPerPiece = 16;
    // The room between a cell's text and its column's edges, as the HTML's cell padding.
    static constexpr int kCellPadding = 5;

    // The log of the plan with the chosen aircraft.
    QString Html() const;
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
    struct LongLog;
    // The next lines of a long log's table, made and measured within a step; true once all are.
    bool MakeRows();
    // The long log's lines cut into the pieces it goes into the tab in, its columns placed.
    void Cut();
    // The next pieces into the tab, laid out as they go in.
    void PutIn();
    // One step of a long log per pass of the event loop: its table's lines made, then cut, then put
    // into the tab a few pieces at a time; the timer brings the next.
    void FillStep();
    // Drops a log being made.
    void StopFilling();
    // The whole log of the plan shown, made now when it has not been yet.
    const QString& ShownHtml();
    // The parts of the log: the lines above its table, the texts of the table's cells as shown
    // (its head, a waypoint's row, the totals), the METARs met (escaped) and the fuel summary.
    QString HeaderHtml() const;
    static QStringList HeadCells();
    QStringList RowCells(int index, const LegFigures& figures) const;
    QStringList TotalsCells(const PlanTotals& totals) const;
    QStringList MetarLines() const;
    QString FuelHtml(const PlanTotals& totals) const;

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
    // The long log going into the tab; none while none does.
    std::unique_ptr<LongLog> m_filling;
    QTimer m_fillTimer;
    PassStep m_fillStep;
};
