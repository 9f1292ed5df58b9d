// The end of a bundle decode: report counts, fall back to the next data set when the bundle held
// too few METARs, resume the weather cycle and export the METARs.

#include "core/controller.h"

#include <QMutexLocker>
#include <QSaveFile>

#include <vector>

#include "aviation/metar.h"
#include "core/backendbase.h"
#include "fsinterface/connectworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/userprompt.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int MinimumMetars = 10;
constexpr int MaxFallbacks = 4;
constexpr int LastDataSet = 3;

} // namespace

void Controller::DecodeBundle(const QString& bundle)
{
    m_weatherWorker->SetWeatherData(bundle);
    m_weatherWorker->AddJob(Job(WeatherWorkerJob::JobDecodeWeatherData, QStringLiteral("decode weather data")));
    m_weatherWorker->start();
}

void Controller::ResumeWeatherCycle()
{
    // The tick's download counter was reset when this download started, so the next automatic
    // download follows one download interval later.
    m_timerWeather.start();
    EmitDebugString(QStringLiteral("(Controller Weather) - timer weather started"), 0);
}

bool Controller::ReplaceFile(const QString& path, const QByteArray& contents, QString& error, QIODevice::OpenMode mode)
{
    // Readers never see a half-written file. The flush is checked here: the commit does not notice
    // bytes that a full disk refused.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | mode) || file.write(contents) != contents.size() || !file.flush() ||
        !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void Controller::OnJobWeatherWorkerFinishedDecodeWeatherdata()
{
    m_weatherDecoded = true;
    int metarCount = 0;
    int synopCount = 0;
    std::vector<aviation::weather::Metar> metars;
    {
        QMutexLocker lock(StoreMutex());
        metarCount = m_weather->GetMetarCount();
        synopCount = m_weather->GetSynopCount();
        metars = m_weather->GetMetars();
    }
    EmitDebugString(QStringLiteral("(WeatherManager) finished initialization of weather data: %1 Metars, "
                                   "additional WX:%2")
                        .arg(metarCount)
                        .arg(synopCount),
                    1);

    if (metarCount < MinimumMetars) {
        ++m_failureCount;
        EmitDebugString(QStringLiteral("(WeatherManager) - no metars founded, switch to another source"), 3);
        ++m_dataSet;
        if (m_dataSet > LastDataSet)
            m_dataSet = 1;
        if (m_failureCount < MaxFallbacks)
            DownloadWeather(m_dataSet);
        else
            EmitDebugString(QStringLiteral("(WeatherManager) - no metars founded. Download stopped"), 3);
    }

    m_window->OnProgressBar(0, 0, QString());
    if (!m_connectWorker->IsConnected())
        m_window->OnStatusbarStatus(QStringLiteral("wait for connection to FS"));
    ResumeWeatherCycle();
    m_window->EnableGetMetarButton(true);
    m_window->SetPlannerMetars(metars);

    const QString exportFolder = m_settings->getExportMetarFile();
    if (exportFolder.isEmpty())
        return;
    QByteArray text;
    for (const aviation::weather::Metar& metar : metars)
        text += WStringToQString(metar.GetRawText()).toUtf8() + '\n';
    const QString path = exportFolder + QStringLiteral("/metar.txt");
    QString error;
    if (ReplaceFile(path, text, error)) {
        EmitDebugString(QStringLiteral("(Controller Weather) - Export Metar, file written ") + path, 1);
    } else {
        EmitDebugString(QStringLiteral("(Controller Weather) - Export Metar, Can not open file. ") + error, 3);
        m_prompt->Show(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava - Export Metar"),
                       QStringLiteral("Can not open file.\n") + error);
    }
}
