#pragma once

#include <QString>

namespace testsupport {

// What poppler's tools (pdfinfo, pdftotext; scripts/setup-deps.sh installs them) read from a PDF:
// its page count (0 when it cannot be read) and its text laid out as on the page, the whole
// document or one page (counted from 1).
int PdfPages(const QString& file);
QString PdfText(const QString& file, int page = 0);

} // namespace testsupport
