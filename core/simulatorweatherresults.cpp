// The weather worker's conversions for the simulator end here: FSUIPC and SimConnect weather,
// X-Plane's values and files, and the weather theme file each become the job that sets them.

#include "core/simulatorweatherresults.h"

#include <QFileInfo>

#include "core/upperairfetcher.h"
#include "core/weathercycle.h"
#include "core/windowviews.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/newweather.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/xplanewindlayer.h"
#include "weather/weatherjobresult.h"
#include "weather/weatherworkerjob.h"
#include "weather/xplaneweatherfiles.h"

namespace {

// The tray text that every handler shows before its hand-over, built fresh at each call.
const QString UpdateWeatherInFs()
{
    return QStringLiteral("update weather in FS");
}

} // namespace

SimulatorWeatherResults::SimulatorWeatherResults(Parts parts)
    : m_frame(parts.frame), m_settings(parts.settings), m_connectWorker(parts.connection), m_cycle(parts.cycle),
      m_upperAir(parts.upperAir), m_log(std::move(parts.log)), m_after(std::move(parts.after))
{
}

// FSUIPC and SimConnect results are queued on the connection worker at once. X-Plane values,
// X-Plane lines and the theme file go through m_after, so they reach the simulator kHandOverMs
// after the tray message.
void SimulatorWeatherResults::Register(JobHandlers<WeatherJobResult, void>& table)
{
    // Forwarded whatever the code: an empty list then sets no stations.
    table.Add({WeatherWorkerJob::JobWeatherFsuipcList, WeatherWorkerJob::JobWeatherFsuipcStation,
               WeatherWorkerJob::JobWeatherFsuipcStation2},
              [this](const WeatherJobResult& result) {
                  m_log(QStringLiteral("(WeatherManager)  Weather FSUIPC created"), 1);
                  m_frame->setSystrayMessage(UpdateWeatherInFs());
                  m_connectWorker->AddJob(
                      connectjobs::SetFsuipcWeather(result.fsuipc.value_or(std::vector<NewWeather>())));
                  m_connectWorker->start();
              });
    table.Add({WeatherWorkerJob::JobWeatherSimConnectList, WeatherWorkerJob::JobWeatherSimConnectStation,
               WeatherWorkerJob::JobWeatherSimConnectStation2},
              [this](const WeatherJobResult& result) {
                  m_log(QStringLiteral("(WeatherManager)  Weather SimConnect created"), 1);
                  m_frame->setSystrayMessage(UpdateWeatherInFs());
                  m_connectWorker->AddJob(connectjobs::SetSimConnectWeather(result.simConnect.value_or(QStringList())));
                  m_connectWorker->start();
              });
    table.Add({WeatherWorkerJob::JobWeatherXPlane}, [this](const WeatherJobResult& result) {
        m_frame->setSystrayMessage(UpdateWeatherInFs());
        m_log(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1);
        // Both X-Plane value jobs share one path, differing only in the connect job number and its
        // name. A missing result becomes a default XPlaneWeather.
        ForwardXPlaneValues(JobSetXPlaneWeather, QStringLiteral("Set XPWeather"),
                            result.xplane.value_or(XPlaneWeather()));
    });
    table.Add({WeatherWorkerJob::JobWeatherXPlane12}, [this](const WeatherJobResult& result) {
        m_frame->setSystrayMessage(UpdateWeatherInFs());
        m_log(QStringLiteral("(WeatherManager)  Weather XPlane12 created"), 1);
        ForwardXPlaneValues(JobSetXPlaneWeather12, QStringLiteral("Set XPWeather12"),
                            result.xplane.value_or(XPlaneWeather()));
    });
    table.Add({WeatherWorkerJob::JobWeatherXPlaneFiles}, [this](const WeatherJobResult& result) {
        m_frame->setSystrayMessage(UpdateWeatherInFs());
        m_log(QStringLiteral("(WeatherManager)  Weather Xplane created"), 1);
        ForwardXPlaneFiles(result.xplaneMetarLines.value_or(QStringList()),
                           result.xplaneWindLines.value_or(QStringList()));
    });
    table.Add({WeatherWorkerJob::JobWeatherFile}, [this](const WeatherJobResult& result) {
        m_frame->setSystrayMessage(UpdateWeatherInFs());
        m_log(QStringLiteral("(WeatherManager)  Weather Model File created"), 1);
        // The theme name is copied into the delayed call, so it names this result's file even if
        // another result arrives within the second; "storm" is sent as "storm.WTB".
        m_after(kHandOverMs, [this, themeFile = result.themeFile.value_or(QString())] {
            m_connectWorker->AddJob(connectjobs::SetWeatherTheme(themeFile + QStringLiteral(".WTB")));
            m_connectWorker->start();
        });
    });
}

// The values are copied into a mutable lambda, so the wind layer can be replaced without touching
// the caller's copy. The direct-wind setting is read when the delay ends, not when the result came
// in.
void SimulatorWeatherResults::ForwardXPlaneValues(int connectJob, const QString& jobName, XPlaneWeather values)
{
    m_after(kHandOverMs, [this, connectJob, jobName, values]() mutable {
        // Index 1 is replaced, so at least two layers are needed; with zero or one layer every
        // layer goes out as computed.
        if (m_settings->getFsWindDwc() && values.WindLayer.size() >= 2) {
            // The layer around the aircraft is the direct wind's: a speed of -1 leaves it alone. It keeps
            // its height, so that the layers still ascend.
            values.WindLayer[1] = LeftAloneWindLayer(values.WindLayer[1].Alt);
        }
        // Set only when the job is queued, so during the delay XPlaneVisibility still reports the
        // previous send.
        m_xplaneVisibility = values.Vis;
        m_connectWorker->AddJob(connectjobs::SetXPlaneWeather(values, jobName, connectJob));
        m_connectWorker->start();
    });
}

void SimulatorWeatherResults::ForwardXPlaneFiles(const QStringList& metarLines, const QStringList& windLines)
{
    m_after(kHandOverMs, [this, metarLines, windLines] {
        const QFileInfo planFolder(m_settings->getPathFlightplanXPlane());
        // Files are written only when the simulator path has at least three characters and the
        // flight plan folder is a writable directory. With a path of "C:" the lines go out as text
        // instead.
        if (m_settings->getPathSim().length() >= 3 && planFolder.isDir() && planFolder.isWritable()) {
            // Upper-air files are fetched only after both files were written; a failed write is
            // already logged by WriteXPlaneFiles.
            if (WriteXPlaneFiles(metarLines, windLines))
                m_upperAir->DownloadXPlaneGribFiles();
            // Also after a failed write, so that the next update tries again.
            m_cycle->StartWeatherTimer();
            return;
        }

        m_connectWorker->AddJob(connectjobs::SetXPlaneWeatherText(metarLines, windLines));
        m_connectWorker->start();
        m_upperAir->DownloadXPlaneGribFiles();
        // Text carries no visibility value, so the getter falls back to -1 here.
        m_xplaneVisibility = -1.0F;
    });
}

bool SimulatorWeatherResults::WriteXPlaneFiles(const QStringList& metarLines, const QStringList& windLines)
{
    // An empty text from the writer means success; any other text describes the failure and is
    // logged at level 3.
    const QString failure = xplaneweatherfiles::Write(
        xplaneweatherfiles::Folder(m_settings->getPathSim(), m_settings->getSimulatorId()), metarLines, windLines);
    if (failure.isEmpty())
        return true;
    m_log(failure, 3);
    return false;
}
