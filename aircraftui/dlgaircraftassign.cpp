/*
 * Edits the aircraft list in memory, as m_entries, and writes it back only on Save.
 * LoadAircraftList reads the file and cuts each entry's filename to its bare name. FillConfigs
 * rebuilds the profile list from m_entries, and picking a row shows that entry's titles. The
 * buttons and the Erase context menus change m_entries and the two lists together. accept saves
 * the whole list, refuses while the file could not be read, and leaves the dialog open when the
 * write fails.
 */
#include "aircraftui/dlgaircraftassign.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include "aircraftui/promptfallback.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui_dlgaircraftassign.h"

namespace {

const QString kEditorTitle = QStringLiteral("Nimbrava - Aircraft editor");

} // namespace

DlgAircraftAssign::DlgAircraftAssign(Settings* settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(std::make_unique<Ui::Dialog_AircraftAssign>())
{
    m_ui->setupUi(this);
    // Shown by LoadAircraftList only while the list file cannot be read.
    m_ui->label_error->hide();
    connect(m_ui->pushButton_config_new, &QPushButton::clicked, this, &DlgAircraftAssign::OnPushButtonConfigNew);
    connect(m_ui->pushButton_aircraftassign, &QPushButton::clicked, this,
            &DlgAircraftAssign::OnPushButtonAircraftAssign);
    connect(m_ui->listWidget_configs, &QListWidget::currentRowChanged, this,
            &DlgAircraftAssign::OnListConfigsSelectedChanged);
    connect(m_ui->listWidget_configs, &QWidget::customContextMenuRequested, this,
            &DlgAircraftAssign::OnShowContextMenuConfigs);
    connect(m_ui->listWidget_aircrafts, &QWidget::customContextMenuRequested, this,
            &DlgAircraftAssign::OnShowContextMenuLocos);
    LoadAircraftList();
}

DlgAircraftAssign::~DlgAircraftAssign() = default;

QString DlgAircraftAssign::ListPath() const
{
    return AircraftConfigStore::ListPath(m_settings->getAircraftFilesFolder());
}

void DlgAircraftAssign::LoadAircraftList()
{
    m_ui->listWidget_aircrafts->clear();
    AircraftConfigStore store;
    // A failed read disables Save here and makes accept refuse, so the file on disk is not
    // overwritten.
    m_listUnreadable = !store.ReadAircraftList(m_entries, ListPath());
    // The list is written back with bare names: profiles always lie in the aircraft files folder.
    for (AircraftConfigEntry& entry : m_entries)
        entry.filename = AircraftConfigStore::FileNamePart(entry.filename);
    m_ui->label_error->setText(store.GetLastError());
    m_ui->label_error->setVisible(m_listUnreadable);
    m_ui->buttonBox->button(QDialogButtonBox::Save)->setEnabled(!m_listUnreadable);
    FillConfigs();
}

void DlgAircraftAssign::FillConfigs()
{
    // Rows change while the list is rebuilt; the titles list follows only a row the user picks.
    const QSignalBlocker blocker(m_ui->listWidget_configs);
    m_ui->listWidget_configs->clear();
    m_ui->listWidget_aircrafts->clear();
    for (const AircraftConfigEntry& entry : m_entries)
        m_ui->listWidget_configs->addItem(entry.group);
    // No row is current, so the titles list stays empty until the user picks a profile; the
    // blocker keeps this from reaching OnListConfigsSelectedChanged.
    m_ui->listWidget_configs->setCurrentRow(-1);
}

void DlgAircraftAssign::OnListConfigsSelectedChanged(int row)
{
    // Guards against the -1 row that a cleared or unselected list reports.
    if (row < 0 || row >= m_entries.size())
        return;
    m_ui->listWidget_aircrafts->clear();
    m_ui->listWidget_aircrafts->addItems(m_entries.at(row).variations);
}

void DlgAircraftAssign::OnPushButtonAircraftAssign()
{
    const int row = m_ui->listWidget_configs->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    const QString title = m_ui->lineEdit_aircraftname->text();
    // The title is appended as typed, so an empty or repeated title is added too.
    m_entries[row].variations.append(title);
    m_ui->listWidget_aircrafts->addItem(title);
}

void DlgAircraftAssign::OnUpdateAircraftData(aviation::structs::Aircraft aircraft)
{
    // Only the title is taken; it fills the name field that the Assign button reads.
    m_ui->lineEdit_aircraftname->setText(WStringToQString(aircraft.title));
}

void DlgAircraftAssign::OnPushButtonConfigNew()
{
    const QString folder = m_settings->getAircraftFilesFolder();
    const QString chosen = promptfallback::OpenFile(m_prompt, this, tr("Aircraft Configuration load/import"), folder,
                                                    tr("Nimbrava aircraft config (*.cfg)"));
    if (chosen.isEmpty())
        return;
    // Entries are matched by bare file name, the form LoadAircraftList stores, so a chosen path
    // anywhere finds the listed profile.
    const QString name = AircraftConfigStore::FileNamePart(chosen);
    // A profile listed already keeps its one entry and titles: it is selected instead.
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).filename == name) {
            m_ui->listWidget_configs->setCurrentRow(row);
            return;
        }
    }
    // Profiles lie in the aircraft files folder; one chosen elsewhere is looked for there by name.
    AircraftConfigStore store;
    store.LoadAircraftConfig(AircraftConfigStore::ProfilePath(folder, name));
    const aviation::structs::Aircraft record = store.GetAircraft();
    AircraftConfigEntry entry;
    entry.filename = name;
    // The name the list file gives the group when it is saved.
    entry.group = QFileInfo(name).baseName();
    if (entry.group.isEmpty())
        entry.group = name;
    entry.manufacturer = WStringToQString(record.manufacturer);
    entry.type = WStringToQString(record.atcType);
    m_entries.append(entry);
    m_ui->listWidget_configs->addItem(entry.group);
}

