#pragma once

#include <QObject>
#include <QString>

class FlightplanWorker;
class PlannerBusy;
class QComboBox;
class QLineEdit;
class QFlightplan;
class Ui_Form_Flightplanner;

// The planner window's departure and destination entry: the airport of a typed ident, its runways,
// and the SIDs and STARs of the chosen runway. It changes the window's plan (its airports, a SID's
// legs) and says when the window is to show the plan again or build the route for a new airport.
class PlannerAirportEntry : public QObject
{
    Q_OBJECT

public:
    // Connects the entry's fields; the plan is the window's. Nothing is owned.
    PlannerAirportEntry(Ui_Form_Flightplanner& form, QFlightplan& plan, PlannerBusy& busy);

    // Not owned; no airport is looked up without it.
    void SetWorker(FlightplanWorker* worker) { m_worker = worker; }

signals:
    // Another airport at an end of a plan that holds a route (the ident it replaced).
    void sigAirportReplaced(bool departure, const QString& replaced);
    // The plan's legs changed and are to be shown.
    void sigPlanChanged();
    // The plan has a new departure.
    void sigDepartureEntered();
    // The user changes the plan's airports or procedures: the message line of the action before goes.
    void sigActionStarted();
    // A line for the window's message line and log.
    void sigDebugString(const QString& text, int level);

public slots:
    // An ident typed into the departure or destination field (the sender).
    void OnEnterAirport();
    // A runway chosen in the departure or destination runway combo (the sender).
    void OnChangeRunway(const QString& text);
    void OnChangeSID(const QString& text);
    void OnChangeSTAR(const QString& text);

public:
    // The same for the field or combo given; nothing for another widget.
    void EnterAirport(QLineEdit* field);
    void ChangeRunway(QComboBox* runways, const QString& text);
    // The runway and SID boxes show what the window's plan holds, quietly: a runway it does not
    // name is no longer chosen, nor a SID whose legs it lacks (an imported or pasted plan, one
    // from the database). Nothing goes into the plan.
    void FollowPlan();

private:
    // The plan is the departure and the chosen SID's legs alone, with no destination yet.
    bool SidAlone() const;
    // The SID chosen for the chosen runway put into the plan; false with none chosen.
    bool InsertChosenSid();
    // The departure's SIDs for the runway into the SID box, "Select SID" chosen, quietly.
    void ListSids(const QString& runway);
    // The index of the departure's SID of that name for the runway; -1 for none.
    int FindSid(const QString& name, const QString& runway) const;

    Ui_Form_Flightplanner& m_ui;
    QFlightplan& m_plan;
    PlannerBusy& m_busy;
    FlightplanWorker* m_worker = nullptr;
    // The departure runway the SID list was made for.
    QString m_shownRunway;
};
