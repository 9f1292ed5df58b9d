// The dialog's construction and its pages, its saving to "nimbrava.ini" and the chosen profile,
// the profile choice and "Save as", the rules of the interface choice and what cancelling puts
// back. The tabs' own work is done by the pages; the dialog's slots hand it on.
#include "settingsui/dlgsettings.h"

#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTabWidget>

#include "aviation/station.h"
#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/userprompt.h"
#include "settingsui/connectiontestpage.h"
#include "settingsui/foldermove.h"
#include "settingsui/navdbpage.h"
#include "settingsui/optionsbinding.h"
#include "settingsui/pathspage.h"
#include "settingsui/typedfields.h"
#include "settingsui/wxstationspage.h"
#include "ui_dlgsettings.h"

namespace {

const QString kMainFile = QStringLiteral("nimbrava.ini");

// Without the program's prompt (the dialog on its own) a box is only logged and a chooser cancelled.
class LoggingPrompt : public UserPrompt
{
public:
    void Show(Icon, const QString& title, const QString& text) override { qWarning() << title << text; }
    bool Ask(const QString& title, const QString& text) override
    {
        qWarning() << title << text;
        return false;
    }
};

} // namespace

DlgSettings::DlgSettings(Settings* settings, Controller* controller, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(std::make_unique<Ui_DialogSettings>()), m_settings(settings),
      m_controller(controller), m_prompt(controller ? controller->GetPrompt() : nullptr)
{
    m_ui->setupUi(this);
    m_ui->tabWidget->setCurrentIndex(0);
    CreatePages();

    m_options->FillFixedLists();
    m_fields->SetUp();
    m_ui->lineEdit_path_sim->setEnabled(true);
    m_ui->toolButton_openFolderPathSim->setEnabled(true);
    ConnectChoosers();
    ConnectTests();
    connect(m_ui->comboBox_interface, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DlgSettings::OnComboBoxInterfaceChanged);
    connect(m_ui->comboBox_document_root, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DlgSettings::OnComboBoxPathsChanged);

    // No profile chosen, or one whose file is gone, shows none: OK would otherwise write the
    // values into a file the user never chose. Filled before the handler is connected, so that
    // filling loads nothing.
    m_ui->comboBox_profile->addItems(ProfileNames());
    m_ui->comboBox_profile->setCurrentIndex(m_ui->comboBox_profile->findText(m_settings->getProfile()));
    // The group names what is in use when no profile is (none chosen, or the chosen one could not
    // be read): the box itself stays empty then.
    const auto showInUse = [this] {
        m_ui->groupBox_17->setTitle(m_ui->comboBox_profile->currentIndex() >= 0
                                        ? tr("Profile")
                                        : tr("Profile: none, the values of nimbrava.ini are in use"));
    };
    showInUse();
    connect(m_ui->comboBox_profile, qOverload<int>(&QComboBox::currentIndexChanged), this, showInUse);
    connect(m_ui->comboBox_profile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0) {
                    OnComboBoxProfileChanged(m_ui->comboBox_profile->itemText(index));
                }
            });

    m_options->ConnectCouplings();
    ConnectTools();
    m_ui->groupBox_expert_wxurl->setEnabled(false);

    // The values in use, as the opener has just saved them. They are not read again from
    // "nimbrava.ini": a file that could not be written (read with errors, a full disk) would
    // bring other values into use, and OK would write them over the profile.
    connect(m_settings, &Settings::sigCredentialsLoaded, m_options, &OptionsBinding::ShowTokens);
    m_opening = m_settings->currentValues();
    m_openingProfile = m_settings->getProfile();
    ShowSettings();
    m_shownProfile = GetProfile();
    // After loading, so that loading does not count as the user's pick.
    connect(m_ui->comboBox_myIp, &QComboBox::currentTextChanged, this, &DlgSettings::OnComboBoxMyIpChanged);
}

DlgSettings::~DlgSettings()
{
    // The tools go before the widgets they report to: one still running stops at its next step
    // and reports to nobody.
    delete m_navDb;
    delete m_wxStationsPage;
    delete m_connectionPage;
    // These hold the form, which goes with this body; the settings' late tokens must not reach them.
    delete m_options;
    delete m_fields;
}

