#pragma once

#include <string>

namespace aviation::weather {

// Direction (degrees true, from), speed and gust (knots) and a fourth value every producer
// sets to 0. A gust of 0 means none in METAR winds; -1 means none everywhere else.
// A variable wind (METAR VRB, SYNOP dd 99) keeps direction 0 for display and says so by its flag,
// so that the converters can hand the simulators a wind from all directions.
class Wind
{
public:
    Wind();
    Wind(double direction, double speed, double gust, double fourth);

    Wind& operator=(const Wind& other) = default;
    Wind(const Wind& other) = default;

    double GetDirection() const { return m_direction; }
    void SetDirection(double direction) { m_direction = static_cast<float>(direction); }
    double GetSpeed() const { return m_speed; }
    void SetSpeed(double speed) { m_speed = static_cast<float>(speed); }
    double GetGust() const { return m_gust; }
    void SetGust(double gust) { m_gust = static_cast<float>(gust); }
    bool IsVariable() const { return m_variable; }
    void SetVariable(bool variable) { m_variable = variable; }

    // A variable wind: direction 0, flagged.
    static Wind Variable(double speed, double gust);

private:
    float m_direction;
    float m_speed;
    float m_gust;
    float m_fourth;
    bool m_variable = false;
};

// A wind as every view shows it: "270°/12 kt" (whole degrees and knots), "VRB/3 kt" for a
// variable one, whose direction 0 is no north wind.
std::wstring WindText(double direction, double speed, bool variable);

} // namespace aviation::weather
