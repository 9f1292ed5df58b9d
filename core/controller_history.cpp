// Weather history and stored weather: the history list from the server and the two menu actions of
// the stored weather; the files themselves are the history controller's business.

#include "core/controller.h"

#include <QFile>
#include <QUrl>

#include "core/controllerhistorywx.h"
#include "core/upperairfetcher.h"
#include "core/weatherdownloads.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/userprompt.h"

void Controller::OnDownloadHistoryXML()
{
    if (!m_downloads->RequireWeatherServer(true))
        return;
    const int type = m_settings->getWeatherSource() == WeatherSource::Ivao ? 3 : 1;
    const QString url =
        m_settings->getWeatherServerAddress(QStringLiteral("nimbrava_v3_history.php?type=%1").arg(type));
    // The chain deletes itself after its finished signal.
    auto* manager = new DownloadManager(m_settings);
    connect(manager, &DownloadManager::finished, this, [this, manager](const QString& filename, int error) {
        OnDownloadHistoryXmlFinished(filename, error, error != 0 ? manager->getFailureReason(error) : QString());
    });
    m_downloads->ShowDownload(*manager);
    manager->append(QUrl(url), QStringLiteral("Nimbrava - Downloading History XML"));
}

void Controller::OnDownloadHistoryXmlFinished(const QString& filename, int error, const QString& reason)
{
    emit sigProgress(0, 0, QStringLiteral("history xml downloaded"));

    // The user asked for the list: a list that does not come is said, not only logged.
    const auto failed = [this](const QString& why) {
        EmitDebugString(QStringLiteral("(Controller) - History Weather: ") + why, 3);
        OnProgressBar(0, 0, QString());
        m_prompt->Notify(UserPrompt::Icon::Critical, tr("History Weather"), why.left(1).toUpper() + why.mid(1) + QLatin1Char('.'));
    };
    if (error != 0) {
        failed(QStringLiteral("the history list could not be downloaded: ") + reason);
        return;
    }
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        failed(QStringLiteral("the history list could not be read: ") + file.errorString());
        return;
    }
    if (file.size() > ControllerHistoryWX::kMaxHistoryListSize) {
        EmitDebugString(QStringLiteral("(Controller) - history xml too large: %1 bytes").arg(file.size()), 3);
        OnProgressBar(0, 0, QString());
        m_prompt->Notify(UserPrompt::Icon::Critical, tr("History Weather"),
                         tr("The history list is too large: %1 bytes.").arg(file.size()));
        return;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    EmitDebugString(QStringLiteral("(Controller) - parse history xml"), 1);
    m_history->ParseHistoryXml(text, [this](bool) {
        EmitDebugString(QStringLiteral("(Controller) - size history data: %1").arg(m_history->CountHistoryEntries(2)),
                        1);

        // The list is read: its busy bar goes, whether or not a time is picked.
        OnProgressBar(0, 0, QString());
        // A cancelled picker leaves the weather in use as it is, past weather included.
        if (m_history->showDialog() == 1)
            m_downloads->Choose(WeatherChoice::Kind::Historical);
    });
}

void Controller::OnLoadWX()
{
    if (!m_history->LoadWX())
        return;
    m_downloads->Choose(WeatherChoice::Kind::Stored);
}

void Controller::OnSaveWX()
{
    m_history->SaveWX();
}
