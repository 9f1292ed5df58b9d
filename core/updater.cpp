// The info file, the version checks and the updater.

#include "core/updater.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include "core/desktopshell.h"
#include "core/infofile.h"
#include "core/installerverifier.h"
#include "core/weatherdownloads.h"
#include "core/windowviews.h"
#include "platform/debugoutput.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/userprompt.h"

namespace {

// The title of every notice and box this file shows.
const QString kBoxTitle = QStringLiteral("Nimbrava 3.0");

bool IsHttpsPage(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The updater's link to the manual download page; the address comes from the server, so it is
// offered only as an https link and escaped for the rich-text output.
QString DownloadPageLine(const QUrl& page)
{
    // FullyEncoded percent-encodes the address, and toHtmlEscaped then turns quotes and ampersands
    // into entities, so the text cannot close the href attribute early.
    return QStringLiteral("If you want you can also download the installer yourself.<br><a href=\"") +
           page.toString(QUrl::FullyEncoded).toHtmlEscaped() + QStringLiteral("\">Open download page</a>");
}

QString NewVersionLine(const QString& version)
{
    return QStringLiteral("(Controller) - new Version ") + version + QStringLiteral(" available");
}

// The warning to a program older than the oldest version still supported.
QString UnsupportedText(const QString& minimum)
{
    return QStringLiteral("Please download new version ") + minimum +
           QStringLiteral("\nThis version is no longer supported.\nNimbrava 3.0 is closed.");
}

// Where the start's check leads the user: the offer waits for a click.
QString OfferedByMenu()
{
    // Translated in Updater's context, since this free function is not a member.
    return Updater::tr("Info > Check new version offers the update.");
}

} // namespace

Updater::Updater(Settings* settings, StatusView* status, DialogsView* dialogs, QObject* parent)
    : QObject(parent), m_settings(settings), m_status(status), m_dialogs(dialogs)
{
}

Updater::~Updater() = default;

// Every log line of this class leaves through sigDebugString; the receiver decides where it goes.
void Updater::Log(const QString& text, int level)
{
    emit sigDebugString(text, level);
}

void Updater::SetVerifier(std::shared_ptr<const InstallerVerifier> verifier)
{
    m_verifier = std::move(verifier);
}

void Updater::SetShell(DesktopShell* shell)
{
    m_shell = shell;
}

// Made on first use when no verifier was set, and kept for later calls.
const InstallerVerifier& Updater::Verifier()
{
    if (!m_verifier)
        m_verifier = std::make_shared<InstallerVerifier>();
    return *m_verifier;
}

// A shell given by SetShell takes precedence and is not owned. Otherwise one default shell is made
// once and kept.
DesktopShell& Updater::Shell()
{
    if (m_shell)
        return *m_shell;
    if (!m_defaultShell)
        m_defaultShell = std::make_shared<DesktopShell>();
    return *m_defaultShell;
}

// The tests run in order, and the first that holds wins; each asks whether the own version
// compares below the info file's. Own 2.9 with minimum 3.0 is Unsupported even when a newer beta
// exists. Own 3.1 with stable 3.1 and beta 3.2 is Beta only with withBeta set, otherwise UpToDate.
Updater::Offer Updater::Compare(const QString& ownVersion, const InfoFile& info, bool withBeta)
{
    if (InfoFile::CompareVersions(ownVersion, info.minimum) < 0)
        return Offer::Unsupported;
    if (InfoFile::CompareVersions(ownVersion, info.stable) < 0)
        return Offer::Stable;
    if (withBeta && InfoFile::CompareVersions(ownVersion, info.beta) < 0)
        return Offer::Beta;
    return Offer::UpToDate;
}

void Updater::RequestInfoFile()
{
    Log(QStringLiteral("(Controller) - download info file"), 1);
    const QUrl url(JoinAddress(m_settings->getUrlFileInfo(), InfoFile::kFileName));
    // Kept before the address check, so both the refusal here and a later failed download name it.
    m_infoFileAddress = DownloadManager::LogAddress(url);
    // A refusal leaves the failure text that CheckNewVersion later gives as its reason.
    if (!Verifier().IsAllowedAddress(url)) {
        Log(QStringLiteral("(Controller) - info file not requested, not an https address: ") + m_infoFileAddress, 3);
        m_infoFileFailure = tr("%1 was not asked: the info file is fetched only over https").arg(m_infoFileAddress);
        return;
    }
    // The chain deletes itself when it has finished; the updater's end takes it along otherwise.
    auto* manager = new DownloadManager(m_settings, this);
    // The answer arrives later in OnInfoFileFinished; nothing waits for it here.
    connect(manager, &DownloadManager::finished, this, &Updater::OnInfoFileFinished);
    connect(manager, &DownloadManager::sigDownloadProgress, this, &Updater::sigDownloadProgress);
    manager->append(url);
}

// The progress bar is cleared first, whatever the outcome.
void Updater::OnInfoFileFinished(QString filename, int error)
{
    m_status->OnProgressBar(0, 0, QString());
    if (error != 0) {
        platform::OutputDebugText(
            (QStringLiteral("(Controller) - Can not download info file ") + filename).toStdString());
        // Which address, and why, in words: an untrusted certificate shows here, not only in a
        // console nobody reads.
        m_infoFileFailure = tr("%1 could not be fetched: %2 (%3)")
                                .arg(m_infoFileAddress, DownloadManager::ReasonText(error), filename);
        Log(QStringLiteral("(Controller) - The info file ") + m_infoFileFailure +
                QStringLiteral("; no check for a new version this time"),
            2);
        // What the failed request wrote (an error page) must not pass for the info file later.
        QFile::remove(m_settings->getTempFolder() + InfoFile::kFileName);
        return;
    }
    InfoFile info;
    QString fileError;
    // A file that cannot be read leaves m_info as it was, so an earlier good answer still serves
    // CheckNewVersion.
    if (!info.Read(filename, fileError)) {
        Log(QStringLiteral("(Controller) - ") + fileError, 3);
        m_infoFileFailure = tr("%1 gave a file that cannot be read: %2").arg(m_infoFileAddress, fileError);
        return;
    }
    // Only a good read clears the failure text and stores the copy that CheckNewVersion prefers to
    // the file on disk.
    m_infoFileFailure.clear();
    m_info = std::make_shared<InfoFile>(info);

    // Nobody clicked: an offer is told in a notice that does not wait, and the updater waits for
    // Info > Check new version.
    if (m_settings->getStartupNewVersion()) {
        switch (Compare(m_settings->getProgramVersion(), info, m_settings->getStartupNewVersionBeta())) {
        // Unlike the clicked check, the start only informs the user: nothing quits here.
        case Offer::Unsupported:
            Log(NewVersionLine(info.minimum), 1);
            m_status->OnStatusbarStatus(
                tr("This version is no longer supported: please download version %1").arg(info.minimum));
            // The version texts come from the server: the notice shows them as they stand.
            m_prompt->Notify(UserPrompt::Icon::Warning, kBoxTitle,
                             QStringLiteral("Please download new version ") + info.minimum +
                                 QStringLiteral("\nThis version is no longer supported.\n\n") + OfferedByMenu());
            // An unsupported program does not choose servers.
            return;
        case Offer::Stable:
            Log(NewVersionLine(info.stable), 1);
            m_prompt->Notify(UserPrompt::Icon::Information, kBoxTitle,
                             tr("Nimbrava %1 is available.").arg(info.stable) + QLatin1Char('\n') + OfferedByMenu());
            break;
        case Offer::Beta:
            Log(QStringLiteral("(Controller) - new BETA-Version ") + info.beta + QStringLiteral(" available"), 1);
            m_prompt->Notify(UserPrompt::Icon::Information, kBoxTitle,
                             tr("The beta version %1 is available.").arg(info.beta) + QLatin1Char('\n') +
                                 OfferedByMenu());
            break;
        case Offer::UpToDate:
            Log(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1);
            break;
        }
    }
    // Reached whether or not the startup check is on, and for every offer except Unsupported,
    // which returned above.
    ChooseServerByLoad(info);
}

// The primary server's load is parsed after trimming. A text that is not a number, or a load up to
// 2.0, keeps the current server. " 2.5\n" gives 2.5 and switches the weather server to the second
// address; "2" leaves it unchanged.
void Updater::ChooseServerByLoad(const InfoFile& info)
{
    bool ok = false;
    const double load = info.primaryLoad.trimmed().toDouble(&ok);
    if (!ok || load <= 2.0)
        return;
    m_settings->setWeatherServerUrl(m_settings->getWeatherServerUrl2());
    Log(QStringLiteral("(Controller) - Server load ") + WeatherDownloads::ServerLabel(true) + QStringLiteral(": ") +
            QString::number(load),
        0);
    Log(QStringLiteral("(Controller) - Switch to Weather server: ") + WeatherDownloads::ServerLabel(false), 1);
}

// Builds the offer for the dialog. The installer path is written out whatever the user chose, and
// the return value tells whether the dialog was accepted.
bool Updater::RunUpdater(const QString& newVersion, const QString& installerUrl, const QString& downloadPage,
                         QString& installerPath)
{
    UpdateOffer offer;
    offer.currentVersion = QStringLiteral("Nimbrava v") + m_settings->getProgramVersion();
    offer.newVersion = QStringLiteral("Nimbrava v") + newVersion;
    offer.installerUrl = installerUrl;
    if (!downloadPage.isEmpty()) {
        // Strict parsing makes a malformed address invalid, so IsHttpsPage refuses it and the
        // offer goes out without a download link.
        const QUrl page(downloadPage, QUrl::StrictMode);
        if (IsHttpsPage(page))
            offer.outputLine = DownloadPageLine(page);
        else
            Log(QStringLiteral("(Controller) - download page not offered, not an https address"), 2);
    }
    const UpdaterChoice choice = m_dialogs->RunUpdater(offer);
    installerPath = choice.installerPath;
    return choice.accepted;
}

// The signature check comes first, so an installer that fails it is never started; either failure
// returns false.
bool Updater::StartInstaller(const QString& path)
{
    QString error;
    if (!Verifier().Verify(path, InstallerVerifier::SignatureFile(path), error)) {
        Log(QStringLiteral("(Controller) - installer not started, signature check failed: ") + error, 3);
        return false;
    }
    // When the start fails, the temp folder opens in the file browser so the user can start the
    // installer from there.
    if (!Shell().StartDetached(path, error)) {
        const QString temp = m_settings->getTempFolder();
        Log(QStringLiteral("(Controller) - can not start installer. ProcessError: %1, ").arg(error) + path, 3);
        Log(QStringLiteral("Please start nimbrava_installer.exe manually."), 1);
        Log(QStringLiteral("(Controller) - Open file browser. ") + temp, 1);
        Shell().OpenUrl(QUrl::fromLocalFile(temp));
        return false;
    }
    return true;
}

void Updater::CheckNewVersion()
{
    // The start's answer, or the file it saved.
    InfoFile info;
    // The answer kept by OnInfoFileFinished is used first; the saved file is read only when there
    // is none.
    if (m_info) {
        info = *m_info;
    } else {
        QString error;
        if (!info.Read(m_settings->getTempFolder() + InfoFile::kFileName, error)) {
            // A recorded fetch failure, with its address and reason, is given in place of the read
            // error when there is one.
            const QString reason = m_infoFileFailure.isEmpty() ? tr("the info file was not fetched: %1").arg(error)
                                                               : tr("the info file at ") + m_infoFileFailure;
            Log(QStringLiteral("(Controller) - No check for a new version: ") + reason, 3);
            // Asked for by a click: the user is told here.
            m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle,
                                    tr("No check for a new version: %1.").arg(reason));
            return;
        }
    }
    QString installer;
    switch (Compare(m_settings->getProgramVersion(), info, m_settings->getStartupNewVersionBeta())) {
    // An unsupported program quits whatever the user chose; windows are closed first only when the
    // installer was started.
    case Offer::Unsupported:
        Log(NewVersionLine(info.minimum), 1);
        m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle, UnsupportedText(info.minimum));
        if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
            StartInstaller(installer))
            Shell().CloseAllWindows();
        Shell().Quit();
        break;
    case Offer::Stable:
        Log(NewVersionLine(info.stable), 1);
        m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle,
                                QStringLiteral("Please download new version ") + info.stable + QStringLiteral(".\n"));
        if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
            StartInstaller(installer))
            QTimer::singleShot(100, this, [this] { Shell().CloseAllWindows(); });
        break;
    case Offer::Beta:
        Log(QStringLiteral("(Controller) - new BETA-Version ") + info.beta + QStringLiteral(" available"), 1);
        // The beta offer carries no download page, so the dialog shows no manual link.
        if (RunUpdater(info.beta, info.urlBetaAutomatic, QString(), installer) && StartInstaller(installer)) {
            Log(QStringLiteral("(Controller) - started installer: ") + installer, 3);
            Shell().CloseAllWindows();
        }
        break;
    case Offer::UpToDate:
        Log(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1);
        break;
    }
}
