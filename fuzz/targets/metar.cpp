// A METAR line: the header decode the stores run when they load it, the full decode of the copy a
// query hands out, and the description the panel shows.
#include "aviation/metar.h"
#include "fuzz/support/fuzzsupport.h"
#include "services/stringhelpers.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    aviation::weather::Metar stored(QStringToWString(QString::fromUtf8(fuzzsupport::Bytes(data, size))));
    stored.DecodeHeader();
    aviation::weather::Metar decoded(stored);
    decoded.Decode();
    decoded.GetInfoText(0);
    return 0;
}
