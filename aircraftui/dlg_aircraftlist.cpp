#include "aircraftui/dlg_aircraftlist.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

#include "aircraft/aircraftconfigstore.h"
#include "aircraft/profilechecks.h"
#include "aircraftui/promptfallback.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "ui_dlg_aircraftlist.h"

namespace {

using aviation::structs::Aircraft;

enum Column { kTick = 0, kFound = 1, kTitle = 2, kFile = 3 };

const QString kEditorTitle = QStringLiteral("Nimbrava - Aircraft editor");
// On a row's tick box: a profile of the row's name existed when the folder was scanned.
const char* const kExistingProperty = "existingProfile";

// The simulator's folders are often written in its own backslash form, also in our settings:
// both forms, with or without a trailing separator, name one folder.
QString NormalisedPath(const QString& path)
{
    QString normalised = QDir::fromNativeSeparators(path);
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(normalised);
}

QCheckBox* TickBox(const QTableWidget* table, int row)
{
    return qobject_cast<QCheckBox*>(table->cellWidget(row, kTick));
}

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

// A profile that exists is updated from the aircraft.cfg rather than replaced: the file names the
// aircraft and gives its empty and take-off weight and cruise speed. Its stations come without
// maxima or types and its landing and ramp weights are copies of the gross weight, so they only
// fill what the profile lacks; tables, passengers and fuel figures are the user's.
Aircraft UpdatedProfile(Aircraft profile, const Aircraft& read)
{
    const Aircraft blank = AircraftConfigStore::NewProfileRecord();
    if (!read.texts.empty()) {
        profile.texts = read.texts;
        profile.title = read.title;
    }
    if (read.atcType != blank.atcType)
        profile.atcType = read.atcType;
    if (read.atcModel != blank.atcModel)
        profile.atcModel = read.atcModel;
    if (read.manufacturer != blank.manufacturer)
        profile.manufacturer = read.manufacturer;
    if (read.emptyWeight != 0.0f)
        profile.emptyWeight = read.emptyWeight;
    if (read.maxTakeOffWeight != 0.0f)
        profile.maxTakeOffWeight = read.maxTakeOffWeight;
    if (profile.maxLandingWeight == 0.0f)
        profile.maxLandingWeight = read.maxLandingWeight;
    if (profile.maxRampWeight == 0.0f)
        profile.maxRampWeight = read.maxRampWeight;
    if (read.cruiseSpeed != 0)
        profile.cruiseSpeed = read.cruiseSpeed;
    if (profile.payload.GetStations().empty())
        profile.payload = read.payload;
    return profile;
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
    ScanAircraftFolder(folder);
    return QDialog::exec();
}

void Dlg_AircraftList::OnOpenAircraftFolder()
{
    const QString folder =
        promptfallback::ChooseFolder(m_prompt, this, tr("Select folder of aircrafts"), m_settings->getPathSim());
    if (!folder.isEmpty())
        ScanAircraftFolder(folder);
}

void Dlg_AircraftList::OnCheckBox_Select(int state)
{
    for (int row = 0; row < m_ui->tableWidget->rowCount(); ++row) {
        QCheckBox* box = TickBox(m_ui->tableWidget, row);
        // An existing profile may hold the user's own edits: it is only ticked on its own, after a
        // question.
        if (box && box->isEnabled() && (state == Qt::Unchecked || !box->property(kExistingProperty).toBool()))
            box->setCheckState(Qt::CheckState(state));
    }
}

void Dlg_AircraftList::AskBeforeUpdate(QCheckBox* box, const QString& profile, const QString& aircraftCfg)
{
    if (!box->isChecked())
        return;
    QString question =
        tr("The profile %1 exists already. Update it from %2?").arg(profile, aircraftCfg) + QStringLiteral("\n\n") +
        tr("Its title, type, ICAO code, manufacturer, empty and take-off weight and cruise speed are taken from the "
           "aircraft.cfg. Its payload stations, climb and descent tables, passenger and fuel figures and its other "
           "values stay as they are.");
    // What the update would leave contradicting itself, so the user decides knowing it.
    AircraftConfigStore existing;
    if (existing.LoadAircraftConfig(AircraftConfigStore::ProfilePath(m_settings->getAircraftFilesFolder(), profile))) {
        Aircraft read = AircraftConfigStore::NewProfileRecord();
        AircraftConfigStore().ReadSimAircraftCfg(aircraftCfg, read);
        QStringList conflicts;
        for (const ProfileProblem& problem : ProfileChecks::Contradictions(UpdatedProfile(existing.GetAircraft(), read),
                                                                           m_settings->getUnitsWeight() == 2))
            conflicts << problem.text;
        if (!conflicts.isEmpty()) {
            question += QStringLiteral("\n\n") +
                        tr("After the update these values contradict each other; correct them "
                           "in the aircraft editor:") +
                        QStringLiteral("\n") + conflicts.join(QLatin1Char('\n'));
        }
    }
    if (!promptfallback::Ask(m_prompt, this, kEditorTitle, question))
        box->setChecked(false);
}

QString Dlg_AircraftList::ProfileFileName(const QString& aircraftFolder)
{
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
        dir.setSorting(QDir::Name | QDir::IgnoreCase);
        // "." and ".." stay in: an aircraft.cfg in the folder itself or its parent is found as well.
        for (const QString& entry : dir.entryList()) {
            const QString aircraftFolder = QDir::cleanPath(root + QLatin1Char('/') + entry);
            const QStringList names = QDir(aircraftFolder)
                                          .entryList({QStringLiteral("aircraft.cfg"), QStringLiteral("Aircraft.cfg")},
                                                     QDir::Files | QDir::Readable | QDir::Hidden);
            if (names.isEmpty() || !QFileInfo(aircraftFolder).isDir())
                continue;
            // Named after the folder that holds it, also when reached through "." or "..".
            found.append({QDir::toNativeSeparators(aircraftFolder + QLatin1Char('/') + names.first()),
                          ProfileFileName(QFileInfo(aircraftFolder).fileName())});
        }
    }

