#pragma once

#include <QObject>
#include <QString>

#include <functional>

class ProfileSwitch;
class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolBar;
class QToolButton;
class QUrl;
class Settings;

// The widgets the main window's toolbar carries after its actions: the load editor's toggle, the
// profile choice, the aircraft title with its checklist button and the "Record flight" box.
class MainToolbar : public QObject
{
    Q_OBJECT

public:
    // Opening a file with the desktop's default handler.
    using UrlOpener = std::function<bool(const QUrl&)>;

    // Fills the toolbar; the profile choice is the profiles' own. Nothing is owned.
    MainToolbar(QToolBar* toolbar, Settings* settings, QAction* loadEditorToggle, ProfileSwitch& profiles,
                UrlOpener openUrl);

    QLineEdit* TitleEdit() const { return m_titleEdit; }
    QToolButton* ChecklistButton() const { return m_checklistButton; }
    QCheckBox* RecordBox() const { return m_recordBox; }

    // A new title shows with its checklist (the button's tooltip) and the button's picture for a
    // title without profile, with a checklist or with a profile only; the same title changes nothing.
    void SetAircraftTitle(const QString& title, const QString& checklist, bool known);
    void ShowAircraftTitle(const QString& title);

public slots:
    // Opens the aircraft's checklist, when it has one.
    void OnClickedChecklistButton();

private:
    Settings* m_settings;
    UrlOpener m_openUrl;
    QString m_aircraftTitle;
    // The checklist the button opens; its tooltip shows it.
    QString m_checklistPath;
    QLineEdit* m_titleEdit = nullptr;
    QToolButton* m_checklistButton = nullptr;
    QCheckBox* m_recordBox = nullptr;
};
