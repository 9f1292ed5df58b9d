/*
 * A four-page first-run wizard on a stacked widget. Next and Previous step through the pages. On
 * each step, setPageContent reads the current choices into members, writes them back to that
 * page's widgets and enables OK only on the weather page. A change to either combo box enables
 * Next and re-applies the rule that forces direct weather writing. accept stores and saves only
 * when it is called on the last page.
 */
#include "settingsui/basicsettings.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/userprompt.h"
#include "ui_basicsettings.h"

namespace {

// A relative name, written by Store beside the optional profile file.
const QString kMainFile = QStringLiteral("nimbrava.ini");

// Indices of the stacked widget's pages, in the order Next walks them.
constexpr int kPageSimulator = 0;
constexpr int kPagePath = 1;
constexpr int kPageInterface = 2;
constexpr int kPageWeather = 3;

// Entries of the simulator choice; the interface choice is numbered as the interface type.
constexpr int kFs2004 = 1;

} // namespace

BasicSettings::BasicSettings(Settings* settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui_DialogBasicSettings>()), m_settings(settings)
{
    m_ui->setupUi(this);
    setWindowTitle(tr("Basic Settings"));
    m_ui->stackedWidget->setCurrentIndex(kPageSimulator);

    connect(m_ui->pushButton_next, &QPushButton::clicked, this, &BasicSettings::onPushButtonNext);
    connect(m_ui->pushButton_previous, &QPushButton::clicked, this, &BasicSettings::onPushButtonPrevious);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &BasicSettings::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &BasicSettings::reject);
    connect(m_ui->toolButton_pathFsOpenFileDlg, &QToolButton::clicked, this, &BasicSettings::ChooseSimulatorFolder);

    // Without a server address the weather comes only from the user's own addresses.
    m_ui->label_ownAddresses->setVisible(m_settings->getWeatherServerUrl1().isEmpty() &&
                                         m_settings->getWeatherServerUrl2().isEmpty());

    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    // The first page is not the weather page, so OK stays off here as well.
    setPageContent(m_ui->stackedWidget->currentIndex());

    // The weather mode rule depends on both combo boxes, so a change to either one re-applies it.
    for (QComboBox* choice : {m_ui->comboBox_flightsimulator, m_ui->comboBox_interface}) {
        connect(choice, qOverload<int>(&QComboBox::currentIndexChanged), this, &BasicSettings::OnChoiceChanged);
    }
}

BasicSettings::~BasicSettings() = default;

QDialog* BasicSettings::Create(Settings* settings, UserPrompt* prompt, QWidget* parent)
{
    auto* wizard = new BasicSettings(settings, parent);
    wizard->SetPrompt(prompt);
    return wizard;
}

void BasicSettings::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void BasicSettings::OnChoiceChanged(int index)
{
    // Entry 0 means nothing chosen; choosing it does not disable Next here, setPageContent does
    // that on entering the page.
    if (index > 0) {
        m_ui->pushButton_next->setEnabled(true);
    }
    ApplyWeatherModeRule();
}

void BasicSettings::onPushButtonNext()
{
    // With four pages, Next on page 2 gives next 3, the last page, so Next is disabled there.
    const int next = m_ui->stackedWidget->currentIndex() + 1;
    const int count = m_ui->stackedWidget->count();
    if (next >= count) {
        return;
    }
    m_ui->stackedWidget->setCurrentIndex(next);
    // next is at least 1 here, so each step forward enables Previous.
    m_ui->pushButton_previous->setEnabled(next > 0);
    if (next == count - 1) {
        m_ui->pushButton_next->setEnabled(false);
    }
    setPageContent(next);
}

void BasicSettings::onPushButtonPrevious()
{
    const int left = m_ui->stackedWidget->currentIndex();
    const int previous = left - 1;
    if (previous < 0) {
        return;
    }
    m_ui->stackedWidget->setCurrentIndex(previous);
    // Leaving page 1 reaches page 0, which has nothing before it.
    if (left == 1) {
        m_ui->pushButton_previous->setEnabled(false);
    }
    // Next is enabled first; setPageContent, called afterwards, disables it again on page 0 or 2
    // while entry 0 is still chosen.
    if (previous < m_ui->stackedWidget->count() - 1) {
        m_ui->pushButton_next->setEnabled(true);
    }
    setPageContent(previous);
}

