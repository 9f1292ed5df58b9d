/*
 * Turns one named field of an aircraft record into text, so test tables can compare a field by
 * name with an expected string. AircraftField compares the name against fixed names in turn. Wide
 * strings go through Text, groups of numbers through Numbers with '/' between them, and
 * performance tables through Rates with ';' between entries. Payload stations come out as
 * colon-separated quadruples. An unknown name gives a marker string that names it, so a misspelt
 * table column shows up as a mismatch instead of a crash.
 */
#include "support/aircraftfields.h"

#include <QStringList>

#include "aviation/aircraft.h"

namespace testsupport {

namespace {

QString Text(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

QString Numbers(std::initializer_list<double> values)
{
    // Each value is printed with 'g' and 10 significant digits; for example, 1691 and 2550 give
    // "1691/2550".
    QStringList parts;
    for (double value : values)
        parts << QString::number(value, 'g', 10);
    return parts.join(QLatin1Char('/'));
}

QString Rates(const std::vector<aviation::structs::PerformancePoint>& rates)
{
    QStringList entries;
    // Each point gives four numbers; for example, height 1000, speed 80, rate 700 and fuel flow
    // 9.5 give "1000/80/700/9.5".
    for (const auto& point : rates)
        entries << Numbers({double(point.height), double(point.speed), double(point.rate), point.fuelFlow});
    return entries.join(QLatin1Char(';'));
}

} // namespace

QString AircraftField(const aviation::structs::Aircraft& record, const QString& field)
{
    if (field == QLatin1String("title"))
        return Text(record.title);
    if (field == QLatin1String("titles")) {
        QStringList titles;
        // An empty list gives an empty string.
        for (const std::wstring& title : record.texts)
            titles << Text(title);
        return titles.join(QLatin1Char('|'));
    }
    if (field == QLatin1String("type"))
        return Text(record.atcType);
    if (field == QLatin1String("code"))
        return Text(record.atcModel);
    if (field == QLatin1String("manufacturer"))
        return Text(record.manufacturer);
    if (field == QLatin1String("airline"))
        return Text(record.atcAirline);
    if (field == QLatin1String("registration"))
        return Text(record.atcId);
    if (field == QLatin1String("author"))
        return Text(record.author);
    if (field == QLatin1String("version"))
        return Text(record.version);
    if (field == QLatin1String("checklist"))
        return Text(record.checklistPath);
    // The header describes this field as 0 or 1.
    if (field == QLatin1String("paxAsWeight"))
        return QString::number(record.paxAsWeight);
    if (field == QLatin1String("paxWeight"))
        return QString::number(record.paxWeight);
    if (field == QLatin1String("weights"))
        return Numbers({record.emptyWeight, record.maxTakeOffWeight, record.maxLandingWeight, record.maxRampWeight,
                        record.maxGrossWeight});
    if (field == QLatin1String("fuel"))
        return Numbers({record.fuelFlow, record.extraFuel, record.taxiFuel, record.holdingFuel});
    if (field == QLatin1String("speeds"))
        return Numbers({double(record.cruiseAltitude), double(record.cruiseSpeed), double(record.maxAltitude)});
    if (field == QLatin1String("climb"))
        return Rates(record.climbTable);
    if (field == QLatin1String("descent"))
        return Rates(record.descentTable);
    if (field == QLatin1String("payload")) {
        QStringList stations;
        // Each station becomes name:weight:max:type, and the weights are printed like Numbers
        // does; an empty payload gives an empty string.
        for (const auto& station : record.payload.GetStations())
            stations << QStringLiteral("%1:%2:%3:%4")
                            .arg(Text(station.name))
                            .arg(double(station.weight), 0, 'g', 10)
                            .arg(double(station.maxWeight), 0, 'g', 10)
                            .arg(station.type);
        return stations.join(QLatin1Char(';'));
    }
    // An unknown name gives this marker instead of an empty string, so an expected empty value
    // cannot match a misspelt field.
    return QStringLiteral("<unknown field %1>").arg(field);
}

} // namespace testsupport
