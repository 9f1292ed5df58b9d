/*
 * Scans a chosen folder's entries for a simulator aircraft.cfg and lists each find as a table row:
 * a tick box, whether a profile of the derived name already exists, the aircraft's title, and the
 * file's path. The profile name travels from the scan to creation in the path item's tooltip.
 * exec() scans the folder it is given before the modal loop starts, and the open-folder button
 * rescans into the same table. CreateAircraftConfigs() reads the aircraft list first and stops if
 * it cannot. It then writes one profile per ticked row, merges each written profile into the list,
 * saves the list, and reports every failed write in a single message.
 */
#include "aircraft/dlg_aircraftlist.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include "aircraft/aircraftconfigstore.h"
#include "aircraft/promptfallback.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui_dlg_aircraftlist.h"

namespace {

using aviation::structs::Aircraft;

// Table column indexes. The tick column holds a QCheckBox cell widget instead of an item, so it is
// reached through TickBox.
enum Column { kTick = 0, kFound = 1, kTitle = 2, kFile = 3 };

// Caption of the error prompts raised by CreateAircraftConfigs.
const QString kEditorTitle = QStringLiteral("Nimbrava - Aircraft editor");

// The simulator's folders are often written in its own backslash form, also in our settings:
// both forms, with or without a trailing separator, name one folder.
QString NormalisedPath(const QString& path)
{
    QString normalised = QDir::fromNativeSeparators(path);
    // fromNativeSeparators converts backslashes only on Windows, so this replace covers other
    // platforms too. cleanPath then drops the trailing separator: "C:\Sim\" becomes "C:/Sim/" and
    // then "C:/Sim".
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(normalised);
}

QCheckBox* TickBox(const QTableWidget* table, int row)
{
    // Null when the cell has no widget or the widget is not a QCheckBox, so every caller checks
    // before use.
    return qobject_cast<QCheckBox*>(table->cellWidget(row, kTick));
}

// The record's texts without duplicates, in first-seen order: {"A", "B", "A"} gives {"A", "B"}.
QStringList Titles(const Aircraft& record)
{
    QStringList titles;
    for (const std::wstring& text : record.texts) {
        const QString title = WStringToQString(text);
        if (!titles.contains(title))
            titles << title;
    }
    return titles;
}

// A profile listed already takes the new titles beside its own; the rest get an entry of their own.
void MergeEntry(QVector<AircraftConfigEntry>& list, const QString& name, const Aircraft& record)
{
    const QString manufacturer = WStringToQString(record.manufacturer);
    const QString type = WStringToQString(record.atcType);
    for (AircraftConfigEntry& entry : list) {
        // Entries match when the file-name part of their filename equals the profile name. Only
        // the first match is updated: manufacturer and type are replaced, and titles are appended
        // only when new.
        if (AircraftConfigStore::FileNamePart(entry.filename) != name)
            continue;
        entry.manufacturer = manufacturer;
        entry.type = type;
        for (const QString& title : Titles(record)) {
            if (!entry.variations.contains(title))
                entry.variations << title;
        }
        return;
    }
    AircraftConfigEntry entry;
    // A new entry stores the bare profile name as its filename.
    entry.filename = name;
    entry.manufacturer = manufacturer;
    entry.type = type;
    entry.variations = Titles(record);
    list.append(entry);
}

} // namespace

