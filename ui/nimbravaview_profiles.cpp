// The window's language menu, the profile switch, the options dialog and the first-run wizard.
#include "ui/nimbravaview.h"

#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include "core/controller.h"
#include "services/modalrunner.h"
#include "services/settings.h"
#include "services/userprompt.h"
#include "ui_nimbravaview.h"

namespace {

const QString kEnglish = QStringLiteral("en");
const QString kMainSettingsFile = QStringLiteral("nimbrava.ini");

// The first of the files that exists, else the first (whose load then fails).
QString FirstExisting(const QStringList& files)
{
    for (const QString& file : files) {
        if (QFileInfo(file).isFile()) {
            return file;
        }
    }
    return files.first();
}

} // namespace

bool NimbravaView::checkStart()
{
    auto* group = new QActionGroup(m_ui->menuLanguage);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &NimbravaView::OnLanguageChanged);

    const QString systemLanguage = SystemLanguage();

    m_languagePath = m_environment.languagesFolder.isEmpty()
                         ? QApplication::applicationDirPath() + QStringLiteral("/languages")
                         : m_environment.languagesFolder;
    const QStringList files =
        QDir(m_languagePath).entryList({QStringLiteral("nimbravav3_*.qm")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList codes;
    for (const QString& file : files) {
        QString code = file.left(file.lastIndexOf(QLatin1Char('.')));
        codes << code.mid(code.indexOf(QLatin1Char('_')) + 1);
    }
    // The program's own texts are English and need no file: without this entry a translation
    // chosen once could not be left again.
    if (!codes.contains(kEnglish)) {
        codes.prepend(kEnglish);
    }
    const QString chosen = m_settings->getLanguage();
    QAction* chosenAction = nullptr;
    for (const QString& code : qAsConst(codes)) {
        auto* action = new QAction(QLocale::languageToString(QLocale(code).language()), this);
        action->setCheckable(true);
        action->setIcon(QIcon(QStringLiteral("%1/%2.png").arg(m_languagePath, code)));
        action->setData(code);
        m_ui->menuLanguage->addAction(action);
        group->addAction(action);
        if (code == systemLanguage) {
            action->setChecked(true);
        }
        if (!chosen.isEmpty() && code == chosen) {
            chosenAction = action;
        }
    }
    // The language chosen at an earlier run comes back.
    if (chosenAction) {
        chosenAction->setChecked(true);
        LoadLanguage(chosen);
    }
    return true;
}

QString NimbravaView::SystemLanguage()
{
    const QString locale = QLocale::system().name();
    const int cut = locale.lastIndexOf(QLatin1Char('_'));
    // QString::left(-1) would keep the whole name ("C" in a bare environment).
    return cut < 0 ? QString() : locale.left(cut);
}

void NimbravaView::OnLanguageChanged(QAction* action)
{
    if (action) {
        const QString code = action->data().toString();
        LoadLanguage(code);
        // Kept for the next start (written with the settings when the window closes).
        m_settings->setLanguage(code);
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
    // The menu lists the program's folder, so its files are loaded from there; the working
    // directory's "languages" folder is the older place.
    const QString ours = QStringLiteral("nimbravav3_%1.qm").arg(code);
    SwitchTranslator(m_translator,
                     FirstExisting({m_languagePath + QStringLiteral("/") + ours, QStringLiteral("languages/") + ours}));
    const QString qtFolder = m_environment.qtTranslationsFolder.isEmpty()
                                 ? QLibraryInfo::location(QLibraryInfo::TranslationsPath)
                                 : m_environment.qtTranslationsFolder;
    const QString qt = QStringLiteral("qt_%1.qm").arg(code);
    SwitchTranslator(m_translatorQt, FirstExisting({qtFolder + QStringLiteral("/") + qt, qt}));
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
    ReportSettingsProblems();
}

void NimbravaView::ReportSettingsProblems()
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
    QString text = tr("Some settings could not be read; Nimbrava uses the defaults for them:\n%1\n\n"
                      "The file is not written until you save the settings (Settings, OK).")
                       .arg(lines.join(QLatin1Char('\n')));
    if (!report.backups.isEmpty()) {
        text += QStringLiteral("\n\n") + tr("The file as it was is kept as:\n%1").arg(report.backups.join(QLatin1Char('\n')));
    }
    if (!report.lastGoodCopies.isEmpty()) {
        text += QStringLiteral("\n\n") +
                tr("The last copy that was read without errors is:\n%1").arg(report.lastGoodCopies.join(QLatin1Char('\n')));
    }
    // Once the window is up, through the prompt the controller uses then.
    QTimer::singleShot(0, this, [this, text] {
        if (m_controller) {
            m_controller->GetPrompt()->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Settings"), text);
        }
    });
}

bool NimbravaView::IsFirstStart()
{
    return !QFileInfo::exists(kMainSettingsFile);
}

void NimbravaView::OnOpenBasicSettings()
{
    if (!m_basicSettingsDialog) {
        OnOutputDebugstring(QStringLiteral("(Main) - No basic settings in this program"), 2);
        return;
    }
    const std::unique_ptr<QDialog> wizard(m_basicSettingsDialog(m_settings, m_controller->GetPrompt(), this));
    Runner().Exec(*wizard);
}

void NimbravaView::OpenFirstStartWizard()
{
    if (!m_basicSettingsDialog) {
        return;
    }
    QDialog* wizard = m_basicSettingsDialog(m_settings, m_controller->GetPrompt(), this);
    wizard->setAttribute(Qt::WA_DeleteOnClose);
    // Not a nested loop: the start and a termination request go on while it is shown.
    wizard->open();
}

void NimbravaView::OnOpenOptionDlg()
{
    if (!m_optionsDialog) {
        OnOutputDebugstring(QStringLiteral("(Main) - No settings dialog in this program"), 2);
        return;
    }
    const QString profile = m_settings->getProfile();
    if (!profile.isEmpty()) {
        m_settings->save(m_settings->getProfilesFolder() + QStringLiteral("/") + profile, Settings::SaveKind::Automatic);
    }
    m_settings->save(QStringLiteral("nimbrava.ini"), Settings::SaveKind::Automatic);

    if (const std::optional<QString> chosen = m_optionsDialog(m_settings, m_controller, this, Runner())) {
        OnProfileIndexChanged(*chosen);
    }
}
