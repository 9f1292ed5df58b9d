// The last good copy of a settings file in Backups: what a start finds lost from it, the user's
// choice to take its values back, and the user's saves it follows.
#include "services/settings.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace {

// Longer values are cut in the box; the copy holds them whole.
constexpr int kShownLength = 60;

QString Shown(const QString& text)
{
    if (text.isEmpty())
        return QCoreApplication::translate("Settings", "(empty)");
    const QString shown = ShownText(text);
    return shown.size() > kShownLength ? shown.left(kShownLength) + QStringLiteral("...") : shown;
}

} // namespace

void Settings::findLostValues(const IniValues& copy, const QSet<QString>& given)
{
    for (auto it = copy.constBegin(); it != copy.constEnd(); ++it) {
        const QString& name = it.key();
        if (given.contains(name))
            continue;
        const std::optional<SettingKey> key = SettingKeyNamed(name);
        if (!key) {
            // Not one of the program's own settings (an address under url/, read as it stands):
            // the file lacks what the copy holds.
            m_lost.insert(name, LostValue{std::nullopt, it.value(), QVariant()});
            continue;
        }
        if (SettingInfo(*key).type == SettingType::Credential)
            continue;
        const QVariant copyValue = CheckedSettingValue(*key, it.value());
        const QVariant& inUse = m_values[static_cast<int>(*key)];
        // A setting whose copy holds the value in use lost nothing.
        if (!copyValue.isValid() || SettingText(*key, copyValue) == SettingText(*key, inUse))
            continue;
        m_lost.insert(name, LostValue{key, copyValue, inUse});
    }
}

void Settings::reportLostValues(const QString& path)
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_lost.begin(); it != m_lost.end();) {
        // The chosen profile gave it: that value is in use, as at every start.
        const bool given =
            it->key && SettingText(*it->key, m_values[static_cast<int>(*it->key)]) != SettingText(*it->key, it->inUse);
        it = given ? m_lost.erase(it) : std::next(it);
    }
    if (m_lost.isEmpty())
        return;
    QVector<LoadReport::Lost> lost;
    for (auto it = m_lost.constBegin(); it != m_lost.constEnd(); ++it) {
        const bool recording = it->key == SettingKey::RecorderEnable;
        LoadReport::Lost line;
        line.name = recording ? QCoreApplication::translate("Settings", "Record flight (%1)").arg(it.key()) : it.key();
        if (!it->key) {
            line.shown = QCoreApplication::translate("Settings", "%1: %2 in the copy, not set now")
                             .arg(line.name, Shown(it->copy.toString()));
        } else if (SettingInfo(*it->key).type == SettingType::Bytes) {
            // A window's layout, which no one reads as text.
            line.shown = line.name;
        } else {
            line.shown =
                QCoreApplication::translate("Settings", "%1: %2 in the copy, %3 now")
                    .arg(line.name, Shown(SettingText(*it->key, it->copy)), Shown(SettingText(*it->key, it->inUse)));
        }
        if (recording)
            lost.prepend(line);
        else
            lost.append(line);
    }
    m_loadReport.lost = lost;
    m_loadReport.lostCopy = lastGoodCopyPath(path);
    qWarning().noquote() << m_loadReport.LostLine();
}

int Settings::restoreLostValues()
{
    int restored = 0;
    bool profile = false;
    std::vector<SettingKey> changed;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_lost.constBegin(); it != m_lost.constEnd(); ++it) {
            if (!it->key) {
                m_restoredKeys.insert(it.key(), it->copy);
                m_mainValues.insert(it.key(), it->copy);
                if (IsMainFile(m_currentFile))
                    m_file.insert(it.key(), it->copy);
                ++restored;
                continue;
            }
            const int index = static_cast<int>(*it->key);
            // One set since the start is the newer choice.
            if (SettingText(*it->key, m_values[index]) != SettingText(*it->key, it->inUse))
                continue;
            if (m_values[index] != it->copy)
                changed.push_back(*it->key);
            m_values[index] = it->copy;
            ++m_revisions[index];
            ++restored;
            profile = profile || *it->key == SettingKey::Profile;
        }
    }
    tellChanged(changed);
    if (profile)
        readChosenProfile();
    return restored;
}

void Settings::updateCopyAfterSave(const QString& path, const IniValues& written)
{
    const QString copyPath = lastGoodCopyPath(path);
    const IniContents copy = ReadIniFile(copyPath);
    // What the file does not hold (a value lost and not chosen again) stays in the copy.
    IniValues values = copy.status == IniContents::Status::Ok && !copy.endsMidLine ? copy.values : IniValues();
    for (auto it = written.constBegin(); it != written.constEnd(); ++it)
        values.insert(it.key(), it.value());
    QString error;
    if (!QDir().mkpath(QFileInfo(copyPath).absolutePath()) || !WriteIniFile(copyPath, values, error)) {
        qWarning().noquote()
            << QStringLiteral("(Settings) - No copy of %1 could be kept as %2: %3").arg(path, copyPath, error);
    }
}