void DlgSettings::CreatePages()
{
    const auto prompt = [this]() -> UserPrompt& { return Prompt(); };
    Ui_DialogSettings& ui = *m_ui;

    PathsPage::Widgets paths;
    paths.workFolder = ui.comboBox_document_root;
    paths.simulator = ui.lineEdit_path_sim;
    paths.pmdgExport = ui.lineEdit_pathExportPDMG;
    paths.metarExport = ui.lineEdit_pathExportMetar;
    paths.aerosoftAirbusExport = ui.lineEdit_pathExportAerosoftAirbus;
    paths.airacPmdg = ui.lineEdit_airac_path_pmdg;
    paths.airacCarenado = ui.lineEdit_airac_path_carenado;
    paths.airacAerosoft = ui.lineEdit_airac_path_aerosoft;
    m_paths = new PathsPage(this, m_settings, paths, prompt);
    connect(m_paths, &PathsPage::sigDebugString, this, &DlgSettings::sigDebugString);

    m_fields = new TypedFields(this, m_settings, ui, prompt);
    connect(m_fields, &TypedFields::sigDebugString, this, &DlgSettings::sigDebugString);
    m_options = new OptionsBinding(this, m_settings, ui, *m_fields, *m_paths);

    NavDbPage::Widgets navDb;
    navDb.update = ui.pushButton_db_update;
    navDb.status = ui.label_db_error;
    m_navDb = new NavDbPage(this, m_settings, navDb, prompt, [this] { return SaveChecked(); });
    connect(m_navDb, &NavDbPage::sigDebugString, this, &DlgSettings::OnDebugString);
    connect(m_navDb, &NavDbPage::sigProgressBar, this, &DlgSettings::OnProgressBar);

    ConnectionTestPage::Widgets tests;
    tests.testConnection = ui.pushButton_testconnection;
    tests.interfaces = ui.comboBox_interface;
    tests.address = ui.lineEdit_ip;
    tests.port = ui.lineEdit_port;
    tests.checkAccount = ui.pushButton_checkRecUser;
    tests.userId = ui.lineEdit_recorder_userid;
    tests.userHash = ui.lineEdit_recorder_hash;
    tests.accountResult = ui.label_recorder_testconnection_result;
    m_connectionPage = new ConnectionTestPage(this, m_settings, tests, [this](QDialog& box) { return RunModal(box); });

    WxStationsPage::Widgets stations;
    stations.search = ui.toolButton_searchICAO;
    stations.add = ui.toolButton_addWxStationFile;
    stations.simulatorPath = ui.lineEdit_path_sim;
    stations.searchKey = ui.lineEdit_searchICAO;
    stations.status = ui.label_wxstations_results;
    stations.results = ui.plainTextEdit_weatherstation_result;
    Controller* controller = m_controller;
    m_wxStationsPage = new WxStationsPage(this, m_settings, stations, prompt, [controller] {
        return controller ? controller->GetAirports() : std::vector<aviation::weather::Station>();
    });
}

bool DlgSettings::IsBusy() const
{
    return m_navDb->Busy() || m_wxStationsPage->Busy();
}

