#pragma once

// The weather benchmarks' NOAA-sized bundle: about 5,000 METARs at as many airports and 10,000
// SYNOPs at their stations, scattered at random between 55 S and 70 N, plus an upper-air report
// every 5 degrees from 85 S to 85 N, which leaves no place on that band out of an upper-air
// report's reach. Built once per program; Clock puts the stores' now two hours after the SYNOPs.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "aviation/clock.h"
#include "aviation/position.h"
#include "aviation/station.h"

namespace noaabundle {

constexpr int kMetars = 5000;
constexpr int kSynops = 10000;
// 13 December 2026 14:00 UTC: the SYNOPs of 12:00 are two hours old.
constexpr std::int64_t kNow = 1797170400;

inline std::wstring Code(int i)
{
    std::wstring code(4, L'A');
    for (int k = 3; k >= 0; --k) {
        code[k] = static_cast<wchar_t>(L'A' + i % 26);
        i /= 26;
    }
    return code;
}

inline std::wstring Dm(double value, int width, wchar_t positive, wchar_t negative)
{
    const int minutes = static_cast<int>(std::abs(value) * 60.0 + 0.5);
    wchar_t text[16];
    std::swprintf(text, 16, L"%0*d%02d%lc", width, minutes / 60, minutes % 60, value >= 0 ? positive : negative);
    return text;
}

struct Bundle
{
    std::vector<aviation::weather::Station> airports;
    std::wstring stations;
    std::wstring metars;
    std::wstring synops;
    std::wstring gribs;
};

// n METARs at as many airports scattered at random, appended.
inline void AddMetars(int n, std::mt19937& random, std::vector<aviation::weather::Station>& airports,
                      std::wstring& metars)
{
    std::uniform_real_distribution<double> latitude(-55.0, 70.0);
    std::uniform_real_distribution<double> longitude(-180.0, 180.0);
    const wchar_t* bodies[] = {L"24012KT 9999 FEW030 BKN045 08/04 Q1012 NOSIG",
                               L"31012KT 10SM FEW250 M02/M13 A3012 RMK AO2 SLP199",
                               L"24005MPS 6000 -SN OVC010 M03/M05 Q1018 NOSIG", L"VRB02KT CAVOK 23/12 Q1016"};
    for (int i = 0; i < n; ++i) {
        const std::wstring code = Code(i);
        airports.emplace_back(code, L"Airport", L"Country", 100, aviation::Position(latitude(random), longitude(random)));
        metars += L"2026/12/13 11:50\n" + code + L" 131150Z " + bodies[i % 4] + L"\n";
    }
}

inline const Bundle& TheBundle()
{
    static const Bundle bundle = [] {
        Bundle b;
        std::mt19937 random(42);
        std::uniform_real_distribution<double> latitude(-55.0, 70.0);
        std::uniform_real_distribution<double> longitude(-180.0, 180.0);
        AddMetars(kMetars, random, b.airports, b.metars);
        for (int i = 0; i < kSynops; ++i) {
            const double lat = latitude(random);
            const double lon = longitude(random);
            wchar_t line[96];
            std::swprintf(line, 96, L"%05d0        STATION %-11d XX %ls %ls 0100\n", 10000 + i, i,
                          Dm(lat, 2, L'N', L'S').c_str(), Dm(lon, 3, L'E', L'W').c_str());
            b.stations += line;
            std::swprintf(line, 96, L"AAXX 13121 %05d 41560 82412 10080 20040 39987 40123 58012\n", 10000 + i);
            b.synops += std::wstring(line) + L"60001 70211 84570 333 84630 555 00082 10345 =\n";
        }
        b.gribs = L"# upper air TIME:1797163200\n";
        for (int lat = -85; lat <= 85; lat += 5) {
            for (int lon = -175; lon <= 180; lon += 5) {
                const int quadrant = lat >= 0 ? (lon >= 0 ? 1 : 7) : (lon >= 0 ? 3 : 5);
                wchar_t head[64];
                std::swprintf(head, 64, L"GRIB 13120 12000 99%03d %d%04d ", std::abs(lat) * 10, quadrant,
                              std::abs(lon) * 10);
                b.gribs += std::wstring(head) +
                           L"99012 08224 24012 0000111 07420 24012 9200762 03237 24018 8501457 01355 24524 "
                           L"7003012 11557 24530 6004206 19159 25036 5005574 28160 25542 4007185 38562 25548 "
                           L"3009164 51564 26054 2510363 55763 26560 2011784 55765 27066 1513608 56167 27572 "
                           L"1016180 57169 28078 L3000 M5000 H2000\n";
            }
        }
        return b;
    }();
    return bundle;
}

// The stores' now for as long as it lives.
struct Clock
{
    Clock()
    {
        aviation::SetUtcClock([] { return kNow; });
    }
    ~Clock() { aviation::SetUtcClock({}); }
};

} // namespace noaabundle
