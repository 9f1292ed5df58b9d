/*
 * Downloads an offered installer and its signature, and reports progress in the form's output
 * area. The caller sets versions, the installer address, the verifier, the shell and the prompt
 * before the dialog runs. onStartDownload removes leftover files, checks the address with the
 * verifier, and then chains two fetchToFile calls through one DownloadManager that the dialog
 * parents. DownloadEnded reports the outcome, releases the manager, re-enables the buttons and
 * emits sigDownloadEnded. Status text goes in through AppendPlain, and clicked links reach the
 * desktop shell only when they are https.
 */
#include "ui/dlgupdater.h"

#include <QFile>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include "core/desktopshell.h"
#include "core/installerverifier.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "ui_dlgupdater.h"

DlgUpdater::DlgUpdater(Settings* settings, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::DlgUpdater>()), m_settings(settings)
{
    m_ui->setupUi(this);
    // The version texts come from the info file.
    m_ui->label_oldVersion->setTextFormat(Qt::PlainText);
    m_ui->label_newVersion->setTextFormat(Qt::PlainText);
    // The temp folder is concatenated with no separator added, so the file lands inside the folder
    // only if that path ends in one.
    m_installerPath = m_settings->getTempFolder() + QStringLiteral("nimbrava_installer.exe");
    // Links go through the desktop shell, and only https pages are opened.
    m_ui->textBrowser_output->setOpenLinks(false);
    connect(m_ui->textBrowser_output, &QTextBrowser::anchorClicked, this, &DlgUpdater::OnLinkClicked);
    connect(m_ui->pushButton_startDownload, &QPushButton::clicked, this, &DlgUpdater::onStartDownload);
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DlgUpdater::~DlgUpdater() = default;

void DlgUpdater::SetCurrentVersion(const QString& version)
{
    m_ui->label_oldVersion->setText(QStringLiteral("Current version: ") + version);
}

void DlgUpdater::SetNewVersion(const QString& version)
{
    m_ui->label_newVersion->setText(QStringLiteral("New Version: ") + version);
}

void DlgUpdater::SetInstallerUrl(const QString& url)
{
    m_installerUrl = url;
}

void DlgUpdater::SetVerifier(const InstallerVerifier* verifier)
{
    m_verifier = verifier;
}

void DlgUpdater::SetDesktopShell(DesktopShell* shell)
{
    m_shell = shell;
}

void DlgUpdater::SetPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

void DlgUpdater::onOutputDebugString(QString text)
{
    m_ui->textBrowser_output->append(text);
}

void DlgUpdater::AppendPlain(const QString& text)
{
    // As text, never as markup: paths and error texts may hold anything.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Appending an empty string starts a new paragraph, and the cursor then inserts the line
        // into it as literal text. So "a\nb" becomes two paragraphs, and any tags in them are
        // shown rather than interpreted.
        m_ui->textBrowser_output->append(QString());
        QTextCursor cursor(m_ui->textBrowser_output->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(line);
    }
}

void DlgUpdater::onProgressbar(qlonglong value, qlonglong total, QString /*text*/)
{
    // Both values are cast to int for the bar. A total of 0 together with a minimum of 0 makes the
    // bar show a busy indicator instead of a percentage.
    m_ui->progressBar->setMaximum(int(total));
    m_ui->progressBar->setValue(int(value));
}

void DlgUpdater::OnLinkClicked(const QUrl& url)
{
    if (m_shell && url.scheme() == QLatin1String("https"))
        m_shell->OpenUrl(url);
}

void DlgUpdater::onStartDownload()
{
    AppendPlain(QStringLiteral("(Updater)- Downloading installer"));
    // This button is disabled here and is not enabled again by any code in this dialog.
    m_ui->pushButton_startDownload->setEnabled(false);

    // What an earlier download left must never be taken for this one.
    const QString signaturePath = InstallerVerifier::SignatureFile(m_installerPath);
    // The files are removed before the address check, so a refused download also leaves no old
    // installer behind.
    QFile::remove(m_installerPath);
    QFile::remove(signaturePath);

    const QUrl installerUrl(m_installerUrl);
    if (!m_verifier || !m_verifier->IsAllowedAddress(installerUrl)) {
        AppendPlain(QStringLiteral("(Updater) - Download refused, not an https address: ") +
                    DownloadManager::LogAddress(installerUrl));
        return;
    }

    // A half-written file must not be accepted while the download runs.
    m_ui->buttonBox->setEnabled(false);
    // Parenting to the dialog means that closing the dialog destroys a download that is still
    // running.
    auto* manager = new DownloadManager(m_settings, this);
    manager->setPrompt(m_prompt);
    // Far larger than a weather file, and watched by the user: a limit of its own.
    manager->setTransferLimits(TransferLimits::Installer());
    connect(manager, &DownloadManager::sigDownloadProgress, this, &DlgUpdater::onProgressbar);
    // The installer, then its signature; the dialog's end takes a running download along.
    const QString signatureUrl = InstallerVerifier::SignatureUrl(installerUrl).toString();
    // The signature is fetched only after the installer succeeded. A failure at either step ends
    // the chain through DownloadEnded with that step's result.
    manager->fetchToFile(m_installerUrl, m_installerPath, [this, manager, signatureUrl, signaturePath](int result) {
        if (result != 0) {
            DownloadEnded(*manager, result);
            return;
        }
        manager->fetchToFile(signatureUrl, signaturePath,
                             [this, manager](int signature) { DownloadEnded(*manager, signature); });
    });
}

void DlgUpdater::DownloadEnded(DownloadManager& manager, int result)
{
    // The error text is read first because the manager is about to be released. deleteLater is
    // used because this runs inside the manager's own completion callback.
    const QString lastError = manager.getLastError();
    manager.deleteLater();
    m_ui->buttonBox->setEnabled(true);

    if (result != 0) {
        AppendPlain(QStringLiteral("(Updater) - Download Metar Error: ") + lastError);
    } else {
        AppendPlain(QStringLiteral("(Updater) - Installer written in") + m_installerPath +
                    QStringLiteral("\n\nDo you want to start the installer then click OK?\n\nNimbrava will then exit."));
    }
    emit sigDownloadEnded(result == 0);
}
