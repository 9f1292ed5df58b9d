/*
 * A Station is a Position plus an ICAO code, name, country, elevation in feet, observation time
 * and a ranking distance. DecodeStationLine fills it from fixed columns of a station-list line,
 * reading numbers with LeadingNumber. SetObservationTime(day, hour, minute) turns the day, hour
 * and minute of a report into seconds since 1970 (UTC), based on the current UTC date.
 */
#include "aviation/station.h"

#include <ctime>
#include <utility>

#include "aviation/clock.h"
#include "aviation/units.h"

namespace aviation::weather {

namespace {

// Reads a leading decimal number as strtol does: blanks first, then digits; no number reads 0.
long LeadingNumber(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) {
        negative = text[i] == L'-';
        ++i;
    }
    long value = 0;
    // Digits stop being read once the value reaches 100000000, so the result stays below
    // 1000000000 and cannot overflow a long.
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9' && value < 100000000; ++i) {
        value = value * 10 + (text[i] - L'0');
    }
    return negative ? -value : value;
}

// The longitude field occupies columns 43 to 48, so a line needs 49 characters for the required
// fields.
constexpr std::size_t kLongitudeEnd = 49;
// The elevation field occupies columns 50 to 53.
constexpr std::size_t kElevationEnd = 54;

} // namespace

Station::Station() : m_observationTime(0), m_elevation(0), m_distance(0.0)
{
}

Station::Station(std::wstring icao, std::wstring name, std::wstring country, int elevationFeet,
                 aviation::Position position)
    : aviation::Position(position), m_name(std::move(name)), m_icao(std::move(icao)), m_country(std::move(country)),
      m_observationTime(0), m_elevation(elevationFeet), m_distance(0.0)
{
}

Station::~Station() = default;

Station& Station::operator=(const Station& other)
{
    aviation::Position::operator=(other);
    m_name = other.m_name;
    m_icao = other.m_icao;
    m_country = other.m_country;
    m_observationTime = other.m_observationTime;
    m_elevation = other.m_elevation;
    m_distance = other.m_distance;
    return *this;
}

void Station::SetObservationTime(int day, int hour, int minute)
{
    const std::time_t now = static_cast<std::time_t>(aviation::UtcNow());
    std::tm calendar{};
    // The month and year come from the current UTC date. Only the day, hour and minute are
    // replaced.
    gmtime_r(&now, &calendar);
    const int today = calendar.tm_mday;
    calendar.tm_mday = day;
    calendar.tm_hour = hour;
    calendar.tm_min = minute;
    // A day later than today belongs to the previous month, and January wraps to December of the
    // year before. For example, day 31 read on the 2nd falls in the previous month.
    if (day > today) {
        if (calendar.tm_mon == 0) {
            calendar.tm_mon = 11;
            calendar.tm_year -= 1;
        } else {
            calendar.tm_mon -= 1;
        }
    }
    // timegm normalises out-of-range fields, so day 31 placed in a 30-day month lands on the 1st
    // of the next month.
    m_observationTime = static_cast<std::int64_t>(timegm(&calendar));
}

bool Station::DecodeStationLine(const std::wstring& line)
{
    // This length check keeps every substr and the hemisphere index below inside the line.
    if (line.size() < kLongitudeEnd) {
        return false;
    }
    m_icao = line.substr(0, 5);
    m_name = line.substr(14, 19);

    const std::wstring latitude = line.substr(37, 5);
    const double latDegrees = LeadingNumber(latitude.substr(0, 2));
    const double latMinutes = LeadingNumber(latitude.substr(2, 2));
    // Two digits of degrees, two of minutes, and a hemisphere letter at offset 4. Any letter but N
    // is taken as south. For example, "4730N" gives 47.5.
    m_latitude = latitude[4] == L'N' ? latDegrees + latMinutes / 60.0 : -latDegrees - latMinutes / 60.0;

    const std::wstring longitude = line.substr(43, 6);
    const double lonDegrees = LeadingNumber(longitude.substr(0, 3));
    // substr(3) keeps the hemisphere letter, but LeadingNumber stops at it. For example, "00830E"
    // gives 8 + 30/60 = 8.5.
    const double lonMinutes = LeadingNumber(longitude.substr(3));
    m_longitude = longitude[5] == L'E' ? lonDegrees + lonMinutes / 60.0 : -lonDegrees - lonMinutes / 60.0;

    m_elevation = 0;
    // The elevation is read as metres and converted to feet, cut toward zero. A line shorter than
    // 54 characters keeps 0.
    if (line.size() >= kElevationEnd) {
        m_elevation = static_cast<int>(units::MetresToFeet(LeadingNumber(line.substr(50, 4))));
    }
    return true;
}

} // namespace aviation::weather
