// The user's extra airports ("airportsadd.dat"), read by the navigation data as the program reads
// them at every start.
#include "fuzz/support/fuzzsupport.h"
#include "navdata/navdataintern.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString path = fuzzsupport::WriteFile(QStringLiteral("airportsadd.dat"), fuzzsupport::Bytes(data, size));
    NavdataIntern reader;
    reader.ReadAdditionalAirports(path);
    return 0;
}
