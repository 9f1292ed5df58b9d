// The weather radar and the weather search: the windows that ask the workers for cloud pictures
// and METAR matches. The window opens them; the controller queues their jobs.

#include "core/controller.h"

#include <vector>

#include "core/backendbase.h"
#include "core/connectionresults.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/jobpayload.h"
#include "services/simulatorids.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"

void Controller::OnTestFunction()
{
    m_window->Dialogs().ShowRadar();
}

QString Controller::CloudPicturesUnavailable() const
{
    if (!m_connectWorker->IsConnected())
        return tr("not connected");
    // Only SimConnect, alone or with FSUIPC, gives cloud pictures.
    const InterfaceType type = m_connection->ConnectedInterfaceType();
    if (type != InterfaceType::SimConnect && type != InterfaceType::FsuipcSimConnect)
        return tr("no cloud pictures through %1").arg(m_connectWorker->GetInterfaceName());
    return QString();
}

void Controller::OnRequestCloudsRGB(int range, int tilt)
{
    m_connectWorker->AddJob(connectjobs::GetCloudsRGB(range, tilt));
    m_connectWorker->start();
}

void Controller::OnDlgWeatherSearch()
{
    m_window->Dialogs().OpenWeatherSearch();
}

void Controller::StartWeatherSearch(const WeatherSearchPayload& criteria)
{
    WeatherSearchPayload search = criteria;
    search.weatherCodes = search.weatherCodes.toUpper();
    // The validators keep ';' out of the fields; text set by other means must not blur the job's
    // name in the log either.
    search.weatherCodes.remove(QLatin1Char(';'));
    search.icaoPrefix.remove(QLatin1Char(';'));
    m_weatherWorker->AddJob(WeatherWorkerJob::Search(search));
    m_weatherWorker->start();
}
