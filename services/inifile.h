#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The program's own reader and writer of INI files in the form Qt's settings layer writes them
// (sections, escapes, quoted values, comma lists). Files from outside never reach Qt's typed-value
// decoding: of the typed forms only byte arrays and the single float the aircraft profiles hold are
// read; any other one refuses the whole file.
using IniValues = QMap<QString, QVariant>;

struct IniContents
{
    enum class Status {
        Ok,
        // A line the settings layer would not accept either: what could be read is in values.
        BadForm,
        // A typed value the program never writes: nothing of the file is used.
        Refused,
        // A folder stands at the path, or the file cannot be opened.
        Unreadable,
    };

    Status status = Status::Ok;
    // Keys as the settings layer names them ("group/key"); values are QString, QStringList,
    // QByteArray, float, or invalid for "@Invalid()".
    IniValues values;
    // Why the status is not Ok, in words.
    QString reason;
    bool exists = false;
    // The last line has no line break: the file may have been cut short.
    bool endsMidLine = false;

    bool Usable() const { return status == Status::Ok || status == Status::BadForm; }
};

IniContents ParseIni(const QByteArray& data);
// A missing file reads as Ok and empty, with exists false. bytes, when given, gets the file as read.
IniContents ReadIniFile(const QString& path, QByteArray* bytes = nullptr);

// Writes the values as the settings layer formats them into a file beside the path, reads it back
// and replaces the path with it only when it holds every value; false with the reason otherwise
// (the file at the path stays as it was).
bool WriteIniFile(const QString& path, const IniValues& values, QString& error);

// What a save of an INI file ("<name>.ini") stopped half-way (a kill during the save) leaves beside
// it in the folder: the file it was writing ("<name>.ini.XXXXXX") and the settings layer's lock of
// that file. Those last changed at least minAgeSeconds ago are removed; removed gets their paths,
// failed "<path>: <reason>" for those that stay.
void RemoveInterruptedSaves(const QString& folder, qint64 minAgeSeconds, QStringList& removed, QStringList& failed);

// A piece of a file, or a value read from one, as a message quotes it: its text as it stands, and
// every byte or character that is no printable character (a control byte, a broken or non-UTF-8
// sequence) written as \xNN (\uNNNN), so that a binary file shows as escapes in a box, never as
// raw bytes.
QString ShownBytes(const QByteArray& bytes);
QString ShownText(const QString& text);

// A line of a file that cannot be taken as it stands: bytes that are no text (a control byte, a
// broken UTF-8 sequence), no "=", a section name without "]", or the last line cut short. key is
// the setting it would have set ("group/key" as the reader names it), empty when it names none.
struct IniDamagedLine
{
    QString key;
    QString shown;
};
QList<IniDamagedLine> IniDamagedLines(const QByteArray& data);

// The groups at the top of the keys, as QSettings::childGroups gives them.
QStringList IniGroups(const IniValues& values);
