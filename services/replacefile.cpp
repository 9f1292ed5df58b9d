#include "services/replacefile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

bool ReplaceFile(const QString& path, const QByteArray& contents, QString& error, QIODevice::OpenMode mode)
{
    // The flush and the sync are checked here: the commit notices neither bytes that a full disk
    // refused nor a sync that failed for want of space.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(contents) != contents.size() || !file.flush()) {
        // The file layer may only say "Unknown error" where the system said why (a full disk).
        const int code = errno;
        error = file.errorString();
        const QString reason = QString::fromLocal8Bit(std::strerror(code));
        if (code != 0 && !error.contains(reason))
            error += QStringLiteral(" (") + reason + QLatin1Char(')');
        file.cancelWriting();
        return false;
    }
#ifndef Q_OS_WIN
    if (::fsync(file.handle()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return false;
    }
#endif
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

bool MoveFileOver(const QString& source, const QString& target, QString& error)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(source.utf16()), reinterpret_cast<const wchar_t*>(target.utf16()),
                    MOVEFILE_REPLACE_EXISTING)) {
        return true;
    }
    error = QStringLiteral("cannot move %1 to %2 (error %3)").arg(source, target).arg(GetLastError());
    return false;
#else
    // rename() replaces an existing target atomically.
    if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0) {
        return true;
    }
    if (errno == EXDEV) {
        // Another file system: the bytes are written beside the target and renamed there.
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(source, file.errorString());
            return false;
        }
        const QByteArray contents = file.readAll();
        file.close();
        if (!ReplaceFile(target, contents, error)) {
            return false;
        }
        // The copy is the only one once the source goes: it must read back as the source.
        QFile written(target);
        if (!written.open(QIODevice::ReadOnly) || written.readAll() != contents) {
            error = QStringLiteral("the copy at %1 does not read back as %2").arg(target, source);
            written.close();
            QFile::remove(target);
            return false;
        }
        written.close();
        QFile::remove(source);
        return true;
    }
    error = QStringLiteral("cannot move %1 to %2: %3").arg(source, target, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
#endif
}

#ifndef Q_OS_WIN
namespace {

// The process's umask, read without changing it where the system tells it.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return static_cast<mode_t>(mask);
            }
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace
#endif

bool GiveNewFileMode(const QString& path, QString& error)
{
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    Q_UNUSED(error);
    return true;
#else
    const mode_t mode = 0666 & ~CurrentUmask();
    if (::chmod(QFile::encodeName(path).constData(), mode) != 0) {
        error = QStringLiteral("cannot set the mode of %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
#endif
}

bool IsNoRoomError(const QString& error)
{
    const int noRoom[] = {ENOSPC, EFBIG,
#ifdef EDQUOT
                          EDQUOT
#endif
    };
    for (const int code : noRoom) {
        if (error.contains(qt_error_string(code)) || error.contains(QString::fromLocal8Bit(std::strerror(code))))
            return true;
    }
    return false;
}

void RemoveLeftover(const QString& path, QStringList& removed, QStringList& failed)
{
    QFile stale(path);
    if (stale.remove())
        removed << path;
    else
        failed << path + QStringLiteral(": ") + stale.errorString();
}