    QTableWidget* table = m_ui->tableWidget;
    table->clearContents();
    table->setRowCount(found.size());
    const QString profiles = m_settings->getAircraftFilesFolder();
    for (int row = 0; row < found.size(); ++row) {
        Aircraft record = AircraftConfigStore::NewProfileRecord();
        AircraftConfigStore().ReadSimAircraftCfg(found.at(row).path, record);
        // A profile of that name may hold the user's own edits: it is overwritten only when ticked.
        const bool exists = QFileInfo::exists(AircraftConfigStore::ProfilePath(profiles, found.at(row).profile));
        auto* box = new QCheckBox(table);
        box->setProperty(kExistingProperty, exists);
        if (exists) {
            const QString profile = found.at(row).profile;
            const QString path = found.at(row).path;
            box->setToolTip(tr("A profile of this name exists; ticking it asks before it is updated."));
            connect(box, &QCheckBox::clicked, this,
                    [this, box, profile, path] { AskBeforeUpdate(box, profile, path); });
        }
        table->setCellWidget(row, kTick, box);
        table->setItem(row, kFound, new QTableWidgetItem(exists ? tr("is exists") : tr("not found")));
        table->setItem(row, kTitle, new QTableWidgetItem(WStringToQString(record.title)));
        auto* file = new QTableWidgetItem(found.at(row).path);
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
    m_withoutFuelFlow.clear();
    const QTableWidget* table = m_ui->tableWidget;
    for (int row = 0; row < table->rowCount(); ++row) {
        const QCheckBox* box = TickBox(table, row);
        const QTableWidgetItem* file = table->item(row, kFile);
        if (!box || !box->isChecked() || !file)
            continue;
        const QString path = file->text();
        const QString name = file->toolTip();
        AircraftConfigStore store;
        Aircraft record = AircraftConfigStore::NewProfileRecord();
        store.ReadSimAircraftCfg(path, record);
        const QString profile = AircraftConfigStore::ProfilePath(folder, name);
        if (QFileInfo::exists(profile)) {
            AircraftConfigStore existing;
            // One that cannot be read is left alone: what it holds would be lost.
            if (!existing.LoadAircraftConfig(profile)) {
                failed << existing.GetLastError();
                continue;
            }
            record = UpdatedProfile(existing.GetAircraft(), record);
        }
        if (!store.SaveAircraftConfig(profile, record)) {
            failed << store.WriteFailureText(profile);
            continue;
        }
        created << path;
        // aircraft.cfg files give no cruise fuel flow: a profile without one is named for the user.
        if (!(record.fuelFlow > 0.0f))
            m_withoutFuelFlow << name;
        AircraftConfigStore::ListProfile(list, name, record, Titles(record));
    }
    if (!listStore.SaveAircraftList(list, listPath))
        failed << listStore.WriteFailureText(listPath);
    if (!failed.isEmpty())
        promptfallback::ShowCritical(m_prompt, this, kEditorTitle, failed.join(QLatin1Char('\n')));
    return created;
}
