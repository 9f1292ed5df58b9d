#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/jobhandlers.h"

class ConnectWorker;
struct ConnectJobResult;

// The end of a flight plan sent to the simulator: logged, and told in the simulator's message line.
class PlannerResults
{
public:
    using Log = std::function<void(const QString& text, int level)>;

    // The connection worker is not owned.
    PlannerResults(ConnectWorker* connection, Log log);

    void Register(JobHandlers<ConnectJobResult, std::optional<int>>& table);

private:
    ConnectWorker* m_connectWorker;
    Log m_log;
};
