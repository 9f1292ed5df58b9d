// The weather radar and the weather search: the windows that ask the workers for cloud pictures
// and METAR matches.

#include "core/controller.h"

#include <QMutexLocker>

#include <vector>

#include "core/backendbase.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"

#include "ui/dlgweathersearch.h"
#include "ui/widgetradar.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"

void Controller::OnTestFunction()
{
    if (!m_radarWindow) {
        m_radarWindow = new WidgetRadar(nullptr, this);
        // A window of its own, yet the main window's close still ends the program; the radar goes
        // with the controller.
        m_radarWindow->setAttribute(Qt::WA_QuitOnClose, false);
    }
    m_radarWindow->show();
}

void Controller::OnRequestCloudsRGB(int range, int tilt)
{
    m_connectWorker->AddJob(connectjobs::GetCloudsRGB(range, tilt));
    m_connectWorker->start();
}

void Controller::DeliverCloudsToRadar()
{
    std::vector<unsigned char> clouds;
    m_connectWorker->GetCloudsRGB(clouds);
    if (m_radarWindow) {
        static_cast<WidgetRadar*>(m_radarWindow)->setCloudsRGB(clouds);
    }
}

void Controller::OnDlgWeatherSearch()
{
    auto* dialog = new DlgWeatherSearch(this, m_window);
    connect(m_weatherWorker, &WeatherWorker::sigMetarFromWeatherSearch, dialog, &DlgWeatherSearch::OnAddMetarToList);
    connect(m_weatherWorker, &WeatherWorker::sigFinishedJob, dialog, [dialog](int job, QString, int) {
        if (job == WeatherWorkerJob::JobWeatherSearch) {
            dialog->OnFinishedWeatherSearch();
        }
    });
    connect(dialog, &DlgWeatherSearch::sigStartWeatherSearch, this, [this, dialog] { StartWeatherSearch(dialog); });
    // A closed dialog is gone for good: it takes no further results while its deletion waits.
    connect(dialog, &DlgWeatherSearch::sigClosed, this, [this, dialog] {
        m_weatherWorker->disconnect(dialog);
        dialog->deleteLater();
    });
    dialog->show();
}

void Controller::StartWeatherSearch(DlgWeatherSearch* dialog)
{
    WeatherSearchPayload criteria;
    criteria.windMin = dialog->GetMinWindSpeed();
    criteria.windMax = dialog->GetMaxWindSpeed();
    criteria.visibilityMin = dialog->GetMinVisibility();
    criteria.visibilityMax = dialog->GetMaxVisibility();
    criteria.weatherCodes = dialog->GetWeather().toUpper();
    criteria.icaoPrefix = dialog->GetIcao();
    // The validators keep ';' out of the fields; text set by other means must not blur the job's
    // name in the log either.
    criteria.weatherCodes.remove(QLatin1Char(';'));
    criteria.icaoPrefix.remove(QLatin1Char(';'));
    m_weatherWorker->AddJob(WeatherWorkerJob::Search(criteria));
    m_weatherWorker->start();
}
