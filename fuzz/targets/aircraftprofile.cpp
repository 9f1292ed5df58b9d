// A profile file and the aircraft list, as a user may have edited them by hand.
#include <QFile>

#include "aircraft/aircraftconfigstore.h"
#include "fuzz/support/fuzzsupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteUniqueFile(QStringLiteral("aircraftprofile"), QStringLiteral(".cfg"), fuzzsupport::Bytes(data, size));
    AircraftConfigStore store;
    store.LoadAircraftConfig(path);
    store.LoadAircraftList(path);
    QFile::remove(path);
    return 0;
}
