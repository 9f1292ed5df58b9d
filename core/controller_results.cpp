// Where the two worker threads' job results end: each goes to the handler that the result class of
// its concern registered for its job kind; a connection job then reaches the common end, which
// logs it and disconnects after a time-out.

#include "core/controller.h"

#include <QTimer>

#include "core/aircraftresults.h"
#include "core/connectionresults.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "recorder/recorderworker.h"
#include "services/job.h"
#include "weather/weatherjobresult.h"

void Controller::SetPauseFunction(DelayFunction delay)
{
    m_pause = std::move(delay);
}

void Controller::After(int milliseconds, std::function<void()> then)
{
    if (m_pause)
        m_pause(milliseconds, std::move(then));
    else
        QTimer::singleShot(milliseconds, this, std::move(then));
}

AircraftConfigStore* Controller::GetAircraftConfigs()
{
    return m_aircraftResults->Configs();
}

const aviation::structs::AircraftData& Controller::GetAircraftData() const
{
    return m_aircraftResults->Aircraft();
}

void Controller::OnJobWeatherWorkerFinished(const WeatherJobResult& result)
{
    if (const auto* handler = m_weatherHandlers.Find(result.id))
        (*handler)(result);
}

void Controller::OnJobConnectWorkerFinished(const ConnectJobResult& result)
{
    std::optional<int> error = result.code;
    if (const auto* handler = m_connectHandlers.Find(result.id))
        error = (*handler)(result);
    // The handling ended without the common end.
    if (!error)
        return;
    if (*error == result.code) {
        FinishConnectJob(result);
        return;
    }
    ConnectJobResult reported = result;
    reported.code = *error;
    FinishConnectJob(reported);
}

void Controller::FinishConnectJob(const ConnectJobResult& result)
{
    const int jobId = result.id;
    const QString& jobName = result.name;
    const int error = result.code;
    emit sigFinishJobForAircraftEditor(result);
    if (error == FsInterfaceBase::NoError) {
        EmitDebugString(
            QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished").arg(QString::number(jobId), jobName), 0);
        return;
    }
    // The code stays for the log; the words say what it means.
    EmitDebugString(QStringLiteral("(Controller) - JobID:%1 JobName:%2  Finished, Error: %3")
                            .arg(QString::number(jobId), jobName, QString::number(error)) +
                        QStringLiteral(" (%1)").arg(FsInterfaceBase::ReasonText(error)),
                    3);
    // The worker dropped the interface on the time-out; only a connection still marked open is
    // closed: the later ends of jobs queued before the drop carry the same code and must not
    // connect again.
    if (error == FsInterfaceBase::TimeOut && m_connectWorker->IsConnected()) {
        m_connection->OnConnectionLost();
        OnConnectClicked();
    }
}

void Controller::OnNewJobConnectworker(const Job& job)
{
    m_connectWorker->AddJob(m_aircraftResults->WithLoad(job));
    m_connectWorker->start();
}

void Controller::ShowLandingRate(int status)
{
    if (status != RecorderWorker::Landing || !m_connectWorker->IsConnected() || !m_recorder)
        return;
    // Runs with the worker's next start, at the latest the next one-second tick.
    m_connectWorker->AddJob(
        connectjobs::ShowText(QStringLiteral("Landing rate: %1 ft/min").arg(m_recorder->GetLandingRate())));
}
