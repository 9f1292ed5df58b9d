#pragma once

#include <QBuffer>
#include <QDir>

#include <cstddef>
#include <cstdint>

#include "flightplanner/flightplanworker.h"
#include "fuzz/support/fuzzsupport.h"
#include "navdata/qflightplan.h"

namespace fuzzsupport {

// One of the engine's plan-file readers on a device.
using PlanReader = bool (FlightplanWorker::*)(QIODevice&, QFlightplan&);

// The input read as a plan file from memory, and a plan it gave written again in every format into
// the process's folder: what was read from outside reaches the writers through an import and an
// export.
inline int ReadPlanAndWriteBack(PlanReader read, const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes = Bytes(data, size);
    QBuffer device(&bytes);
    FlightplanWorker worker(nullptr, nullptr);
    QFlightplan plan;
    if (!(worker.*read)(device, plan)) {
        return 0;
    }
    const QString folder = Folder() + QStringLiteral("/plans");
    QDir().mkpath(folder + QStringLiteral("/PMDG/WX"));
    worker.WriteFs9Pln(plan, folder + QStringLiteral("/fs9.pln"));
    worker.WriteFsxPln(plan, folder + QStringLiteral("/fsx.pln"));
    worker.WriteXPlaneFms(plan, folder + QStringLiteral("/plan.fms"));
    worker.WriteAerosoftFlp(plan, folder + QStringLiteral("/plan.flp"));
    worker.WritePmdgWindFile(plan, folder);
    return 0;
}

} // namespace fuzzsupport
