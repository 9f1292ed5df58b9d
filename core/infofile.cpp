#include "core/infofile.h"

#include <QFile>
#include <QStringList>
#include <QVector>

#include "services/inifile.h"

const QString InfoFile::kFileName = QStringLiteral("nimbrava_v3_info.php");

namespace {

QVector<qulonglong> VersionNumbers(const QString& text)
{
    QVector<qulonglong> numbers;
    for (const QString& part : text.trimmed().split(QLatin1Char('.'))) {
        bool ok = false;
        const qulonglong number = part.toULongLong(&ok);
        if (!ok)
            return {};
        numbers.append(number);
    }
    return numbers;
}

} // namespace

int InfoFile::CompareVersions(const QString& a, const QString& b)
{
    const QVector<qulonglong> left = VersionNumbers(a);
    const QVector<qulonglong> right = VersionNumbers(b);
    for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
        const qulonglong l = i < left.size() ? left.at(i) : 0;
        const qulonglong r = i < right.size() ? right.at(i) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

bool InfoFile::Read(const QString& path, QString& error)
{
    // QSettings reports no open errors; the file is opened first for the error text.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > kMaxSize) {
        error = QStringLiteral("The file is larger than %1 bytes").arg(kMaxSize);
        return false;
    }
    const IniContents ini = ParseIni(file.readAll());
    file.close();
    if (!ini.Usable()) {
        error = ini.reason;
        return false;
    }
    const auto text = [&ini](const char* key) { return ini.values.value(QLatin1String(key)).toString(); };
    stable = text("Version/nimbravav3");
    minimum = text("Version/nimbravav3min");
    beta = text("Version/nimbravav3beta");
    urlStableAutomatic = text("UpdateInfo/UrlStableVersionAutomatic");
    urlStableManually = text("UpdateInfo/UrlStableVersionManually");
    urlBetaAutomatic = text("UpdateInfo/UrlBetaVersionAutomatic");
    primaryLoad = text("Serverload/server1");
    return true;
}
