/*
 * Builds a minimal settings dialog in code: a form layout with a combo box of the profile files
 * that Settings lists, plus OK and Cancel buttons. The combo starts on the active profile.
 * Accepting switches Settings to the chosen profile, loading that profile's file first when it
 * differs from the active one. It then writes the main ini file and the profile's file before the
 * dialog closes.
 */
#include "ui/dlgsettings.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

#include "services/settings.h"

DlgSettings::DlgSettings(Settings* settings, Controller* controller, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_controller(controller)
{
    setObjectName(QStringLiteral("DlgSettings"));
    setWindowTitle(tr("Settings"));
    auto* layout = new QFormLayout(this);
    m_profiles = new QComboBox(this);
    m_profiles->setObjectName(QStringLiteral("comboBox_profile"));
    m_profiles->addItems(m_settings->getProfileList());
    // No profile chosen shows none, not the first file.
    m_profiles->setCurrentIndex(m_profiles->findText(m_settings->getProfile()));
    layout->addRow(tr("Profile:"), m_profiles);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &DlgSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DlgSettings::reject);
    layout->addRow(buttons);
}

DlgSettings::~DlgSettings() = default;

QString DlgSettings::GetProfile() const
{
    return m_profiles->currentText();
}

void DlgSettings::accept()
{
    const QString profile = GetProfile();
    // Another profile shows its own values here, so those are what goes back into its file.
    if (!profile.isEmpty() && profile != m_settings->getProfile()) {
        m_settings->load(m_settings->getProfilesFolder() + QStringLiteral("/") + profile);
    }
    // The profile is set before the save, so "nimbrava.ini" records the choice. With an empty
    // choice, only that file is written, and it names no profile.
    m_settings->setProfile(profile);
    m_settings->save(QStringLiteral("nimbrava.ini"));
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile);
    }
    QDialog::accept();
}
