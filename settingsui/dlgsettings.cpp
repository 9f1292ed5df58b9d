// The dialog's construction, its saving to "nimbrava.ini" and the chosen profile, the profile
// choice, the rules of the interface choice and what cancelling puts back.
#include "settingsui/dlgsettings.h"

#include <QComboBox>
#include <QDebug>
#include <QGroupBox>
#include <QPushButton>
#include <QProgressDialog>
#include <QSignalBlocker>
#include <QTabWidget>

#include "aviation/station.h"
#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/userprompt.h"
#include "settingsui/backgroundtask.h"
#include "settingsui/connectiontestpage.h"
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

    FillFixedLists();
    SetUpTypedFields();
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
    connect(m_ui->comboBox_profile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0) {
                    OnComboBoxProfileChanged(m_ui->comboBox_profile->itemText(index));
                }
            });

    ConnectCouplings();
    ConnectTools();
    m_ui->groupBox_expert_wxurl->setEnabled(false);

    // The opener has just written the file, so this shows the values in use; the tokens follow.
    connect(m_settings, &Settings::sigCredentialsLoaded, this, [ui = m_ui.get(), s = m_settings] {
        ui->lineEdit_recorder_hash->setText(s->getRecUserhash());
        ui->lineEdit_FPD_authkey->setText(s->getFlightplanDatabaseAuthKey());
    });
    LoadSettings(kMainFile);
    m_openingProfile = m_settings->getProfile();
    // After loading, so that loading does not count as the user's pick.
    connect(m_ui->comboBox_myIp, &QComboBox::currentTextChanged, this, &DlgSettings::OnComboBoxMyIpChanged);
}

DlgSettings::~DlgSettings()
{
    // A rebuild still running for this dialog stops at its next step and reports to nobody.
    if (m_rebuild) {
        m_rebuild->Detach();
    }
    // The tools go before the widgets they report to.
    delete m_wxStationsPage;
    delete m_connectionPage;
}

bool DlgSettings::IsBusy() const
{
    return m_rebuild || m_wxStationsPage->Busy();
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
    ConnectionTestPage::Widgets widgets;
    widgets.testConnection = m_ui->pushButton_testconnection;
    widgets.interfaces = m_ui->comboBox_interface;
    widgets.checkAccount = m_ui->pushButton_checkRecUser;
    widgets.userId = m_ui->lineEdit_recorder_userid;
    widgets.userHash = m_ui->lineEdit_recorder_hash;
    widgets.accountResult = m_ui->label_recorder_testconnection_result;
    m_connectionPage = new ConnectionTestPage(this, m_settings, widgets, [this](QDialog& box) { return RunModal(box); });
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
    // Before the settings are loaded: checking "Use Database" there runs the check.
    connect(m_ui->groupBox_useDB, &QGroupBox::toggled, this, &DlgSettings::OnUseDB);
    connect(m_ui->pushButton_db_update, &QAbstractButton::clicked, this, &DlgSettings::OnUpdateDB);
    WxStationsPage::Widgets widgets;
    widgets.search = m_ui->toolButton_searchICAO;
    widgets.add = m_ui->toolButton_addWxStationFile;
    widgets.simulatorPath = m_ui->lineEdit_path_sim;
    widgets.searchKey = m_ui->lineEdit_searchICAO;
    widgets.status = m_ui->label_wxstations_results;
    widgets.results = m_ui->plainTextEdit_weatherstation_result;
    Controller* controller = m_controller;
    m_wxStationsPage = new WxStationsPage(
        this, m_settings, widgets, [this]() -> UserPrompt& { return Prompt(); },
        [controller] { return controller ? controller->GetAirports() : std::vector<aviation::weather::Station>(); });
    connect(m_ui->pushButton_read_wxStations, &QAbstractButton::clicked, this, &DlgSettings::OnReadWXStations);
    connect(m_ui->toolButton_searchICAO, &QAbstractButton::clicked, this, &DlgSettings::OnSearchICAOStation);
    connect(m_ui->toolButton_addWxStationFile, &QAbstractButton::clicked, this, &DlgSettings::OnCreateWXStationinFS);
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
    if (!TypedFieldsAcceptable()) {
        return;
    }
    Save();
    m_profilePicked = false;
    QDialog::accept();
}

void DlgSettings::reject()
{
    if (IsBusy()) {
        return;
    }
    if (m_profilePicked || m_movedTo) {
        RestoreOpeningState();
        m_profilePicked = false;
    }
    QDialog::reject();
}

void DlgSettings::RestoreOpeningState()
{
    // The opener wrote "nimbrava.ini" and the opening profile's file just before; "Save as" may
    // have written "nimbrava.ini" since, so the profile comes from its own file. The main window's
    // next save then gives every profile file its own values back.
    m_settings->load(kMainFile);
    if (m_movedTo) {
        m_settings->setWorkFolder(*m_movedTo);
    }
    m_settings->setProfile(m_openingProfile);
    if (!m_openingProfile.isEmpty()) {
        m_settings->load(m_settings->getProfilesFolder() + QStringLiteral("/") + m_openingProfile);
    }
    if (m_pickedAddress) {
        m_settings->setInterfaceMyIp(*m_pickedAddress);
    }
    if (m_movedTo) {
        // The files are in the new tree; the file names it for the next start.
        m_settings->save(kMainFile);
    }
}

void DlgSettings::OnComboBoxProfileChanged(const QString& file)
{
    LoadSettings(m_settings->getProfilesFolder() + QStringLiteral("/") + file);
    m_profilePicked = true;
    const QSignalBlocker blocker(m_ui->comboBox_profile);
    m_ui->comboBox_profile->setCurrentText(file);
}

void DlgSettings::OnComboBoxInterfaceChanged(int index)
{
    if (index == simulatorids::kInterfaceFsuipc && m_ui->radioButton_weathermode_file->isChecked()) {
        Prompt().Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava 3.0 - Settings"),
                      tr("With FSUIPC the weather can only be written directly.\nWeather mode is changed."));
        m_ui->radioButton_weathermode_direct->setChecked(true);
    }
    const bool bridge = index == simulatorids::kInterfaceBridge;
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
    // A modal progress window lets events run in setValue, where the rebuild may end.
    const QPointer<QProgressDialog> progress(m_progress);
    if (progress) {
        progress->setRange(0, static_cast<int>(total));
        progress->setValue(static_cast<int>(value));
    }
    if (progress) {
        progress->setLabelText(text);
    }
}

int DlgSettings::RunModal(QDialog& dialog)
{
    return m_runner ? m_runner->Exec(dialog) : dialog.exec();
}
