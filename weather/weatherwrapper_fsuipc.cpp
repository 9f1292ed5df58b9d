// The facade's FSUIPC and SimConnect record conversion: each call runs the builder with the job's
// settings snapshot, the facade's generator and its debug output.
#include "aviation/wrapper/weatherwrapper.h"

#include "fsinterface/newweather.h"
#include "weather/fsuipcweatherbuilder.h"

using aviation::weather::CloudLayer;
using aviation::weather::Grib;
using aviation::weather::Metar;
using aviation::weather::Station;
using aviation::weather::Synop;

namespace {

// Each call gets a new builder made from the settings the caller passes, not from any settings the
// facade keeps.
FsuipcWeatherBuilder Builder(WeatherWrapper& facade, const ConversionSettings& settings)
{
    // The lambda holds the facade by reference, so the builder must not outlive the facade. It
    // passes each debug line and its level unchanged to NotifyDebugString.
    return FsuipcWeatherBuilder(settings, facade.Random(), [&facade](const std::wstring& text, int level) {
        facade.NotifyDebugString(text, level);
    });
}

} // namespace

int WeatherWrapper::CreateFsuipcWeather(const ConversionSettings& settings, const Metar& metar, const Synop& synop,
                                        const Grib& grib, NewWeather* record, float directionOffset, Station* station)
{
    // The builder's return value is passed through unchanged, and directionOffset and station
    // reach it as given.
    return Builder(*this, settings).CreateFsuipcWeather(metar, synop, grib, record, directionOffset, station);
}

void WeatherWrapper::SetFsuipcWindLayers(const ConversionSettings& settings, const Metar& report, const Synop& synop,
                                         const Grib& grib, NewWeather* record, float directionOffset)
{
    // The wind, visibility and cloud setters write into the caller's record in place. Calling
    // several of them fills one record step by step, with a separate builder each time.
    Builder(*this, settings).SetFsuipcWindLayers(report, synop, grib, record, directionOffset);
}

void WeatherWrapper::SetFsuipcVisibility(const ConversionSettings& settings, const Metar& report, const Synop& synop,
                                         const Grib& grib, NewWeather* record)
{
    Builder(*this, settings).SetFsuipcVisibility(report, synop, grib, record);
}

void WeatherWrapper::SetFsuipcCloudLayers(const ConversionSettings& settings, const Metar& report, const Synop& synop,
                                          const Grib& grib, NewWeather* record)
{
    Builder(*this, settings).SetFsuipcCloudLayers(report, synop, grib, record);
}

void WeatherWrapper::SetCloudPrecipitation(const ConversionSettings& settings, const Metar& report, const Grib& grib,
                                           NewWeatherCloudLayer& entry)
{
    Builder(*this, settings).SetCloudPrecipitation(report, grib, entry);
}

// The cloud-top, layer-top and string helpers are static on the builder and need no settings,
// generator or log, so no builder is made for them.
void WeatherWrapper::SetFsuipcCloudTop(const Grib& grib, NewWeatherCloudLayer& entry)
{
    FsuipcWeatherBuilder::SetFsuipcCloudTop(grib, entry);
}

void WeatherWrapper::SetCloudLayerTop(const Metar& metar, const Grib& grib, CloudLayer& layer)
{
    FsuipcWeatherBuilder::SetCloudLayerTop(metar, grib, layer);
}

std::string WeatherWrapper::NewWeatherToString(const NewWeather& record)
{
    return FsuipcWeatherBuilder::NewWeatherToString(record);
}
