// The user's weather commands: a station's weather, a report in the panel and the simulator, clearing
// the simulator's weather, a flight plan for the simulator, the failed-station lists, and the
// recorded-flights window and aircraft editor.

#include "core/controller.h"

#include <QAction>
#include <QMutexLocker>
#include <QStringList>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "core/aircraftconfigstore.h"
#include "core/backendbase.h"
#include "core/mainwidgetflightplanner.h"
#include "core/mainwindowaircraftconfig.h"
#include "core/widgetflights.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui/mainwidgetweather.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"

void Controller::OnGetMetarClicked(QString icao)
{
    MainWidgetWeather* panel = m_window->GetMainWidgetWeather();
    if (icao.length() < 4) {
        panel->OnBackgroundIcao(icao, false);
        return;
    }
    const QString wanted = icao.toUpper();
    aviation::weather::Station airport;
    bool known = false;
    bool upperAir = false;
    {
        QMutexLocker lock(StoreMutex());
        known = m_weather->GetAirport(wanted, airport);
        if (known) {
            aviation::weather::Grib grib;
            upperAir = m_weather->GetGrib(airport, grib);
        }
    }
    if (!known) {
        panel->OnBackgroundIcao(icao, false);
        return;
    }
    // Outside the stores' lock: the download hands its data to the stores itself.
    if (!upperAir && DownloadGrib(airport, false) != 1)
        EmitDebugString(QStringLiteral("(Controller) - Grib not found"), 2);

    panel->OnBackgroundIcao(icao, true);
    m_weatherWorker->AddJob(Job(WeatherWorkerJob::JobNearestWeatherStation, wanted));
    m_weatherWorker->start();
}

void Controller::DoDisplayMetar(aviation::weather::Metar metar)
{
    m_window->GetMainWidgetWeather()->DisplayMetar(metar);
    if (!m_connectWorker->IsConnected())
        return;
    const QString raw = WStringToQString(metar.GetRawText());
    if (raw != m_lastShownMetar) {
        m_connectWorker->AddJob(Job(JobShowText, raw));
        m_connectWorker->start();
    }
    m_lastShownMetar = raw;
}

void Controller::OnClearWX()
{
    if (!m_connectWorker->IsConnected())
        return;
    m_connectWorker->AddJob(Job(JobClearWeather, QStringLiteral("Clear WX")));
    m_connectWorker->start();
    // Runs with the worker's next start.
    m_connectWorker->AddJob(Job(JobShowText, QStringLiteral("Clear WX")));
}

void Controller::OnSendFlightplan(QString filename)
{
    if (!m_connectWorker->IsConnected()) {
        EmitDebugString(QStringLiteral("(Flightplanner) - FS not connected"), 3);
        return;
    }
    m_connectWorker->AddJob(Job(JobLoadFlightplan, filename));
    m_connectWorker->start();
}

void Controller::OnShowMetarStationsFailed()
{
    QStringList failed;
    {
        QMutexLocker lock(StoreMutex());
        failed = m_weather->GetMetarStationsFailed();
    }
    for (const QString& entry : failed)
        m_window->OnOutputDebugstring(entry, 3);
}

void Controller::OnShowSynopStationsFailed()
{
    QStringList failed;
    {
        QMutexLocker lock(StoreMutex());
        failed = m_weather->GetSynopStationsFailed();
    }
    for (const QString& entry : failed)
        m_window->OnOutputDebugstring(entry, 3);
}

void Controller::OnOpenFlights()
{
    if (m_flightsWindow) {
        m_flightsWindow->close();
        return;
    }
    auto* flights = new WidgetFlights(this);
    // A window of its own, yet the main window's close still ends the program; it goes with the
    // controller.
    flights->setAttribute(Qt::WA_QuitOnClose, false);
    m_flightsWindow = flights;
    m_window->GetFormAction(BackendBase::FormAction::Flights)->setChecked(true);
    flights->show();
    connect(
        flights, &WidgetFlights::sigClosed, this,
        [this, flights] {
            flights->deleteLater();
            if (m_flightsWindow == flights)
                m_flightsWindow = nullptr;
            m_window->GetFormAction(BackendBase::FormAction::Flights)->setChecked(false);
        },
        Qt::DirectConnection);
}

void Controller::OnOpenAircraftEditor()
{
    auto* editor = new MainWindowAircraftConfig(m_settings, this, m_window);
    connect(editor, &MainWindowAircraftConfig::closed, this, &Controller::OnDlgAircraftconfigClosed);
    editor->show();
}

void Controller::OnDlgAircraftconfigClosed()
{
    GetAircraftConfigs()->LoadAircraftList(m_settings->getAircraftFilesFolder() + QStringLiteral("aircrafts.cfg"));
    if (MainWidgetFlightplanner* planner = m_window->GetMainWidgetFlightplanner())
        planner->LoadAircraftList();
}

void Controller::OnTableGribUpdate(aviation::weather::Grib grib)
{
    m_window->GetMainWidgetWeather()->SetUpperAirTable(grib);
}
