// The start step: navigation data, airports, built-in station list, planner engine and recorder.

#include "core/controller.h"

#include <QFile>
#include <QPointer>

#include <memory>

#include "core/backendbase.h"
#include "core/enginehost.h"
#include "core/weatherdownloads.h"
#include "flightplanner/flightplanworker.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatadb.h"
#include "navdata/navdataintern.h"
#include "navdata/navdatapmdg.h"
#include "recorder/flightsaver.h"
#include "recorder/recorderworker.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int MinimumAirports = 10;

} // namespace

void Controller::OnStart()
{
    // The rest of the start follows when the airports are in (FinishStart).
    LoadResources();
}

void Controller::FinishStart()
{
    m_window->Frame().CloseSplash();
    m_window->Frame().ShowWindow();

    onDownloadFileInfo();

    // What is true of the weather's source, in the words of the settings dialog.
    if (m_settings->usesOwnAddresses()) {
        EmitDebugString(QStringLiteral("(Controller) - Weather server: none needed, the weather comes from your own "
                                       "addresses (Settings, tab \"Expert\", \"Extern Url\")"),
                        1);
    } else if (m_settings->getWeatherServerUrl().isEmpty()) {
        EmitDebugString(QStringLiteral("(Controller) - Weather server: none set, so no weather is downloaded. Enter "
                                       "the addresses of your own weather data in Settings, tab \"Expert\" "
                                       "(\"Extern Url\")"),
                        2);
    } else {
        const bool primary = m_settings->getWeatherServerUrl() == m_settings->getWeatherServerUrl1();
        EmitDebugString(QStringLiteral("(Controller) - Weather server: ") + WeatherDownloads::ServerLabel(primary), 1);
    }

    if (m_settings->getStartupDownloadWx())
        DownloadWeather(m_settings->getWeatherSource());
    if (m_settings->getStartupAutoConnect())
        OnConnectClicked();
}

void Controller::ShowSplashText(const QString& text)
{
    m_window->Frame().ShowSplashText(text);
}

NavdataBase* Controller::CreateNavdataSource()
{
    const auto withSlash = [](const QString& path) { return path + QLatin1Char('/'); };
    NavdataBase* source = nullptr;
    if (m_settings->getAiracUseDb()) {
        EmitDebugString(QStringLiteral("(NavData) - DB selected"), 1);
        source = new NavdataDB(this);
        source->SetWorkFolder(m_settings->getWorkFolder());
        if (m_settings->getAiracCarenado())
            source->SetPath(withSlash(m_settings->getAiracCarenadoPath()));
        else if (m_settings->getAiracAerosoft())
            source->SetPath(withSlash(m_settings->getAiracAerosoftPath()));
        else if (m_settings->getAiracPmdg())
            source->SetPath(withSlash(m_settings->getAiracPmdgPath()));
    } else if (m_settings->getAiracUse() && m_settings->getAiracPmdg()) {
        EmitDebugString(QStringLiteral("(NavData) - PMDG selected"), 1);
        source = new NavdataPMDG(this);
        source->SetPath(withSlash(m_settings->getAiracPmdgPath()));
    } else if (m_settings->getAiracUse() && m_settings->getAiracCarenado()) {
        EmitDebugString(QStringLiteral("(NavData) - Carenado selected"), 1);
        source = new NavdataCarenado(this);
        source->SetPath(withSlash(m_settings->getAiracCarenadoPath()));
    } else if (m_settings->getAiracUse() && m_settings->getAiracAerosoft()) {
        EmitDebugString(QStringLiteral("(NavData) - Aerosoft selected"), 1);
        source = new NavdataCarenado(this);
        source->SetPath(withSlash(m_settings->getAiracAerosoftPath()));
    } else {
        source = new NavdataIntern(this);
    }
    connect(source, &NavdataBase::sigProgressBar, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
    connect(source, &NavdataBase::sigDebugString, this, qOverload<QString, int>(&Controller::OnDebugString));
    return source;
}

void Controller::LoadResources()
{
    nimbrava::InitNimbravaResources();

    m_window->Frame().CenterSplash();
    ShowSplashText(QStringLiteral("Loading Airport resource"));

    // The engine reads the active source through the engine host at every call, so it follows the
    // fall-back below. Its lines reach the log from the first one on.
    m_flightplanWorker = new FlightplanWorker(m_engines.get(), this);
    connect(m_flightplanWorker, &FlightplanWorker::sigDebugString, this,
            qOverload<QString, int>(&Controller::OnDebugString));
    connect(m_flightplanWorker, &FlightplanWorker::sigProgressBar, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));

    NavdataBase* navdata = CreateNavdataSource();
    m_engines->SetNavdata(navdata);
    // A database's airports are read on the planner's job thread: the window answers meanwhile, and
    // the start goes on when they are in. The file sources read theirs here.
    if (const NavdataBase::AirportReader read = navdata->AirportsAway()) {
        struct Read
        {
            QVector<QAirport> airports;
            QString error;
            bool ok = false;
        };
        auto result = std::make_shared<Read>();
        const QPointer<NavdataBase> source(navdata);
        m_flightplanWorker->StartRead([read, result] { result->ok = read(result->airports, result->error); },
                                      [this, source, result] {
                                          if (!source) {
                                              return;
                                          }
                                          source->AdoptAirports(result->airports, result->ok, result->error);
                                          LoadResourcesWithAirports(source);
                                      });
        return;
    }
    navdata->LoadAirports(QString());
    LoadResourcesWithAirports(navdata);
}

