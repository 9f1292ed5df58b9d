#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

// Replaces a file whole (written aside, then renamed), so readers never see a half-written one;
// false with the error text. The mode may add QIODevice::Text.
bool ReplaceFile(const QString& path, const QByteArray& contents, QString& error,
                 QIODevice::OpenMode mode = QIODevice::NotOpen);

// Removes a file that was left behind: its path goes to removed, or with the reason to failed.
void RemoveLeftover(const QString& path, QStringList& removed, QStringList& failed);

// Moves a finished file over the target in one step (both in one file system): readers see the
// old file or the new one, never none. Across file systems the move is a copy, flushed, synced and
// read back before the source goes. False with the error text; the source stays then.
bool MoveFileOver(const QString& source, const QString& target, QString& error);

// Gives a file moved into place from a temporary one (made readable by its owner only) the mode a
// file written there anew gets: 0666 less the process's umask. False with the error text.
bool GiveNewFileMode(const QString& path, QString& error);

// The error text of a write says the disk or the file's size limit had no room for it.
bool IsNoRoomError(const QString& error);
