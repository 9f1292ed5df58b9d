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
    // A new name each time: the ini reader keeps files it has read by name.
    static int s_count = 0;
    const QString path = fuzzsupport::WriteFile(QStringLiteral("aircraftprofile/%1.cfg").arg(++s_count), fuzzsupport::Bytes(data, size));
    AircraftConfigStore store;
    store.LoadAircraftConfig(path);
    store.LoadAircraftList(path);
    QFile::remove(path);
    return 0;
}
