#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVector>

#include "aviation/aircraft.h"

// One group of the aircraft list: a profile file and the simulator titles assigned to it.
struct AircraftConfigEntry
{
    // Relative to the aircraft files folder; AircraftConfigStore::ProfilePath builds the path.
    QString filename;
    // The list group it was read from; a save names groups itself.
    QString group;
    QString manufacturer;
    QString type;
    QStringList variations;

    // Manufacturer, a blank and type, without double quotes.
    QString DisplayName() const;
    bool operator==(const AircraftConfigEntry& other) const;
    bool operator!=(const AircraftConfigEntry& other) const { return !(*this == other); }
};

// The program's aircraft profiles (one INI file per type) and their list "aircrafts.cfg", plus the
// reader of the simulators' aircraft.cfg files. A plain value: every owner keeps its own copy and
// instances meet only through the files. Profile keys match without regard to letter case.
class AircraftConfigStore
{
    Q_DECLARE_TR_FUNCTIONS(AircraftConfigStore)

public:
    // Path of the profile last loaded or saved through this instance.
    QString file;

    // A profile loaded anew: false when no file is at the path (the record stays), or when the file
    // is a folder, unreadable, badly formed or far larger than a profile (over 1 MB, refused unread;
    // GetLastError names it).
    bool LoadAircraftConfig(const QString& path);
    // Writes the record into the profile, keeping the keys it does not know; the old file stays
    // whole when the write fails or when it is badly formed. A file that reads as the record
    // already is not written: a save without an edit leaves it byte for byte.
    bool SaveAircraftConfig(const QString& path, const aviation::structs::Aircraft& record);
    // The last successful save found the file holding the record already and left it as it was.
    bool SaveLeftFileAsItWas() const { return m_leftAsItWas; }
    aviation::structs::Aircraft GetAircraft() const { return aircraft; }

    // A missing list is empty and true; one that cannot be read or is badly formed is empty and false.
    bool ReadAircraftList(QVector<AircraftConfigEntry>& list, const QString& path);
    bool LoadAircraftList(const QString& path);
    // Rewrites the whole list; false, with the old file left as it was, when it cannot be written
    // or is badly formed.
    bool SaveAircraftList(const QVector<AircraftConfigEntry>& list, const QString& path);
    QVector<AircraftConfigEntry> GetEntries() const { return entries; }
    // The names the aircraft choices list, in list order: each entry's display name (its profile
    // file's name when it has none), and where entries share a name, with its file in brackets
    // behind it, so that no two read alike.
    QStringList GetAircraftNames() const;
    static QStringList ListNames(const QVector<AircraftConfigEntry>& list);
    // The name the entry is listed by among this instance's entries.
    QString ListName(const AircraftConfigEntry& entry) const;

    // Titles compare exactly; the first entry in list order wins.
    bool FindEntryByTitle(const QString& title, AircraftConfigEntry& entry) const;
    bool ContainsTitle(const QString& title) const;
    // By the name it is listed by (GetAircraftNames).
    bool FindEntryByName(const QString& name, AircraftConfigEntry& entry) const;

    // A simulator aircraft.cfg into the record; false (record untouched) when it cannot be read.
    bool ReadSimAircraftCfg(const QString& path, aviation::structs::Aircraft& record);
    // On a match the line becomes the key's value; a trailing "//" comment is cut either way.
    static bool MatchCfgKey(QString& line, const QString& key);

    // Why the last operation failed, naming the file; empty after one that did not.
    QString GetLastError() const { return m_lastError; }
    // What the user reads when a save of path failed: the file and the reason (a full disk, a
    // folder that cannot be written).
    QString WriteFailureText(const QString& path) const;

    // Stations that come new from a simulator (its aircraft.cfg or its answer) and carry no type
    // take the one their name suggests: a type's own name, else "pilot", "bag"/"bay"/"cargo" or
    // "passenger"/"pax" in it. A station whose type is set keeps it.
    static void SuggestStationTypes(aviation::structs::AircraftPayload& payload);
    // The record a new profile starts from: passengers loaded as weight.
    static aviation::structs::Aircraft NewProfileRecord();
    // The aircraft list in the aircraft files folder.
    static QString ListPath(const QString& folder);
    // Lists the profile file (a name in the aircraft files folder) under the record's manufacturer
    // and type, with the titles beside those it has. A title another profile holds stays with that
    // one: the user assigned it there.
    static void ListProfile(QVector<AircraftConfigEntry>& list, const QString& filename,
                            const aviation::structs::Aircraft& record, const QStringList& titles);
    // The simulator titles a record names: its list of titles, or else its title when it has one.
    static QStringList SimulatorTitles(const aviation::structs::Aircraft& record);
    // A profile always lies in the folder: only the file-name part of the entry's name counts.
    // Empty when there is no usable name.
    static QString ProfilePath(const QString& folder, const QString& filename);
    // The part of a file name after its last folder separator of either platform.
    static QString FileNamePart(const QString& name);

private:
    bool Fail(const QString& message);

    aviation::structs::Aircraft aircraft;
    QVector<AircraftConfigEntry> entries;
    QString m_lastError;
    bool m_leftAsItWas = false;
};
