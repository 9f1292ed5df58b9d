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

    // None is owned. Without a prompt no PDF is written, without a runner no menu shows.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }
    void SetUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    // Where the parts of the log's HTML begin, for the filling to cut it there: the table of the
    // waypoints, its head row, its body, each waypoint's row, the totals row, the table's end, the
    // METARs' lines and the fuel summary.
    struct Parts
    {
        int table = 0;
        int head = 0;
        int body = 0;
        QVector<int> rows;
        int totals = 0;
        int end = 0;
        int metars = 0;
        int fuel = 0;
    };
    // A log of up to this many points goes into the tab at once as its HTML; a longer one is made
    // and put in in steps.
    static constexpr int kRowsAtOnce = 16;
    // How long one step of the filling may take; the next steps put in more or fewer lines.
    static constexpr int kStepMs = 8;
    // The METARs go in this many lines at a time.
    static constexpr int kMetarsPerPiece = 16;
    // The room between a cell's text and its column's edges, as the HTML's cell padding.
    static constexpr int kCellPadding = 5;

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
    // A long log cut into the pieces it goes into the tab in, its columns measured.
    void Cut();
    // The next pieces into the tab, laid out as they go in.
    void PutIn();
    // One step of a long log per pass of the event loop: its HTML made, then cut, then put into
    // the tab a few pieces at a time; the timer brings the next.
    void FillStep();
    // Drops a log being made.
    void StopFilling();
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
    // A piece of a long log: HTML, or a line of the waypoint table (its head, a waypoint's row or
    // the totals), its cells between tabs; and how many lines it holds.
    struct Piece
    {
        enum class Kind { Html, Head, Row, Totals };
        Kind kind;
        QString text;
        int lines = 1;
    };
    QVector<Piece> m_pieces;
    int m_next = 0;
    // How many lines the next step puts in.
    int m_batch = 0;
    // Where the head's names and the rows' cells begin, from the table's left edge.
    QVector<int> m_headStarts;
    QVector<int> m_cellStarts;
    QTimer m_fillTimer;
};
