#include "plannerui/plannerairportentry.h"

#include <QSignalBlocker>

#include <algorithm>

#include "flightplanner/flightplanworker.h"
#include "navdata/qflightplan.h"
#include "plannerui/plannerbusy.h"
#include "ui_mainwidgetflightplanner.h"

PlannerAirportEntry::PlannerAirportEntry(Ui_Form_Flightplanner& form, QFlightplan& plan, PlannerBusy& busy)
    : m_ui(form), m_plan(plan), m_busy(busy)
{
    connect(m_ui.lineEdit_dep, &QLineEdit::textEdited, this, &PlannerAirportEntry::OnEnterAirport);
    connect(m_ui.lineEdit_dest, &QLineEdit::textEdited, this, &PlannerAirportEntry::OnEnterAirport);
    connect(m_ui.comboBox_DepRunway, &QComboBox::currentTextChanged, this, &PlannerAirportEntry::OnChangeRunway);
    connect(m_ui.comboBox_DestRunway, &QComboBox::currentTextChanged, this, &PlannerAirportEntry::OnChangeRunway);
    connect(m_ui.comboBox_DepSid, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { OnChangeSID(m_ui.comboBox_DepSid->currentText()); });
    connect(m_ui.comboBox_DestStar, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this] { OnChangeSTAR(m_ui.comboBox_DestStar->currentText()); });
}

void PlannerAirportEntry::OnEnterAirport()
{
    EnterAirport(qobject_cast<QLineEdit*>(sender()));
}

void PlannerAirportEntry::EnterAirport(QLineEdit* field)
{
    if (!field || !m_worker || field->text().size() != 4) {
        return;
    }
    const bool departure = field == m_ui.lineEdit_dep;
    QComboBox* runways = departure ? m_ui.comboBox_DepRunway : m_ui.comboBox_DestRunway;
    QLineEdit* name = departure ? m_ui.lineEdit_dep_name : m_ui.lineEdit_dest_name;

    const QString ident = field->text().toUpper();
    {
        const QSignalBlocker blocker(field);
        field->setText(ident);
    }

    emit sigActionStarted();
    const auto found = std::find_if(m_worker->Airports().cbegin(), m_worker->Airports().cend(),
                                    [&ident](const QAirport& airport) { return airport.ident == ident; });
    const QAirport& kept = departure ? m_plan.departure : m_plan.destination;
    if (found == m_worker->Airports().cend() && kept.ident.trimmed().toUpper() != ident) {
        // A mistyped ident changes nothing: the plan keeps its airport, its name and runways stay
        // shown, and the line says so.
        const QString side = departure ? QStringLiteral("departure") : QStringLiteral("destination");
        emit sigDebugString(kept.ident.trimmed().isEmpty()
                                ? QStringLiteral("(FlightPlanner) - Airport %1 not found: no %2 set").arg(ident, side)
                                : QStringLiteral("(FlightPlanner) - Airport %1 not found: the %2 stays %3")
                                      .arg(ident, side, kept.ident.trimmed()),
                            2);
        return;
    }
    {
        // Emptied quietly: the runway step belongs to the airport found below, not to the old one.
        const QSignalBlocker blocker(runways);
        runways->clear();
    }
    name->clear();
    if (found == m_worker->Airports().cend()) {
        // The shown plan's own airport, which the airport list lacks: it stays as the plan has it.
        return;
    }
    const QAirport airport = *found;
    name->setText(airport.name);
    const QString replaced = (departure ? m_plan.departure : m_plan.destination).ident.trimmed().toUpper();
    if (departure) {
        m_plan.departure = airport;
        m_worker->ReadSIDs(ident, m_plan.departure);
    } else {
        m_plan.destination = airport;
        m_worker->ReadSTARs(ident, m_plan.destination);
    }
    m_ui.toolButton_createRoute->setEnabled(!m_plan.departure.ident.isEmpty() && !m_plan.destination.ident.isEmpty());

    QVector<QRunway> designators = airport.runways;
    if (designators.isEmpty()) {
        QAirport withRunways = airport;
        m_worker->FindAirport(ident, withRunways);
        designators = withRunways.runways;
    }
    if (designators.isEmpty()) {
        (departure ? m_ui.comboBox_DepSid : m_ui.comboBox_DestStar)->clear();
    }
    // The first runway added becomes current, which fills the procedure combo.
    for (const QRunway& runway : qAsConst(designators)) {
        runways->addItem(runway.designator);
    }
    // Another airport at an end of a route: the route is made for it. A plan shown with its own
    // airports comes here with the ident it already holds.
    if (!replaced.isEmpty() && replaced != ident && m_plan.waypoints.size() >= 2 && !m_busy.IsBusy()) {
        emit sigAirportReplaced(departure, replaced);
    }
    if (departure) {
        emit sigDepartureEntered();
    }
}

void PlannerAirportEntry::OnChangeRunway(const QString& text)
{
    ChangeRunway(qobject_cast<QComboBox*>(sender()), text);
}

void PlannerAirportEntry::ChangeRunway(QComboBox* runways, const QString& text)
{
    if (runways == m_ui.comboBox_DepRunway) {
        QComboBox* sids = m_ui.comboBox_DepSid;
        sids->clear();
        const QVector<QProcedure> procedures = m_plan.departure.procedures;
        if (procedures.isEmpty()) {
            sids->addItem(QStringLiteral("no SID founded"));
            return;
        }
        sids->addItem(QStringLiteral("Select SID"));
        for (const QProcedure& procedure : procedures) {
            if (procedure.runway == QLatin1String("ALL") || procedure.runway == text) {
                sids->addItem(procedure.name);
            }
        }
    } else if (runways == m_ui.comboBox_DestRunway) {
        QComboBox* stars = m_ui.comboBox_DestStar;
        stars->clear();
        const QVector<QProcedure> procedures = m_plan.destination.procedures;
        if (procedures.isEmpty()) {
            stars->addItem(QStringLiteral("no STAR founded"));
            return;
        }
        stars->addItem(QStringLiteral("Select STAR"));
        for (const QProcedure& procedure : procedures) {
            stars->addItem(procedure.name);
        }
    }
}

void PlannerAirportEntry::OnChangeSID(const QString& text)
{
    const int index = m_ui.comboBox_DepSid->currentIndex();
    if (index < 0) {
        return;
    }
    if (index >= 1) {
        if (!m_worker || m_busy.IsBusy()) {
            return;
        }
        emit sigActionStarted();
        PlannerBusy::Scope busy(m_busy);
        const QVector<QProcedure> procedures = m_plan.departure.procedures;
        const auto sid = std::find_if(procedures.cbegin(), procedures.cend(),
                                      [&text](const QProcedure& procedure) { return procedure.name == text; });
        if (sid != procedures.cend()) {
            m_worker->InsertProcedure(m_plan, *sid);
        }
        emit sigPlanChanged();
        return;
    }
    QVector<QWaypoint>& points = m_plan.waypoints;
    const auto sidLegs =
        std::remove_if(points.begin(), points.end(), [](const QWaypoint& point) { return point.procedureKind == 1; });
    // Showing the plan again would replace whatever the user has typed into the route box.
    if (sidLegs == points.end()) {
        return;
    }
    emit sigActionStarted();
    points.erase(sidLegs, points.end());
    emit sigPlanChanged();
}

void PlannerAirportEntry::OnChangeSTAR(const QString&)
{
    // A chosen STAR is not put into the plan: the engine inserts no STAR legs.
}
