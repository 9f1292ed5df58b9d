/*
 * Writes the current plan in each simulator format the user ticks in an export dialog, and
 * optionally a PMDG wind file and an Aerosoft Airbus plan. Run checks both airports, runs the
 * dialog through the modal runner, then walks a table of Format entries in order; each entry
 * points at the Settings members for its folder and at the FlightplanWorker member that writes it.
 * Save proposes a name, lets the user choose the file, writes it and stores its folder. A failed
 * write shows a critical box and the run goes on, but a cancelled save dialog ends the whole run.
 * The files the user agrees to send are returned for the caller to load.
 */
#include "plannerui/flightplanexport.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "flightplanner/flightplanworker.h"
#include "navdata/qflightplan.h"
#include "plannerui/dialogexportfp.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/userprompt.h"

namespace {

const QString kFailureTitle = QStringLiteral("Nimbrava - Flightplan");
const QString kPlannerTitle = QStringLiteral("Nimbrava - Flight planner");

// A name built from outside idents must not lead out of its folder.
bool Inside(const QString& folder, const QString& fileName)
{
    // Both sides are made absolute and cleaned: with folder C:/fp, a name C:/fp/../x.flp has the
    // folder C:/fp/.. which cleans to C:, so it is refused; a name leading into a subfolder is
    // refused as well.
    return QDir::cleanPath(QFileInfo(fileName).absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath());
}

// The folder of a file the user chose, made when it is missing; false with the reason when it
// cannot be.
bool MakeFolderOf(const QString& fileName, QString& reason)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // An existing folder is taken as it is; mkpath makes every missing parent too.
    if (QFileInfo(folder).isDir() || QDir().mkpath(folder)) {
        return true;
    }
    reason = QStringLiteral("the folder %1 can not be created").arg(QDir::toNativeSeparators(folder));
    return false;
}

// "Can not create ..." with the file and why.
QString FailureText(const QString& what, const QString& fileName, const QString& reason)
{
    return QStringLiteral("Can not create %1 %2: %3").arg(what, QDir::toNativeSeparators(fileName), reason);
}

} // namespace

struct FlightplanExport::Format
{
    // Getter and setter of the settings entry that holds this format's folder, called on the
    // export's Settings.
    QString (Settings::*folder)() const;
    void (Settings::*setFolder)(const QString&);
    // Before the extension: FSX, Prepar3D and FS2004 all write ".pln", and a save dialog over a
    // folder that is missing opens in the one chosen last, so each format's name is its own.
    const char* suffix;
    const char* extension;
    const char* filter;
    // The worker's writer for this format; on false the worker's LastWriteError gives the reason
    // shown.
    bool (FlightplanWorker::*write)(const QFlightplan&, const QString&);
    // Whether the connected simulator can load the written plan.
    bool (*loadable)(SimulatorId simulatorId);
};

FlightplanExport::FlightplanExport(FlightplanWorker* worker, Settings& settings, UserPrompt& prompt,
                                   ModalRunner& runner, QWidget* parent)
    : m_worker(worker), m_settings(settings), m_prompt(prompt), m_runner(runner), m_parent(parent)
{
}

QStringList FlightplanExport::Run(const QFlightplan& plan)
{
    // Without a worker no dialog is shown and nothing is sent.
    if (!m_worker) {
        return {};
    }
    // Every file is named after the two airports and every format has its departure and
    // destination: a plan without them would give ".pln" files that no simulator loads.
    if (FlightplanWorker::FileNameIdent(plan.departure.ident).isEmpty() ||
        FlightplanWorker::FileNameIdent(plan.destination.ident).isEmpty()) {
        m_prompt.Show(UserPrompt::Icon::Warning, kPlannerTitle,
                      QStringLiteral("The flight plan can not be exported without a departure and a destination "
                                     "airport. Enter both, or begin and end the route at an airport."));
        return {};
    }
    DialogExportFP dialog(m_parent);
    if (m_runner.Exec(dialog) != QDialog::Accepted) {
        return {};
    }

    // Takes any id from P3d through P3dV4, so it depends on the order of SimulatorId.
    const auto prepar3d = [](SimulatorId id) { return id >= SimulatorId::P3d && id <= SimulatorId::P3dV4; };
    const auto fsx = [](SimulatorId id) { return id == SimulatorId::Fsx; };
    const auto never = [](SimulatorId) { return false; };
    // The order here must match the ticked array below, since both are read by the same index.
    const Format formats[] = {
        {&Settings::getPathFlightplanP3D, &Settings::setPathFlightplanP3D, "", ".pln",
         "FSX/P3D  flight plan (*.pln)", &FlightplanWorker::WriteFsxPln, prepar3d},
        {&Settings::getPathFlightplanFSX, &Settings::setPathFlightplanFSX, "_FSX", ".pln",
         "FSX/P3D  flight plan (*.pln)", &FlightplanWorker::WriteFsxPln, fsx},
        {&Settings::getPathFlightplanXPlane, &Settings::setPathFlightplanXPlane, "", ".fms",
         "XPlane  flight plan (*.fms)", &FlightplanWorker::WriteXPlaneFms, never},
        {&Settings::getPathFlightplanFS9, &Settings::setPathFlightplanFS9, "_FS9", ".pln",
         "FS2004  flight plan (*.pln)", &FlightplanWorker::WriteFs9Pln, never},
    };
    const bool ticked[] = {dialog.Prepar3D(), dialog.Fsx(), dialog.XPlane(), dialog.Fs2004()};

    QStringList send;
    // Four is the length of both arrays; a new format needs an entry in each and a new count.
    for (int i = 0; i < 4; ++i) {
        if (ticked[i] && !Save(formats[i], plan, send)) {
            return send;
        }
    }

    // Reached only when no save dialog was cancelled, so the wind and Airbus files come after
    // every plan file.
    if (dialog.PmdgWind()) {
        WriteWindFile(plan);
    }
    if (dialog.AerosoftAirbus()) {
        const QString folder = m_settings.getPathExportAerosoftAirbusFp();
        // No save dialog is shown here: the name comes straight from the plan's idents, which is
        // why it is checked against its folder first.
        const QString fileName = folder + QLatin1Char('/') + FlightplanWorker::FileNameIdents(plan) +
                                 QStringLiteral(".flp");
        QString reason;
        if (!Inside(folder, fileName)) {
            ShowFailure(QStringLiteral("Airbus FP"), fileName, QStringLiteral("the name leads out of its folder"));
        } else if (!MakeFolderOf(fileName, reason)) {
            ShowFailure(QStringLiteral("Airbus FP"), fileName, reason);
        } else if (!m_worker->WriteAerosoftFlp(plan, fileName)) {
            ShowFailure(QStringLiteral("Airbus FP"), fileName, m_worker->LastWriteError());
        }
    }
    return send;
}

