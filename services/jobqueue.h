#pragma once

#include <QMutex>

#include <vector>

#include "services/job.h"

// First-in first-out queue of jobs between the GUI thread and one worker. Every access, the count
// included, takes the queue's mutex, which is held only while a job is copied in or out.
class JobQueue
{
public:
    // Appends a copy; returns 0.
    int AddJob(const Job& job);
    // Removes and returns the first job; Job(-1, "no job") when none waits.
    Job NextJob();
    int Count() const;

private:
    mutable QMutex m_mutex;
    std::vector<Job> m_jobs;
};
