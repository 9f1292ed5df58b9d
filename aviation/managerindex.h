#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "aviation/position.h"

namespace aviation::weather {

// Latitude bands over a store's reports, so that a nearest or radius query only looks at the
// bands that can hold a close enough report. It gives exactly what a scan of the whole list
// gives: the smallest distance wins, the earlier report among equal ones.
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
            if (std::isfinite(latitude) && std::fabs(latitude) <= 90.0) {
                m_bands[Band(latitude)].push_back(static_cast<std::uint32_t>(i));
            } else {
                m_other.push_back(static_cast<std::uint32_t>(i));
            }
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
    static constexpr int kBandCount = 180;
    // A degree of latitude is a little over 60 NM; one mile more covers the rounding of the
    // distance formula.
    static constexpr double kBandNm = 60.0;
    static constexpr double kMarginNm = 1.0;

    static int Band(double latitude)
    {
        const int band = static_cast<int>(std::floor(latitude + 90.0));
        return band < 0 ? 0 : (band >= kBandCount ? kBandCount - 1 : band);
    }

    // Visits every report whose band may lie within limit() of the position.
    template <class Limit, class Visit>
    void ForEachCandidate(const aviation::Position& position, Limit limit, Visit visit) const
    {
        for (std::uint32_t i : m_other) {
            visit(i);
        }
        const double latitude = position.GetLatitude();
        if (!std::isfinite(latitude) || std::fabs(latitude) > 90.0) {
            for (const auto& band : m_bands) {
                for (std::uint32_t i : band) {
                    visit(i);
                }
            }
            return;
        }
        const int centre = Band(latitude);
        for (int k = 0; centre - k >= 0 || centre + k < kBandCount; ++k) {
            if (k > 1 && (k - 1) * kBandNm - kMarginNm >= limit()) {
                break;
            }
            if (centre - k >= 0) {
                for (std::uint32_t i : m_bands[centre - k]) {
                    visit(i);
                }
            }
            if (k > 0 && centre + k < kBandCount) {
                for (std::uint32_t i : m_bands[centre + k]) {
                    visit(i);
                }
            }
        }
    }

    bool m_valid = false;
    std::vector<std::vector<std::uint32_t>> m_bands;
    std::vector<std::uint32_t> m_other;
};

} // namespace aviation::weather
