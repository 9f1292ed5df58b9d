#pragma once

#include <QStringList>

#include <vector>

struct Job;
struct NewWeather;
struct StationPayload;
struct XPlaneWeather;
struct XPlaneWindLayer;
class QByteArray;
namespace aviation::structs {
class AircraftFuel;
class AircraftPayload;
struct RadioFrequencys;
} // namespace aviation::structs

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

// Job 8 with a copy of the fuel.
Job SetFuel(const aviation::structs::AircraftFuel& fuel, const QString& name);
// Job 9 (or 12) with a copy of the payload stations.
Job SetPayload(const aviation::structs::AircraftPayload& payload, const QString& name, int id = JobSetPayload);
// Job 37 with a copy of the frequencies.
Job SetRadios(const aviation::structs::RadioFrequencys& radios, const QString& name);
// Job 13 "Set FSUIPC Weather" with the records.
Job SetFsuipcWeather(std::vector<NewWeather> records);
// Job 13 "Set SimConnect Weather" with the METAR lines.
Job SetSimConnectWeather(const QStringList& metarLines);
// Job 17 "Set XPWeather" with the METAR and wind lines.
Job SetXPlaneWeatherText(const QStringList& metarLines, const QStringList& windLines);
// Job 15 (or 16 for X-Plane 12) with a copy of the weather values.
Job SetXPlaneWeather(const XPlaneWeather& weather, const QString& name, int id = JobSetXPlaneWeather);
// Job 19 "Set XPWind" with a copy of the wind layers.
Job SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers);
// Job 22 (or 23 for the turbulence file) with the file's bytes.
Job SetWindFile(const QByteArray& bytes, const QString& name, int id = JobSetGlobalWindFile);
// Job 14, named the theme file.
Job SetWeatherTheme(const QString& file);
// Job 32, named the flight plan file.
Job LoadFlightplan(const QString& file);
// Job 33, named the text it shows.
Job ShowText(const QString& text);
// Job 40, named this computer's address; it answers with the bridge's UDP port.
Job RequestUdpPort(const QString& address);

} // namespace connectjobs
