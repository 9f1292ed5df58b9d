#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class FlightSaver;
class QMessageBox;
class QWidget;
class UserPrompt;

// The recorder's notices to the user, told by automatic work and so never modal: a flight that
// could not be saved is kept (with a button to save it into another folder), and whole flights
// that a save cut off at the program's end left in temporary files (with a button to restore
// them). One notice at a time; a newer one replaces it. The one question is the user's own close
// while flights are kept. GUI thread only.
class FlightNotices : public QObject
{
    Q_OBJECT

public:
    // Log lines with their level.
    using Log = std::function<void(const QString& text, int level)>;
    // A flight file made by a restore.
    using Restored = std::function<void(const QString& path)>;
    // The prompt that gives the folder chooser, asked each time (not owned).
    using PromptSource = std::function<UserPrompt*()>;

    // The notices open over the window (not owned).
    FlightNotices(QWidget* window, PromptSource prompt, Log log);
    ~FlightNotices() override;

    // The saver's words; while it keeps flights (kept > 0) the notice offers another folder.
    void ShowUnsaved(const QString& text, int kept, FlightSaver* saver);
    // Offers to make flight files of the temporary files left by saves cut off, in the flights
    // folder given (by default each file's own folder). A restore that fails keeps the file and
    // offers another folder.
    void ShowInterrupted(const QStringList& paths, const QString& flightsFolder = QString());
    // Told of each flight file a restore made.
    void SetRestoredHandler(Restored restored);
    // The user closes the program while the saver keeps flights it could not write: asks whether
    // to save them into another folder first or to quit anyway; quitting anyway leaves them where
    // there is room first, and when there is none anywhere, says so and asks again. False when the
    // user chose to stay; true to quit (the flights saved or left for restore, or, when the user
    // chose to lose them, still kept).
    bool AskBeforeQuit(FlightSaver* saver);

    // The notice shown, or null.
    QMessageBox* Current() const;

private:
    // A notice with the text and, when action is set, a button of that text running it.
    void Show(const QString& text, const QString& actionText, std::function<void()> action);
    void SaveToAnotherFolder(FlightSaver* saver);
    void Restore(const QStringList& paths, const QString& flightsFolder);
    void RestoreElsewhere(const QStringList& paths);

    QWidget* m_window;
    PromptSource m_prompt;
    Log m_log;
    Restored m_restored;
    QPointer<QMessageBox> m_box;
};
