// The user's weather commands: a station's weather, a report in the panel and the simulator, clearing
// the simulator's weather, a flight plan for the simulator, the failed-station lists, and the
// recorded-flights window and aircraft editor.

#include "core/controller.h"

#include <QStringList>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/station.h"
#include "core/aircraftresults.h"
#include "core/backendbase.h"
#include "core/nearestweatherresults.h"
#include "core/upperairfetcher.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"

void Controller::OnGetMetarClicked(QString icao)
{
    // The field turns red; the status bar says why.
    if (icao.length() < 4) {
        m_window->WeatherPanel().MarkMetarRequest(icao, false);
        m_window->OnStatusbarStatus(tr("No METAR for \"%1\": an airport code (ICAO) has four letters.").arg(icao));
        return;
    }
    const QString wanted = icao.toUpper();
    aviation::weather::Station airport;
    if (!m_weather->GetAirport(wanted, airport)) {
        m_window->WeatherPanel().MarkMetarRequest(icao, false);
        m_window->OnStatusbarStatus(
            tr("No METAR for %1: it is not a known airport code (ICAO). Check the code; airports of your own are "
               "added under Tools > Airport List.")
                .arg(wanted));
        return;
    }
    // From now on the panel shows this station's weather, also after the weather in use changed.
    m_nearestWeather->StationAsked(wanted);
    const auto searchStation = [this, icao, wanted] {
        m_window->WeatherPanel().MarkMetarRequest(icao, true);
        m_nearestWeather->StationSearched(wanted);
        m_weatherWorker->AddJob(WeatherWorkerJob::WithAircraft(WeatherWorkerJob::JobNearestWeatherStation, wanted,
                                                               GetAircraftData(), wanted));
        m_weatherWorker->start();
    };
    aviation::weather::Grib grib;
    if (m_weather->GetGrib(airport, grib) || m_settings->getGribOff()) {
        searchStation();
        return;
    }
    // The station's search waits for the upper air, which the download hands to the stores itself.
    m_upperAir->FetchGrib(airport, false, [this, searchStation](int result) {
        if (result != 1)
            EmitDebugString(QStringLiteral("(Controller) - Grib not found"), 2);
        searchStation();
    });
}

void Controller::DoDisplayMetar(aviation::weather::Metar metar)
{
    m_nearestWeather->DisplayMetar(metar);
}

void Controller::OnClearWX()
{
    if (!m_connectWorker->IsConnected())
        return;
    m_connectWorker->AddJob(Job(JobClearWeather, QStringLiteral("Clear WX")));
    m_connectWorker->start();
    // Runs with the worker's next start.
    m_connectWorker->AddJob(connectjobs::ShowText(QStringLiteral("Clear WX")));
}

void Controller::OnSendFlightplan(QString filename)
{
    if (!m_connectWorker->IsConnected()) {
        EmitDebugString(QStringLiteral("(Flightplanner) - FS not connected"), 3);
        return;
    }
    m_connectWorker->AddJob(connectjobs::LoadFlightplan(filename));
    m_connectWorker->start();
}

void Controller::OnShowMetarStationsFailed()
{
    const QStringList failed = m_weather->GetMetarStationsFailed();
    for (const QString& entry : failed)
        m_window->OnOutputDebugstring(entry, 3);
}

void Controller::OnShowSynopStationsFailed()
{
    const QStringList failed = m_weather->GetSynopStationsFailed();
    for (const QString& entry : failed)
        m_window->OnOutputDebugstring(entry, 3);
}

void Controller::OnOpenFlights()
{
    // The window unchecks the action when the flights window closes, whoever closes it.
    if (m_window->Dialogs().IsFlightsShown()) {
        m_window->Dialogs().CloseFlights();
        return;
    }
    m_window->Frame().SetActionChecked(BackendBase::FormAction::Flights, true);
    m_window->Dialogs().ShowFlights();
}

void Controller::OnOpenAircraftEditor()
{
    // Every call makes a new editor; its closing ends in OnDlgAircraftconfigClosed.
    m_window->Dialogs().OpenAircraftEditor();
}

void Controller::OnDlgAircraftconfigClosed()
{
    m_aircraftResults->ReloadAircraftList();
    m_window->Planner().LoadPlannerAircraftList();
    m_window->LoadEditor().LoadLoadEditorAircraftList();
    // A profile may now be assigned to the aircraft flown: the next report looks its title up
    // again, not only a changed one.
    m_aircraftResults->ForgetShownTitle();
}

void Controller::OnRestartRecorder()
{
    // The recorder exists from the start step on.
    if (m_recorder)
        m_recorder->restart();
}

void Controller::OnTableGribUpdate(aviation::weather::Grib grib)
{
    m_window->WeatherPanel().SetUpperAirTable(grib);
}
