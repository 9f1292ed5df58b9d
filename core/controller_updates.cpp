// The info file, the version checks, the updater and the weather events.

#include "core/controller.h"

#include <QFile>
#include <QTimer>
#include <QUrl>

#include "core/backendbase.h"
#include "core/controllereventwx.h"
#include "core/desktopshell.h"
#include "core/infofile.h"
#include "core/installerverifier.h"
#include "core/nestedloopguard.h"
#include "platform/debugoutput.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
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

void Controller::SetInstallerVerifier(std::shared_ptr<const InstallerVerifier> verifier)
{
    m_verifier = std::move(verifier);
}

void Controller::SetDesktopShell(DesktopShell* shell)
{
    m_shell = shell;
}

const InstallerVerifier& Controller::Verifier()
{
    if (!m_verifier)
        m_verifier = std::make_shared<InstallerVerifier>();
    return *m_verifier;
}

DesktopShell& Controller::Shell()
{
    if (m_shell)
        return *m_shell;
    if (!m_defaultShell)
        m_defaultShell = std::make_shared<DesktopShell>();
    return *m_defaultShell;
}

void Controller::onDownloadFileInfo()
{
    EmitDebugString(QStringLiteral("(Controller) - download info file"), 1);
    const QUrl url(m_settings->getUrlFileInfo() + InfoFile::kFileName);
    if (!Verifier().IsAllowedAddress(url)) {
        EmitDebugString(QStringLiteral("(Controller) - info file not requested, not an https address: ") +
                            DownloadManager::LogAddress(url),
                        3);
        return;
    }
    // The chain deletes itself when it has finished; the controller's end takes it along otherwise.
    auto* manager = new DownloadManager(m_settings, this);
    connect(manager, &DownloadManager::finished, this, &Controller::OnDownloadFileInfoFinished);
    connect(manager, &DownloadManager::sigDownloadProgress, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
    manager->append(url);
}

void Controller::OnDownloadFileInfoFinished(QString filename, int error)
{
    m_window->OnProgressBar(0, 0, QString());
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
        EmitDebugString(QStringLiteral("(Controller) - ") + fileError, 3);
        return;
    }

    if (m_settings->getStartupNewVersion()) {
        const QString own = m_settings->getProgramVersion();
        QString installer;
        if (InfoFile::CompareVersions(own, info.minimum) < 0) {
            EmitDebugString(NewVersionLine(info.minimum), 1);
            m_prompt->Show(UserPrompt::Icon::Warning, kBoxTitle, UnsupportedText(info.minimum));
            m_prompt->Show(UserPrompt::Icon::Warning, kBoxTitle,
                           QStringLiteral("Please download new version ") + info.stable.toHtmlEscaped() +
                               QStringLiteral(".<br>This version is no longer supported.<br>"));
            if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
                StartInstaller(installer))
                Shell().CloseAllWindows();
            // An unsupported program does not choose servers, whatever the user answered.
            return;
        }
        if (InfoFile::CompareVersions(own, info.stable) < 0) {
            EmitDebugString(NewVersionLine(info.stable), 1);
            if (RunUpdater(info.stable, info.urlStableAutomatic, info.urlStableManually, installer) &&
                StartInstaller(installer))
                QTimer::singleShot(100, this, [this] { Shell().CloseAllWindows(); });
        } else if (m_settings->getStartupNewVersionBeta() && InfoFile::CompareVersions(own, info.beta) < 0) {
            EmitDebugString(
                QStringLiteral("(Controller) - new BETA-Version ") + info.beta + QStringLiteral(" available"), 1);
            if (RunUpdater(info.beta, info.urlBetaAutomatic, QString(), installer) && StartInstaller(installer)) {
                EmitDebugString(QStringLiteral("(Controller) - started installer: ") + installer, 3);
                Shell().CloseAllWindows();
            }
        } else {
            EmitDebugString(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1);
        }
    }
    ChooseServerByLoad(info);
}

