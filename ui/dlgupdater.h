#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class DesktopShell;
class DownloadManager;
class InstallerVerifier;
class QUrl;
class Settings;
class UserPrompt;

namespace Ui {
class DlgUpdater;
}

// The updater: shows the current and the offered version, downloads the offered installer and its
// signature into the temp folder and says whether the user wants it started (Accepted). Starting it
// is the controller's business.
class DlgUpdater : public QDialog
{
    Q_OBJECT

public:
    DlgUpdater(Settings* settings, QWidget* parent);
    ~DlgUpdater() override;

    void SetCurrentVersion(const QString& version);
    void SetNewVersion(const QString& version);
    void SetInstallerUrl(const QString& url);
    // Which addresses may be fetched, and who opens links; neither is owned and both must be set
    // before the user can act.
    void SetVerifier(const InstallerVerifier* verifier);
    void SetDesktopShell(DesktopShell* shell);
    // Where the download's warnings go; not owned.
    void SetPrompt(UserPrompt* prompt);

    QString GetInstallerPath() const { return m_installerPath; }

signals:
    // The installer and its signature were downloaded (true), or one of them failed.
    void sigDownloadEnded(bool downloaded);

public slots:
    // Appends rich text to the output.
    void onOutputDebugString(QString text);
    void onProgressbar(qlonglong value, qlonglong total, QString text);
    void onStartDownload();

private:
    void AppendPlain(const QString& text);
    void OnLinkClicked(const QUrl& url);
    void DownloadEnded(DownloadManager& manager, int result);

    std::unique_ptr<Ui::DlgUpdater> m_ui;
    Settings* m_settings;
    const InstallerVerifier* m_verifier = nullptr;
    DesktopShell* m_shell = nullptr;
    UserPrompt* m_prompt = nullptr;
    QString m_installerUrl;
    QString m_installerPath;
};
