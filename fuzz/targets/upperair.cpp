// Upper-air reports as the server sends them: judged as an answer (upper air, or what it is
// instead), loaded into the stores and put in place of upper air in use, then the nearest report at
// the place each of the first lines names, decoded, its levels looked up by altitude and shown in the
// panel's table.
#include "core/upperairanswer.h"
#include "fuzz/support/fuzzsupport.h"
#include "fuzz/support/upperairlookups.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    fuzzsupport::EnsureApplication(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    const UpperAirAnswer answer = UpperAirAnswer::Of(text);
    WeatherWrapper weather;
    weather.Initialize(text, WeatherWrapper::SectionKind::Grib);
    if (weather.ReplaceGribs(text) != answer.Reports())
        __builtin_trap();
    fuzzsupport::LookUpUpperAir(weather, text.split(QLatin1Char('\n')));
    return 0;
}
