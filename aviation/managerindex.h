#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "aviation/position.h"

namespace aviation::weather {

// Latitude bands over a store's reports, each sorted by longitude, so that a nearest or radius
// query only looks at the reports that can lie close enough: band by band outward from the place,
// and in a band outward from its longitude. It gives exactly what a scan of the whole list gives:
// the smallest distance wins, the earlier report among equal ones.
class ManagerIndex
{
public:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    void Invalidate() { m_valid = false; }

    template <class Report> void Ensure(const std::vector<Report>& reports)
    {
        if (m_valid) {
            return;
        }
        m_bands.assign(kBandCount, {});
        m_other.clear();
        for (std::size_t i = 0; i < reports.size(); ++i) {
            const double latitude = reports[i].GetLatitude();
            const double longitude = reports[i].GetLongitude();
            if (std::isfinite(latitude) && std::fabs(latitude) <= 90.0 && std::isfinite(longitude)) {
                m_bands[Band(latitude)].push_back({Wrapped(longitude), static_cast<std::uint32_t>(i)});
            } else {
                m_other.push_back(static_cast<std::uint32_t>(i));
            }
        }
        for (auto& band : m_bands) {
            std::sort(band.begin(), band.end(), [](const Entry& a, const Entry& b) { return a.longitude < b.longitude; });
        }
        m_valid = true;
    }

    // The report with the smallest distance strictly below bound (report (0, 0) counts 99999),
    // or npos; distance receives it.
    template <class Report>
    std::size_t Nearest(const std::vector<Report>& reports, const aviation::Position& position, double bound,
                        double& distance)
    {
        Ensure(reports);
        std::size_t best = npos;
        distance = bound;
        auto consider = [&](std::size_t i) {
            const double d = reports[i].GetDistance(position, 0);
            if (d < distance || (d == distance && best != npos && i < best)) {
                distance = d;
                best = i;
            }
        };
        ForEachCandidate(
            position, [&]() { return distance; }, consider);
        return best;
    }

    // Indices, in list order, of the reports closer than radius (great-circle NM).
    template <class Report>
    std::vector<std::size_t> WithinRadius(const std::vector<Report>& reports, const aviation::Position& position,
                                          double radius)
    {
        Ensure(reports);
        std::vector<std::size_t> found;
        ForEachCandidate(
            position, [radius]() { return radius; },
            [&](std::size_t i) {
                if (aviation::Position::Distance(position, reports[i]) < radius) {
                    found.push_back(i);
                }
            });
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    struct Entry
    {
        double longitude;
        std::uint32_t index;
    };

    static constexpr int kBandCount = 180;
    // A degree of latitude is a little over 60 NM; one mile more covers the rounding of the
    // distance formula.
    static constexpr double kBandNm = 60.0;
    static constexpr double kMarginNm = 1.0;
    static constexpr double kEarthRadiusNm = 6371.0 / 1.852;

    static int Band(double latitude)
    {
        const int band = static_cast<int>(std::floor(latitude + 90.0));
        return band < 0 ? 0 : (band >= kBandCount ? kBandCount - 1 : band);
    }

    static double Wrapped(double longitude)
    {
        double wrapped = std::fmod(longitude, 360.0);
        if (wrapped < 0.0) {
            wrapped += 360.0;
        }
        return wrapped;
    }

    static double Radians(double degrees) { return degrees * M_PI / 180.0; }

    // No point of the band lies nearer than this to a place at cosLatitude whose longitude differs
    // by degrees (haversine: hav d >= cos(lat1) cos(lat2) hav(dlon)), less the margin.
    static double LowerBoundNm(double cosLatitude, double bandCos, double degrees)
    {
        const double half = std::sin(Radians(degrees) / 2.0);
        const double h = std::clamp(cosLatitude * bandCos * half * half, 0.0, 1.0);
        return 2.0 * std::asin(std::sqrt(h)) * kEarthRadiusNm - kMarginNm;
    }

    // The smallest cosine of a latitude in the band: at its edge away from the equator.
    static double BandCos(int band)
    {
        const double low = band - 90.0;
        const double high = low + 1.0;
        return std::max(0.0, std::min(std::cos(Radians(low)), std::cos(Radians(high))));
    }

    // Visits the reports of one band outward from the longitude, each way up to half a circle,
    // while they may lie within limit().
    template <class Limit, class Visit>
    void WalkBand(const std::vector<Entry>& band, int bandNumber, double longitude, double cosLatitude, Limit limit,
                  Visit visit) const
    {
        const std::size_t n = band.size();
        if (n == 0) {
            return;
        }
        const double bandCos = BandCos(bandNumber);
        const auto start = static_cast<std::size_t>(
            std::lower_bound(band.begin(), band.end(), longitude,
                             [](const Entry& e, double value) { return e.longitude < value; }) -
            band.begin());
        // Eastward from start, then westward from the entry before it; each entry once.
        std::size_t eastSteps = 0;
        for (; eastSteps < n; ++eastSteps) {
            const Entry& e = band[(start + eastSteps) % n];
            const double degrees = Wrapped(e.longitude - longitude);
            if (degrees > 180.0 || LowerBoundNm(cosLatitude, bandCos, degrees) > limit()) {
                break;
            }
            visit(e.index);
        }
        for (std::size_t westSteps = 1; westSteps + eastSteps <= n; ++westSteps) {
            const Entry& e = band[(start + n - westSteps) % n];
            const double degrees = Wrapped(longitude - e.longitude);
            if (degrees > 180.0 || LowerBoundNm(cosLatitude, bandCos, degrees) > limit()) {
                break;
            }
            visit(e.index);
        }
    }

    // Visits every report that may lie within limit() of the position.
    template <class Limit, class Visit>
    void ForEachCandidate(const aviation::Position& position, Limit limit, Visit visit) const
    {
        for (std::uint32_t i : m_other) {
            visit(i);
        }
        const double latitude = position.GetLatitude();
        const double longitude = position.GetLongitude();
        if (!std::isfinite(latitude) || std::fabs(latitude) > 90.0 || !std::isfinite(longitude)) {
            for (const auto& band : m_bands) {
                for (const Entry& e : band) {
                    visit(e.index);
                }
            }
            return;
        }
        const double wrapped = Wrapped(longitude);
        const double cosLatitude = std::max(0.0, std::cos(Radians(latitude)));
        const int centre = Band(latitude);
        for (int k = 0; centre - k >= 0 || centre + k < kBandCount; ++k) {
            if (k > 1 && (k - 1) * kBandNm - kMarginNm >= limit()) {
                break;
            }
            if (centre - k >= 0) {
                WalkBand(m_bands[centre - k], centre - k, wrapped, cosLatitude, limit, visit);
            }
            if (k > 0 && centre + k < kBandCount) {
                WalkBand(m_bands[centre + k], centre + k, wrapped, cosLatitude, limit, visit);
            }
        }
    }

    bool m_valid = false;
    std::vector<std::vector<Entry>> m_bands;
    std::vector<std::uint32_t> m_other;
};

} // namespace aviation::weather
