// The weather radar and the weather search: the windows that ask the workers for cloud pictures
// and METAR matches.

#include "core/controller.h"

#include <QMutexLocker>

#include <vector>

#include "core/backendbase.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"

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
    m_connectWorker->AddJob(Job(JobGetCloudsRGB, QStringLiteral("%1:%2").arg(range).arg(tilt)));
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
    // The validators keep ';' out of the fields; text set by other means must not split the criteria either.
    QString icao = dialog->GetIcao();
    QString weather = dialog->GetWeather().toUpper();
    icao.remove(QLatin1Char(';'));
    weather.remove(QLatin1Char(';'));
    const QString criteria = QStringLiteral("%1;%2;%3;%4;%5;%6")
                                 .arg(dialog->GetMinWindSpeed())
                                 .arg(dialog->GetMaxWindSpeed())
                                 .arg(dialog->GetMinVisibility())
                                 .arg(dialog->GetMaxVisibility())
                                 .arg(weather, icao);
    m_weatherWorker->AddJob(Job(WeatherWorkerJob::JobWeatherSearch, criteria));
    m_weatherWorker->start();
}
