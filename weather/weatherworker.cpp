#include "weather/weatherworker.h"

#include <QMetaObject>
#include <QMutexLocker>

#include "services/job.h"
#include "services/settings.h"
#include "weather/weatherchoice.h"
#include "weather/weatherworker_p.h"
#include "weather/weatherwrapper.h"

WeatherWorker::WeatherWorker(WeatherWrapper* weather, QObject* parent, Settings* settings, GribDownloader* grib)
    : JobThread(parent), m_weather(weather), m_settings(settings), m_grib(grib), m_state(std::make_unique<State>())
{
    qRegisterMetaType<WeatherJobResult>();
}

WeatherWorker::~WeatherWorker()
{
    // The owner waits for the thread; this only makes sure.
    wait();
}

int WeatherWorker::AddJob(const Job& job)
{
    // The queue's own lock; a running job holds it only to take its next job.
    m_state->queue.AddJob(job);
    return 1;
}

QString WeatherWorker::GetErrorText(int code)
{
    return WeatherWorkerJob::ErrorText(code);
}

void WeatherWorker::run()
{
    for (;;) {
        if (LeaveIfIdle([this] { return m_state->queue.Count() == 0; })) {
            RunLoopEnding();
            return;
        }
        const Job job = m_state->queue.NextJob();
        Log(QStringLiteral("(WeatherWorker) - Next Job ID: %1, Name: %2").arg(job.getId()).arg(job.getName()), 0);
        if (job.getId() == -1) {
            continue;
        }
        WeatherJobResult outcome;
        outcome.id = job.getId();
        outcome.name = job.getName();
        outcome.code = RunJob(job, outcome);
        if (Stopping()) {
            // The program ends: nobody reads the end of a job cut short.
            continue;
        }
        {
            QMutexLocker locker(&m_state->resultsLock);
            m_state->pending.push_back(std::move(outcome));
        }
        // The end is announced on the GUI thread, with its own results.
        QMetaObject::invokeMethod(
            this, [this] { DeliverNext(); }, Qt::QueuedConnection);
    }
}

int WeatherWorker::RunJob(const Job& job, WeatherJobResult& outcome)
{
    State& s = *m_state;
    // The job's own inputs: a job queued later never changes them.
    const auto* decode = job.getPayload<DecodePayload>();
    s.weatherText = decode ? decode->text : QString();
    s.origin = decode ? decode->origin : BundleOrigin::Server;
    s.choice = decode ? decode->choice : 0;
    const auto* around = job.getPayload<AircraftRecordPayload>();
    s.aircraft = around && around->aircraft ? *around->aircraft : aviation::structs::AircraftData();
    s.place = around ? around->place : QString();
    s.storesOnly = around && around->storesOnly;
    int code = WeatherWorkerJob::UnknownJobId;
    if (job.getId() >= WeatherWorkerJob::JobWeatherFsuipcList && job.getId() <= WeatherWorkerJob::JobWeatherFile) {
        s.conversion = ConversionSettings::FromSettings(*m_settings);
    }
    switch (job.getId()) {
    case WeatherWorkerJob::JobDecodeWeatherData:
        return NewJobDecodeWeatherData(outcome);
    case WeatherWorkerJob::JobWeatherFsuipcList:
        code = NewJobPrepareWeatherFSUIPC();
        outcome.fsuipc = s.fsuipc;
        return code;
    case WeatherWorkerJob::JobWeatherFsuipcStation:
    case WeatherWorkerJob::JobWeatherFsuipcStation2:
        code = PrepareWeatherFSUIPCStation();
        outcome.fsuipc = s.fsuipc;
        return code;
    case WeatherWorkerJob::JobWeatherSimConnectList:
        code = NewJobPrepareWeatherSimConnect();
        outcome.simConnect = s.simConnect;
        return code;
    case WeatherWorkerJob::JobWeatherSimConnectStation:
    case WeatherWorkerJob::JobWeatherSimConnectStation2:
        code = PrepareWeatherSimConnect();
        outcome.simConnect = s.simConnect;
        return code;
    case WeatherWorkerJob::JobWeatherXPlane:
        code = NewJobPrepareWeatherXPlane();
        outcome.xplane = s.xplane;
        return code;
    case WeatherWorkerJob::JobWeatherXPlane12:
        code = NewJobPrepareWeatherXPlane12();
        outcome.xplane = s.xplane;
        return code;
    case WeatherWorkerJob::JobWeatherXPlaneFiles:
        code = NewJobPrepareWeatherXPlaneFiles();
        outcome.xplaneMetarLines = s.xplaneMetarLines;
        outcome.xplaneWindLines = s.xplaneWindLines;
        return code;
    case WeatherWorkerJob::JobWeatherFile:
        outcome.themeFile = s.place;
        return NewJobWeatherFile();
    case WeatherWorkerJob::JobNearestWeatherStation:
        outcome.station = s.place;
        code = SearchNearstWeather(job);
        outcome.nearest = s.last;
        return code;
    case WeatherWorkerJob::JobNearestWeatherDwc:
    case WeatherWorkerJob::JobNearestMetar:
    case WeatherWorkerJob::JobNearestWeatherLatLon:
        code = SearchNearstWeather(job);
        outcome.nearest = s.last;
        return code;
    case WeatherWorkerJob::JobWeatherSearch:
        return NewJobWeatherSearch(job);
    default:
        return code;
    }
}

