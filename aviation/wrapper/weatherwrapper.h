#pragma once

#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>
#include <vector>

#include "aviation/weathermanager.h"

class QAirport;
class Settings;
struct ConversionSettings;
struct NewWeather;
struct NewWeatherCloudLayer;
struct XPlaneWeather;

namespace aviation {
class Position;
}
namespace aviation::structs {
struct AircraftData;
}

// The one Qt-facing object over the weather stores: converts strings, takes the navigation data's
// airports as weather stations, applies the weather-source setting and turns the stores' hooks
// into signals. Emits on the calling thread; receivers connect queued or automatically.
// The weather worker's conversions are members too, each group in its own weatherwrapper_*.cpp.
class WeatherWrapper : public QObject, private aviation::weather::WeatherManager
{
    Q_OBJECT

public:
    WeatherWrapper(QObject* parent, Settings* settings);
    ~WeatherWrapper() override;

    // Store hooks, public so that other parts can log through the facade.
    void NotifyProgress(int value, int total, const std::wstring& text) override;
    void NotifyDebugString(const std::wstring& text, int level) override;

    // Kinds: 1 METAR, 2 SYNOP, 3 upper air, 5 TAF; duplicate METAR lines are dropped for NOAA data.
    void Initialize(const QString& text, int kind);
    void DecodeWeatherStations(const QString& text);
    void AddAirport(const QAirport& airport);
    void AddAirport(const aviation::weather::Station& airport);
    int PurgeOutdatedSynops(int maxAgeSeconds);

    // Queries hand out copies; reports come decoded.
    bool GetMetar(const aviation::Position& position, aviation::weather::Metar& out);
    bool GetSynop(const aviation::Position& position, aviation::weather::Synop& out);
    bool GetGrib(const aviation::Position& position, aviation::weather::Grib& out);
    // Nearest airport within 20 NM; out unchanged when there is none.
    void GetNearestAirport(const aviation::Position& position, aviation::weather::Station& out);
    bool GetAirport(const QString& icao, aviation::weather::Station& out);
    void GetAirportsInRadius(const aviation::Position& position, int radiusNm,
                             std::vector<aviation::weather::Station>& out);
    std::vector<aviation::weather::Station> GetAirports();
    std::vector<aviation::weather::Metar> GetMetars();
    std::vector<aviation::weather::Synop> GetSynops();
    int GetAirportCount();
    int GetWeatherStationCount();
    int GetMetarCount();
    int GetSynopCount();
    QString GetTaf(const QString& icao);
    // Raw texts of the last section's reports that found no airport or weather station.
    QStringList GetMetarStationsFailed();
    QStringList GetSynopStationsFailed();

    // True when a report of that day, hour and minute ("DDHHMM") was observed at most three hours
    // before the clock's now, placed in this or the previous month.
    static bool IsFresh(const std::wstring& timeText);

    // The generator for the weather worker's random draws, seeded once from the clock; Qt seeds
    // qrand per thread, so a worker thread would otherwise draw unseeded numbers.
    QRandomGenerator& Random() { return m_random; }
    void SeedRandom(quint32 seed) { m_random.seed(seed); }

    // Conversion into the FSUIPC new-weather record, also the SimConnect intermediate form
    // (weather/weatherwrapper_fsuipc.cpp). Settings come as the job's snapshot; the cirrus draw
    // uses Random(); the record's text goes to sigDebugString.
    int CreateFsuipcWeather(const ConversionSettings& settings, const aviation::weather::Metar& metar,
                            const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                            NewWeather* record, float directionOffset, aviation::weather::Station* station);
    void SetFsuipcWindLayers(const ConversionSettings& settings, const aviation::weather::Metar& report,
                             const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                             NewWeather* record, float directionOffset);
    void SetFsuipcVisibility(const ConversionSettings& settings, const aviation::weather::Metar& report,
                             const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                             NewWeather* record);
    void SetFsuipcCloudLayers(const ConversionSettings& settings, const aviation::weather::Metar& report,
                              const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                              NewWeather* record);
    void SetCloudPrecipitation(const ConversionSettings& settings, const aviation::weather::Metar& report,
                               const aviation::weather::Grib& grib, NewWeatherCloudLayer& entry);
    static void SetFsuipcCloudTop(const aviation::weather::Grib& grib, NewWeatherCloudLayer& entry);
    static void SetCloudLayerTop(const aviation::weather::Metar& metar, const aviation::weather::Grib& grib,
                                 aviation::weather::CloudLayer& layer);
    static std::string NewWeatherToString(const NewWeather& record);

    // SimConnect's extended METAR: the record built from that METAR, rendered with the METAR's station,
    // time, CAVOK flag, phenomena, elevation and QNH (weather/weatherwrapper_simconnect.cpp).
    static QString CreateSimConnectMetar(const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                                         const aviation::weather::Grib& grib, const NewWeather& record);
    // Turbulence letter: N, L, M, H, S for 0 to 4, N otherwise.
    static QString GetIntensityCode(std::uint16_t code);

    // X-Plane's real-weather file lines for one airport (weather/weatherwrapper_xplanefiles.cpp): the
    // METAR.rwx entry (date line and METAR line) is appended to out, the WINDS.rwx line replaces it.
    int CreateXPlaneMetarLine(const ConversionSettings& settings, const aviation::weather::Station& airport,
                              const aviation::weather::Metar& metar, const aviation::weather::Synop& synop,
                              const aviation::weather::Grib& grib, QString& out, float unused,
                              const aviation::structs::AircraftData& aircraft);
    static int CreateXPlaneWindsLine(const aviation::weather::Station& airport, const aviation::weather::Metar& metar,
                                     const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                                     QString& out, float unused, const aviation::structs::AircraftData& aircraft);

    // X-Plane weather values for the region around the aircraft, up to X-Plane 11 and for X-Plane 12
    // (weather/weatherwrapper_xplane.cpp); only the aircraft's position is read.
    int CreateXPlaneWeather(const ConversionSettings& settings, const aviation::weather::Metar& metar,
                            const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                            XPlaneWeather* out, float unused, const aviation::structs::AircraftData& aircraft);
    int CreateXPlane12Weather(const ConversionSettings& settings, const aviation::weather::Metar& metar,
                              const aviation::weather::Synop& synop, const aviation::weather::Grib& grib,
                              XPlaneWeather* out, float unused, const aviation::structs::AircraftData& aircraft);

signals:
    void sigProgress(qint64 value, qint64 total, const QString& text);
    void sigDebugString(const QString& text, int level);

protected:
    Settings* m_settings;
    QRandomGenerator m_random;
};
