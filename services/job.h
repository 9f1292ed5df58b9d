#pragma once

#include <QMetaType>
#include <QString>

#include <variant>

#include "services/jobpayload.h"

// A unit of work for a worker thread: an id, a name (only what is logged) and what the work needs,
// typed. Jobs are values: copied into a queue and out of it.
struct Job
{
    // The default job is the queue's empty answer: id -1, "no job".
    Job(int id = -1, const QString& name = QStringLiteral("no job"));
    Job(int id, const QString& name, JobPayload payload);

    QString getName() const { return name; }
    int getId() const { return id; }
    // The job's values of that kind; null when it carries none or another kind.
    template <typename T> const T* getPayload() const { return std::get_if<T>(&payload); }

    QString name;
    int id;
    JobPayload payload;
};

Q_DECLARE_METATYPE(Job)
