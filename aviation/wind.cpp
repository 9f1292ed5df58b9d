#include "aviation/wind.h"

namespace aviation::weather {

Wind::Wind() : m_direction(0.0f), m_speed(0.0f), m_gust(0.0f), m_fourth(0.0f)
{
}

Wind::Wind(double direction, double speed, double gust, double fourth)
    : m_direction(static_cast<float>(direction)), m_speed(static_cast<float>(speed)), m_gust(static_cast<float>(gust)),
      m_fourth(static_cast<float>(fourth))
{
}

Wind Wind::Variable(double speed, double gust)
{
    Wind wind(0.0, speed, gust, 0.0);
    wind.m_variable = true;
    return wind;
}

} // namespace aviation::weather
