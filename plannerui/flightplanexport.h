#pragma once

#include <QString>
#include <QStringList>

class FlightplanWorker;
class ModalRunner;
class QFlightplan;
class QWidget;
class Settings;
class UserPrompt;

// The planner's export of the current plan: asks which plan files to write, proposes their names,
// remembers the folders chosen, writes them with the engine and asks whether a written FSX or
// Prepar3D plan shall be loaded into the connected simulator. GUI thread only.
class FlightplanExport
{
public:
    // Nothing is owned; all of it outlives the export. Without a worker the export does nothing.
    FlightplanExport(FlightplanWorker* worker, Settings& settings, UserPrompt& prompt, ModalRunner& runner,
                     QWidget* parent);

    // The plan files the user wants loaded into the simulator, in the order written. A plan
    // without both airports is refused with a box before anything is asked.
    QStringList Run(const QFlightplan& plan);

private:
    // A plan file chosen in a save dialog and written; its folder is remembered once the file is
    // written there. False when the user cancelled the dialog, which ends the export.
    struct Format;
    bool Save(const Format& format, const QFlightplan& plan, QStringList& send);
    // The wind file into the folder set for it; with none set, the user is told which file is not
    // written and where the folder is set, and may choose one, which is kept once the file is in it.
    void WriteWindFile(const QFlightplan& plan);
    // The folder chosen for the wind file; empty when the user would not choose one.
    QString AskWindFolder(const QFlightplan& plan);
    // The box of a file not written: what it is, the file and why.
    void ShowFailure(const QString& what, const QString& fileName, const QString& reason);

    FlightplanWorker* m_worker;
    Settings& m_settings;
    UserPrompt& m_prompt;
    ModalRunner& m_runner;
    QWidget* m_parent;
};
