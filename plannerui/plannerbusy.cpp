/*
 * Keeps the shared busy flag: a Scope sets it only when it was clear and clears it only if it set
 * it, so nested scopes stay busy until the outermost ends; every Set reports busy and job through
 * sigChanged.
 */
#include "plannerui/plannerbusy.h"

#include <utility>

PlannerBusy::Scope::Scope(PlannerBusy& busy) : m_busy(busy), m_outer(!busy.m_busy)
{
    if (m_outer) {
        m_busy.Set(true);
    }
}

PlannerBusy::Scope::~Scope()
{
    if (m_outer) {
        m_busy.Set(false);
    }
}

void PlannerBusy::BeginJob()
{
    m_jobRunning = true;
    Set(true);
}

void PlannerBusy::EndJob(bool finished)
{
    if (!m_jobRunning) {
        return;
    }
    m_jobRunning = false;
    Set(false);
    // Taken out of the member before it runs, so it runs once and may set what follows the next
    // job.
    if (const std::function<void(bool)> after = std::exchange(m_afterJob, nullptr)) {
        after(finished);
    }
}

void PlannerBusy::BeginWait()
{
    m_waiting = true;
    Set(true);
}

void PlannerBusy::EndWait()
{
    m_waiting = false;
    Set(false);
}

void PlannerBusy::Set(bool busy)
{
    m_busy = busy;
    emit sigChanged(m_busy, m_jobRunning);
}
