#pragma once

class QString;
struct Job;
namespace aviation::structs {
struct AircraftData;
}
struct WeatherSearchPayload;
enum class BundleOrigin;

// Job ids and result codes of the weather worker. Ids are what callers put into Job records;
// codes are what each job's finished signal carries.
struct WeatherWorkerJob
{
    enum Id : int {
        JobDecodeWeatherData = 1,
        JobWeatherFsuipcList = 2,
        JobWeatherFsuipcStation = 3,
        JobWeatherFsuipcStation2 = 4,
        JobWeatherSimConnectList = 5,
        JobWeatherSimConnectStation = 6,
        JobWeatherSimConnectStation2 = 7,
        JobWeatherXPlane = 8,
        JobWeatherXPlane12 = 9,
        JobWeatherXPlaneFiles = 10,
        JobWeatherFile = 11,
        JobDecodeGrib = 12,
        JobNearestWeatherDwc = 13,
        JobNearestWeatherStation = 14,
        JobNearestMetar = 15,
        JobWeatherSearch = 16,
        JobNearestWeatherLatLon = 17,
    };

    enum Code : int {
        NoError = 0,
        DecodeError = 1,
        PrepareWeatherError = 2,
        NoPositionError = 3,
        NoGribError = 4,
        CreateFileError = 5,
        UnknownJobId = 6,
        NoMetarsFound = 7,
        NoSynopsFound = 8,
        NoGribsFound = 9,
        NoWeather = 10,
        DecodeVisibilityError = 100,
        DecodeCloudError = 101,
    };

    // The text of a result code; "unknown error" for a code outside the table.
    static QString ErrorText(int code);

    // The jobs that carry values; the name is what the log shows.
    // Job 16, named "windMin;windMax;visibilityMin;visibilityMax;codes;prefix".
    static Job Search(const WeatherSearchPayload& criteria);
    // Job 17, named "latitude,longitude".
    static Job NearestAt(double latitude, double longitude);
    // Job 1 "decode weather data" with the bundle, where it came from (past weather keeps its old
    // SYNOPs) and the weather choice it was downloaded for (WeatherChoice's generation); the
    // decode's end reports both back.
    static Job Decode(const QString& text, BundleOrigin origin, int choice = 0);
    // A job that works around the aircraft (2 to 15) with a copy of its record; place: the station,
    // destination or theme file it is about.
    static Job WithAircraft(int id, const QString& name, const aviation::structs::AircraftData& aircraft,
                            const QString& place);
    // Job 14 for the station, looking in the weather in use only (no upper air is downloaded): a
    // view shows the station's reports again after the weather in use changed.
    static Job StationInStores(const QString& icao, const aviation::structs::AircraftData& aircraft);
};
