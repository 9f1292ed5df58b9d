/*
 * Compiles the de_DE.UTF-8 locale once per run into a temporary folder and switches the C and C++
 * locales to it while a CommaLocale lives. The constructor points LOCPATH at the folder, sets the
 * C locale, and checks for a decimal comma before touching the C++ locale. Any failed step leaves
 * it inactive with a reason, and the destructor restores both locales only after a full switch.
 */
#include "support/commalocale.h"

#include <QProcess>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <memory>

namespace testsupport {

namespace {

const char* const kLocaleName = "de_DE.UTF-8";

// The compiled locale lives for the whole test run.
QString CompiledLocaleDir(QString& reason)
{
    // Folder and failure are statics, so localedef runs at most once per run and a failure repeats
    // without a retry.
    static std::unique_ptr<QTemporaryDir> dir;
    static QString failure;
    if (dir) {
        return dir->path();
    }
    if (!failure.isEmpty()) {
        reason = failure;
        return QString();
    }
    auto created = std::make_unique<QTemporaryDir>();
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"),
                    {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                     created->path() + QLatin1Char('/') + QLatin1String(kLocaleName)});
    if (!created->isValid() || !localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit ||
        localedef.exitCode() != 0) {
        failure = QStringLiteral("cannot compile %1 with localedef (package locales): %2")
                      .arg(QLatin1String(kLocaleName), QString::fromLocal8Bit(localedef.readAllStandardError()));
        reason = failure;
        return QString();
    }
    dir = std::move(created);
    return dir->path();
}

} // namespace

CommaLocale::CommaLocale()
{
    const QString dir = CompiledLocaleDir(m_reason);
    if (dir.isEmpty()) {
        return;
    }
    // Copied because the string setlocale returns may be overwritten by the next call.
    m_previous = std::setlocale(LC_ALL, nullptr);
    qputenv("LOCPATH", dir.toLocal8Bit());
    if (std::setlocale(LC_ALL, kLocaleName) == nullptr) {
        m_reason = QStringLiteral("setlocale(%1) failed").arg(QLatin1String(kLocaleName));
        return;
    }
    char probe[16];
    // Under a decimal comma 1.5 prints as "1,5"; otherwise as "1.5".
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    if (QByteArray(probe) != "1,5") {
        std::setlocale(LC_ALL, m_previous.constData());
        m_reason = QStringLiteral("%1 does not use a decimal comma").arg(QLatin1String(kLocaleName));
        return;
    }
    std::locale::global(std::locale(kLocaleName));
    m_active = true;
}

CommaLocale::~CommaLocale()
{
    if (m_active) {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, m_previous.constData());
    }
}

} // namespace testsupport