std::optional<QString> DlgSettings::Run(Settings* settings, Controller* controller, QWidget* parent,
                                        ModalRunner& runner)
{
    DlgSettings dialog(settings, controller, parent);
    if (controller) {
        connect(&dialog, &DlgSettings::sigDebugString, controller,
                qOverload<QString, int>(&Controller::OnDebugString));
        connect(&dialog, &DlgSettings::sigProgressBar, controller,
                qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
    }
    dialog.SetRunner(&runner);
    if (runner.Exec(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.GetProfile();
}

QString DlgSettings::GetProfile() const
{
    return m_ui->comboBox_profile->currentText();
}

void DlgSettings::SetRunner(ModalRunner* runner)
{
    m_runner = runner;
}

void DlgSettings::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

UserPrompt& DlgSettings::Prompt() const
{
    static LoggingPrompt logging;
    return m_prompt ? *m_prompt : logging;
}

QStringList DlgSettings::ProfileNames() const
{
    QStringList names = m_settings->getProfileList();
    names.sort(Qt::CaseInsensitive);
    return names;
}

void DlgSettings::SetAirportSource(std::function<std::vector<aviation::weather::Station>()> source)
{
    m_wxStationsPage->SetAirportSource(std::move(source));
}

void DlgSettings::ConnectTests()
{
    connect(m_ui->pushButton_testconnection, &QPushButton::clicked, this, &DlgSettings::OnTestConnection);
    connect(m_ui->pushButton_checkRecUser, &QPushButton::clicked, this, &DlgSettings::OnPushButtonRecorderTestLogin);
}

void DlgSettings::OnTestConnection()
{
    m_connectionPage->TestConnection();
}

void DlgSettings::OnPushButtonRecorderTestLogin()
{
    m_connectionPage->CheckAccount();
}

void DlgSettings::SetAccountCheckTimeout(int milliseconds)
{
    m_connectionPage->SetAccountCheckTimeout(milliseconds);
}

int DlgSettings::ConnectionTestsRunning()
{
    return ConnectionTestPage::Running();
}

void DlgSettings::OnReadWXStations()
{
    m_wxStationsPage->Read();
}

void DlgSettings::OnSearchICAOStation()
{
    m_wxStationsPage->Search();
}

void DlgSettings::OnCreateWXStationinFS()
{
    m_wxStationsPage->Extend();
}

void DlgSettings::ConnectTools()
{
    // "Help" beside the addresses of the user's own: the placeholders they may hold.
    m_ui->label_28->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_ui->label_28->setOpenExternalLinks(false);
    connect(m_ui->label_28, &QLabel::linkActivated, this, [this] {
        Prompt().ShowPlainText(UserPrompt::Icon::Information, QStringLiteral("Nimbrava 3.0 - Settings"),
                               tr("The addresses of your own (Url Metar, Url Synop, Url Grib) may hold these "
                                  "placeholders.\n\n%1\n\nThe same list shows when the mouse rests on \"Help\" or "
                                  "on one of the three fields.")
                                   .arg(m_ui->label_28->toolTip()));
    });
    // Before the settings are loaded: checking "Use Database" there runs the check.
    connect(m_ui->groupBox_useDB, &QGroupBox::toggled, this, &DlgSettings::OnUseDB);
    connect(m_ui->pushButton_db_update, &QAbstractButton::clicked, this, &DlgSettings::OnUpdateDB);
    connect(m_ui->pushButton_read_wxStations, &QAbstractButton::clicked, this, &DlgSettings::OnReadWXStations);
    connect(m_ui->toolButton_searchICAO, &QAbstractButton::clicked, this, &DlgSettings::OnSearchICAOStation);
    connect(m_ui->toolButton_addWxStationFile, &QAbstractButton::clicked, this, &DlgSettings::OnCreateWXStationinFS);
}

bool DlgSettings::SaveChecked()
{
    if (!ReadyToSave()) {
        return false;
    }
    Save();
    return true;
}

bool DlgSettings::ReadyToSave()
{
    return m_fields->Acceptable() && SimulatorFolderConfirmed();
}

bool DlgSettings::SimulatorFolderConfirmed()
{
    QLineEdit* field = m_ui->lineEdit_path_sim;
    const QString folder = field->text().trimmed();
    // A folder left as it was shown has been saved before.
    if (folder.isEmpty() || folder == m_shownSimulatorPath.trimmed() || QFileInfo(folder).isDir()) {
        return true;
    }
    if (Prompt().Ask(QStringLiteral("Nimbrava 3.0 - Settings"),
                     tr("The simulator folder \"%1\" does not exist on this computer: Nimbrava cannot find the "
                        "simulator's files there.\n\nSave it all the same?\n(For a simulator on another computer, "
                        "the field may stay empty.)")
                         .arg(folder))) {
        return true;
    }
    m_ui->tabWidget->setCurrentWidget(m_ui->tab_general);
    field->setFocus();
    return false;
}

void DlgSettings::Save()
{
    SaveSettings(kMainFile);
    const QString profile = GetProfile();
    if (!profile.isEmpty()) {
        SaveSettings(m_settings->getProfilesFolder() + QStringLiteral("/") + profile);
    }
}

void DlgSettings::accept()
{
    // The dialog's controls wait for a tool that runs beside it.
    if (IsBusy()) {
        return;
    }
    // A value that cannot be used keeps the dialog open with the user's text in place.
    if (!SaveChecked()) {
        return;
    }
    m_profilePicked = false;
    QDialog::accept();
}

void DlgSettings::reject()
{
    if (IsBusy()) {
        return;
    }
    RestoreOpeningState();
    m_profilePicked = false;
    QDialog::reject();
}

void DlgSettings::RestoreOpeningState()
{
    // The values in use when the dialog opened, which "nimbrava.ini" and the opening profile's
    // file hold: a pick, "Save as" or a move changed only what is in use.
    const std::optional<QString> movedTo = m_paths->MovedTo();
    m_settings->restoreValues(m_opening);
    if (movedTo) {
        m_settings->setWorkFolder(*movedTo);
    }
    if (m_pickedAddress) {
        m_settings->setInterfaceMyIp(*m_pickedAddress);
    }
    // "Save as" over the opening profile wrote what it shows: the file's values are the ones in use.
    if (m_savedOverOpening) {
        m_settings->loadProfile(m_settings->ProfilePath(m_openingProfile));
    }
    if (movedTo) {
        // The files are in the new tree; the file names it for the next start.
        m_settings->save(kMainFile);
    }
}

void DlgSettings::LoadSettings(const QString& file)
{
    m_settings->load(file);
    ShowSettings();
}

void DlgSettings::ShowSettings()
{
    const QScopedValueRollback<bool> loading(m_loading, true);
    m_options->ShowAll();
    m_shownSimulatorPath = m_ui->lineEdit_path_sim->text();
}

void DlgSettings::SaveSettings(const QString& file)
{
    m_options->StoreAll();
    m_settings->setProfile(m_ui->comboBox_profile->currentText());
    m_settings->save(file);
    if (QFileInfo(file).fileName() != kMainFile) {
        m_settings->save(kMainFile);
    }
}

QStringList DlgSettings::DocumentRoots()
{
    return PathsPage::WorkFolderRoots();
}

QStringList DlgSettings::LocalAddresses()
{
    return OptionsBinding::ComputerAddresses();
}

void DlgSettings::ConnectChoosers()
{
    const struct {
        QAbstractButton* button;
        void (DlgSettings::*slot)();
    } choosers[] = {
        {m_ui->toolButton_openFolderPathSim, &DlgSettings::OpenFolderDlgPathP3D},
        {m_ui->toolButton_pathExportPMDG, &DlgSettings::OpenFolderDlgPathExportPMDG},
        {m_ui->toolButton_pathExportMetar, &DlgSettings::OpenFolderDlgExportMetarFile},
        {m_ui->toolButton_pathExportAerosoftAirbus, &DlgSettings::OpenFolderDlgPathExportAerosoftAirbus},
        {m_ui->toolButton_path_pmdg, &DlgSettings::OpenFolderDlgPathAiracPMDG},
        {m_ui->pushButton_profileSaveAs, &DlgSettings::OpenFolderProfiled},
        {m_ui->toolButton_path_carenado, &DlgSettings::OpenFolderDlgPathAiracCarenado},
        {m_ui->toolButton_path_aerosoft, &DlgSettings::OpenFolderDlgPathAiracAerosoft},
    };
    for (const auto& chooser : choosers) {
        connect(chooser.button, &QAbstractButton::clicked, this, chooser.slot);
    }
}

void DlgSettings::OnComboBoxPathsChanged(int index)
{
    m_paths->WorkFolderChosen(index);
}

void DlgSettings::OpenFolderDlgPathP3D()
{
    m_paths->ChooseSimulatorFolder();
}

void DlgSettings::OpenFolderDlgPathExportPMDG()
{
    m_paths->ChoosePmdgExportFolder();
}

void DlgSettings::OpenFolderDlgExportMetarFile()
{
    m_paths->ChooseMetarExportFolder();
}

void DlgSettings::OpenFolderDlgPathExportAerosoftAirbus()
{
    m_paths->ChooseAerosoftAirbusExportFolder();
}

void DlgSettings::OpenFolderDlgPathAiracPMDG()
{
    m_paths->ChooseAiracPmdgFolder();
}

void DlgSettings::OpenFolderDlgPathAiracCarenado()
{
    m_paths->ChooseAiracCarenadoFolder();
}

void DlgSettings::OpenFolderDlgPathAiracAerosoft()
{
    m_paths->ChooseAiracAerosoftFolder();
}

void DlgSettings::OnUseDB(bool isuse)
{
    m_navDb->CheckDatabase(isuse);
}

void DlgSettings::OnUpdateDB()
{
    m_navDb->Rebuild();
}

void DlgSettings::OpenFolderProfiled()
{
    if (!ReadyToSave()) {
        return;
    }
    QComboBox* profiles = m_ui->comboBox_profile;
    QString file = Prompt().SaveFile(tr("Select profile"), m_settings->getProfilesFolder() + profiles->currentText(),
                                     tr("Nimbrava-Config (*.ini)"));
    if (file.isEmpty()) {
        return;
    }
    // A name typed without suffix still ends up in the list.
    if (QFileInfo(file).suffix().isEmpty()) {
        file += QStringLiteral(".ini");
    }
    // Only the new profile is written: "nimbrava.ini" names the profile whose values it holds, and
    // follows at OK (Cancel leaves it as it is).
    m_options->StoreAll();
    m_settings->save(file);
    m_profilePicked = true;
    if (!m_openingProfile.isEmpty() && FolderMove::Canonical(file) ==
                                           FolderMove::Canonical(m_settings->ProfilePath(m_openingProfile))) {
        m_savedOverOpening = true;
    }

    const QString shown = profiles->currentText();
    {
        // The entry shown stays shown unless the saved file is listed: the first entry of the new
        // list would otherwise be taken for the user's choice.
        const QSignalBlocker blocker(profiles);
        profiles->clear();
        profiles->addItems(ProfileNames());
        profiles->setCurrentIndex(profiles->findText(shown));
    }
    const QFileInfo saved(file);
    const int listed = profiles->findText(saved.fileName());
    if (listed >= 0 &&
        FolderMove::Canonical(saved.absolutePath()) == FolderMove::Canonical(m_settings->getProfilesFolder())) {
        // A change of selection loads the saved file, as a pick does.
        profiles->setCurrentIndex(listed);
    }
}

void DlgSettings::OnComboBoxProfileChanged(const QString& file)
{
    QComboBox* profiles = m_ui->comboBox_profile;
    if (!m_settings->loadProfile(m_settings->ProfilePath(file))) {
        // Refused: the values shown and in use stay, and so does the profile shown.
        {
            const QSignalBlocker blocker(profiles);
            profiles->setCurrentIndex(profiles->findText(m_shownProfile));
        }
        Prompt().ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"),
                               m_settings->takeLoadReport().Message());
        return;
    }
    ShowSettings();
    m_profilePicked = true;
    m_shownProfile = file;
    {
        const QSignalBlocker blocker(profiles);
        profiles->setCurrentText(file);
    }
    // Read in part: the user learns here which settings kept the values shown before.
    const Settings::LoadReport report = m_settings->takeLoadReport();
    if (!report.IsEmpty()) {
        for (const QString& line : report.warnings)
            emit sigDebugString(line, 2);
        Prompt().ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), report.Message());
    }
}