void Controller::ChooseServerByLoad(const InfoFile& info)
{
    bool ok = false;
    const double load = info.primaryLoad.trimmed().toDouble(&ok);
    if (!ok || load <= 2.0)
        return;
    m_settings->setWeatherServerUrl(m_settings->getWeatherServerUrl2());
    EmitDebugString(QStringLiteral("(Controller) - Server load ") + WeatherServerLabel(true) + QStringLiteral(": ") +
                        QString::number(load),
                    0);
    EmitDebugString(QStringLiteral("(Controller) - Switch to Weather server: ") + WeatherServerLabel(false), 1);
}

bool Controller::RunUpdater(const QString& newVersion, const QString& installerUrl, const QString& downloadPage,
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
            EmitDebugString(QStringLiteral("(Controller) - download page not offered, not an https address"), 2);
    }
    const UpdaterChoice choice = m_window->RunUpdater(offer);
    installerPath = choice.installerPath;
    return choice.accepted;
}

bool Controller::StartInstaller(const QString& path)
{
    QString error;
    if (!Verifier().Verify(path, InstallerVerifier::SignatureFile(path), error)) {
        EmitDebugString(QStringLiteral("(Controller) - installer not started, signature check failed: ") + error, 3);
        return false;
    }
    if (!Shell().StartDetached(path, error)) {
        const QString temp = m_settings->getTempFolder();
        EmitDebugString(QStringLiteral("(Controller) - can not start installer. ProcessError: %1, ").arg(error) + path,
                        3);
        EmitDebugString(QStringLiteral("Please start nimbrava_installer.exe manually."), 1);
        EmitDebugString(QStringLiteral("(Controller) - Open file browser. ") + temp, 1);
        Shell().OpenUrl(QUrl::fromLocalFile(temp));
        return false;
    }
    return true;
}

void Controller::onCheckNewVersion()
{
    InfoFile info;
    QString error;
    if (!info.Read(m_settings->getTempFolder() + InfoFile::kFileName, error)) {
        EmitDebugString(QStringLiteral("(Controller) - ") + error, 3);
        return;
    }
    const QString own = m_settings->getProgramVersion();
    if (InfoFile::CompareVersions(own, info.minimum) < 0) {
        EmitDebugString(NewVersionLine(info.minimum), 1);
        m_prompt->Show(UserPrompt::Icon::Warning, kBoxTitle, UnsupportedText(info.minimum));
        Shell().Quit();
    } else if (InfoFile::CompareVersions(own, info.stable) < 0) {
        EmitDebugString(NewVersionLine(info.stable), 1);
        m_prompt->Show(UserPrompt::Icon::Warning, kBoxTitle,
                       QStringLiteral("Please download new version ") + info.stable + QStringLiteral(".\n"));
    } else {
        EmitDebugString(QStringLiteral("(Controller) - Nimbravav3 is up to date"), 1);
    }
}

void Controller::OnWeatherEventsClicked()
{
    // The download and the dialog spin nested event loops, where the action can be chosen again.
    NestedLoopGuard guard(m_nestedWork, NestedWeatherEvents);
    if (!guard.Entered()) {
        LogNestedStart(QStringLiteral("weather events"));
        return;
    }
    EmitDebugString(QStringLiteral("(Controller) - download weather events file"), 1);
    QByteArray events;
    const QUrl url(m_settings->getUrlWeatherEvents());
    if (Verifier().IsAllowedAddress(url)) {
        // Whatever came, even nothing, is what the dialog gets.
        DownloadManager manager(m_settings);
        manager.download(url.toString(), events);
    } else {
        EmitDebugString(QStringLiteral("(Controller) - weather events not requested, not an https address: ") +
                            DownloadManager::LogAddress(url),
                        3);
    }
    if (!m_eventWx) {
        m_eventWx = new ControllerEventWX(this);
        m_eventWx->SetView(m_window);
    }
    m_eventWx->SetEventData(events);
    m_eventWx->Run();
}
