#include "weather/notreported.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "aviation/standardatmosphere.h"
#include "aviation/units.h"
#include "aviation/metar.h"
#include "aviation/weatherbase.h"
#include "weather/reportedclouds.h"

NotReported::NotReported(std::wstring station, std::wstring builder)
    : m_station(std::move(station)), m_builder(std::move(builder))
{
}

void NotReported::Add(const std::wstring& what, const std::wstring& instead)
{
    m_entries.emplace_back(what, instead);
}

std::wstring NotReported::Text() const
{
    // With no entries the text would end after the colon, which is why Log checks Empty first.
    std::wstring text = L"(Weather Converter) - " + m_station + L" for " + m_builder + L": not reported: ";
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            text += L", ";
        }
        text += m_entries[i].first + L" (" + m_entries[i].second + L")";
    }
    return text;
}

void NotReported::Log(const ConversionLog& log) const
{
    if (!Empty() && log) {
        log(Text(), 1);
    }
}

double NotReported::StandardTemperature(int elevationFeet)
{
    // Feet become metres for the standard atmosphere, and the result is rounded to whole degrees.
    return aviation::units::WholeDegrees(
        aviation::standardatmosphere::TemperatureAt(aviation::units::FeetToMetres(elevationFeet)));
}

double NotReported::Temperature(const aviation::weather::WeatherBase& report)
{
    return report.IsTemperatureKnown() ? report.GetTemperature() : StandardTemperature(report.GetElevation());
}

double NotReported::DewPoint(const aviation::weather::WeatherBase& report)
{
    return report.IsDewPointKnown() ? report.GetDewPoint() : Temperature(report) - kDewPointDepression;
}

double NotReported::Temperature(const SurfaceValues& values, int elevationFeet)
{
    return values.temperature.Known() ? values.temperature.value : StandardTemperature(elevationFeet);
}

double NotReported::DewPoint(const SurfaceValues& values, int elevationFeet)
{
    const double temperature = Temperature(values, elevationFeet);
    if (!values.dewPoint.Known()) {
        return temperature - kDewPointDepression;
    }
    // A reported dew point is kept even above the temperature; one from a SYNOP or the upper-air
    // file is capped at the temperature, which may itself be a standard-atmosphere value.
    return values.dewPoint.source == SurfaceSource::Report ? values.dewPoint.value
                                                           : std::min(values.dewPoint.value, temperature);
}

std::wstring NotReported::DegreesText(double celsius)
{
    return std::to_wstring(static_cast<int>(aviation::units::WholeDegrees(celsius))) + L" C";
}

std::wstring NotReported::HectopascalText(double hpa)
{
    // The value is rounded once to tenths and shown without a decimal when whole: 1013.25 gives
    // 10133 tenths, shown as 1013.3 hPa, while 1013.0 gives 1013 hPa.
    const long tenths = std::lround(hpa * 10.0);
    if (tenths % 10 == 0) {
        return std::to_wstring(tenths / 10) + L" hPa";
    }
    return std::to_wstring(tenths / 10) + L"." + std::to_wstring(std::labs(tenths % 10)) + L" hPa";
}

void NotReported::AddStandIn(const std::wstring& what, const SurfaceValues& values, const SurfaceValue& value,
                             const std::wstring& shown, const std::wstring& otherwise)
{
    // Only a value the report holds adds nothing; a SYNOP's entry carries its distance rounded to
    // whole nautical miles.
    switch (value.source) {
    case SurfaceSource::Report:
        return;
    case SurfaceSource::Synop:
        Add(what, shown + L" of the SYNOP " + std::to_wstring(static_cast<int>(std::lround(values.synopDistance))) +
                      L" NM away used");
        return;
    case SurfaceSource::UpperAir:
        Add(what, shown + L" of the upper-air file used");
        return;
    case SurfaceSource::None:
        Add(what, otherwise);
        return;
    }
}

void NotReported::AddTemperatures(const SurfaceValues& values, int elevationFeet)
{
    // Both texts are built first, so the dew point shown derives from the same temperature the
    // temperature entry shows.
    const std::wstring temperature = DegreesText(Temperature(values, elevationFeet));
    const std::wstring dewPoint = DegreesText(DewPoint(values, elevationFeet));
    AddStandIn(L"temperature", values, values.temperature, temperature,
               L"standard atmosphere: " + temperature + L" used");
    AddStandIn(L"dew point", values, values.dewPoint, dewPoint, dewPoint + L", 10 C below the temperature, used");
}

void NotReported::AddCloudBases(const aviation::weather::Metar& report)
{
    const std::wstring unknown = reportedclouds::UnknownBases(report);
    if (!unknown.empty()) {
        Add(L"cloud base", unknown);
    }
}
