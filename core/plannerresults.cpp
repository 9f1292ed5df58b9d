/*
 * Handles the end of a flight plan sent to the simulator. On success it logs the job name, then
 * queues and starts a message for the simulator's message line. On failure it logs the code at
 * level 3.
 */
#include "core/plannerresults.h"

#include "fsinterface/connectjobresult.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "fsinterface/fsinterfacebase.h"
#include "services/job.h"

PlannerResults::PlannerResults(ConnectWorker* connection, Log log) : m_connectWorker(connection), m_log(std::move(log))
{
}

void PlannerResults::Register(JobHandlers<ConnectJobResult, std::optional<int>>& table)
{
    table.Add({JobLoadFlightplan}, [this](const ConnectJobResult& result) -> std::optional<int> {
        const int error = result.code;
        const QString& jobName = result.name;
        if (error == FsInterfaceBase::NoError) {
            m_log(QStringLiteral("(Flightplanner) - flight plan sent: %1").arg(jobName), 1);
            m_connectWorker->AddJob(connectjobs::ShowText(QStringLiteral("Nimbrava: flight plan imported")));
            m_connectWorker->start();
        } else {
            m_log(QStringLiteral("(Flightplanner) - flight plan sent, Error:%1 - %2")
                      .arg(QString::number(error), jobName),
                  3);
        }
        // Both branches return the job's code, so the table hands it on as its result.
        return error;
    });
}
