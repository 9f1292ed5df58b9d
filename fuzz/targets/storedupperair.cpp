// A stored snapshot's wind file as it lies on disk: inflated (gzip) and read into the stores as the
// program reads it, then the nearest report at the place each of the first lines names, decoded,
// its levels looked up by altitude and shown in the panel's table; the time its first line names, as
// the Data dock shows it.
#include "core/upperairfetcher.h"
#include "fuzz/support/fuzzsupport.h"
#include "fuzz/support/upperairlookups.h"
#include "services/uncompress.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    WeatherWrapper weather;
    UpperAirFetcher::TakeStoredWindFile(bytes, weather);
    const QString text = QString::fromUtf8(gUncompress(bytes));
    // The places the file names, to ask the stores for.
    fuzzsupport::LookUpUpperAir(weather, text.split(QLatin1Char('\n')));
    (void)UpperAirFetcher::ValidTimeOf(text);
    return 0;
}
