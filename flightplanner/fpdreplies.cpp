/*
 * Reads the JSON reply texts of the flight-plan database into plain structs: a service check, a
 * user, and a list of plans with their route nodes. Parse turns the text into a document of the
 * expected root kind. ObjectReader then reads each key, treating absent or null as missing and
 * adding a located problem for a value of the wrong type. Location prefixes such as "plan 2: node
 * 3: " are built as reading descends, so every problem names its place. One Notes object collects
 * the debug lines and problems of a whole reply.
 */
#include "flightplanner/fpdreplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "navdata/plantextlimit.h"
#include "navdata/qwaypoint.h"

namespace fpdreplies {

namespace {

// Reads the keys of one JSON object; a present value of the wrong type is noted and reads as
// absent. null counts as absent, not as wrong.
class ObjectReader
{
public:
    ObjectReader(const QJsonObject& object, QString where, QStringList& problems)
        : m_object(object), m_where(std::move(where)), m_problems(problems)
    {
    }

    // Accepts only a JSON number with no fractional part whose magnitude is at most INT_MAX: 42
    // passes, 2.5 and 3e9 are noted as not whole, and -2147483648 fails too because its magnitude
    // exceeds INT_MAX.
    bool Int(const QString& key, int& out) const
    {
        const auto isWhole = [](const QJsonValue& value) {
            const double number = value.toDouble();
            return value.isDouble() && std::trunc(number) == number &&
                   std::fabs(number) <= std::numeric_limits<int>::max();
        };
        return Read(key, isWhole, "a whole number", [&out](const QJsonValue& value) { out = value.toInt(); });
    }

    bool Number(const QString& key, double& out) const
    {
        return Read(key, std::mem_fn(&QJsonValue::isDouble), "a number",
                    [&out](const QJsonValue& value) { out = value.toDouble(); });
    }

    bool Text(const QString& key, QString& out) const
    {
        return Read(key, std::mem_fn(&QJsonValue::isString), "a text",
                    [&out](const QJsonValue& value) { out = value.toString(); });
    }

    bool Object(const QString& key, QJsonObject& out) const
    {
        return Read(key, std::mem_fn(&QJsonValue::isObject), "an object",
                    [&out](const QJsonValue& value) { out = value.toObject(); });
    }

    bool Array(const QString& key, QJsonArray& out) const
    {
        return Read(key, std::mem_fn(&QJsonValue::isArray), "an array",
                    [&out](const QJsonValue& value) { out = value.toArray(); });
    }

    // The value, or 0 / an empty text when absent or wrong.
    int Int(const QString& key) const { return Value<int>(key, &ObjectReader::Int); }
    double Number(const QString& key) const { return Value<double>(key, &ObjectReader::Number); }
    QString Text(const QString& key) const { return Value<QString>(key, &ObjectReader::Text); }

private:
    template <typename Fits, typename Take>
    bool Read(const QString& key, Fits fits, const char* expected, Take take) const
    {
        // QJsonObject::value gives an undefined value for a missing key, so a missing key and an
        // explicit null both return false here without adding a problem.
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            return false;
        }
        if (!fits(value)) {
            // Example: where "plan 2: " and key "id" give the problem plan 2: "id" is not a whole
            // number.
            m_problems << QStringLiteral("%1\"%2\" is not %3").arg(m_where, key, QLatin1String(expected));
            return false;
        }
        take(value);
        return true;
    }

    template <typename T> T Value(const QString& key, bool (ObjectReader::*read)(const QString&, T&) const) const
    {
        // Value-initialised, so when the read fails the caller gets 0, 0.0 or an empty QString.
        T out{};
        (this->*read)(key, out);
        return out;
    }

