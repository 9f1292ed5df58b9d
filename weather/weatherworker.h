#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "services/jobthread.h"
#include "weather/conversionsettings.h"
#include "weather/weatherjobresult.h"
#include "weather/weatherworkerjob.h"

class GribDownloader;
class Settings;
class WeatherChoice;
class WeatherWrapper;
struct Job;
struct NewWeather;
struct XPlaneWeather;

namespace aviation {
class Position;
namespace structs {
struct AircraftData;
}
namespace weather {
class Grib;
class Metar;
class Station;
class Synop;
} // namespace weather
} // namespace aviation

// The thread on which all work on the weather stores runs: bundle decoding, weather for the
// simulator's stations or the aircraft, nearest weather and the weather search. Locks guard memory
// only: a job brings its inputs in its payload, reads and changes the stores through their own
// locked calls in short steps, and fetches missing upper air and sleeps with no lock held, so the
// GUI thread never waits for a running job. Each job's results travel with its end, so neither a later job's
// inputs nor its results ever mix with them.
class WeatherWorker : public JobThread
{
    Q_OBJECT

public:
    // After decoding current weather, SYNOPs older than this are dropped.
    static constexpr int kSynopMaxAgeSeconds = 25200;

    // grib is where jobs fetch missing upper-air data (not owned; may be null: no download).
    WeatherWorker(WeatherWrapper* weather, QObject* parent, Settings* settings, GribDownloader* grib = nullptr);
    ~WeatherWorker() override;

    // A GUI-thread call; takes the queue's short lock only, never waiting for a running job. A job
    // brings what it works on in its payload (WeatherWorkerJob::Decode, WithAircraft, Search,
    // NearestAt).
    int AddJob(const Job& job);

    static QString GetErrorText(int code);

    // Called on the worker's thread before each report of a bundle is read: a seam for tests that
    // make a decode slow. Set before the first job.
    void SetReportPause(std::function<void()> pause) { m_reportPause = std::move(pause); }
    // Whose rule a decoded bundle passes to become the weather in use; without one, every bundle
    // of enough reports takes over. Set before the first job.
    void SetChoice(std::shared_ptr<WeatherChoice> choice) { m_choice = std::move(choice); }

signals:
    void sigDebugString(QString text, int level);
    void sigProgress(qlonglong value, qlonglong total, QString text = QString());
    // A job's end with what it produced; emitted on the worker's own (GUI) thread right before
    // sigFinishedDecodeWeatherData and sigFinishedJob of the same job.
    void sigJobResult(const WeatherJobResult& result);
    void sigFinishedJob(int job, QString jobname, int error);
    void sigFinishedDecodeWeatherData();
    // The weather search's matches (METAR texts), found since the ones sent before; sent with its
    // paced progress steps and at its end, before the job's end.
    void sigMetarsFromWeatherSearch(QStringList metars);

protected:
    void run() override;

private:
    struct State;

    int RunJob(const Job& job, WeatherJobResult& outcome);
    void DeliverNext();
    void Log(const QString& text, int level);

    int NewJobDecodeWeatherData(WeatherJobResult& outcome);

    // Station weather (jobs 2 to 10).
    int NewJobPrepareWeatherFSUIPC();
    int PrepareWeatherFSUIPCStation();
    int NewJobPrepareWeatherSimConnect();
    int PrepareWeatherSimConnect();
    int NewJobPrepareWeatherXPlane();
    int NewJobPrepareWeatherXPlane12();
    int NewJobPrepareWeatherXPlaneFiles();
    int NewJobWeatherFile();
    int PrepareWeatherXPlane(bool xplane12);
    NewWeather PrepareWeatherFSUIPC(aviation::weather::Station& station);
    // The stations of the job's list that the simulator's station file lets through, each handed to
    // convert with its identifier after their upper air is fetched; the progress names what is
    // prepared ("FSUIPC", "SimConnect"). False (nothing done) without the aircraft's position.
    bool ForEachSimStation(const QString& what,
                           const std::function<void(aviation::weather::Station&, const QString&)>& convert);
    // ownIdentifier: the METAR takes the station's identifier before the conversion.
    QString PrepareSimConnectMetar(aviation::weather::Station& station, bool ownIdentifier);
    // Fetches upper air, with no lock held, for the places the stores do not cover: one pass per
    // job before its conversions; a place that an earlier fetch of the pass covers is not fetched.
    void FetchMissingUpperAir(const std::vector<aviation::Position>& places);
    // The nearest METAR, SYNOP and upper-air report at the station, read in one step.
    void StationReports(const aviation::weather::Station& station, aviation::weather::Metar& metar,
                        aviation::weather::Synop& synop, aviation::weather::Grib& grib);
    QStringList ReadSimStationFile();
    static bool IsListed(const QStringList& simStations, const QString& icao);
    bool IsSimStation(const QStringList& simStations, const QString& icao);
    bool FindAirport(const QString& icao, aviation::weather::Station& station);
    std::vector<aviation::weather::Station> StationList(const QString& destination);
    // The positions of the stations the station file lets through.
    static std::vector<aviation::Position> SimStationPlaces(const std::vector<aviation::weather::Station>& stations,
                                                            const QStringList& simStations);
    bool HasAircraftPosition() const;
    // The converters' debug lines go out through the facade's signal.
    ConversionLog FacadeLog() const;

    // Nearest weather and search (jobs 13 to 17).
    int SearchNearstWeather(const Job& job);
    int NewJobWeatherSearch(const Job& job);

    WeatherWrapper* m_weather;
    Settings* m_settings;
    GribDownloader* m_grib;
    std::function<void()> m_reportPause;
    std::shared_ptr<WeatherChoice> m_choice;

    // The queue and the ended jobs have locks of their own; the stores lock themselves.
    std::unique_ptr<State> m_state;
};
