#pragma once

#include <QString>

#include <functional>

// Where the parts of the planner engine send their log lines and progress. The engine hands both
// on to its own thread, so a part may call them from the job thread too.
struct PlannerOutput
{
    std::function<void(const QString& text, int level)> log;
    std::function<void(qlonglong value, qlonglong maximum, const QString& text)> progress;
};