void BasicSettings::setPageContent(int page)
{
    // The members mirror the widgets as they stood at the last page change.
    m_simulatorIndex = m_ui->comboBox_flightsimulator->currentIndex();
    m_simulatorPath = m_ui->lineEdit_pathFS->text();
    m_interfaceIndex = m_ui->comboBox_interface->currentIndex();

    switch (page) {
    case kPageSimulator:
        m_ui->comboBox_flightsimulator->setCurrentIndex(m_simulatorIndex);
        // Next stays off until OnChoiceChanged sees a real choice.
        if (m_ui->comboBox_flightsimulator->currentIndex() < 1) {
            m_ui->pushButton_next->setEnabled(false);
        }
        break;
    case kPagePath:
        m_ui->lineEdit_pathFS->setText(m_simulatorPath);
        m_ui->label_fsname->setText(m_ui->comboBox_flightsimulator->currentText());
        break;
    case kPageInterface:
        m_ui->comboBox_interface->setCurrentIndex(m_interfaceIndex);
        if (m_ui->comboBox_interface->currentIndex() < 1) {
            m_ui->pushButton_next->setEnabled(false);
        }
        break;
    default:
        break;
    }
    // The answers are complete only on the last page.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(page == kPageWeather);
}

void BasicSettings::ApplyWeatherModeRule()
{
    // Example: simulator entry 1 is FS2004, so file mode is unavailable whatever interface is
    // chosen.
    const bool directOnly = m_ui->comboBox_flightsimulator->currentIndex() == kFs2004 ||
                            InterfaceTypeFromInt(m_ui->comboBox_interface->currentIndex()) == InterfaceType::Fsuipc;
    if (directOnly) {
        // Direct is checked before file is disabled, so an earlier file choice is never left
        // checked and greyed out.
        m_ui->radioButton_weathermode_direct->setChecked(true);
    }
    // When the rule lifts, file becomes selectable again, but the choice stays direct.
    m_ui->radioButton_weathermode_file->setEnabled(!directOnly);
    m_ui->radioButton_weathermode_file->setToolTip(
        directOnly ? tr("With FS2004 or FSUIPC the weather can only be written directly.") : QString());
}

void BasicSettings::ChooseSimulatorFolder()
{
    // Without a prompt, the tool button does nothing.
    if (!m_prompt) {
        return;
    }
    const QString chosen = m_prompt->ChooseFolder(tr("Select Flight Simulator path"), m_ui->lineEdit_pathFS->text());
    if (!chosen.isEmpty()) {
        // A relative answer is made absolute against the current folder.
        m_ui->lineEdit_pathFS->setText(QFileInfo(chosen).absoluteFilePath());
    }
}

void BasicSettings::Store()
{
    m_settings->setPathSim(m_ui->lineEdit_pathFS->text());
    m_settings->setInterfaceType(InterfaceTypeFromInt(m_ui->comboBox_interface->currentIndex()));
    // NOAA when neither VATSIM nor IVAO is checked.
    WeatherSource source = WeatherSource::Noaa;
    if (m_ui->radioButton_vatsim->isChecked()) {
        source = WeatherSource::Vatsim;
    } else if (m_ui->radioButton_ivao->isChecked()) {
        source = WeatherSource::Ivao;
    }
    m_settings->setWeatherSource(source);
    m_settings->setWeatherMode(m_ui->radioButton_weathermode_file->isChecked() ? WeatherMode::File
                                                                               : WeatherMode::Direct);

    // As the settings dialog saves: "nimbrava.ini", and the chosen profile when its file exists.
    m_settings->save(kMainFile);
    const QString profile = m_settings->getProfile();
    // An empty profile name, or one not in the profile list, writes only the main file.
    if (!profile.isEmpty() && m_settings->getProfileList().contains(profile)) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile);
    }
}

void BasicSettings::accept()
{
    // OK counts only on the last page, where every answer has been given.
    if (m_ui->stackedWidget->currentIndex() != kPageWeather) {
        // A call on any other page, however it comes, keeps the dialog open and stores nothing.
        return;
    }
    // The settings are written before the caller sees Accepted.
    Store();
    QDialog::accept();
}