Dlg_AircraftList::Dlg_AircraftList(Settings* settings, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_ui(std::make_unique<Ui::Dialog_AcConfig_select>())
{
    m_ui->setupUi(this);
    connect(m_ui->checkBox_select, &QCheckBox::stateChanged, this, &Dlg_AircraftList::OnCheckBox_Select);
    connect(m_ui->pushButton_openFolder, &QPushButton::clicked, this, &Dlg_AircraftList::OnOpenAircraftFolder);
    // The tick column is narrower than a header section may be by default.
    m_ui->tableWidget->horizontalHeader()->setMinimumSectionSize(20);
    m_ui->tableWidget->setColumnWidth(kTick, 20);
}

Dlg_AircraftList::~Dlg_AircraftList() = default;

int Dlg_AircraftList::exec(const QString& folder)
{
    // Scanning first means the table is already filled when the dialog appears.
    ScanAircraftFolder(folder);
    return QDialog::exec();
}

void Dlg_AircraftList::OnOpenAircraftFolder()
{
    // The prompt starts at the simulator path. An empty answer (cancel) leaves the current table
    // as it is.
    const QString folder =
        promptfallback::ChooseFolder(m_prompt, this, tr("Select folder of aircrafts"), m_settings->getPathSim());
    if (!folder.isEmpty())
        ScanAircraftFolder(folder);
}

void Dlg_AircraftList::OnCheckBox_Select(int state)
{
    for (int row = 0; row < m_ui->tableWidget->rowCount(); ++row) {
        QCheckBox* box = TickBox(m_ui->tableWidget, row);
        // Only enabled boxes follow the select-all box. A disabled box keeps its own state.
        if (box && box->isEnabled())
            box->setCheckState(Qt::CheckState(state));
    }
}

QString Dlg_AircraftList::ProfileFileName(const QString& aircraftFolder)
{
    // Example: "Cessna 172/" becomes "cessna 172/", then "cessna_172/", then "cessna_172", and
    // finally "cessna_172.cfg". Separators are removed, not replaced, so "a\b" gives "ab.cfg".
    QString name = aircraftFolder.toLower();
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    // A folder without a name (a drive's root) still gives a named list group.
    if (name.isEmpty())
        name = QStringLiteral("aircraft");
    return name + QStringLiteral(".cfg");
}

void Dlg_AircraftList::ScanAircraftFolder(const QString& folder)
{
    struct Found
    {
        QString path;
        QString profile;
    };
    QVector<Found> found;
    const QString root = NormalisedPath(folder);
    // An empty setting would otherwise list the working directory.
    if (!root.isEmpty()) {
        QDir dir(root);
        // Sorting ignores case, so rows come out in alphabetical order whatever the folder names'
        // case.
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        // "." and ".." stay in: an aircraft.cfg in the folder itself or its parent is found as well.
        for (const QString& entry : dir.entryList()) {
            // cleanPath resolves the "." and ".." entries to the folder itself and its parent.
            const QString aircraftFolder = QDir::cleanPath(root + QLatin1Char('/') + entry);
            const QStringList names = QDir(aircraftFolder)
                                          .entryList({QStringLiteral("aircraft.cfg"), QStringLiteral("Aircraft.cfg")},
                                                     QDir::Files | QDir::Readable | QDir::Hidden);
            // Entries that are plain files are skipped; of the matching names, only the first is
            // used.
            if (names.isEmpty() || !QFileInfo(aircraftFolder).isDir())
                continue;
            // Named after the folder that holds it, also when reached through "." or "..".
            found.append({QDir::toNativeSeparators(aircraftFolder + QLatin1Char('/') + names.first()),
                          ProfileFileName(QFileInfo(aircraftFolder).fileName())});
        }
    }

    QTableWidget* table = m_ui->tableWidget;
    // Old rows are cleared before the table is sized to the new finds. An empty or unusable folder
    // leaves zero rows.
    table->clearContents();
    table->setRowCount(found.size());
    const QString profiles = m_settings->getAircraftFilesFolder();
    for (int row = 0; row < found.size(); ++row) {
        Aircraft record = AircraftConfigStore::NewProfileRecord();
        // The title shown comes from reading the simulator file into a record that starts from the
        // store's defaults.
        AircraftConfigStore().ReadSimAircraftCfg(found.at(row).path, record);
        // A profile of that name may hold the user's own edits: it is overwritten only when ticked.
        const bool exists = QFileInfo::exists(AircraftConfigStore::ProfilePath(profiles, found.at(row).profile));
        table->setCellWidget(row, kTick, new QCheckBox(table));
        // Only whether a profile file already exists at the derived path is shown; its contents
        // are not compared.
        table->setItem(row, kFound, new QTableWidgetItem(exists ? tr("is exists") : tr("not found")));
        table->setItem(row, kTitle, new QTableWidgetItem(WStringToQString(record.title)));
        auto* file = new QTableWidgetItem(found.at(row).path);
        // The tooltip carries the profile name to CreateAircraftConfigs.
        file->setToolTip(found.at(row).profile);
        table->setItem(row, kFile, file);
    }
}

QStringList Dlg_AircraftList::CreateAircraftConfigs()
{
    const QString folder = m_settings->getAircraftFilesFolder();
    const QString listPath = AircraftConfigStore::ListPath(folder);
    AircraftConfigStore listStore;
    QVector<AircraftConfigEntry> list;
    // Writing over a list that could not be read would lose its assignments.
    if (!listStore.ReadAircraftList(list, listPath)) {
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, listStore.GetLastError());
        return {};
    }

    QStringList created;
    QStringList failed;
    const QTableWidget* table = m_ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QCheckBox* box = TickBox(table, row);
        const QTableWidgetItem* file = table->item(row, kFile);
        // Rows with no tick box, an unticked box, or no file item are skipped.
        if (!box || !box->isChecked() || !file)
            continue;
        const QString path = file->text();
        const QString name = file->toolTip();
        AircraftConfigStore store;
        Aircraft record = AircraftConfigStore::NewProfileRecord();
        // The simulator file is read again at this point, so it reflects any changes made since
        // the scan.
        store.ReadSimAircraftCfg(path, record);
        const QString profile = AircraftConfigStore::ProfilePath(folder, name);
        // A profile that fails to save gets no list entry, so the list names only profiles that
        // were written.
        if (!store.SaveAircraftConfig(profile, record)) {
            failed << profile;
            continue;
        }
        // created collects the simulator file paths, not the profile paths.
        created << path;
        MergeEntry(list, name, record);
    }
    // The list is saved even when nothing was ticked or some profiles failed.
    if (!listStore.SaveAircraftList(list, listPath))
        failed << listPath;
    // All failures appear in one message, one line per file.
    if (!failed.isEmpty()) {
        QStringList lines;
        for (const QString& path : failed)
            lines << tr("Can not write file :") + path;
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, lines.join(QLatin1Char('\n')));
    }
    return created;
}
