#pragma once

namespace aviation::weather {

// Direction (degrees true, from), speed and gust (knots) and a fourth value every producer
// sets to 0. A gust of 0 means none in METAR winds; -1 means none everywhere else.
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

private:
    float m_direction;
    float m_speed;
    float m_gust;
    float m_fourth;
};

} // namespace aviation::weather
