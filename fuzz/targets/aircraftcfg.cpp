// A simulator aircraft's aircraft.cfg, read into a profile record.
#include <QFile>

#include "aircraft/aircraftconfigstore.h"
#include "fuzz/support/fuzzsupport.h"

// Called once by the fuzzer before the first input, so the setup in Quiet holds for every run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The reader takes a path, so the bytes go to a file first; the same name is written for each
    // input and removed after the read.
    const QString path = fuzzsupport::WriteFile(QStringLiteral("aircraftcfg/aircraft.cfg"), fuzzsupport::Bytes(data, size));
    AircraftConfigStore store;
    aviation::structs::Aircraft record;
    store.ReadSimAircraftCfg(path, record);
    QFile::remove(path);
    return 0;
}