bool FlightplanExport::Save(const Format& format, const QFlightplan& plan, QStringList& send)
{
    // The proposal is the stored folder, the plan's idents, the format's suffix and its extension,
    // so the FSX file gets _FSX.pln where Prepar3D gets .pln.
    const QString proposed = (m_settings.*format.folder)() + QLatin1Char('/') + FlightplanWorker::FileNameIdents(plan) +
                             QLatin1String(format.suffix) + QLatin1String(format.extension);
    const QString fileName =
        m_prompt.SaveFile(QStringLiteral("Save Flight plan"), proposed, QLatin1String(format.filter));
    // An empty name is a cancelled dialog, which stops the run.
    if (fileName.isEmpty()) {
        return false;
    }
    QString reason;
    if (!MakeFolderOf(fileName, reason)) {
        ShowFailure(QStringLiteral("flight plan"), fileName, reason);
        // True after a failure: the box is shown and the next ticked format is still offered.
        return true;
    }
    if (!(m_worker->*format.write)(plan, fileName)) {
        ShowFailure(QStringLiteral("flight plan"), fileName, m_worker->LastWriteError());
        return true;
    }
    // Only a folder that took the plan is proposed next time.
    (m_settings.*format.setFolder)(QDir::cleanPath(QFileInfo(fileName).absolutePath()));
    // The simulator id is read at this moment, so only a format the connected simulator takes
    // leads to the question.
    if (fileName.size() > 5 && format.loadable(m_settings.getSimulatorId()) &&
        m_prompt.Ask(kPlannerTitle, QStringLiteral("Would you like to send the flight plan to FS?"))) {
        send << fileName;
    }
    return true;
}

void FlightplanExport::WriteWindFile(const QFlightplan& plan)
{
    QString windFolder = m_settings.getPmdgExportFolder();
    // Records whether the folder came from the user this time: only such a folder is stored, and
    // only after the file is written.
    const bool asked = windFolder.isEmpty();
    if (asked) {
        windFolder = AskWindFolder(plan);
        if (windFolder.isEmpty()) {
            return;
        }
    }
    // The name is built here only for the messages; the worker is handed the folder and writes
    // into it itself.
    const QString fileName = FlightplanWorker::PmdgWindFileName(plan, windFolder);
    QString reason;
    if (!MakeFolderOf(fileName, reason)) {
        ShowFailure(QStringLiteral("wind file"), fileName, reason);
        return;
    }
    // Filled by the worker with the points the wind file lacks and how many it wrote.
    PlanFiles::PmdgWindGaps gaps;
    if (!m_worker->WritePmdgWindFile(plan, windFolder, &gaps)) {
        const QString reason = m_worker->LastWriteError();
        ShowFailure(QStringLiteral("wind file"), fileName,
                    gaps.IsEmpty() ? reason : reason + QStringLiteral(".\n") + gaps.Text());
        return;
    }
    // Only a folder that took the file is kept, as the plans' folders are.
    if (asked) {
        m_settings.setPathExportPmdg(windFolder);
    }
    if (!gaps.IsEmpty()) {
        // What the upper air does not give is left to the aircraft, and the user hears which.
        m_prompt.ShowPlainText(UserPrompt::Icon::Warning, kPlannerTitle,
                               QStringLiteral("Wind file %1 written with %2 of %3 points:\n%4")
                                   .arg(QDir::toNativeSeparators(fileName))
                                   .arg(gaps.written)
                                   .arg(plan.waypoints.size())
                                   .arg(gaps.Text()));
    }
}

QString FlightplanExport::AskWindFolder(const QFlightplan& plan)
{
    const QString name = FlightplanWorker::FileNameIdents(plan) + QStringLiteral(".wx");
    const QString text =
        QStringLiteral("No folder is set for the wind file %1, so it can not be written. The folder is set in the "
                       "settings, tab \"Export/Flight Plan\", \"PMDG Wind/Plans\"; while that is empty the wind "
                       "file goes below the simulator folder (tab \"General\", \"Path to Sim FSX/P3D/XPlane\"), "
                       "in PMDG/WX.\n\nChoose a folder for the wind file now? No leaves it unwritten.")
            .arg(name);
    if (!m_prompt.Ask(kPlannerTitle, text)) {
        return {};
    }
    // The chooser opens in the user's Documents folder.
    return m_prompt.ChooseFolder(QStringLiteral("Select PMDG path"),
                                 QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void FlightplanExport::ShowFailure(const QString& what, const QString& fileName, const QString& reason)
{
    m_prompt.ShowPlainText(UserPrompt::Icon::Critical, kFailureTitle, FailureText(what, fileName, reason));
}
