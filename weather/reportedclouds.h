#pragma once

#include <string>
#include <vector>

#include "aviation/cloudlayer.h"

namespace aviation::weather {
class Metar;
}

// The cloud layers a report gives every simulator builder, by one rule.
namespace reportedclouds {

// The layer a thunderstorm makes its storm cloud when no layer has a CB group of its own: the
// lowest based under 30000 ft above the station; -1 when there is none.
int ThunderstormLayer(const std::vector<aviation::weather::CloudLayer>& clouds);

// The report's layers of a reported base, in report order: a layer whose base the report leaves out
// is not sent, none is made up. A CB or TCU of unknown base (//////CB) is not lost: it marks the
// layer ThunderstormLayer picks, unless a layer already has that type (a CB over a TCU). When no
// layer has a base, it is a layer of its own, based where the report's spread puts a cumulus
// base (ConvectiveBase), with its group's cover, FEW when the group gives none.
std::vector<aviation::weather::CloudLayer> LayersToSend(const aviation::weather::Metar& report);

// Feet above the station where the report's temperature and dew point put a cumulus base: 400 ft
// per degree of spread (the builders' defaults where the report states none), at least 1000 ft.
int ConvectiveBase(const aviation::weather::Metar& report);

// For a simulator that reads the report's text: when no cloud group of the report has a base, its
// groups of unknown base as reported ("FEW///", "BKN///TCU", "//////CB"), in report order, so that
// the simulator places them itself; empty otherwise (LayersToSend's layers then go).
std::vector<std::wstring> GroupsWithoutBase(const aviation::weather::Metar& report);

// What became of the groups of unknown base, for the builders' "not reported" note ("FEW left out,
// CB set on the layer at 2000 ft"); empty when the report has none.
std::wstring UnknownBases(const aviation::weather::Metar& report);

} // namespace reportedclouds
