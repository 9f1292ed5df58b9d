// The window's language menu, the profile switch and the options dialog.
#include "ui/nimbravaview.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>

#include "core/controller.h"
#include "ui_nimbravaview.h"

bool NimbravaView::checkStart()
{
    auto* group = new QActionGroup(m_ui->menuLanguage);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &NimbravaView::OnLanguageChanged);

    const QString locale = QLocale::system().name();
    const QString systemLanguage = locale.left(locale.lastIndexOf(QLatin1Char('_')));

    m_languagePath = QApplication::applicationDirPath() + QStringLiteral("/languages");
    const QStringList files =
        QDir(m_languagePath).entryList({QStringLiteral("nimbravav3_*.qm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        QString code = file.left(file.lastIndexOf(QLatin1Char('.')));
        code = code.mid(code.indexOf(QLatin1Char('_')) + 1);
        auto* action = new QAction(QLocale::languageToString(QLocale(code).language()), this);
        action->setCheckable(true);
        action->setIcon(QIcon(QStringLiteral("%1/%2.png").arg(m_languagePath, code)));
        action->setData(code);
        m_ui->menuLanguage->addAction(action);
        group->addAction(action);
        if (code == systemLanguage) {
            action->setChecked(true);
        }
    }
    return true;
}

void NimbravaView::OnLanguageChanged(QAction* action)
{
    if (action) {
        LoadLanguage(action->data().toString());
    }
}

void NimbravaView::LoadLanguage(const QString& code)
{
    if (code == m_currentLanguage) {
        return;
    }
    m_currentLanguage = code;
    const QLocale locale(code);
    QLocale::setDefault(locale);
    const QString language = QLocale::languageToString(locale.language());
    SwitchTranslator(m_translator, QStringLiteral("languages/nimbravav3_%1.qm").arg(code));
    SwitchTranslator(m_translatorQt, QStringLiteral("qt_%1.qm").arg(code));
    OnOutputDebugstring(tr("Current Language changed to %1").arg(language), 1);
}

void NimbravaView::SwitchTranslator(QTranslator& translator, const QString& fileName)
{
    QApplication::removeTranslator(&translator);
    if (translator.load(fileName)) {
        QApplication::installTranslator(&translator);
    }
}

void NimbravaView::OnProfileIndexChanged(QString name)
{
    const QString file = m_settings->getProfilesFolder() + QStringLiteral("/") + name;
    m_settings->setProfile(name);
    if (!name.isEmpty()) {
        m_settings->load(file);
    }
    {
        const QSignalBlocker blocker(m_profileBox);
        m_profileBox->setCurrentText(name);
    }
    if (m_controller) {
        m_controller->OnDebugString(QStringLiteral("(Main) - Profile selected: ") + name, 1);
    }
}

void NimbravaView::OnOpenOptionDlg()
{
    const QString profile = m_settings->getProfile();
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile);
    }
    m_settings->save(QStringLiteral("nimbrava.ini"));
    // The options dialog is not part of the program yet: say so instead of doing nothing.
    OnOutputDebugstring(QStringLiteral("(Main) - The settings dialog is not available in this version; edit "
                                       "nimbrava.ini while the program is closed"),
                        2);
}
