// The extra airports and the ICAO renames ("airportsadd.dat", then "icaosoldnew.dat", in this order
// in the input) read by the editor of both lists, which shows them and writes them back.
#include <QDir>

#include "fuzz/support/fuzzsupport.h"
#include "ui/dlgairportlist.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The editor reads and writes both files in the working directory.
    const QString folder = fuzzsupport::WriteFolder(QStringLiteral("airportlist"),
                                                    {DlgAirportList::kAirportsFile, DlgAirportList::kOldIcaosFile},
                                                    fuzzsupport::Bytes(data, size));
    QDir::setCurrent(folder);
    DlgAirportList editor({}, nullptr);
    editor.OnWriteAirports();
    editor.OnWriteOldIcaos();
    return 0;
}
