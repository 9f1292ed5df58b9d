#include "aircraft/recoverycopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

const QString kCopyEnd = QStringLiteral(".recovery");
const QString kNoteEnd = QStringLiteral(".unkept");
// The copies of new profiles' edits: the first by the name it always had, the others numbered.
const QString kUnnamedFirst = QStringLiteral("new profile.cfg.recovery");
const QString kUnnamedPrefix = QStringLiteral("new profile ");
const QString kUnnamedEnd = QStringLiteral(".cfg.recovery");
// Not "new profile.cfg.unkept": that would be the note of a profile saved as "new profile.cfg".
const QString kUnnamedNote = QStringLiteral("new profile") + kNoteEnd;

// The number written between prefix and end, 2 or more without a leading zero; 0 otherwise.
int NumberBetween(const QString& name, const QString& prefix, const QString& end)
{
    if (name.size() <= prefix.size() + end.size() || !name.startsWith(prefix) || !name.endsWith(end))
        return 0;
    const QStringRef digits = name.midRef(prefix.size(), name.size() - prefix.size() - end.size());
    if (digits.size() > 9 || digits.front() == QLatin1Char('0'))
        return 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const int number = digits.toInt();
    return number >= 2 ? number : 0;
}

QString Key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Only the GUI thread reaches them.
QSet<QString>& HeldCopies()
{
    static QSet<QString> held;
    return held;
}

// Something stands at the path: a file, a folder, or a link, even one leading nowhere.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Beside a profile named like the copy without its end ("new profile 2.cfg", "C172.cfg.2"), the
// copy is that profile's own. The profile's own first copy is plainly its own.
bool AnotherProfilesCopy(const QString& profile, const QString& path)
{
    const QString owner = path.chopped(kCopyEnd.size());
    return owner != profile && QFileInfo(owner).isFile();
}

} // namespace

RecoveryCopies::RecoveryCopies(const QString& profile, const QString& folder)
    : m_profile(profile), m_folder(profile.isEmpty() ? folder : QFileInfo(profile).path())
{
}

int RecoveryCopies::CopyNumber(const QString& name) const
{
    if (m_profile.isEmpty())
        return name == kUnnamedFirst ? 1 : NumberBetween(name, kUnnamedPrefix, kUnnamedEnd);
    const QString base = QFileInfo(m_profile).fileName();
    if (name == base + kCopyEnd)
        return 1;
    return NumberBetween(name, base + QLatin1Char('.'), kCopyEnd);
}

QString RecoveryCopies::CopyPath(int number) const
{
    if (m_profile.isEmpty()) {
        const QString name = number == 1 ? kUnnamedFirst : kUnnamedPrefix + QString::number(number) + kUnnamedEnd;
        return QDir::cleanPath(m_folder + QLatin1Char('/') + name);
    }
    return number == 1 ? m_profile + kCopyEnd : m_profile + QLatin1Char('.') + QString::number(number) + kCopyEnd;
}

QVector<RecoveryCopies::Copy> RecoveryCopies::Waiting() const
{
    struct Found
    {
        Copy copy;
        int number;
    };
    QVector<Found> found;
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList({QStringLiteral("*") + kCopyEnd}, QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const int number = CopyNumber(entry.fileName());
        if (number == 0)
            continue;
        const QString path = CopyPath(number);
        if (!IsHeld(path) && !AnotherProfilesCopy(m_profile, path))
            found.append({{path, entry.lastModified()}, number});
    }
    // The latest work first; of copies kept in one moment, the one kept last.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.copy.kept != b.copy.kept ? a.copy.kept > b.copy.kept : a.number > b.number;
    });
    QVector<Copy> copies;
    for (const Found& each : found)
        copies.append(each.copy);
    return copies;
}

QString RecoveryCopies::FreePath() const
{
    for (int number = 1;; ++number) {
        const QString path = CopyPath(number);
        if (!Taken(path) && !IsHeld(path) && !AnotherProfilesCopy(m_profile, path))
            return path;
    }
}

QString RecoveryCopies::NotePath() const
{
    return m_profile.isEmpty() ? QDir::cleanPath(m_folder + QLatin1Char('/') + kUnnamedNote) : m_profile + kNoteEnd;
}

QDateTime RecoveryCopies::LostAt() const
{
    const QFileInfo note(NotePath());
    if (note.isSymLink() || !note.isFile())
        return QDateTime();
    return note.lastModified();
}

bool RecoveryCopies::WriteNote(QString& error) const
{
    const QString path = NotePath();
    const QFileInfo info(path);
    // Opened for writing, a link would empty the file it leads to.
    if (info.isSymLink() || (info.exists() && !info.isFile())) {
        error = tr("something other than a file stands at %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QFile note(path);
    if (!note.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = note.errorString();
        return false;
    }
    // A note of an earlier end renewed: its time is this end's.
    note.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    note.close();
    return true;
}

void RecoveryCopies::RemoveNote() const
{
    if (LostAt().isValid())
        QFile::remove(NotePath());
}

void RecoveryCopies::Hold(const QString& path)
{
    HeldCopies().insert(Key(path));
}

void RecoveryCopies::Release(const QString& path)
{
    HeldCopies().remove(Key(path));
}

bool RecoveryCopies::IsHeld(const QString& path)
{
    return HeldCopies().contains(Key(path));
}
