#pragma once

#include <string>
#include <vector>

namespace aviation::weather {

// Cuts a SYNOP section into its reports, one text each with its lines joined by blanks. A report
// starts at AAXX, BBXX or OOXX at the start of a line, and after a bulletin's header line ("AAXX
// 13121" alone) at each station group at the start of a line (indented lines continue the report);
// it ends at "=", at the next start or at a blank line, so that a report whose end is lost never
// swallows the next one. Reads each character once.
std::vector<std::wstring> SplitSynopReports(const std::wstring& section);

} // namespace aviation::weather
