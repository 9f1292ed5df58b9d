#pragma once

struct Job;
struct StationPayload;

// Job ids of the connection worker; the names the callers give the jobs are theirs.
enum ConnectWorkerJob : int {
    JobConnect = 1,
    JobDisconnect = 3,
    JobAircraftData = 4,
    JobAircraftDataEditor = 5,
    JobAircraftDataEditorTimer = 6,
    JobGetFuel = 7,
    JobSetFuel = 8,
    JobSetPayload = 9,
    JobGetPayload = 10,
    JobGetPayloadEditor = 11,
    JobSetPayload2 = 12,
    JobSetWeather = 13,
    JobSetWeatherTheme = 14,
    JobSetXPlaneWeather = 15,
    JobSetXPlaneWeather12 = 16,
    JobSetXPlaneWeatherText = 17,
    JobSetXPlaneWind = 19,
    JobSetXPlaneVisibility = 21,
    JobSetGlobalWindFile = 22,
    JobSetTurbulenceFile = 23,
    JobActivateXPlaneWeather = 24,
    JobClearWeather = 25,
    JobCreateStations = 26,
    JobCreateStations2 = 27,
    JobGetSimMetar = 29,
    JobGetCloudsRGB = 30,
    JobLoadFlightplan = 32,
    JobShowText = 33,
    JobSetWindAtAircraft = 35,
    JobGetRadios = 36,
    JobSetRadios = 37,
    JobGetSimDateTime = 38,
    JobGetConfigFile = 39,
    JobRequestString = 40,
};

// The connection jobs that carry values: the values travel typed, the name is what the log shows.
namespace connectjobs {

// Job 21, named the metres.
Job SetXPlaneVisibility(int metres);
// Job 26, named "ICAO:name:latitude:longitude:altitude".
Job CreateStation(const StationPayload& station);
// Job 29, named "latitude;longitude".
Job GetSimMetar(double latitude, double longitude);
// Job 30, named "range:tilt".
Job GetCloudsRGB(int range, int tilt);
// Job 35, named "direction:speed".
Job SetWindAtAircraft(double direction, double speed);

} // namespace connectjobs