    // Held by reference: the QJsonObject passed to the constructor must stay alive as long as the
    // reader is used.
    const QJsonObject& m_object;
    QString m_where;
    QStringList& m_problems;
};

// The reply as a JSON document of the kind asked for, with the developer diagnostics; false (and
// the problem noted) when it is not JSON or not of that kind.
bool Parse(const QString& body, bool array, Notes& notes, QJsonDocument& document)
{
    document = QJsonDocument::fromJson(body.toUtf8());
    if (document.isNull()) {
        notes.debugLines << QStringLiteral("Failed to create JSON doc.");
        notes.problems << QStringLiteral("the reply is not JSON");
    }
    // Both shape lines are added whatever kind is expected, so a good object reply still records
    // "JSON is not an Array." and a good array reply records the object line.
    if (!document.isObject()) {
        notes.debugLines << QStringLiteral("JSON is not an object.");
    }
    if (!document.isArray()) {
        notes.debugLines << QStringLiteral("JSON is not an Array.");
    }
    if (document.isNull()) {
        return false;
    }
    // A valid document of the wrong root kind fails here with one problem, after the debug lines
    // above.
    if (array != document.isArray()) {
        notes.problems << (array ? QStringLiteral("the reply is not an array")
                                 : QStringLiteral("the reply is not an object"));
        return false;
    }
    return true;
}

QVector<QWaypoint> ReadNodes(const QJsonObject& plan, const QString& where, QStringList& problems)
{
    QVector<QWaypoint> points;
    QJsonObject route;
    QJsonArray nodes;
    // A missing "route" or "nodes" gives an empty list with no problem; a value of the wrong type
    // also gives an empty list, but the reader notes a problem.
    if (!ObjectReader(plan, where, problems).Object(QStringLiteral("route"), route) ||
        !ObjectReader(route, where + QStringLiteral("route: "), problems).Array(QStringLiteral("nodes"), nodes)) {
        return points;
    }
    for (int i = 0; i < nodes.size(); ++i) {
        // Numbered from 1 by position in the array, so a skipped element leaves the numbers of the
        // later nodes matching the reply.
        const QString nodeWhere = where + QStringLiteral("node %1: ").arg(i + 1);
        if (!nodes.at(i).isObject()) {
            problems << nodeWhere + QStringLiteral("not an object");
            continue;
        }
        const QJsonObject node = nodes.at(i).toObject();
        const ObjectReader reader(node, nodeWhere, problems);
        QWaypoint point;
        // Missing node keys read as 0 or empty and the point is still appended, so every object
        // node yields one waypoint.
        point.ident = reader.Text(QStringLiteral("ident"));
        point.name = reader.Text(QStringLiteral("name"));
        point.elevation = reader.Int(QStringLiteral("alt"));
        point.lat = reader.Number(QStringLiteral("lat"));
        point.lon = reader.Number(QStringLiteral("lon"));
        point.type = NodeType(reader.Text(QStringLiteral("type")));
        points.append(point);
    }
    return points;
}

} // namespace

WaypointKind NodeType(const QString& text)
{
    if (text == QLatin1String("APT")) {
        return WaypointKind::Airport;
    }
    if (text == QLatin1String("NDB")) {
        return WaypointKind::Ndb;
    }
    if (text == QLatin1String("VOR")) {
        return WaypointKind::Vor;
    }
    if (text == QLatin1String("DME")) {
        return WaypointKind::Dme;
    }
    // LATLON positions are treated as fixes.
    if (text == QLatin1String("FIX") || text == QLatin1String("LATLON")) {
        return WaypointKind::Fix;
    }
    return WaypointKind::Unknown;
}

bool ReadServiceMessage(const QString& body, Notes& notes)
{
    // Does not go through Parse, so no debug lines are added here.
    const QJsonDocument document = QJsonDocument::fromJson(body.toUtf8());
    if (document.isNull()) {
        notes.problems << QStringLiteral("the reply is not JSON");
        return false;
    }
    if (!document.isObject()) {
        notes.problems << QStringLiteral("the reply is not an object");
        return false;
    }
    const QJsonObject root = document.object();
    QString message;
    // An absent, null or non-text "message", or any text other than OK, gives false.
    return ObjectReader(root, QString(), notes.problems).Text(QStringLiteral("message"), message) &&
           message == QLatin1String("OK");
}

