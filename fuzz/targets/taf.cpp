// A TAF section: cut into blocks and stored by station as the facade loads it, each block looked up
// by the words of the text and shown with a METAR as the panel shows it.
#include <QStringList>

#include "aviation/metar.h"
#include "fuzz/support/fuzzsupport.h"
#include "services/stringhelpers.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int kMaxLookups = 64;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    WeatherWrapper weather;
    weather.Initialize(text, WeatherWrapper::SectionKind::Taf);
    const QStringList words = text.simplified().split(QLatin1Char(' '));
    for (int i = 0; i < words.size() && i < kMaxLookups; ++i) {
        const QString taf = weather.GetTaf(words.at(i));
        if (taf.isEmpty()) {
            continue;
        }
        aviation::weather::Metar metar(L"EDDF 141250Z 27010KT 9999 FEW030 08/02 Q1015");
        metar.Decode();
        metar.SetTaf(QStringToWString(taf));
        metar.GetInfoText(0);
    }
    return 0;
}
