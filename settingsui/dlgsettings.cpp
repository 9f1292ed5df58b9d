// The dialog's construction, its saving to "nimbrava.ini" and the chosen profile, the profile
// choice and its folder chooser.
#include "settingsui/dlgsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTabWidget>

#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "ui_dlgsettings.h"

namespace {

const QString kMainFile = QStringLiteral("nimbrava.ini");

} // namespace

DlgSettings::DlgSettings(Settings* settings, Controller* controller, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(std::make_unique<Ui_DialogSettings>()), m_settings(settings),
      m_controller(controller)
{
    m_ui->setupUi(this);
    m_ui->tabWidget->setCurrentIndex(0);

    FillFixedLists();
    m_ui->lineEdit_path_sim->setEnabled(true);
    connect(m_ui->toolButton_pathExportAerosoftAirbus, &QAbstractButton::clicked, this,
            &DlgSettings::OpenFolderDlgPathExportAerosoftAirbus);

    // No profile chosen shows none, not the first file; filled before the handler is connected,
    // so that filling loads nothing.
    m_ui->comboBox_profile->addItems(m_settings->getProfileList());
    m_ui->comboBox_profile->setCurrentIndex(m_ui->comboBox_profile->findText(m_settings->getProfile()));
    connect(m_ui->comboBox_profile, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0) {
                    OnComboBoxProfileChanged(m_ui->comboBox_profile->itemText(index));
                }
            });

    ConnectCouplings();
    m_ui->groupBox_expert_wxurl->setEnabled(false);

    // The opener has just written the file, so this shows the values in use.
    LoadSettings(kMainFile);
}

DlgSettings::~DlgSettings() = default;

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
    Save();
    m_profilePicked = false;
    QDialog::accept();
}

void DlgSettings::reject()
{
    // A profile picked here is in the store already; the opener wrote the values in use to
    // "nimbrava.ini" before opening, so reading it back leaves every profile file with its own.
    if (m_profilePicked) {
        m_settings->load(kMainFile);
        m_profilePicked = false;
    }
    QDialog::reject();
}

void DlgSettings::OnComboBoxProfileChanged(const QString& file)
{
    LoadSettings(m_settings->getProfilesFolder() + QStringLiteral("/") + file);
    m_profilePicked = true;
    const QSignalBlocker blocker(m_ui->comboBox_profile);
    m_ui->comboBox_profile->setCurrentText(file);
}

void DlgSettings::OnDebugString(QString item, int level)
{
    emit sigDebugString(item, level);
}

void DlgSettings::OpenFolderDlgPathExportAerosoftAirbus()
{
    QString path = m_ui->lineEdit_pathExportAerosoftAirbus->text();
    if (path.isEmpty()) {
        path = m_settings->getPathSim();
    }
    if (OpenFolderDlg(tr("Select Aerosoft Airbus Flightplan path"), path, QString()) == QDialog::Accepted) {
        m_ui->lineEdit_pathExportAerosoftAirbus->setText(path);
    }
}

int DlgSettings::OpenFolderDlg(const QString& caption, QString& path, const QString& filter)
{
    // Not the desktop's own dialog: that one cannot be answered by a runner.
    QFileDialog dialog(this, caption, path, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    const int result = RunModal(dialog);
    if (result == QDialog::Accepted) {
        const QStringList chosen = dialog.selectedFiles();
        const QString folder = chosen.isEmpty() ? dialog.directory().absolutePath() : chosen.first();
        path = QFileInfo(folder).absoluteFilePath();
    }
    return result;
}

int DlgSettings::RunModal(QDialog& dialog)
{
    return m_runner ? m_runner->Exec(dialog) : dialog.exec();
}