void Controller::LoadResourcesWithAirports(NavdataBase* navdata)
{
    if (navdata->ReadAdditionalAirports(QStringLiteral("airportsadd.dat")))
        EmitDebugString(QStringLiteral("(NavData) - read additional airports"), 1);
    else
        EmitDebugString(QStringLiteral("(NavData) - no additional airports"), 1);
    QVector<QAirport> airports = navdata->Airports();

    if (airports.size() < MinimumAirports) {
        EmitDebugString(QStringLiteral("(NavData) - no airport founded. Use intern ressource"), 3);
        // The first source stays a child of the controller; the built-in list is the one in use.
        navdata = new NavdataIntern(this);
        m_engines->SetNavdata(navdata);
        connect(navdata, &NavdataBase::sigProgressBar, this,
                qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
        connect(navdata, &NavdataBase::sigDebugString, this, qOverload<QString, int>(&Controller::OnDebugString));
        navdata->LoadAirports(QString());
        airports = navdata->Airports();
    }
    // The planner's copy, with the runways a database keeps apart, is read on the planner's job
    // thread: the window answers meanwhile. So are a database's fixes and navaids, which the first
    // route would otherwise read on the window's thread.
    m_flightplanWorker->StartLoadAirports();
    m_flightplanWorker->StartLoadPoints();

    QStringList idents;
    idents.reserve(airports.size());
    for (const QAirport& airport : qAsConst(airports)) {
        m_weather->AddAirport(airport);
        idents.append(airport.ident);
    }
    // Navigation data rarely hold every airport that reports: a METAR of one they lack is placed
    // at the built-in list's airport instead of being dropped.
    if (!qobject_cast<NavdataIntern*>(navdata)) {
        NavdataIntern builtIn;
        builtIn.LoadAirports(QString());
        const QVector<QAirport> places = builtIn.Airports();
        for (const QAirport& airport : places)
            m_weather->AddFallbackAirport(airport);
        EmitDebugString(QStringLiteral("(Controller Weather) - METARs of airports the navigation data lack are "
                                       "placed by the built-in list (%1 airports)")
                            .arg(places.size()),
                        1);
    }
    const int airportCount = m_weather->GetAirportCount();
    if (airports.size() < MinimumAirports)
        EmitDebugString(QStringLiteral("(Controller Weather) - Airport Resource not loaded"), 3);
    else
        EmitDebugString(QStringLiteral("(Controller Weather) - Airport resource loaded"), 1);

    m_window->WeatherPanel().SetAirportIdents(idents);

    EmitDebugString(QStringLiteral("(Controller Weather) - Airports: %1").arg(airportCount), 1);

    ShowSplashText(QStringLiteral("Loading Weather station resource"));
    QString stations;
    QFile stationFile(QStringLiteral(":/files/wxstations"));
    if (stationFile.open(QIODevice::ReadOnly))
        stations = QString::fromUtf8(stationFile.readAll());
    if (stations.size() < 10)
        EmitDebugString(QStringLiteral("(Controller Weather) - WXstation Resource not loaded"), 3);
    else
        EmitDebugString(QStringLiteral("(Controller Weather) - WXstation resource loaded"), 1);
    m_weather->DecodeWeatherStations(stations);
    const int stationCount = m_weather->GetWeatherStationCount();
    EmitDebugString(QStringLiteral("(Controller Weather) - Weather stations: %1").arg(stationCount), 1);

    // The window has wired the planner's signals and the recorder's restart button to the
    // controller's slots; the planner window gets its engine here.
    m_recorder = new RecorderWorker(m_engines.get(), this);
    m_window->Planner().SetPlannerEngine(m_flightplanWorker);
    connect(m_recorder, &RecorderWorker::sigAircraftStatusChanged, this, &Controller::ShowLandingRate,
            Qt::DirectConnection);
    connect(m_recorder, &RecorderWorker::sigDebugString, this, qOverload<QString, int>(&Controller::OnDebugString));
    // A flight that cannot be saved is kept: the user hears of it and of its later save.
    connect(m_recorder->GetSaver(), &FlightSaver::sigNotice, this, [this](const QString& text, int kept) {
        m_window->OnStatusbarStatus(text);
        emit sigFlightsUnsaved(text, kept, m_recorder->GetSaver());
    });
    RemoveUnusableFlightSaves();
    OfferInterruptedFlightSaves();

    m_window->WeatherPanel().EnableGetMetarButton(false);

    m_downloads->SetDataSet(m_settings->getWeatherSource());
    m_downloads->AirportsLoaded();
    FinishStart();
}

void Controller::RemoveUnusableFlightSaves()
{
    // The work folder may be another program's too, whose save would be under way only now.
    QStringList removed;
    QStringList failed;
    FlightSaver::RemoveUnusableSaves(m_settings->getFlightsFolder(), 300, removed, failed);
    for (const QString& path : qAsConst(removed))
        EmitDebugString(QStringLiteral("(Rec) - removed what an interrupted flight save left and no restore can use: ") +
                            path,
                        1);
    for (const QString& line : qAsConst(failed))
        EmitDebugString(QStringLiteral("(Rec) - what an interrupted flight save left cannot be removed: ") + line, 2);
}

bool Controller::LoadFlightplannerResource()
{
    if (!m_flightplanWorker || m_flightplanWorker->AirportsLoading() ||
        m_flightplanWorker->Airports().size() >= MinimumAirports)
        return true;
    m_window->Frame().ShowSplash();
    ShowSplashText(QStringLiteral("Loading Flight planner resource"));
    m_flightplanWorker->LoadAirports();
    m_window->Planner().SetPlannerAirports(m_flightplanWorker->Airports());
    m_window->Frame().CloseSplash();
    return true;
}
