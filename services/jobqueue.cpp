/*
 * Implements JobQueue: each call holds the queue's mutex for its whole body.
 */
#include "services/jobqueue.h"

#include <QMutexLocker>

int JobQueue::AddJob(const Job& job)
{
    QMutexLocker lock(&m_mutex);
    m_jobs.push_back(job);
    return 0;
}

Job JobQueue::NextJob()
{
    QMutexLocker lock(&m_mutex);
    if (m_jobs.empty()) {
        return Job(-1, QStringLiteral("no job"));
    }
    // The front is the oldest job; it is moved out before erase shifts the remaining jobs down one
    // place.
    Job job = std::move(m_jobs.front());
    m_jobs.erase(m_jobs.begin());
    return job;
}

int JobQueue::Count() const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_jobs.size());
}