void DlgSettings::OnComboBoxInterfaceChanged(int index)
{
    const InterfaceType type = InterfaceTypeFromInt(index);
    if (type == InterfaceType::Fsuipc && m_ui->radioButton_weathermode_file->isChecked()) {
        Prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava 3.0 - Settings"),
                      tr("With FSUIPC the weather can only be written directly.\nWeather mode is changed."));
        m_ui->radioButton_weathermode_direct->setChecked(true);
    }
    const bool bridge = type == InterfaceType::Bridge;
    for (QWidget* widget : std::initializer_list<QWidget*>{m_ui->lineEdit_ip, m_ui->lineEdit_port,
                                                          m_ui->spinBox_servertimemin, m_ui->spinBox_servertimemax}) {
        widget->setEnabled(bridge);
    }
}

void DlgSettings::OnComboBoxMyIpChanged(const QString& myIp)
{
    m_settings->setInterfaceMyIp(myIp);
    if (!m_loading) {
        m_pickedAddress = myIp;
    }
}

void DlgSettings::OnDebugString(QString item, int level)
{
    emit sigDebugString(item, level);
}

void DlgSettings::OnProgressBar(qlonglong value, qlonglong total, QString text)
{
    emit sigProgressBar(value, total, text);
    m_navDb->ShowProgress(value, total, text);
}

int DlgSettings::RunModal(QDialog& dialog)
{
    return m_runner ? m_runner->Exec(dialog) : dialog.exec();
}
