/*
 * Builds lists of problems found in an aircraft profile record. Check records missing values first
 * and then appends the results of Contradictions. Both format weights through WeightText in the
 * unit asked for. A value of 0 or less counts as unset, and each contradiction is tested only when
 * the value it is compared against is set.
 */
#include "aircraft/profilechecks.h"

#include <cmath>

#include "aviation/units.h"

namespace {

using Field = ProfileProblem::Field;
using Kind = ProfileProblem::Kind;

} // namespace

QString ProfileChecks::WeightText(float pounds, bool kilograms)
{
    // Converts first and rounds after, so the kilogram figure is rounded from the exact
    // conversion, not from rounded pounds. lround moves halves away from zero.
    if (kilograms)
        return tr("%1 kg").arg(std::lround(pounds * aviation::units::kKilogramsPerPound));
    return tr("%1 lbs").arg(std::lround(pounds));
}

QVector<ProfileProblem> ProfileChecks::Contradictions(const aviation::structs::Aircraft& record, bool kilograms)
{
    QVector<ProfileProblem> problems;
    // Captures the unit once, so every message of one call shows weights in the same unit.
    const auto weight = [kilograms](float pounds) { return WeightText(pounds, kilograms); };
    const float takeOff = record.maxTakeOffWeight;
    // An unset take-off weight skips both the landing and the empty weight tests against it.
    if (takeOff > 0.0f && record.maxLandingWeight > takeOff) {
        problems.append({Field::MaxLandingWeight, Kind::Contradiction,
                         tr("The max. landing weight (%1) is above the max. take-off weight (%2).")
                             .arg(weight(record.maxLandingWeight), weight(takeOff))});
    }
    if (takeOff > 0.0f && record.emptyWeight >= takeOff) {
        problems.append({Field::EmptyWeight, Kind::Contradiction,
                         tr("The empty weight (%1) is not below the max. take-off weight (%2).")
                             .arg(weight(record.emptyWeight), weight(takeOff))});
    }
    // Requires a set ramp weight. An unset take-off weight of 0 never exceeds a positive ramp
    // weight.
    if (record.maxRampWeight > 0.0f && takeOff > record.maxRampWeight) {
        problems.append({Field::MaxRampWeight, Kind::Contradiction,
                         tr("The max. ramp weight (%1) is below the max. take-off weight (%2).")
                             .arg(weight(record.maxRampWeight), weight(takeOff))});
    }
    // Altitudes are compared as whole feet, and only when a maximum altitude is set.
    if (record.maxAltitude > 0 && record.cruiseAltitude > record.maxAltitude) {
        problems.append({Field::CruiseAltitude, Kind::Contradiction,
                         tr("The cruise altitude (%1 ft) is above the max. altitude (%2 ft).")
                             .arg(record.cruiseAltitude)
                             .arg(record.maxAltitude)});
    }
    return problems;
}

QVector<ProfileProblem> ProfileChecks::Check(const aviation::structs::Aircraft& record, bool kilograms)
{
    QVector<ProfileProblem> problems;
    const auto missing = [&problems](Field field, const QString& text) {
        problems.append({field, Kind::Missing, text});
    };
    // Written as !(x > 0) so that NaN also counts as missing, since NaN > 0 is false.
    if (!(record.emptyWeight > 0.0f))
        missing(Field::EmptyWeight, tr("The empty weight is missing."));
    if (!(record.maxTakeOffWeight > 0.0f))
        missing(Field::MaxTakeOffWeight, tr("The max. take-off weight is missing."));
    if (!(record.maxLandingWeight > 0.0f))
        missing(Field::MaxLandingWeight, tr("The max. landing weight is missing."));
    if (!(record.fuelFlow > 0.0f))
        missing(Field::FuelFlow, tr("The fuel flow is missing: the flight planner gives no fuel figures without it."));
    if (record.cruiseSpeed <= 0)
        missing(Field::CruiseSpeed, tr("The cruise speed is missing."));
    if (record.cruiseAltitude <= 0)
        missing(Field::CruiseAltitude, tr("The cruise altitude is missing."));
    // Contradictions follow the missing entries. An empty weight of 0 against a take-off weight of
    // 5000 is reported as missing only, because 0 >= 5000 is false.
    problems += Contradictions(record, kilograms);
    return problems;
}
