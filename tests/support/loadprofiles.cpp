/*
 * Builds aircraft profiles for tests and writes them as the editor would. MakeLoadProfile starts
 * from the store's new-profile record and fills in names and weights, and AddStation appends
 * payload stations. WriteLoadProfiles saves each profile file through AircraftConfigStore and then
 * one list with an entry per profile.
 */
#include "support/loadprofiles.h"

#include <QDir>
#include <QVector>

#include "aircraft/aircraftconfigstore.h"

namespace testsupport {

LoadProfile MakeLoadProfile(const QString& file, const QString& manufacturer, const QString& type,
                            const QStringList& titles, float emptyWeight, float maxTakeOffWeight)
{
    // The record starts as the store's new-profile default, so fields not set below keep its
    // values.
    LoadProfile profile{file, manufacturer, type, titles, AircraftConfigStore::NewProfileRecord()};
    profile.record.title = (manufacturer + QLatin1Char(' ') + type).toStdWString();
    profile.record.manufacturer = manufacturer.toStdWString();
    profile.record.atcType = type.toStdWString();
    profile.record.emptyWeight = emptyWeight;
    profile.record.maxTakeOffWeight = maxTakeOffWeight;
    // No separate landing limit is taken; it equals the take-off limit.
    profile.record.maxLandingWeight = maxTakeOffWeight;
    return profile;
}

void AddStation(LoadProfile& profile, const QString& name, float maxWeight, unsigned type)
{
    profile.record.payload.AddStation(
        aviation::structs::AircraftPayloadStation(name.toStdWString(), 0.0f, maxWeight, type));
}

LoadProfile PeerCessnaProfile()
{
    LoadProfile profile =
        MakeLoadProfile(QStringLiteral("C172.cfg"), QStringLiteral("Cessna"), QStringLiteral("172 Skyhawk"),
                        {QStringLiteral("Cessna 172 Skyhawk")}, 1691.0f, 2550.0f);
    AddStation(profile, QStringLiteral("Pilot"), 300.0f, 1);
    AddStation(profile, QStringLiteral("Rear Cargo"), 120.0f, 5);
    return profile;
}

bool WriteLoadProfiles(const QString& folder, const QList<LoadProfile>& profiles)
{
    // mkpath also succeeds when the folder already exists, so repeated writes into one folder
    // work.
    if (!QDir().mkpath(folder))
        return false;
    AircraftConfigStore store;
    QVector<AircraftConfigEntry> list;
    for (const LoadProfile& profile : profiles) {
        // The first profile that cannot be saved stops the run, leaving earlier files written and
        // no list.
        if (!store.SaveAircraftConfig(AircraftConfigStore::ProfilePath(folder, profile.file), profile.record))
            return false;
        AircraftConfigEntry entry;
        entry.filename = profile.file;
        entry.manufacturer = profile.manufacturer;
        entry.type = profile.type;
        entry.variations = profile.titles;
        list.append(entry);
    }
    // The list is written last, only after every profile file has been saved.
    return store.SaveAircraftList(list, AircraftConfigStore::ListPath(folder));
}

} // namespace testsupport
