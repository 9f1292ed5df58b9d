// The engine's plan files: what it writes and reads is the plan files' work.

#include "flightplanner/flightplanworker.h"

#include "flightplanner/plannerservices.h"

// Only the text and the mark are used here, with the text moved into the PlanFiles helper; no
// state of the worker is touched.
double FlightplanWorker::DmsToDecimal(QString text, QChar degreeMark)
{
    return PlanFiles::DmsToDecimal(std::move(text), degreeMark);
}

QString FlightplanWorker::DecimalToDms(double value, QChar degreeMark)
{
    return PlanFiles::DecimalToDms(value, degreeMark);
}

QString FlightplanWorker::FormatPlnPosition(const QWaypoint& waypoint, QChar degreeMark, bool spacedSeparator)
{
    return PlanFiles::FormatPlnPosition(waypoint, degreeMark, spacedSeparator);
}

QWaypoint FlightplanWorker::ParseCoordinate(QString text)
{
    return PlanFiles::ParseCoordinate(std::move(text));
}

// The writers, readers, NavdataCycle and LastWriteError all go through the one member m_files, so
// they share that object's state.
bool FlightplanWorker::WriteFs9Pln(const QFlightplan& plan, const QString& fileName)
{
    return m_files.WriteFs9Pln(plan, fileName);
}

bool FlightplanWorker::WriteFsxPln(const QFlightplan& plan, const QString& fileName)
{
    return m_files.WriteFsxPln(plan, fileName);
}

bool FlightplanWorker::WriteXPlaneFms(const QFlightplan& plan, const QString& fileName)
{
    return m_files.WriteXPlaneFms(plan, fileName);
}

bool FlightplanWorker::WriteAerosoftFlp(const QFlightplan& plan, const QString& fileName)
{
    return m_files.WriteAerosoftFlp(plan, fileName);
}

QString FlightplanWorker::NavdataCycle() const
{
    return m_files.NavdataCycle();
}

// With no services attached the reason is an empty string rather than a call through a null
// pointer.
QString FlightplanWorker::WhyNoUpperAir() const
{
    return m_services ? m_services->WhyNoUpperAir() : QString();
}

// The gaps pointer is passed on as given; what is recorded in it is up to PlanFiles.
bool FlightplanWorker::WritePmdgWindFile(const QFlightplan& plan, const QString& windFolder,
                                         PlanFiles::PmdgWindGaps* gaps)
{
    return m_files.WritePmdgWindFile(plan, windFolder, gaps);
}

// The name comes from the static PlanFiles helper with the same plan and folder, not from m_files.
QString FlightplanWorker::PmdgWindFileName(const QFlightplan& plan, const QString& windFolder)
{
    return PlanFiles::PmdgWindFileName(plan, windFolder);
}

QString FlightplanWorker::LastWriteError() const
{
    return m_files.LastWriteError();
}

QString FlightplanWorker::PmdgWindGroup(const aviation::weather::GribLayer& layer)
{
    return PlanFiles::PmdgWindGroup(layer);
}

// FileNameIdents works on the whole plan and FileNameIdent on one ident; both are static PlanFiles
// helpers.
QString FlightplanWorker::FileNameIdents(const QFlightplan& plan)
{
    return PlanFiles::FileNameIdents(plan);
}

QString FlightplanWorker::FileNameIdent(const QString& ident)
{
    return PlanFiles::FileNameIdent(ident);
}

// Each format is read either from a file name or from a QIODevice the caller supplies; both forms
// fill plan and return whether the read succeeded.
bool FlightplanWorker::ReadFsxPln(const QString& fileName, QFlightplan& plan)
{
    return m_files.ReadFsxPln(fileName, plan);
}

bool FlightplanWorker::ReadFsxPln(QIODevice& device, QFlightplan& plan)
{
    return m_files.ReadFsxPln(device, plan);
}

bool FlightplanWorker::ReadFs9Pln(const QString& fileName, QFlightplan& plan)
{
    return m_files.ReadFs9Pln(fileName, plan);
}

bool FlightplanWorker::ReadFs9Pln(QIODevice& device, QFlightplan& plan)
{
    return m_files.ReadFs9Pln(device, plan);
}
