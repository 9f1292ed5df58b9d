#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class BackgroundTask;
class QAbstractButton;
class QLabel;
class QProgressDialog;
class QWidget;
class Settings;
class UserPrompt;

// The navigation database of the NavData/Airac tab: the check when "Use Database" is switched on,
// and the rebuild of "airac.dat" from the chosen add-on's files on a thread of its own, behind a
// progress window with Cancel.
class NavDbPage : public QObject
{
    Q_OBJECT

public:
    // The dialog's widgets the page uses; they live as long as the dialog.
    struct Widgets
    {
        QAbstractButton* update = nullptr;
        QLabel* status = nullptr;
    };

    // A child of dialog, which parents the progress window; prompt shows the boxes, and
    // saveFirst saves the dialog's values before a rebuild (false: they cannot be saved, so no
    // rebuild). settings is not owned.
    NavDbPage(QWidget* dialog, Settings* settings, const Widgets& widgets, std::function<UserPrompt&()> prompt,
              std::function<bool()> saveFirst);
    ~NavDbPage() override;

    // "Use Database" switched: on, it opens the database and tells whether that worked.
    void CheckDatabase(bool use);
    // "Update DB": asks, then rebuilds the database from the add-on chosen in the saved settings.
    void Rebuild();
    // A rebuild runs.
    bool Busy() const;
    // Shows a step of the rebuild in its progress window while there is one.
    void ShowProgress(qlonglong value, qlonglong total, const QString& text);

signals:
    // The rebuild's log lines and the readers' progress, for the dialog to relay.
    void sigDebugString(QString text, int level);
    void sigProgressBar(qlonglong value, qlonglong total, QString text);

private:
    QWidget* m_dialog;
    Settings* m_settings;
    Widgets m_widgets;
    std::function<UserPrompt&()> m_prompt;
    std::function<bool()> m_saveFirst;
    // The running rebuild and its progress window; null unless a rebuild runs.
    QPointer<BackgroundTask> m_rebuild;
    QProgressDialog* m_progress = nullptr;
};
