/*
 * Checks the texts of plans, route points and procedures against PlanTextLimit::kMaxLength and
 * words the first one that goes beyond it. FirstTooLong walks labelled fields in order, and
 * CheckStation feeds it a station's ident, name and region. The public Check overloads chain these
 * in stages, each stage running only while no reason has been found, so the first overlong text
 * decides the message.
 */
#include "navdata/plantextlimit.h"

#include <initializer_list>
#include <utility>

#include "navdata/qflightplan.h"
#include "navdata/qprocedure.h"
#include "navdata/qwaypoint.h"

namespace {

// Characters a message shows of a text beyond the limit.
constexpr int kShownLength = 16;

using Field = std::pair<QString, const QString*>;

// Returns the message for the first field whose text does not fit and names it by its label; later
// fields are not looked at. The result is empty when every field fits or the list is empty.
QString FirstTooLong(std::initializer_list<Field> fields)
{
    for (const Field& field : fields) {
        if (!PlanTextLimit::Fits(*field.second)) {
            return PlanTextLimit::TooLong(field.first, field.second->size());
        }
    }
    return QString();
}

QString CheckStation(const QStation& station, const QString& which)
{
    return FirstTooLong({{QStringLiteral("the ident of %1").arg(which), &station.ident},
                         {QStringLiteral("the name of %1").arg(which), &station.name},
                         {QStringLiteral("the region of %1").arg(which), &station.region}});
}

} // namespace

QString PlanTextLimit::TooLong(const QString& what, int length)
{
    return QStringLiteral("%1 is %2 characters long, longer than any real one (at most %3)")
        .arg(what)
        .arg(length)
        .arg(kMaxLength);
}

QString PlanTextLimit::Check(const QWaypoint& point, int number)
{
    const QString which = QStringLiteral("point %1").arg(number);
    QString why = CheckStation(point, which);
    if (why.isEmpty()) {
        why = FirstTooLong({{QStringLiteral("the frequency of %1").arg(which), &point.frequency},
                            {QStringLiteral("the remarks of %1").arg(which), &point.remarks}});
    }
    return why;
}

QString PlanTextLimit::Check(const QFlightplan& plan)
{
    QString why = FirstTooLong({{QStringLiteral("the title"), &plan.title},
                                {QStringLiteral("the plan type"), &plan.type},
                                {QStringLiteral("the route type"), &plan.routeType},
                                {QStringLiteral("the departure runway"), &plan.departureRunway},
                                {QStringLiteral("the destination runway"), &plan.destinationRunway},
                                {QStringLiteral("the user name"), &plan.userName}});
    // The departure, destination and alternate are checked in that order, each only while nothing
    // too long has been found.
    for (const auto& end : {std::make_pair(QStringLiteral("the departure"), &plan.departure),
                            std::make_pair(QStringLiteral("the destination"), &plan.destination),
                            std::make_pair(QStringLiteral("the alternate"), &plan.alternate)}) {
        if (why.isEmpty()) {
            why = CheckStation(*end.second, end.first);
        }
    }
    // Points are numbered from 1, so a 300-character ident on the second point gives "the ident of
    // point 2 is 300 characters long, ...".
    for (int i = 0; i < plan.waypoints.size() && why.isEmpty(); ++i) {
        why = Check(plan.waypoints.at(i), i + 1);
    }
    return why;
}

QString PlanTextLimit::Check(const QProcedure& procedure)
{
    QString why = FirstTooLong(
        {{QStringLiteral("the name"), &procedure.name}, {QStringLiteral("the runway"), &procedure.runway}});
    for (int i = 0; i < procedure.legs.size() && why.isEmpty(); ++i) {
        why = Check(procedure.legs.at(i), i + 1);
    }
    // Idents of fix legs whose position did not read are not among the legs, so they are checked
    // here on their own.
    for (int i = 0; i < procedure.unreadable.size() && why.isEmpty(); ++i) {
        if (!Fits(procedure.unreadable.at(i))) {
            why = TooLong(QStringLiteral("the ident of a point"), procedure.unreadable.at(i).size());
        }
    }
    return why;
}

QString PlanTextLimit::Shown(const QString& text)
{
    if (Fits(text)) {
        return text;
    }
    // A 1000-character text gives its first 16 characters, then "..." and "(1000 characters)". A
    // text of exactly 256 characters is returned whole.
    return QStringLiteral("%1... (%2 characters)").arg(text.left(kShownLength)).arg(text.size());
}
