#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DialogsView;
class StatusView;
class DesktopShell;
class InfoFile;
class InstallerVerifier;
class Settings;
class UserPrompt;

// The program's own updates: the info file fetched at start, the version check against it, the
// updater dialog's offer, the check of a downloaded installer before it starts, and the move to the
// secondary weather server when the info file says the primary one is busy. GUI thread only.
class Updater : public QObject
{
    Q_OBJECT

public:
    // What the info file offers a program of a given version.
    enum class Offer {
        Unsupported, // older than the oldest version still supported
        Stable,      // a newer stable version
        Beta,        // a newer beta version (only where betas are asked for)
        UpToDate,
    };

    // The settings and the window's parts are not owned and outlive the updater: the status bar
    // with its progress, and the dialogs for the updater dialog.
    Updater(Settings* settings, StatusView* status, DialogsView* dialogs, QObject* parent = nullptr);
    ~Updater() override;

    // Every box of the updater; not owned, never null.
    void SetPrompt(UserPrompt* prompt) { m_prompt = prompt; }
    // What checks installers and addresses; null puts the program's back.
    void SetVerifier(std::shared_ptr<const InstallerVerifier> verifier);
    // What the desktop does for the updater; not owned, null puts the program's back.
    void SetShell(DesktopShell* shell);
    const InstallerVerifier& Verifier();
    DesktopShell& Shell();

    // Requests the info file; its end comes to OnInfoFileFinished, which tells an offer in a
    // notice that does not wait.
    void RequestInfoFile();
    // The user's version check from the start's info file: the offer with the updater dialog, or
    // in words why there is no check.
    void CheckNewVersion();
    // Starts the installer when it passes the signature check; false (and logged) when it does not.
    bool StartInstaller(const QString& path);

    static Offer Compare(const QString& ownVersion, const InfoFile& info, bool withBeta);

signals:
    void sigDebugString(QString item, int level);
    void sigDownloadProgress(qlonglong value, qlonglong total, QString text);

public slots:
    // filename: the saved file, or the error text when error is not 0.
    void OnInfoFileFinished(QString filename, int error);

private:
    void Log(const QString& text, int level);
    // Runs the updater dialog; true when the user wants the installer at installerPath started.
    bool RunUpdater(const QString& newVersion, const QString& installerUrl, const QString& downloadPage,
                    QString& installerPath);
    void ChooseServerByLoad(const InfoFile& info);

    Settings* m_settings;
    StatusView* m_status;
    DialogsView* m_dialogs;
    UserPrompt* m_prompt = nullptr;
    std::shared_ptr<const InstallerVerifier> m_verifier;
    std::shared_ptr<DesktopShell> m_defaultShell;
    DesktopShell* m_shell = nullptr;
    // The info file's address as it may be logged, why it could not be had (empty when it
    // came), and what it said.
    QString m_infoFileAddress;
    QString m_infoFileFailure;
    std::shared_ptr<const InfoFile> m_info;
};
