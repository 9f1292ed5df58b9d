/*
 * Job's constructors; the second moves the payload in instead of copying it.
 */
#include "services/job.h"

#include <utility>

Job::Job(int id, const QString& name) : name(name), id(id)
{
}

Job::Job(int id, const QString& name, JobPayload payload) : name(name), id(id), payload(std::move(payload))
{
}
