#include "ui/languagemenu.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>

#include "services/settings.h"

namespace {

const QString kEnglish = QStringLiteral("en");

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

LanguageMenu::LanguageMenu(QMenu* menu, Settings* settings, QString languagesFolder, QString qtFolder, LogLine log)
    : m_menu(menu), m_settings(settings), m_languagesFolder(std::move(languagesFolder)),
      m_qtFolder(std::move(qtFolder)), m_log(std::move(log))
{
}

bool LanguageMenu::Build()
{
    auto* group = new QActionGroup(m_menu);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &LanguageMenu::OnLanguageChanged);

    const QString systemLanguage = SystemLanguage();

    m_languagePath = m_languagesFolder.isEmpty() ? QApplication::applicationDirPath() + QStringLiteral("/languages")
                                                 : m_languagesFolder;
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
        auto* action = new QAction(QLocale::languageToString(QLocale(code).language()), m_menu);
        action->setCheckable(true);
        action->setIcon(QIcon(QStringLiteral("%1/%2.png").arg(m_languagePath, code)));
        action->setData(code);
        m_menu->addAction(action);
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

QString LanguageMenu::SystemLanguage()
{
    const QString locale = QLocale::system().name();
    const int cut = locale.lastIndexOf(QLatin1Char('_'));
    // QString::left(-1) would keep the whole name ("C" in a bare environment).
    return cut < 0 ? QString() : locale.left(cut);
}

void LanguageMenu::OnLanguageChanged(QAction* action)
{
    if (action) {
        const QString code = action->data().toString();
        LoadLanguage(code);
        // Kept for the next start (written with the settings when the window closes).
        m_settings->setLanguage(code);
    }
}

void LanguageMenu::LoadLanguage(const QString& code)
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
    const QString qtFolder = m_qtFolder.isEmpty() ? QLibraryInfo::location(QLibraryInfo::TranslationsPath) : m_qtFolder;
    const QString qt = QStringLiteral("qt_%1.qm").arg(code);
    SwitchTranslator(m_translatorQt, FirstExisting({qtFolder + QStringLiteral("/") + qt, qt}));
    m_log(QCoreApplication::translate("NimbravaView", "Current Language changed to %1").arg(language), 1);
}

void LanguageMenu::SwitchTranslator(QTranslator& translator, const QString& fileName)
{
    QApplication::removeTranslator(&translator);
    if (translator.load(fileName)) {
        QApplication::installTranslator(&translator);
    }
}
