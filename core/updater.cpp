// The info file, the version checks and the updater.

#include "core/updater.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include "core/backendbase.h"
#include "core/desktopshell.h"
#include "core/infofile.h"
#include "core/installerverifier.h"
#include "core/weatherdownloads.h"
#include "platform/debugoutput.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/stringhelpers.h"
#include "services/userprompt.h"

namespace {

const QString kBoxTitle = QStringLiteral("Nimbrava 3.0");

bool IsHttpsPage(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// The updater's link to the manual download page; the address comes from the server, so it is
// offered only as an https link and escaped for the rich-text output.
QString DownloadPageLine(const QUrl& page)
{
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

} // namespace

Updater::Updater(Settings* settings, BackendBase* view, QObject* parent)
    : QObject(parent), m_settings(settings), m_view(view)
{
}

Updater::~Updater() = default;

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

const InstallerVerifier& Updater::Verifier()
{
    if (!m_verifier)
        m_verifier = std::make_shared<InstallerVerifier>();
    return *m_verifier;
}

DesktopShell& Updater::Shell()
{
    if (m_shell)
        return *m_shell;
    if (!m_defaultShell)
        m_defaultShell = std::make_shared<DesktopShell>();
    return *m_defaultShell;
}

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
    if (!Verifier().IsAllowedAddress(url)) {
        Log(QStringLiteral("(Controller) - info file not requested, not an https address: ") +
                DownloadManager::LogAddress(url),
            3);
        return;
    }
    // The chain deletes itself when it has finished; the updater's end takes it along otherwise.
    auto* manager = new DownloadManager(m_settings, this);
    connect(manager, &DownloadManager::finished, this, &Updater::OnInfoFileFinished);
    connect(manager, &DownloadManager::sigDownloadProgress, this, &Updater::sigDownloadProgress);
    manager->append(url);
}

void Updater::OnInfoFileFinished(QString filename, int error)
{
    m_view->OnProgressBar(0, 0, QString());
    if (error != 0) {
        platform::OutputDebugText(
            (QStringLiteral("(Controller) - Can not download info file ") + filename).toStdString());
        // What the failed request wrote (an error page) must not pass for the info file later.
        QFile::remove(m_settings->getTempFolder() + InfoFile::kFileName);
        return;
    }
    InfoFile info;
    QString fileError;
    if (!info.Read(filename, fileError)) {
        Log(QStringLiteral("(Controller) - ") + fileError, 3);
        return;
    }

    if (m_settings->getStartupNewVersion()) {
        QString installer;
        switch (Compare(m_settings->getProgramVersion(), info, m_settings->getStartupNewVersionBeta())) {
        case Offer::Unsupported:
            Log(NewVersionLine(info.minimum), 1);
            // The version texts come from the server: the boxes show them as they stand.
            m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle, UnsupportedText(info.minimum));
            m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle,
                                    QStringLiteral("Please download new version ") + info.stable +
                                        QStringLiteral(".\nThis version is no longer supported.\n"));
            if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
                StartInstaller(installer))
                Shell().CloseAllWindows();
            // An unsupported program does not choose servers, whatever the user answered.
            return;
        case Offer::Stable:
            Log(NewVersionLine(info.stable), 1);
            if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
                StartInstaller(installer))
                QTimer::singleShot(100, this, [this] { Shell().CloseAllWindows(); });
            break;
        case Offer::Beta:
            Log(QStringLiteral("(Controller) - new BETA-Version ") + info.beta + QStringLiteral(" available"), 1);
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
    ChooseServerByLoad(info);
}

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

bool Updater::RunUpdater(const QString& newVersion, const QString& installerUrl, const QString& downloadPage,
                         QString& installerPath)
{
    UpdateOffer offer;
    offer.currentVersion = QStringLiteral("Nimbrava v") + m_settings->getProgramVersion();
    offer.newVersion = QStringLiteral("Nimbrava v") + newVersion;
    offer.installerUrl = installerUrl;
    if (!downloadPage.isEmpty()) {
        const QUrl page(downloadPage, QUrl::StrictMode);
        if (IsHttpsPage(page))
            offer.outputLine = DownloadPageLine(page);
        else
            Log(QStringLiteral("(Controller) - download page not offered, not an https address"), 2);
    }
    const UpdaterChoice choice = m_view->RunUpdater(offer);
    installerPath = choice.installerPath;
    return choice.accepted;
}

bool Updater::StartInstaller(const QString& path)
{
    QString error;
    if (!Verifier().Verify(path, InstallerVerifier::SignatureFile(path), error)) {
        Log(QStringLiteral("(Controller) - installer not started, signature check failed: ") + error, 3);
        return false;
    }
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
    InfoFile info;
    QString error;
    if (!info.Read(m_settings->getTempFolder() + InfoFile::kFileName, error)) {
        Log(QStringLiteral("(Controller) - ") + error, 3);
        return;
    }
    switch (Compare(m_settings->getProgramVersion(), info, false)) {
    case Offer::Unsupported:
        Log(NewVersionLine(info.minimum), 1);
        m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle, UnsupportedText(info.minimum));
        Shell().Quit();
        break;
    case Offer::Stable:
        Log(NewVersionLine(info.stable), 1);
        m_prompt->ShowPlainText(UserPrompt::Icon::Warning, kBoxTitle,
                                QStringLiteral("Please download new version ") + info.stable + QStringLiteral(".\n"));
        break;
    default:
        Log(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1);
        break;
    }
}
