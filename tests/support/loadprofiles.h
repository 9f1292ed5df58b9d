#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "aviation/aircraft.h"

namespace testsupport {

// One aircraft profile as the aircraft editor leaves it: the profile file and the list entry that
// assigns simulator titles to it.
struct LoadProfile
{
    QString file;
    QString manufacturer;
    QString type;
    QStringList titles;
    aviation::structs::Aircraft record;
};

// A profile of the given weights, passengers loaded as weight.
LoadProfile MakeLoadProfile(const QString& file, const QString& manufacturer, const QString& type,
                            const QStringList& titles, float emptyWeight, float maxTakeOffWeight);
// Adds a station (lbs, type index) to the profile.
void AddStation(LoadProfile& profile, const QString& name, float maxWeight, unsigned type);

// The profile of the aircraft the bridge peer flies ("Cessna 172 Skyhawk"): its stations "Pilot"
// and "Rear Cargo", 1691 lbs empty, 2550 lbs at take-off.
LoadProfile PeerCessnaProfile();

// Writes every profile and one aircraft list naming them all into the folder through the profile
// store; false when a file could not be written.
bool WriteLoadProfiles(const QString& folder, const QList<LoadProfile>& profiles);

} // namespace testsupport