bool DlgAircraftAssign::ShowContextMenu(QWidget* list, const QPoint& point)
{
    QMenu menu(this);
    QAction* erase = menu.addAction(tr("Erase"));
    // True only when the action chosen from the menu is Erase.
    return promptfallback::RunMenu(m_runner, menu, list->mapToGlobal(point)) == erase;
}

void DlgAircraftAssign::OnShowContextMenuConfigs(QPoint point)
{
    if (ShowContextMenu(m_ui->listWidget_configs, point))
        eraseItemConfig();
}

void DlgAircraftAssign::OnShowContextMenuLocos(QPoint point)
{
    if (ShowContextMenu(m_ui->listWidget_aircrafts, point))
        eraseItemLocos();
}

void DlgAircraftAssign::eraseItemConfig()
{
    QListWidget* configs = m_ui->listWidget_configs;
    const int row = configs->currentRow();
    // Erases only when a profile is both current and selected.
    if (configs->selectedItems().isEmpty() || row < 0 || row >= m_entries.size())
        return;
    // The entry's titles go with it, and the rebuild keeps the list rows in step with the
    // m_entries indices.
    m_entries.remove(row);
    FillConfigs();
}

void DlgAircraftAssign::eraseItemLocos()
{
    const int profile = m_ui->listWidget_configs->currentRow();
    QListWidget* titles = m_ui->listWidget_aircrafts;
    const int row = titles->currentRow();
    if (profile < 0 || profile >= m_entries.size() || titles->selectedItems().isEmpty() || row < 0 ||
        row >= m_entries.at(profile).variations.size())
        return;
    m_entries[profile].variations.removeAt(row);
    // FillConfigs clears both lists and the current row; setting the row again, now without the
    // blocker, shows the profile's remaining titles.
    FillConfigs();
    m_ui->listWidget_configs->setCurrentRow(profile);
}

void DlgAircraftAssign::accept()
{
    // Refused so the file that could not be read is not overwritten; the dialog stays open.
    if (m_listUnreadable)
        return;
    AircraftConfigStore store;
    const QString path = ListPath();
    if (!store.SaveAircraftList(m_entries, path)) {
        // The edits stay, so the user can free the file or the disk and save again.
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, store.WriteFailureText(path));
        return;
    }
    // Closes only after the list has been written.
    QDialog::accept();
}
