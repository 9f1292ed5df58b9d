#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aviation/aircraft.h"

class ModalRunner;
class Settings;
class UserPrompt;

namespace Ui {
class Dialog_AircraftAssign;
}

// Assigns simulator aircraft titles to the program's profiles in "aircrafts.cfg": the user picks a
// profile and adds the title the simulator reports (or one typed in). Edits stay in the dialog
// until Save rewrites the list.
class DlgAircraftAssign : public QDialog
{
    Q_OBJECT

public:
    DlgAircraftAssign(Settings* settings, QWidget* parent = nullptr);
    ~DlgAircraftAssign() override;

    // Where the "new" chooser and the error boxes go, and what runs the context menus; null (the
    // default) shows Qt's own dialogs and menus.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    void SetModalRunner(ModalRunner* runner) { m_runner = runner; }

    // Fills the profile list anew from the file; a list that cannot be read is reported in the
    // dialog and cannot be saved over.
    void LoadAircraftList();

    QVector<AircraftConfigEntry> GetEntries() const { return m_entries; }

public slots:
    void OnUpdateAircraftData(aviation::structs::Aircraft aircraft);
    void accept() override;

private slots:
    void OnPushButtonConfigNew();
    void OnPushButtonAircraftAssign();
    void OnListConfigsSelectedChanged(int row);
    void OnShowContextMenuConfigs(QPoint point);
    void OnShowContextMenuLocos(QPoint point);
    void eraseItemConfig();
    void eraseItemLocos();

private:
    QString ListPath() const;
    void FillConfigs();
    bool ShowContextMenu(QWidget* list, const QPoint& point);

    Settings* m_settings;
    std::unique_ptr<Ui::Dialog_AircraftAssign> m_ui;
    QVector<AircraftConfigEntry> m_entries;
    UserPrompt* m_prompt = nullptr;
    ModalRunner* m_runner = nullptr;
    // Set when the list on disk could not be read: saving would overwrite what it holds.
    bool m_listUnreadable = false;
};
