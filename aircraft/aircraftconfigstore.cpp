#include "aircraft/aircraftconfigstore.h"

AircraftConfigStore::AircraftConfigStore() = default;

AircraftConfigStore::~AircraftConfigStore() = default;

void AircraftConfigStore::LoadAircraftList(const QString& path)
{
    m_listPath = path;
}

bool AircraftConfigStore::ContainsTitle(const QString&) const
{
    return false;
}

bool AircraftConfigStore::FindEntryByTitle(const QString&, AircraftConfigEntry&) const
{
    return false;
}

bool AircraftConfigStore::LoadAircraftConfig(const QString&)
{
    return false;
}
