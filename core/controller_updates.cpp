// The info file, the version checks and the updater, handed to the updater; and the weather
// events.

#include "core/controller.h"

#include <QUrl>

#include "core/backendbase.h"
#include "core/controllereventwx.h"
#include "core/installerverifier.h"
#include "core/nestedloopguard.h"
#include "core/updater.h"
#include "services/downloadmanager.h"
#include "services/settings.h"

void Controller::SetInstallerVerifier(std::shared_ptr<const InstallerVerifier> verifier)
{
    m_updater->SetVerifier(std::move(verifier));
}

void Controller::SetDesktopShell(DesktopShell* shell)
{
    m_updater->SetShell(shell);
}

const InstallerVerifier& Controller::Verifier()
{
    return m_updater->Verifier();
}

DesktopShell& Controller::Shell()
{
    return m_updater->Shell();
}

void Controller::onDownloadFileInfo()
{
    m_updater->RequestInfoFile();
}

void Controller::OnDownloadFileInfoFinished(QString filename, int error)
{
    m_updater->OnInfoFileFinished(filename, error);
}

void Controller::onCheckNewVersion()
{
    m_updater->CheckNewVersion();
}

void Controller::OnWeatherEventsClicked()
{
    // From the click until the dialog is closed: the download runs beside the window and the
    // dialog spins its own loop, where the action can be chosen again.
    if (m_nestedWork & NestedWeatherEvents) {
        EmitDebugString(NestedStartLine(QStringLiteral("weather events")), 0);
        return;
    }
    m_nestedWork |= NestedWeatherEvents;
    const auto show = [this](const QByteArray& events) {
        if (!m_eventWx) {
            m_eventWx = new ControllerEventWX(this);
            m_eventWx->SetView(m_window ? &m_window->Dialogs() : nullptr);
        }
        m_eventWx->SetEventData(events);
        m_eventWx->Run();
        m_nestedWork &= ~NestedWeatherEvents;
    };
    EmitDebugString(QStringLiteral("(Controller) - download weather events file"), 1);
    const QUrl url(m_settings->getUrlWeatherEvents());
    if (!Verifier().IsAllowedAddress(url)) {
        EmitDebugString(QStringLiteral("(Controller) - weather events not requested, not an https address: ") +
                            DownloadManager::LogAddress(url),
                        3);
        show(QByteArray());
        return;
    }
    auto* manager = new DownloadManager(m_settings, this);
    // Whatever came, even nothing, is what the dialog gets.
    manager->fetch(url.toString(), [manager, show](int, const QByteArray& events) {
        manager->deleteLater();
        show(events);
    });
}
