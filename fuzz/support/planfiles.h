#pragma once

#include <QDir>

#include "flightplanner/flightplanworker.h"
#include "fuzz/support/fuzzsupport.h"
#include "navdata/qflightplan.h"

namespace fuzzsupport {

// A plan read from a file, written again in every format into the process's folder: what was read
// from outside reaches the writers through an import and an export.
inline void WritePlanFiles(FlightplanWorker& worker, const QFlightplan& plan)
{
    const QString folder = Folder() + QStringLiteral("/plans");
    QDir().mkpath(folder + QStringLiteral("/PMDG/WX"));
    worker.WriteFs9Pln(plan, folder + QStringLiteral("/fs9.pln"));
    worker.WriteFsxPln(plan, folder + QStringLiteral("/fsx.pln"));
    worker.WriteXPlaneFms(plan, folder + QStringLiteral("/plan.fms"));
    worker.WriteAerosoftFlp(plan, folder + QStringLiteral("/plan.flp"));
    worker.WritePmdgWindFile(plan, folder);
}

} // namespace fuzzsupport
