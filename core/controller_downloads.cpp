// Weather downloads: the data set on the selected server, the user's own addresses, or historical
// and stored weather, each handed to the weather worker as one bundle.

#include "core/controller.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <QUrl>

#include "core/availableparts.h"
#include "core/backendbase.h"
#include "core/controllerhistorywx.h"
#include "core/userprompt.h"
#include "fsinterface/connectworker.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/timehelpers.h"
#include "services/uncompress.h"

#if NIMBRAVA_HAS_PANELS
#include "ui/mainwidgetweather.h"
#endif
#if NIMBRAVA_HAS_WEATHER_WORKER
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#endif

namespace {

constexpr int SimulatorFs2020 = 12;

} // namespace

void Controller::DownloadWeather(int source)
{
#if NIMBRAVA_HAS_PANELS
    m_window->GetMainWidgetWeather()->OnEnableGetMetarButton(false);
#endif
    m_timerWeather.stop();
    m_downloadRunning = true;
    m_window->GetFormAction(BackendBase::FormAction::SetWxIcao)->setEnabled(true);
    m_window->setSystrayMessage(QStringLiteral("Download weather"));
    EmitDebugString(QStringLiteral("(Controller Weather) - timer weather stopped"), 0);

    QString bundle;
    bool historical = false;
    if (m_history->IsHistoryWeather() || m_history->IsStoredWeather()) {
        QString metarFile;
        if (!m_history->getMetarFilename(metarFile)) {
            m_prompt->Show(m_window, UserPrompt::Icon::Critical, QStringLiteral("History Weather"),
                           QStringLiteral("Metar not found"));
            return;
        }
        const QString base = m_settings->getWeatherServerUrl() + QStringLiteral("history/");
        QString synopAddress;
        if (m_history->IsSynopWanted()) {
            QString synopFile;
            if (!m_history->getSynopFilename(synopFile)) {
                m_prompt->Show(m_window, UserPrompt::Icon::Critical, QStringLiteral("History Weather"),
                               QStringLiteral("Metar not found"));
                return;
            }
            synopAddress = base + synopFile;
        }
        // A stored snapshot is past weather too: its SYNOPs must not be purged as outdated.
        historical = m_history->IsHistoryWeather() || m_history->IsStoredWeather();
        if (!m_history->IsStoredWeather()) {
            const QDateTime historyTime = m_history->GetHistoryTime();
#if NIMBRAVA_HAS_PANELS
            m_window->GetMainWidgetWeather()->SetWeatherTime(historyTime.toString());
#endif
            DownloadManager manager(m_settings);
            connect(&manager, &DownloadManager::sigDownloadProgress, this,
                    qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
            connect(&manager, &DownloadManager::sigDownloadError, this, &Controller::OnDownloadError);
            QByteArray metar;
            QByteArray synop;
            // A file that failed gives an empty section.
            manager.download(base + metarFile, metar);
            if (!synopAddress.isEmpty())
                manager.download(synopAddress, synop);
            m_window->OnProgressBar(0, 0, QString());
            bundle = QStringLiteral("[METAR]\n") + QString::fromUtf8(gUncompress(metar)) +
                     QStringLiteral("[/METAR]\n[SYNOP]") + QString::fromUtf8(gUncompress(synop)) +
                     QStringLiteral("[/SYNOP]");
            EmitDebugString(QStringLiteral("(WeatherManager) Initialize weather data"), 1);
            const QString path = m_settings->getTempFolder() +
                                 QStringLiteral("weather_history_%1.txt").arg(historyTime.toSecsSinceEpoch());
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
                QTextStream(&file) << bundle;
                EmitDebugString(QStringLiteral("(WeatherManager) - history weather file written, ") + path, 1);
            } else {
                EmitDebugString(QStringLiteral("(WeatherManager) - can't open file, ") + path +
                                    QStringLiteral(" Error: ") + file.errorString(),
                                3);
            }
        } else {
            QFile file(metarFile);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                return;
            QTextStream in(&file);
            while (!in.atEnd())
                bundle += in.readLine() + QLatin1Char('\n');
        }
    } else if (m_settings->getWxServerType() == 3) {
        const QString metarAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternMetar());
        const QString synopAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternSynop());
        DownloadManager manager(m_settings);
        connect(&manager, &DownloadManager::sigDownloadProgress, this,
                qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
        connect(&manager, &DownloadManager::sigDownloadError, this, &Controller::OnDownloadError);
        const auto section = [&](const QString& name, const QString& address, int shortest) {
            if (address.size() < shortest) {
                EmitDebugString(QStringLiteral("(Controller) - Download %1 - Url-Error").arg(name) + address, 3);
                return;
            }
            EmitDebugString(QStringLiteral("(Controller) - Download %1 - ").arg(name) + address, 0);
            QByteArray data;
            if (manager.download(address, data) != 0) {
                EmitDebugString(QStringLiteral("(Controller) - Download %1 Error: ").arg(name) + manager.getLastError(),
                                3);
                data.clear();
            }
            const QString marker = name.toUpper();
            bundle +=
                QStringLiteral("[%1]").arg(marker) + QString::fromUtf8(data) + QStringLiteral("[/%1]\n").arg(marker);
        };
        section(QStringLiteral("Metar"), metarAddress, 6);
        section(QStringLiteral("Synop"), synopAddress, 4);
    } else {
        QString address;
        if (m_connectWorker->IsConnected() && m_connectWorker->GetSimulatorId() == SimulatorFs2020) {
            address = m_settings->getUrlWeatherFs2020();
            EmitDebugString(QStringLiteral("(Controller Weather) - Download weather from MSFS2020"), 1);
        } else if (source == 1) {
            address = m_settings->getUrlWeatherVatsim(true);
            EmitDebugString(QStringLiteral("(Controller Weather) - Download weather from VATSIM"), 1);
        } else if (source == 2) {
            address = m_settings->getUrlWeatherIvao(true);
            EmitDebugString(QStringLiteral("(Controller Weather) - Download weather from IVAO"), 1);
        } else if (source == 3) {
            address = m_settings->getUrlWeatherNoaa(true);
            EmitDebugString(QStringLiteral("(Controller Weather) - Download weather from NOAA"), 1);
        }
#if NIMBRAVA_HAS_PANELS
        m_window->GetMainWidgetWeather()->SetWeatherTime(QString());
#endif
        // The chain deletes itself after its finished signal.
        auto* manager = new DownloadManager(m_settings);
        connect(manager, &DownloadManager::finished, this, &Controller::OnDownloadWeatherFinished);
        connect(manager, &DownloadManager::sigDownloadProgress, this,
                qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
        connect(manager, &DownloadManager::sigDownloadError, this, &Controller::OnDownloadError);
        manager->append(QUrl(address));
#if NIMBRAVA_HAS_WEATHER_WORKER
        m_weatherWorker->SetHistoricalWeather(false);
#endif
        return;
    }

#if NIMBRAVA_HAS_WEATHER_WORKER
    m_weatherWorker->SetHistoricalWeather(historical);
    m_weatherWorker->SetWeatherData(bundle);
    m_weatherWorker->AddJob(Job(WeatherWorkerJob::JobDecodeWeatherData, QStringLiteral("decode weather data")));
    m_weatherWorker->start();
#else
    Q_UNUSED(historical);
#endif
}