void WeatherWorker::DeliverNext()
{
    WeatherJobResult outcome;
    {
        QMutexLocker locker(&m_state->resultsLock);
        if (m_state->pending.empty()) {
            return;
        }
        outcome = std::move(m_state->pending.front());
        m_state->pending.pop_front();
    }
    emit sigJobResult(outcome);
    if (outcome.id == WeatherWorkerJob::JobDecodeWeatherData) {
        emit sigFinishedDecodeWeatherData();
    }
    emit sigFinishedJob(outcome.id, outcome.name, outcome.code);
}

void WeatherWorker::Log(const QString& text, int level)
{
    emit sigDebugString(text, level);
}

int WeatherWorker::NewJobDecodeWeatherData(WeatherJobResult& outcome)
{
    WeatherDecodeResult result;
    result.origin = m_state->origin;
    result.choice = m_state->choice;
    // The user chose other weather since this bundle was downloaded: not worth the parse.
    if (m_choice && !m_choice->IsLatest(result.choice)) {
        result.outdated = true;
        outcome.decode = result;
        return WeatherWorkerJob::NoError;
    }
    const QString text = m_state->weatherText;
    const bool withSynops = !m_settings->getSynopOff();
    const bool dropDuplicates = WeatherWrapper::DropsDuplicateMetars(m_settings->getWeatherSource());
    // The parse runs beside the weather in use, so readers of the stores never wait for it, and a
    // bundle that does not decode never replaces weather that did.
    std::unique_ptr<StagedWeather> staged = m_weather->Stage();
    staged->SetGoesOn([this] {
        if (m_reportPause) {
            m_reportPause();
        }
        return !Stopping();
    });
    staged->LoadBundle(text, withSynops, dropDuplicates);
    if (Stopping()) {
        // Cut short at the program's end: half a bundle never replaces the weather in use.
        return WeatherWorkerJob::DecodeError;
    }
    if (m_state->origin != BundleOrigin::Past) {
        staged->PurgeOutdatedSynops(kSynopMaxAgeSeconds);
    }
    result.metars = staged->GetMetarCount();
    result.synops = staged->GetSynopCount();
    result.airports = staged->GetAirportCount();
    int metarsInUse = 0;
    // Copied here, with no lock held, for the window: a copy of a large bundle on the window's
    // thread would hold it.
    aviation::weather::MetarList metars = staged->SharedMetars();
    // The choice decides, under its own lock, so that a choice made during the parse wins.
    const WeatherChoice::TakeOver takeOver =
        m_choice ? m_choice->Adopt(result.choice, *m_weather, *staged, &metarsInUse)
                 : (m_weather->AdoptIfTakesOver(*staged, &metarsInUse) ? WeatherChoice::TakeOver::Taken
                                                                        : WeatherChoice::TakeOver::Kept);
    result.adopted = takeOver == WeatherChoice::TakeOver::Taken;
    result.outdated = takeOver == WeatherChoice::TakeOver::Outdated;
    if (result.adopted) {
        result.newestInUse = WeatherWrapper::NewestOf(*metars).index;
        result.metarsInUse = std::move(metars);
    }
    // The reports given up are freed here, with no lock held.
    staged.reset();
    if (takeOver == WeatherChoice::TakeOver::Kept) {
        Log(QStringLiteral("(WeatherWorker) - The new weather data holds %1 METARs: the weather in use (%2 METARs) "
                           "stays")
                .arg(result.metars)
                .arg(metarsInUse),
            2);
    }
    outcome.decode = result;
    return WeatherWorkerJob::NoError;
}
