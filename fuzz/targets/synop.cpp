// A SYNOP report: the header the stores parse when they load it, the full decode of the copy a query
// hands out, its METAR form and that METAR's description.
#include "aviation/metar.h"
#include "aviation/synop.h"
#include "fuzz/support/fuzzsupport.h"
#include "services/stringhelpers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    aviation::weather::Synop stored(QStringToWString(QString::fromUtf8(fuzzsupport::Bytes(data, size))));
    stored.ParseHeader();
    aviation::weather::Synop decoded(stored);
    decoded.Decode();
    // Decoding again must change nothing.
    decoded.Decode();
    aviation::weather::Metar metar;
    decoded.ToMetar(metar);
    metar.GetInfoText(0);
    // The header decode a caller may run on its own.
    aviation::weather::Synop header(stored);
    header.DecodeHeader();
    return 0;
}
