#include "ui/profileswitch.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include <memory>

#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/userprompt.h"

namespace {

const QString kMainSettingsFile = QStringLiteral("nimbrava.ini");

// Qt 5.15 paints no placeholder in a combo box that cannot be edited: this paints the box's own
// placeholder while none of its items is chosen.
class PlaceholderPainter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QComboBox*>(watched);
        if (!box || event->type() != QEvent::Paint || box->currentIndex() >= 0 || box->placeholderText().isEmpty()) {
            return false;
        }
        QStylePainter painter(box);
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.frame = box->hasFrame();
        option.subControls = QStyle::SC_All;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
        painter.setPen(option.palette.placeholderText().color());
        painter.drawText(field.adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, box->placeholderText());
        return true;
    }
};

} // namespace

ProfileSwitch::ProfileSwitch(Settings* settings, QWidget* window, ModalRunner& runner, LogLine log)
    : m_settings(settings), m_window(window), m_runner(runner), m_log(std::move(log))
{
}

QComboBox* ProfileSwitch::CreateBox(QWidget* parent)
{
    m_box = new QComboBox(parent);
    m_box->setObjectName(QStringLiteral("comboBox_toolbarProfile"));
    // None in use (none chosen, or the chosen one could not be read) says so in the box.
    m_box->setPlaceholderText(QCoreApplication::translate("NimbravaView", "No profile"));
    m_box->setMinimumContentsLength(m_box->placeholderText().size());
    auto* painter = new PlaceholderPainter(m_box);
    painter->setObjectName(QStringLiteral("placeholderPainter"));
    m_box->installEventFilter(painter);
    // The name in use is read whole.
    m_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The settings have read the chosen profile when they were made: the box only shows it.
    ShowProfileInUse();
    connect(m_box, &QComboBox::currentTextChanged, this, &ProfileSwitch::OnProfileIndexChanged);
    // A profile saved under a new name is offered at once.
    connect(m_settings, &Settings::profileFilesChanged, this, &ProfileSwitch::ShowProfileInUse);
    return m_box;
}

void ProfileSwitch::ShowProfileInUse()
{
    if (!m_box) {
        return;
    }
    const QSignalBlocker blocker(m_box);
    const QStringList names = m_settings->getProfileList();
    QStringList shown;
    for (int i = 0; i < m_box->count(); ++i) {
        shown << m_box->itemText(i);
    }
    if (shown != names) {
        m_box->clear();
        m_box->addItems(names);
    }
    // No profile in use shows none.
    m_box->setCurrentIndex(m_box->findText(m_settings->getProfile()));
    m_box->setToolTip(m_box->currentIndex() >= 0
                          ? QCoreApplication::translate("NimbravaView", "The settings profile in use")
                          : QCoreApplication::translate("NimbravaView",
                                                        "No settings profile is in use: the values saved in "
                                                        "nimbrava.ini are"));
}

void ProfileSwitch::OnProfileIndexChanged(QString name)
{
    bool used = true;
    if (name.isEmpty()) {
        m_settings->setProfile(QString());
    } else {
        // A profile that cannot be read whole is refused: the one in use stays, with its values.
        used = m_settings->useProfile(name);
    }
    ShowProfileInUse();
    if (used) {
        // "nimbrava.ini" names the profile in use, with its values, from now on.
        m_settings->save(kMainSettingsFile, Settings::SaveKind::Automatic);
        if (m_controller) {
            m_controller->OnDebugString(QStringLiteral("(Main) - Profile selected: ") + name, 1);
        }
    }
    ReportSettingsProblems();
}

void ProfileSwitch::ReportSettingsProblems()
{
    if (!m_controller) {
        return;
    }
    const Settings::LoadReport report = m_settings->takeLoadReport();
    for (const QString& line : report.refused + report.warnings) {
        m_controller->OnDebugString(line, 2);
    }
    if (report.Asks()) {
        m_controller->OnDebugString(report.LostLine(), 2);
    }
    if (report.IsEmpty()) {
        return;
    }
    // Told once for each damaged file, and at each refused profile. Once the window is up, through
    // the prompt the controller uses then; file names are shown as they are.
    const QString text = report.Message();
    const bool asks = report.Asks();
    QTimer::singleShot(0, this, [this, text, asks] {
        if (!m_controller) {
            return;
        }
        UserPrompt* prompt = m_controller->GetPrompt();
        if (!asks) {
            prompt->ShowPlainText(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), text);
            return;
        }
        if (prompt->AskChoice(QStringLiteral("Nimbrava - Settings"), text, Settings::LoadReport::LostChoices()) == 0) {
            TakeLostValues();
        } else {
            m_controller->OnDebugString(QStringLiteral("(Settings) - The last good copy's values were not taken: "
                                                       "the defaults stay in use, nimbrava.ini is not given them"),
                                        1);
        }
    });
}

void ProfileSwitch::TakeLostValues()
{
    const int restored = m_settings->restoreLostValues();
    // The user's answer: nimbrava.ini is written whole, and its copy follows.
    const bool saved = m_settings->save(kMainSettingsFile, Settings::SaveKind::User);
    ShowProfileInUse();
    if (m_controller) {
        m_controller->OnDebugString(
            saved ? QStringLiteral("(Settings) - The last good copy's values of %1 settings are in use again and "
                                   "saved in nimbrava.ini")
                        .arg(restored)
                  : QStringLiteral("(Settings) - The last good copy's values of %1 settings are in use again; "
                                   "nimbrava.ini could not be saved")
                        .arg(restored),
            1);
    }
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

    const std::optional<QString> chosen = m_optionsDialog(m_settings, m_controller, m_window, m_runner);
    // Accepted, the dialog has put its values and its profile into use and saved them; cancelled,
    // it has put back the ones from before. Either way a profile saved under a new name is listed.
    ShowProfileInUse();
    if (chosen && m_controller) {
        m_controller->OnDebugString(QStringLiteral("(Main) - Profile selected: ") + *chosen, 1);
    }
    ReportSettingsProblems();
}
