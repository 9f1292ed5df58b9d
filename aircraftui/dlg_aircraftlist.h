#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class Settings;
class UserPrompt;

namespace Ui {
class Dialog_AcConfig_select;
}

// Creates profiles in bulk: lists the aircraft.cfg of every aircraft folder in the simulator's
// aircraft folder and writes a profile, listed with all its titles, for each row the user ticks.
class Dlg_AircraftList : public QDialog
{
    Q_OBJECT

public:
    Dlg_AircraftList(Settings* settings, QWidget* parent = nullptr);
    ~Dlg_AircraftList() override;

    // Where the folder chooser and the error boxes go; null (the default) shows Qt's own dialogs.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }

    using QDialog::exec;
    // Scans the folder, then runs the dialog modally.
    int exec(const QString& folder);
    // One row per aircraft folder below folder that holds an aircraft.cfg; the rows of an earlier
    // scan go.
    void ScanAircraftFolder(const QString& folder);
    // After OK: writes the profiles of the ticked rows and merges their titles into the aircraft
    // list; a profile that exists keeps what the aircraft.cfg does not give. The aircraft.cfg paths
    // whose profiles were written, in row order.
    QStringList CreateAircraftConfigs();

    // The profiles the last CreateAircraftConfigs wrote without a fuel flow (its profile file names).
    QStringList WithoutFuelFlow() const { return m_withoutFuelFlow; }

    // The profile file name for an aircraft folder: lower case, blanks as "_", ".cfg" appended.
    static QString ProfileFileName(const QString& aircraftFolder);

private slots:
    void OnCheckBox_Select(int state);
    void OnOpenAircraftFolder();

private:
    // A ticked row of an existing profile stays ticked only when the user agrees to update it.
    void AskBeforeUpdate(QCheckBox* box, const QString& profile, const QString& aircraftCfg);

    Settings* m_settings;
    std::unique_ptr<Ui::Dialog_AcConfig_select> m_ui;
    UserPrompt* m_prompt = nullptr;
    QStringList m_withoutFuelFlow;
};
