/*
 * Runs poppler's command-line tools as child processes and reads their standard output as UTF-8,
 * which the page count is parsed from and the page text is returned as.
 */
#include "support/pdftext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace testsupport {

namespace {

QString Poppler(const char* tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(QLatin1String(tool));
    // A missing tool gives an empty string and a warning, so PdfPages returns 0.
    if (program.isEmpty()) {
        qWarning("%s missing: scripts/setup-deps.sh installs poppler-utils", tool);
        return QString();
    }
    QProcess process;
    process.start(program, arguments);
    // Waits up to 60 seconds; a timeout or a non-zero exit code gives an empty string.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

int PdfPages(const QString& file)
{
    const QRegularExpressionMatch pages =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(Poppler("pdfinfo", {file}));
    return pages.hasMatch() ? pages.captured(1).toInt() : 0;
}

QString PdfText(const QString& file, int page)
{
    QStringList arguments{QStringLiteral("-layout"), file, QStringLiteral("-")};
    // Prepending in reverse yields "-f N -l N -layout file -", so the first and last page are both
    // N; "-" sends the text to standard output.
    if (page > 0) {
        arguments.prepend(QString::number(page));
        arguments.prepend(QStringLiteral("-l"));
        arguments.prepend(QString::number(page));
        arguments.prepend(QStringLiteral("-f"));
    }
    return Poppler("pdftotext", arguments);
}

} // namespace testsupport
