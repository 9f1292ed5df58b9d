#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVector>

#include "aviation/aircraft.h"

// A value of an aircraft profile that is missing or contradicts another. The planner reads a value
// of 0 or less as not set; so does this check.
struct ProfileProblem
{
    enum class Field {
        EmptyWeight,
        MaxTakeOffWeight,
        MaxLandingWeight,
        MaxRampWeight,
        FuelFlow,
        CruiseSpeed,
        CruiseAltitude,
    };
    enum class Kind { Missing, Contradiction };

    Field field;
    Kind kind;
    // What is wrong, in words, with weights in the unit asked for.
    QString text;
};

// The checks every door to a profile uses: the folder scan's update question, the aircraft editor.
class ProfileChecks
{
    Q_DECLARE_TR_FUNCTIONS(ProfileChecks)

public:
    // Missing: empty, take-off and landing weight, fuel flow, cruise speed and altitude.
    // Contradictions: landing or empty weight above the take-off weight, take-off above the ramp
    // weight, cruise altitude above the maximum altitude (those set).
    static QVector<ProfileProblem> Check(const aviation::structs::Aircraft& record, bool kilograms);
    static QVector<ProfileProblem> Contradictions(const aviation::structs::Aircraft& record, bool kilograms);
    // "1157 kg" or "2550 lbs": a weight of the profile (lbs) in the unit shown.
    static QString WeightText(float pounds, bool kilograms);
};
