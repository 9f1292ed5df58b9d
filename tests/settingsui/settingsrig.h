#pragma once

// The settings dialog opened on its own over a fresh HOME, for the dialog's tests.
#include <QtTest>

#include <QComboBox>
#include <QSettings>

#include <memory>

#include "services/memorycredentialstore.h"
#include "services/settings.h"
#include "settingsui/dlgsettings.h"
#include "support/fakeview.h"
#include "support/scriptedrunner.h"
#include "support/temporaryhome.h"

// One opening of the dialog on a fresh HOME: "nimbrava.ini" written first, a profile "p.ini"
// chosen and holding the profile's lines, as the program leaves them; the secrets in memory,
// boxes and choosers answered by the fake prompt.
struct SettingsRig
{
    explicit SettingsRig(const QStringList& iniLines = {})
    {
        {
            QSettings ini(MainIni(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("main/profile"), QStringLiteral("p.ini"));
            for (const QString& line : Expand(iniLines)) {
                ini.setValue(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
            }
        }
        // In the work folder the lines name.
        QVERIFY(home.writeFile(ProfileIni(), QByteArray()));
        QSettings profile(ProfileIni(), QSettings::IniFormat);
        for (const QString& line : Expand(iniLines)) {
            const QString key = line.section(QLatin1Char('='), 0, 0);
            if (IsProfileKey(key)) {
                profile.setValue(key, line.section(QLatin1Char('='), 1));
            }
        }
    }

    static bool IsProfileKey(const QString& name)
    {
        for (int i = 0; i < SettingKeyCount; ++i) {
            const SettingKeyInfo& info = SettingInfo(static_cast<SettingKey>(i));
            if (name == QLatin1String(info.name)) {
                return info.block == SettingBlock::Profile;
            }
        }
        return false;
    }

    QStringList Expand(QStringList lines) const
    {
        for (QString& line : lines) {
            line.replace(QStringLiteral("{home}"), home.workingDirectory());
            line.replace(QStringLiteral("{documents}"), home.documents());
        }
        return lines;
    }

    QString MainIni() const { return home.workingDirectory() + QStringLiteral("/nimbrava.ini"); }
    QString ProfileIni() const { return Profile(QStringLiteral("p.ini")); }
    QString Profile(const QString& name) const { return WorkFolder() + QStringLiteral("profiles/") + name; }
    // The work folder the ini names, or the default one.
    QString WorkFolder() const
    {
        return QSettings(MainIni(), QSettings::IniFormat)
            .value(QStringLiteral("paths/workfolder"), home.workFolder())
            .toString();
    }

    DlgSettings& Open()
    {
        Settings::Environment environment;
        environment.credentials = credentials;
        environment.random = [] { return 0u; };
        settings = std::make_unique<Settings>(QStringLiteral("nimbrava.ini"), environment);
        dialog = std::make_unique<DlgSettings>(settings.get(), nullptr);
        dialog->SetRunner(&runner);
        dialog->SetPrompt(&prompt);
        return *dialog;
    }

    template <typename T> T* Find(const QString& name) const
    {
        T* widget = dialog->findChild<T*>(name);
        if (!widget) {
            qWarning() << "no widget" << name;
        }
        return widget;
    }

    QString MainValue(const QString& key) const
    {
        return QSettings(MainIni(), QSettings::IniFormat).value(key, QStringLiteral("<missing>")).toString();
    }
    QString ProfileValue(const QString& key) const
    {
        return QSettings(ProfileIni(), QSettings::IniFormat).value(key, QStringLiteral("<missing>")).toString();
    }

    testsupport::TemporaryHome home;
    std::shared_ptr<MemoryCredentialStore> credentials = std::make_shared<MemoryCredentialStore>();
    testsupport::ScriptedRunner runner;
    testsupport::FakePrompt prompt;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<DlgSettings> dialog;
};

// The entries of a combo box, in order.
inline QStringList ComboItems(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) {
        texts << box->itemText(i);
    }
    return texts;
}
