#include <cmath>

#include "aviation/metar.h"
#include "aviation/reporttext.h"
#include "aviation/synop.h"
#include "aviation/units.h"

namespace aviation::weather {

namespace {

const wchar_t* CoverCode(int coverage)
{
    switch (coverage) {
    case 1:
    case 2:
        return L"FEW";
    case 3:
    case 4:
        return L"SCT";
    case 5:
    case 6:
    case 7:
        return L"BKN";
    default:
        return L"OVC";
    }
}

// A temperature group as a report writes it: whole degrees, the nearest (a half up), and M for any
// value below zero (-0.4 is M00, -0.6 M01).
std::wstring DegreesGroup(float celsius)
{
    const double whole = units::WholeDegrees(celsius);
    return FormatWide(celsius < 0.0f ? L"M%02.0f" : L"%02.0f", std::fabs(whole));
}

} // namespace

void Synop::ToMetar(Metar& target) const
{
    std::wstring text;
    if (m_stationCode.size() == 4) {
        text = m_stationCode + L" ";
    } else if (m_rawText.find(L"OOXX") != std::wstring::npos) {
        text = L"MOBI ";
    } else if (m_rawText.find(L"AAXX") != std::wstring::npos) {
        text = L"LAND ";
    } else if (m_rawText.find(L"BBXX") != std::wstring::npos) {
        text = L"SHIP ";
    }
    text += m_timeText + L" ";

    // What the SYNOP did not report is written as missing, so that the METAR does not report it
    // either.
    if (m_windKnown == 0 || m_wind.GetSpeed() < 0.0) {
        text += L"/////KT ";
    } else if (m_wind.IsVariable() && m_wind.GetGust() > 0.0) {
        // A variable wind is written as one, or the METAR would read it as a wind from the north.
        text += FormatWide(L"VRB%02.0fG%02.0fKT ", m_wind.GetSpeed(), m_wind.GetGust());
    } else if (m_wind.IsVariable()) {
        text += FormatWide(L"VRB%02.0fKT ", m_wind.GetSpeed());
    } else if (m_wind.GetGust() > 0.0) {
        text += FormatWide(L"%03.0f%02.0fG%02.0fKT ", m_wind.GetDirection(), m_wind.GetSpeed(), m_wind.GetGust());
    } else {
        text += FormatWide(L"%03.0f%02.0fKT ", m_wind.GetDirection(), m_wind.GetSpeed());
    }

    if (m_visibilityKnown == 0) {
        text += L"//// ";
    } else {
        text += m_visibility > 9999 ? FormatWide(L"%iKM ", m_visibility / 1000) : FormatWide(L"%04i ", m_visibility);
    }

    std::vector<CloudLayer> layers = m_clouds;
    if (layers.empty() && m_lowCloud.GetCoverage() >= 1) {
        layers.push_back(m_lowCloud);
    }
    for (const CloudLayer& layer : layers) {
        // A bare height (no cover) would end the METAR cloud groups and hide what follows.
        if (layer.GetCoverage() < 1 || layer.GetCoverage() > 8) {
            continue;
        }
        text += CoverCode(layer.GetCoverage());
        text += FormatWide(L"%03i ", layer.GetBase() / 100);
    }

    if (m_temperatureKnown == 0) {
        text += L"///";
    } else {
        text += DegreesGroup(m_temperature) + L"/";
    }
    if (m_dewPointKnown == 0) {
        text += L"// ";
    } else {
        text += DegreesGroup(m_dewPoint) + L" ";
    }
    if (m_qnhKnown != 0) {
        text += FormatWide(L"Q%04.0f ", static_cast<double>(m_qnh));
    }

    // A fresh report, so nothing of an earlier use (CAVOK, sector, TAF, another station's code)
    // stays; placed before its decode, so that its heights above sea level are the station's.
    target = Metar(text);
    target.SetLatitude(m_latitude);
    target.SetLongitude(m_longitude);
    target.SetCountry(m_country);
    target.SetName(m_name);
    target.SetElevation(m_elevation);
    target.Decode();
}

} // namespace aviation::weather
