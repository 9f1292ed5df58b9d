/*
 * Constructs, copies and ages the data every decoded report shares. A new report starts undecoded
 * with every known flag at zero, so its default weather values (30000 m visibility, 15 C, QNH
 * 1013.2) stand only as placeholders. Error messages build up as text separated by line feeds.
 * IsOutdated records its verdict in the outdated flag that GetOutdated reads.
 */
#include "aviation/weatherbase.h"

#include <utility>

namespace aviation::weather {

WeatherBase::WeatherBase() : WeatherBase(std::wstring())
{
}

WeatherBase::WeatherBase(std::wstring rawText)
    : m_kind(0), m_outdated(0), m_rawText(std::move(rawText)), m_visibility(30000), m_temperature(15.0f),
      m_dewPoint(0.5f), m_qnh(1013.2f), m_windVariableFrom(-1), m_windVariableTo(-1), m_status(0), m_cloudsKnown(0),
      m_visibilityKnown(0), m_windKnown(0), m_decoded(0), m_headerDecoded(0), m_temperatureKnown(0), m_dewPointKnown(0),
      m_qnhKnown(0), m_errorCode(0)
{
}

WeatherBase::~WeatherBase() = default;

// Copies the Station base and then each member in turn; a field added to the class must be added
// here too, or an assignment keeps the target's old value for it.
WeatherBase& WeatherBase::operator=(const WeatherBase& other)
{
    Station::operator=(other);
    m_kind = other.m_kind;
    m_outdated = other.m_outdated;
    m_rawText = other.m_rawText;
    m_visibility = other.m_visibility;
    m_temperature = other.m_temperature;
    m_dewPoint = other.m_dewPoint;
    m_qnh = other.m_qnh;
    m_wind = other.m_wind;
    m_windVariableFrom = other.m_windVariableFrom;
    m_windVariableTo = other.m_windVariableTo;
    m_clouds = other.m_clouds;
    m_status = other.m_status;
    m_cloudsKnown = other.m_cloudsKnown;
    m_visibilityKnown = other.m_visibilityKnown;
    m_windKnown = other.m_windKnown;
    m_decoded = other.m_decoded;
    m_headerDecoded = other.m_headerDecoded;
    m_temperatureKnown = other.m_temperatureKnown;
    m_dewPointKnown = other.m_dewPointKnown;
    m_qnhKnown = other.m_qnhKnown;
    m_errorText = other.m_errorText;
    m_errorCode = other.m_errorCode;
    return *this;
}

std::wstring WeatherBase::GetErrorText() const
{
    return m_errorText;
}

void WeatherBase::SetError(const std::wstring& text, int code, bool append)
{
    m_errorCode = code;
    if (append) {
        m_errorText += L'\n';
        m_errorText += text;
    } else {
        m_errorText = text;
    }
}

bool WeatherBase::IsOutdated(std::int64_t now, int maxAgeSeconds)
{
    // Example: now 10000, observed 6000, limit 3600: the age of 4000 exceeds the limit, so the
    // report is outdated; an age equal to the limit still counts as current.
    if (now - m_observationTime > static_cast<std::int64_t>(maxAgeSeconds)) {
        m_outdated = 1;
        return true;
    }
    m_outdated = 0;
    return false;
}

} // namespace aviation::weather
