#include "plannerui/plannerairportentry.h"

#include <QSignalBlocker>

#include <algorithm>

#include "flightplanner/flightplanworker.h"
#include "navdata/qflightplan.h"
#include "plannerui/plannerbusy.h"
#include "ui_mainwidgetflightplanner.h"

namespace {

// The procedure kind of a SID's legs in a plan.
constexpr std::uint8_t kSidKind = 1;

} // namespace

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
    // The runway chosen at the old airport is none of the new one's.
    (departure ? m_plan.departureRunway : m_plan.destinationRunway).clear();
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
    if (departure) {
        // The SID chosen at another airport is none of this one's, whatever its name.
        const QSignalBlocker blocker(m_ui.comboBox_DepSid);
        m_ui.comboBox_DepSid->clear();
    } else if (replaced.isEmpty() && SidAlone()) {
        // A SID chosen before the destination made a plan of the departure and the SID: the
        // destination ends it, and the SID goes in again on the route to it, as it would have had
        // the destination come first.
        QVector<QWaypoint> ends{m_plan.waypoints.first(), QWaypoint(airport)};
        m_plan.waypoints = ends;
        InsertChosenSid();
        emit sigPlanChanged();
    }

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
    // The plan carries the chosen runways into the files that name them.
    if (runways == m_ui.comboBox_DepRunway) {
        m_plan.departureRunway = text;
    } else if (runways == m_ui.comboBox_DestRunway) {
        m_plan.destinationRunway = text;
    }
    if (runways == m_ui.comboBox_DepRunway) {
        QComboBox* sids = m_ui.comboBox_DepSid;
        // A SID the new runway offers too stays chosen: the runway may come before or after it.
        const QString chosen = sids->currentIndex() >= 1 ? sids->currentText() : QString();
        const int chosenSid = chosen.isEmpty() ? -1 : FindSid(chosen, m_shownRunway);
        m_shownRunway = text;
        {
            const QSignalBlocker blocker(sids);
            sids->clear();
            const QVector<QProcedure> procedures = m_plan.departure.procedures;
            if (procedures.isEmpty()) {
                sids->addItem(QStringLiteral("no SID founded"));
            } else {
                sids->addItem(QStringLiteral("Select SID"));
                for (const QProcedure& procedure : procedures) {
                    if (procedure.runway == QLatin1String("ALL") || procedure.runway == text) {
                        sids->addItem(procedure.name);
                    }
                }
            }
            const int again = chosen.isEmpty() ? -1 : sids->findText(chosen);
            if (again >= 1) {
                sids->setCurrentIndex(again);
            }
        }
        // The chosen SID goes in again when the name stands for another runway's legs; the legs of
        // one the runway does not offer go.
        if (sids->currentIndex() < 1 || FindSid(chosen, text) != chosenSid) {
            OnChangeSID(sids->currentText());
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

void PlannerAirportEntry::FollowPlan()
{
    // A plan read from a file or a site names its airports without their procedures: the boxes
    // offer those of the navigation data, as for an airport typed.
    if (m_worker) {
        if (m_plan.departure.procedures.isEmpty() && m_ui.comboBox_DepRunway->count() > 0) {
            m_worker->ReadSIDs(m_plan.departure.ident.trimmed().toUpper(), m_plan.departure);
        }
        if (m_plan.destination.procedures.isEmpty() && m_ui.comboBox_DestRunway->count() > 0) {
            m_worker->ReadSTARs(m_plan.destination.ident.trimmed().toUpper(), m_plan.destination);
        }
    }
    const auto follow = [](QComboBox* runways, const QString& runway) {
        if (runways->currentText() == runway) {
            return false;
        }
        const QSignalBlocker blocker(runways);
        // None chosen when the plan names no runway of the list.
        runways->setCurrentIndex(runway.isEmpty() ? -1 : runways->findText(runway));
        return true;
    };
    if (follow(m_ui.comboBox_DepRunway, m_plan.departureRunway)) {
        ListSids(m_ui.comboBox_DepRunway->currentText());
    }
    if (follow(m_ui.comboBox_DestRunway, m_plan.destinationRunway)) {
        QComboBox* stars = m_ui.comboBox_DestStar;
        const QSignalBlocker blocker(stars);
        stars->clear();
        const QVector<QProcedure>& procedures = m_plan.destination.procedures;
        stars->addItem(procedures.isEmpty() ? QStringLiteral("no STAR founded") : QStringLiteral("Select STAR"));
        for (const QProcedure& procedure : procedures) {
            stars->addItem(procedure.name);
        }
    }
    const bool sidInPlan = std::any_of(m_plan.waypoints.cbegin(), m_plan.waypoints.cend(),
                                       [](const QWaypoint& point) { return point.procedureKind == kSidKind; });
    if (!sidInPlan && m_ui.comboBox_DepSid->currentIndex() >= 1) {
        const QSignalBlocker blocker(m_ui.comboBox_DepSid);
        m_ui.comboBox_DepSid->setCurrentIndex(0);
    }
}

void PlannerAirportEntry::ListSids(const QString& runway)
{
    m_shownRunway = runway;
    QComboBox* sids = m_ui.comboBox_DepSid;
    const QSignalBlocker blocker(sids);
    sids->clear();
    const QVector<QProcedure>& procedures = m_plan.departure.procedures;
    if (procedures.isEmpty()) {
        sids->addItem(QStringLiteral("no SID founded"));
        return;
    }
    sids->addItem(QStringLiteral("Select SID"));
    for (const QProcedure& procedure : procedures) {
        if (procedure.runway == QLatin1String("ALL") || procedure.runway == runway) {
            sids->addItem(procedure.name);
        }
    }
}

bool PlannerAirportEntry::SidAlone() const
{
    const QVector<QWaypoint>& points = m_plan.waypoints;
    if (points.isEmpty() || points.first().type != WaypointKind::Airport ||
        points.first().ident.trimmed().toUpper() != m_plan.departure.ident.trimmed().toUpper()) {
        return false;
    }
    return std::all_of(points.cbegin() + 1, points.cend(),
                       [](const QWaypoint& point) { return point.procedureKind == kSidKind; });
}

bool PlannerAirportEntry::InsertChosenSid()
{
    QComboBox* sids = m_ui.comboBox_DepSid;
    if (!m_worker || sids->currentIndex() < 1) {
        return false;
    }
    const int sid = FindSid(sids->currentText(), m_ui.comboBox_DepRunway->currentText());
    if (sid < 0) {
        return false;
    }
    const QProcedure procedure = m_plan.departure.procedures.at(sid);
    m_worker->InsertProcedure(m_plan, procedure);
    return true;
}

int PlannerAirportEntry::FindSid(const QString& name, const QString& runway) const
{
    const QVector<QProcedure>& procedures = m_plan.departure.procedures;
    for (int i = 0; i < procedures.size(); ++i) {
        const QProcedure& procedure = procedures.at(i);
        if (procedure.name == name && (procedure.runway == QLatin1String("ALL") || procedure.runway == runway)) {
            return i;
        }
    }
    return -1;
}

void PlannerAirportEntry::OnChangeSID(const QString&)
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
        InsertChosenSid();
        emit sigPlanChanged();
        return;
    }
    QVector<QWaypoint>& points = m_plan.waypoints;
    const auto sidLegs = std::remove_if(points.begin(), points.end(),
                                        [](const QWaypoint& point) { return point.procedureKind == kSidKind; });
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
