/*
 * Moves every visible file of one folder tree to the same relative place in another, never
 * replacing a file already at the target. Move counts the files, then MoveTree goes through
 * subfolders first, making each target folder and passing over registered skipped folders, and
 * hands each file to MoveFile. MoveFile tries the rename callback and falls back to CopyFile,
 * which writes a temporary copy beside the target, compares it byte for byte, renames it into
 * place and only then removes the source. Relate and Canonical compare folder paths whose tail
 * need not exist yet.
 */
#include "settingsui/foldermove.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Copying and comparing read at most 64 KiB at a time, whatever the file's size.
constexpr qint64 kChunk = 64 * 1024;

bool Taken(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link reports false, yet its name is still taken;
    // isSymLink catches that case.
    return info.exists() || info.isSymLink();
}

// Both files hold the same bytes, read from their starts.
bool SameContent(QFile& one, QFile& other)
{
    // After copying, both files sit at their ends; seeking to 0 rereads them, and a size mismatch
    // fails before any read.
    if (one.size() != other.size() || !one.seek(0) || !other.seek(0)) {
        return false;
    }
    while (!one.atEnd()) {
        const QByteArray a = one.read(kChunk);
        // An empty read before atEnd is a read error, and a short or different read from the other
        // file fails the check.
        if (a.isEmpty() || a != other.read(a.size())) {
            return false;
        }
    }
    return true;
}

} // namespace

// m_log defaults to a no-op so it can always be called, whereas m_progress has no default and is
// tested before each use.
FolderMove::FolderMove() : m_rename(&FolderMove::RenameInPlace), m_log([](const QString&, int) {})
{
}

FolderMove::Relation FolderMove::Relate(const QString& source, const QString& target)
{
    // Empty or relative paths are refused before Canonical, which would resolve them against the
    // current directory.
    if (source.isEmpty() || target.isEmpty() || QDir::isRelativePath(source) || QDir::isRelativePath(target)) {
        return Relation::NotAbsolute;
    }
    const QString from = Canonical(source);
    const QString to = Canonical(target);
    if (from == to) {
        return Relation::Same;
    }
    const auto inside = [](const QString& inner, const QString& outer) {
        // The added slash keeps siblings apart: "/a/work2" starts with "/a/work" but not
        // "/a/work/", so it is Apart; a root such as "/" already ends in a slash.
        return inner.startsWith(outer.endsWith(QLatin1Char('/')) ? outer : outer + QLatin1Char('/'));
    };
    return inside(from, to) || inside(to, from) ? Relation::Nested : Relation::Apart;
}

QString FolderMove::Canonical(const QString& folder)
{
    // Climbs to the nearest existing ancestor, keeping the missing names, resolves links there,
    // then adds the names back: with "/d/link" linked to "/srv" and "new" missing, "/d/link/new"
    // gives "/srv/new".
    QFileInfo info(QDir::cleanPath(QDir(folder).absolutePath()));
    QStringList missing;
    while (!info.exists() && !info.isRoot()) {
        missing.prepend(info.fileName());
        info = QFileInfo(info.absolutePath());
    }
    // When not even the root exists, the absolute form is used unresolved.
    QString path = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    for (const QString& name : qAsConst(missing)) {
        path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + name;
    }
    return path;
}

bool FolderMove::RenameInPlace(const QString& from, const QString& to)
{
    // QFile::rename would fall back to a copy of its own; this one only renames.
    if (Taken(to)) {
        return false;
    }
    // std::rename fails across file systems, which makes MoveFile fall back to a copy; the Taken
    // test keeps it from replacing an existing target.
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void FolderMove::Skip(const QString& folder)
{
    // Stored canonical, so Skipped matches any spelling of the same folder.
    m_skipped.append(Canonical(folder));
}

bool FolderMove::Skipped(const QString& folder) const
{
    return m_skipped.contains(Canonical(folder));
}

int FolderMove::Count(const QString& source) const
{
    const QDir dir(source);
    // Without QDir::Hidden, hidden files and folders are neither counted nor moved, and NoSymLinks
    // keeps the walk from following linked folders.
    int count = dir.entryList(QDir::Files).size();
    for (const QFileInfo& sub : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (!Skipped(sub.filePath())) {
            count += Count(sub.filePath());
        }
    }
    return count;
}

void FolderMove::Move(const QString& source, const QString& target)
{
    if (!QDir(source).exists()) {
        return;
    }
    // Reset here so that one object can run Move more than once with a fresh total.
    m_done = 0;
    m_total = Count(source);
    MoveTree(source, target);
}

void FolderMove::MoveTree(const QString& source, const QString& target)
{
    const QDir from(source);
    const QDir to(target);
    for (const QFileInfo& sub : from.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (Skipped(sub.filePath())) {
            continue;
        }
        const QString inside = to.filePath(sub.fileName());
        // A folder that cannot be made shows in the error line of each of its files.
        QDir().mkpath(inside);
        MoveTree(sub.filePath(), inside);
    }
    for (const QString& name : from.entryList(QDir::Files)) {
        const QString fromPath = QDir::toNativeSeparators(from.filePath(name));
        const QString toPath = QDir::toNativeSeparators(to.filePath(name));
        // Failures are logged at level 3 and successes at 1; both advance m_done, so it reaches
        // m_total.
        if (MoveFile(from.filePath(name), to.filePath(name))) {
            m_log(QStringLiteral("(Settings) - move file %1 to %2").arg(fromPath, toPath), 1);
        } else {
            m_log(QStringLiteral("(Settings) - Error: can not move file %1 to %2").arg(fromPath, toPath), 3);
        }
        if (m_progress) {
            m_progress(++m_done, m_total);
        }
    }
}

bool FolderMove::MoveFile(const QString& from, const QString& to)
{
    // The file already at the target stays, and the source file stays where it was.
    if (Taken(to)) {
        return false;
    }
    return m_rename(from, to) || CopyFile(from, to);
}

bool FolderMove::CopyFile(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    // Beside the target, so that the last step is a rename on one file system; removed unless it
    // became the target.
    QTemporaryFile copy(to + QStringLiteral(".XXXXXX.part"));
    if (!copy.open()) {
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            return false;
        }
    }
    if (!copy.flush() || !SameContent(source, copy)) {
        return false;
    }
    copy.close();
    // A write error that surfaces only at close fails the copy before it can replace anything.
    if (copy.error() != QFileDevice::NoError || !copy.setPermissions(source.permissions())) {
        return false;
    }
    source.close();
    if (!RenameInPlace(copy.fileName(), to)) {
        return false;
    }
    // The copy is now the target, so the temporary file's auto-removal is turned off.
    copy.setAutoRemove(false);
    if (!QFile::remove(from)) {
        // Not in two places: the source stays whole, the copy goes.
        QFile::remove(to);
        return false;
    }
    return true;
}
