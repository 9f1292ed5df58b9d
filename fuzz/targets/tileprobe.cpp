// The online map's probe of its tile server: the reply's body, judged as a tile from the user's own
// tile server (a picture, its claimed size checked before it is decoded) and as the plug-in's
// provider list.
#include "fuzz/support/fuzzsupport.h"
#include "map/tileprobe.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body = fuzzsupport::Bytes(data, size);
    tileprobe::Answered(true, body, true);
    tileprobe::Answered(true, body, false);
    return 0;
}
