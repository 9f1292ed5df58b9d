/*
 * Fills a ConversionSettings snapshot from the application's Settings, one getter per field, so
 * that a conversion job reads a fixed copy instead of the live settings.
 */
#include "weather/conversionsettings.h"

#include "services/settings.h"

ConversionSettings ConversionSettings::FromSettings(const Settings& settings)
{
    // Every field is overwritten below. The struct's defaults matter only for a ConversionSettings
    // built without this function.
    ConversionSettings snapshot;
    snapshot.gustySurfaceWind = settings.getGustySurfaceWind();
    snapshot.fsWindDwc = settings.getFsWindDwc();
    snapshot.weatherMode = settings.getWeatherMode();
    snapshot.vis9999 = settings.getVis9999();
    snapshot.visMin = settings.getVisMin();
    snapshot.visMax = settings.getVisMax();
    snapshot.interfaceType = settings.getInterfaceType();
    snapshot.simulatorId = settings.getSimulatorId();
    snapshot.mixedClouds = settings.getMixedClouds();
    snapshot.generateStratus = settings.getGenerateStratus();
    snapshot.cavokCover = settings.getCavokCover();
    snapshot.cavokHeight = settings.getCavokHeight();
    snapshot.turbulenceInCloud = settings.getTurbulenceInCloud();
    snapshot.icingInClouds = settings.getIcingInClouds();
    snapshot.generateCirrus = settings.getGenerateCirrus();
    snapshot.maxCloudLayers = settings.getMaxCloudLayers();
    return snapshot;
}