User ReadUser(const QString& body, Notes& notes)
{
    User user;
    QJsonDocument document;
    if (!Parse(body, false, notes, document)) {
        return user;
    }
    const QJsonObject object = document.object();
    const ObjectReader reader(object, QString(), notes.problems);
    // found stays false unless "id" is a whole number; name and location are read only after that.
    if (!reader.Int(QStringLiteral("id"), user.id)) {
        return user;
    }
    user.found = true;
    user.name = reader.Text(QStringLiteral("username"));
    user.location = reader.Text(QStringLiteral("location"));
    return user;
}

Plans ReadPlans(const QString& body, Notes& notes)
{
    Plans result;
    QJsonDocument document;
    if (!Parse(body, true, notes, document)) {
        return result;
    }
    const QJsonArray array = document.array();
    // Counts every element, including those skipped below, so it can be compared with the number
    // of plans kept.
    result.arraySize = array.size();
    for (int i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("plan %1: ").arg(i + 1);
        if (!array.at(i).isObject()) {
            notes.problems << where + QStringLiteral("not an object");
            continue;
        }
        const QJsonObject object = array.at(i).toObject();
        const ObjectReader reader(object, where, notes.problems);
        QFlightplan plan;
        QString from;
        QString to;
        const bool hasId = reader.Int(QStringLiteral("id"), plan.planId);
        const bool hasFrom = reader.Text(QStringLiteral("fromICAO"), from);
        const bool hasTo = reader.Text(QStringLiteral("toICAO"), to);
        // All three are read before the check so each wrong type is noted. A plan missing any of
        // them is dropped, with a problem only if a value had the wrong type.
        if (!hasId || !hasFrom || !hasTo) {
            continue;
        }
        const QVector<QWaypoint> points = ReadNodes(object, where, notes.problems);

        QJsonObject user;
        if (reader.Object(QStringLiteral("user"), user)) {
            const ObjectReader userReader(user, where + QStringLiteral("user: "), notes.problems);
            int userId = 0;
            // userId and userName are set only when the user object carries a whole "id";
            // otherwise the plan keeps its defaults.
            if (userReader.Int(QStringLiteral("id"), userId)) {
                plan.userId = userId;
                plan.userName = userReader.Text(QStringLiteral("username"));
            }
        }
        plan.likes = reader.Int(QStringLiteral("likes"));
        plan.maxAltitude = reader.Int(QStringLiteral("maxAltitude"));
        plan.distance = reader.Number(QStringLiteral("distance"));
        plan.notes = reader.Text(QStringLiteral("notes"));
        plan.departure.ident = from;
        plan.departure.name = reader.Text(QStringLiteral("fromName"));
        plan.destination.ident = to;
        plan.destination.name = reader.Text(QStringLiteral("toName"));
        plan.waypoints = points;
        // The level the plan states, else the highest of its nodes: a plan cruises somewhere.
        plan.cruisingAltitude = plan.maxAltitude;
        // Example: maxAltitude 0 (or absent, or negative) with nodes at 3500 and 8000 ft gives
        // 8000; with no nodes it stays 0.
        if (plan.cruisingAltitude <= 0) {
            plan.cruisingAltitude = 0;
            for (const QWaypoint& point : points) {
                plan.cruisingAltitude = std::max(plan.cruisingAltitude, point.elevation);
            }
        }
        // Named by its place alone, as every problem of a reply.
        const QString tooLong = PlanTextLimit::Check(plan);
        // Check returns an empty text for a plan within the limits. Otherwise the plan is dropped,
        // and the text is noted after its position prefix.
        if (!tooLong.isEmpty()) {
            notes.problems << where + tooLong;
            continue;
        }
        result.plans.append(plan);
    }
    return result;
}

} // namespace fpdreplies
