#pragma once

#include <QString>
#include <QStringList>

#include "aviation/aircraft.h"

// One line of the aircraft profile list: a simulator title and the profile file that serves it.
struct AircraftConfigEntry
{
    QString title;
    QString fileName;
};

// Stand-in for the aircraft profile store until the aircraft subsystem exists: it knows no profile,
// so every simulator title counts as unknown. The store's own AircraftConfigStore replaces this file.
class AircraftConfigStore
{
public:
    AircraftConfigStore();
    ~AircraftConfigStore();

    void LoadAircraftList(const QString& path);
    bool ContainsTitle(const QString& title) const;
    bool FindEntryByTitle(const QString& title, AircraftConfigEntry& entry) const;
    bool LoadAircraftConfig(const QString& path);
    aviation::structs::Aircraft GetAircraft() const { return m_aircraft; }

    // The list file of the last load; empty before the first.
    QString GetListPath() const { return m_listPath; }

private:
    QString m_listPath;
    aviation::structs::Aircraft m_aircraft;
};
