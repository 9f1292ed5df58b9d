#include "ui/profileswitch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/userprompt.h"

namespace {

const QString kMainSettingsFile = QStringLiteral("nimbrava.ini");

} // namespace

ProfileSwitch::ProfileSwitch(Settings* settings, QWidget* window, ModalRunner& runner, LogLine log)
    : m_settings(settings), m_window(window), m_runner(runner), m_log(std::move(log))
{
}

QComboBox* ProfileSwitch::CreateBox(QWidget* parent)
{
    m_box = new QComboBox(parent);
    m_box->addItems(m_settings->getProfileList());
    connect(m_box, &QComboBox::currentTextChanged, this, &ProfileSwitch::OnProfileIndexChanged);
    m_box->setCurrentText(m_settings->getProfile());
    return m_box;
}

void ProfileSwitch::OnProfileIndexChanged(QString name)
{
    const QString file = m_settings->getProfilesFolder() + QStringLiteral("/") + name;
    m_settings->setProfile(name);
    if (!name.isEmpty()) {
        m_settings->load(file);
    }
    {
        const QSignalBlocker blocker(m_box);
        m_box->setCurrentText(name);
    }
    if (m_controller) {
        m_controller->OnDebugString(QStringLiteral("(Main) - Profile selected: ") + name, 1);
    }
    ReportSettingsProblems();
}

void ProfileSwitch::ReportSettingsProblems()
{
    if (!m_controller) {
        return;
    }
    const Settings::LoadReport report = m_settings->takeLoadReport();
    for (const QString& line : report.warnings) {
        m_controller->OnDebugString(line, 2);
    }
    if (report.warnings.isEmpty()) {
        return;
    }
    // Told once for each damaged file: the settings keep the defaults until the user saves them.
    QStringList lines;
    for (const QString& line : report.warnings.mid(0, 12)) {
        lines << QString(line).remove(QStringLiteral("(Settings) - "));
    }
    QString text = QCoreApplication::translate(
                       "NimbravaView", "Some settings could not be read; Nimbrava uses the defaults for them:\n%1\n\n"
                                       "The file is not written until you save the settings (Settings, OK).")
                       .arg(lines.join(QLatin1Char('\n')));
    if (!report.backups.isEmpty()) {
        text +=
            QStringLiteral("\n\n") + QCoreApplication::translate("NimbravaView", "The file as it was is kept as:\n%1")
                                         .arg(report.backups.join(QLatin1Char('\n')));
    }
    if (!report.lastGoodCopies.isEmpty()) {
        text += QStringLiteral("\n\n") +
                QCoreApplication::translate("NimbravaView", "The last copy that was read without errors is:\n%1")
                    .arg(report.lastGoodCopies.join(QLatin1Char('\n')));
    }
    // Once the window is up, through the prompt the controller uses then.
    QTimer::singleShot(0, this, [this, text] {
        if (m_controller) {
            m_controller->GetPrompt()->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), text);
        }
    });
}

bool ProfileSwitch::IsFirstStart()
{
    return !QFileInfo::exists(kMainSettingsFile);
}

void ProfileSwitch::OnOpenBasicSettings()
{
    if (!m_basicSettingsDialog) {
        m_log(QStringLiteral("(Main) - No basic settings in this program"), 2);
        return;
    }
    const std::unique_ptr<QDialog> wizard(m_basicSettingsDialog(m_settings, m_controller->GetPrompt(), m_window));
    m_runner.Exec(*wizard);
}

void ProfileSwitch::OpenFirstStartWizard()
{
    if (!m_basicSettingsDialog) {
        return;
    }
    QDialog* wizard = m_basicSettingsDialog(m_settings, m_controller->GetPrompt(), m_window);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    // Not a nested loop: the start and a termination request go on while it is shown.
    wizard->open();
}

void ProfileSwitch::OnOpenOptionDlg()
{
    if (!m_optionsDialog) {
        m_log(QStringLiteral("(Main) - No settings dialog in this program"), 2);
        return;
    }
    const QString profile = m_settings->getProfile();
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile,
                         Settings::SaveKind::Automatic);
    }
    m_settings->save(kMainSettingsFile, Settings::SaveKind::Automatic);

    if (const std::optional<QString> chosen = m_optionsDialog(m_settings, m_controller, m_window, m_runner)) {
        OnProfileIndexChanged(*chosen);
    }
}
