#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

// What every fuzz target shares: a quiet process, one application object, and inputs that stand for
// several files at once.
namespace fuzzsupport {

// Between the files of an input that stands for several; a line of its own in the seed files.
extern const QByteArray kPartSeparator;

// Drops Qt's messages: the parsers log every input they reject, and writing them would take most of
// the fuzzer's time.
void Quiet();

// The process's one application object, made on first use; widgets need the offscreen platform.
void EnsureApplication(bool widgets = false);

QByteArray Bytes(const std::uint8_t* data, std::size_t size);

// The input cut at kPartSeparator into exactly count parts: missing parts are empty, and the last
// one keeps any further separators.
QList<QByteArray> Parts(const QByteArray& input, int count);

// A folder of the process's own under the system's temporary folder, made on first use and removed
// at exit. Ends without "/".
QString Folder();

// Replaces the file below Folder() (sub-folders are made) with the bytes; its full path.
QString WriteFile(const QString& relativePath, const QByteArray& bytes);

// Writes the bytes below Folder()/folder under a name not used before in this process: Qt's ini
// reader keeps the files it has read by name. Its full path.
QString WriteUniqueFile(const QString& folder, const QString& suffix, const QByteArray& bytes);

// The input's parts (see Parts) written as the named files, in order, into the folder below
// Folder(); the folder's full path, ending with "/".
QString WriteFolder(const QString& folder, const QStringList& names, const QByteArray& input);

} // namespace fuzzsupport
