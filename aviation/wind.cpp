/*
 * Builds winds from double values stored as floats and renders a wind as display text; Variable
 * flags a wind with no direction, which WindText then shows as VRB instead of a bearing.
 */
#include "aviation/wind.h"

#include <cmath>
#include <cwchar>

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

std::wstring WindText(double direction, double speed, bool variable)
{
    wchar_t text[64] = {};
    const long knots = std::lround(speed);
    if (variable) {
        std::swprintf(text, sizeof text / sizeof text[0], L"VRB/%ld kt", knots);
    } else {
        // The %03ld pads the rounded bearing to three digits, so direction 5.6 and speed 11.5
        // (lround rounds halves away from zero) give "006°/12 kt".
        std::swprintf(text, sizeof text / sizeof text[0], L"%03ld\u00B0/%ld kt", std::lround(direction), knots);
    }
    return text;
}

} // namespace aviation::weather
