#pragma once

#include <QObject>
#include <QString>
#include <QTranslator>

#include <functional>

class QAction;
class QMenu;
class Settings;

// The main window's Language menu: one entry per translation found in the languages folder, the
// language chosen at an earlier run, and the switch of the program's and Qt's translators.
class LanguageMenu : public QObject
{
    Q_OBJECT

public:
    // A line for the window's log (text, level).
    using LogLine = std::function<void(const QString&, int)>;

    // An empty languagesFolder is the program's folder + "/languages", an empty qtFolder Qt's own
    // translation path. The menu and the settings are not owned.
    LanguageMenu(QMenu* menu, Settings* settings, QString languagesFolder, QString qtFolder, LogLine log);

    // Fills the menu and loads the language chosen at an earlier run; true.
    bool Build();
    // Switches to the language of the code; nothing when it is the one in use.
    void LoadLanguage(const QString& code);
    QString CurrentLanguage() const { return m_currentLanguage; }
    // The system locale's name cut at its last "_" (de_DE gives de; a name without "_" gives "").
    static QString SystemLanguage();

public slots:
    // The user's choice, kept for the next start.
    void OnLanguageChanged(QAction* action);

private:
    void SwitchTranslator(QTranslator& translator, const QString& fileName);

    QMenu* m_menu;
    Settings* m_settings;
    QString m_languagesFolder;
    QString m_qtFolder;
    LogLine m_log;
    QTranslator m_translator;
    QTranslator m_translatorQt;
    QString m_currentLanguage;
    QString m_languagePath;
};
