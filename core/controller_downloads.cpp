// Weather downloads: the data set on the selected server, the user's own addresses, or historical
// and stored weather, each handed to the weather worker as one bundle.

#include "core/controller.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

#include <optional>

#include "core/backendbase.h"
#include "core/controllerhistorywx.h"
#include "core/nestedloopguard.h"
#include "core/weatherbundle.h"
#include "fsinterface/connectworker.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/timehelpers.h"
#include "services/uncompress.h"
#include "services/userprompt.h"
#include "weather/weatherworker.h"

namespace {

constexpr int MaxServerSwitches = 5;

// Addresses and error texts as they may be logged or shown: user info, query and fragment of
// every address in the text are taken out, as they can carry a password or an access key.
QString LogSafe(const QString& text)
{
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^/\\s@]*@"));
    static const QRegularExpression query(QStringLiteral("(://[^\\s?#]*)[?#]\\S*"));
    QString safe = text;
    safe.replace(userInfo, QStringLiteral("\\1"));
    safe.replace(query, QStringLiteral("\\1"));
    return safe;
}

} // namespace

void Controller::ShowDownload(DownloadManager& manager)
{
    connect(&manager, &DownloadManager::sigDownloadProgress, this,
            qOverload<qlonglong, qlonglong, QString>(&Controller::OnProgressBar));
    connect(&manager, &DownloadManager::sigDownloadError, this, &Controller::OnDownloadError);
}

void Controller::OnDownloadWeather()
{
    if (m_history->IsHistoryWeather() || m_history->IsStoredWeather()) {
        if (!m_prompt->Ask(QStringLiteral("Nimbrava - Download Weather"),
                           QStringLiteral("Would you like to discard the historical weather and download the "
                                          "current weather?")))
            return;
        m_history->SetHistoryWeather(false);
        m_history->SetStoredWeather(false);
    }
    DownloadWeather(m_settings->getWeatherSource());
}

bool Controller::IsFs2020Connected() const
{
    return m_connectWorker->IsConnected() && m_connectWorker->GetSimulatorId() == simulatorids::kFs2020;
}

void Controller::DownloadWeather(int source)
{
    // The user's addresses and the history files are fetched in a nested event loop.
    NestedLoopGuard guard(m_nestedWork, NestedWeatherDownload);
    if (!guard.Entered()) {
        LogNestedStart(QStringLiteral("weather download"));
        return;
    }
    m_window->EnableGetMetarButton(false);
    m_timerWeather.stop();
    m_downloadRunning = true;
    m_window->SetActionEnabled(BackendBase::FormAction::SetWxIcao, true);
    m_window->setSystrayMessage(QStringLiteral("Download weather"));
    EmitDebugString(QStringLiteral("(Controller Weather) - timer weather stopped"), 0);
    // Every change of the history or stored mode ends in a download: from here on the weather
    // worker's upper-air requests see the same mode as this download.
    PublishUpperAirState();

    if (m_history->IsHistoryWeather() || m_history->IsStoredWeather()) {
        DownloadHistoryWeather();
        return;
    }

    if (m_settings->getWxServerType() == 3) {
        const QString metarAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternMetar());
        const QString synopAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternSynop());
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        // A rejected address leaves its section out; a failed download leaves it empty.
        const auto section = [&](const QString& name, const QString& address,
                                 int shortest) -> std::optional<QByteArray> {
            if (address.size() < shortest) {
                EmitDebugString(QStringLiteral("(Controller) - Download %1 - Url-Error").arg(name) + LogSafe(address),
                                3);
                return std::nullopt;
            }
            EmitDebugString(QStringLiteral("(Controller) - Download %1 - ").arg(name) + LogSafe(address), 0);
            QByteArray data;
            if (manager.download(address, data) != 0) {
                EmitDebugString(QStringLiteral("(Controller) - Download %1 Error: ").arg(name) +
                                    LogSafe(manager.getLastError()),
                                3);
                data.clear();
            }
            return data;
        };
        const std::optional<QByteArray> metar = section(QStringLiteral("Metar"), metarAddress, 6);
        const std::optional<QByteArray> synop = section(QStringLiteral("Synop"), synopAddress, 4);
        m_weatherWorker->SetHistoricalWeather(false);
        DecodeBundle(WeatherBundle::FromUserAddresses(metar, synop));
        return;
    }

    QString address;
    if (IsFs2020Connected()) {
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
    m_window->SetWeatherTime(QString());
    // The chain deletes itself after its finished signal.
    auto* manager = new DownloadManager(m_settings);
    connect(manager, &DownloadManager::finished, this, &Controller::OnDownloadWeatherFinished);
    ShowDownload(*manager);
    manager->append(QUrl(address));
    m_weatherWorker->SetHistoricalWeather(false);
}

// Historical weather from the server's history files, or a stored weather file.
void Controller::DownloadHistoryWeather()
{
    QString metarFile;
    if (!m_history->getMetarFilename(metarFile)) {
        m_prompt->Show(UserPrompt::Icon::Critical, QStringLiteral("History Weather"),
                       QStringLiteral("Metar not found"));
        ResumeWeatherCycle();
        return;
    }
    const QString base = m_settings->getWeatherServerUrl() + QStringLiteral("history/");
    QString synopAddress;
    if (m_history->IsSynopWanted()) {
        QString synopFile;
        if (!m_history->getSynopFilename(synopFile)) {
            m_prompt->Show(UserPrompt::Icon::Critical, QStringLiteral("History Weather"),
                           QStringLiteral("Metar not found"));
            ResumeWeatherCycle();
            return;
        }
        synopAddress = base + synopFile;
    }
    // A stored snapshot is past weather too: its SYNOPs must not be purged as outdated.
    m_weatherWorker->SetHistoricalWeather(m_history->IsHistoryWeather() || m_history->IsStoredWeather());

    if (m_history->IsStoredWeather()) {
        QFile file(metarFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ResumeWeatherCycle();
            return;
        }
        QString bundle;
        QTextStream in(&file);
        while (!in.atEnd())
            bundle += in.readLine() + QLatin1Char('\n');
        DecodeBundle(bundle);
        return;
    }

    const QDateTime historyTime = m_history->GetHistoryTime();
    m_window->SetWeatherTime(historyTime.toString());
    QByteArray metar;
    QByteArray synop;
    {
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        // A file that failed gives an empty section.
        manager.download(base + metarFile, metar);
        if (!synopAddress.isEmpty())
            manager.download(synopAddress, synop);
    }
    m_window->OnProgressBar(0, 0, QString());
    const QString bundle = WeatherBundle::FromHistory(gUncompress(metar), gUncompress(synop));
    EmitDebugString(QStringLiteral("(WeatherManager) Initialize weather data"), 1);
    const QString path =
        m_settings->getTempFolder() + QStringLiteral("weather_history_%1.txt").arg(historyTime.toSecsSinceEpoch());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        out << bundle;
        out.flush();
        // A full disk shows only here: the file is then not reported as written.
        if (out.status() == QTextStream::Ok && file.flush())
            EmitDebugString(QStringLiteral("(WeatherManager) - history weather file written, ") + path, 1);
        else
            EmitDebugString(QStringLiteral("(WeatherManager) - can't write file, ") + path +
                                QStringLiteral(" Error: ") + file.errorString(),
                            3);
    } else {
        EmitDebugString(QStringLiteral("(WeatherManager) - can't open file, ") + path + QStringLiteral(" Error: ") +
                            file.errorString(),
                        3);
    }
    DecodeBundle(bundle);
}

void Controller::OnDownloadWeatherFinished(QString filename, int error)
{
    m_timerWeather.stop();
    EmitDebugString(QStringLiteral("(Downloader) - filename: ") + LogSafe(filename), 0);
    EmitDebugString(QStringLiteral("(Downloader) - Weather download finished"), 1);
    m_window->OnProgressBar(0, 0, QStringLiteral("Weather downloaded"));
    m_downloadRunning = false;

    if (error != 0) {
        const QString text = LogSafe(filename);
        EmitDebugString(QStringLiteral("Nimbrava - Download Network error: %1 \n%2").arg(error).arg(text), 3);
        m_prompt->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Download error"),
                       QStringLiteral("Network error: %1 \n%2").arg(error).arg(text));
        if (m_failureCount <= MaxServerSwitches) {
            SwitchWeatherServer();
            DownloadWeather(m_settings->getWeatherSource());
            ++m_failureCount;
        } else {
            m_prompt->Show(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Download error"),
                           QStringLiteral("Automatic weather download stopped.\nPlease contact the developers of "
                                          "Nimbrava."));
            m_timerWeather.stop();
        }
        return;
    }

    const QString exportFolder = m_settings->getExportMetarFile();
    QString bundleFile = filename;
    QString openError = QStringLiteral("(WeatherManager) Can not open file: ") + filename;
    if (!IsFs2020Connected()) {
        bundleFile = m_settings->getTempFolder() + QStringLiteral("weather.txt");
        UncompressFile(filename, bundleFile);
        openError = QStringLiteral("(WeatherManager) Could not open weather.txt");
    }
    QFile file(bundleFile);
    if (!file.open(QIODevice::ReadOnly)) {
        EmitDebugString(openError, 3);
        ResumeWeatherCycle();
        return;
    }
    // Read once: the export gets the bytes as they are, the decoder the text without CRs.
    QByteArray bundle = file.readAll();
    file.close();
    if (!exportFolder.isEmpty()) {
        const QString target = exportFolder + QDir::separator() + QStringLiteral("weather.wx");
        QString exportError;
        if (!ReplaceFile(target, bundle, exportError))
            EmitDebugString(QStringLiteral("(Controller Weather) - Export weather, Can not write file. ") + target +
                                QLatin1Char(' ') + exportError,
                            3);
    }
    bundle.replace('\r', QByteArray());
    EmitDebugString(QStringLiteral("(WeatherManager) Initialize weather data"), 1);
    DecodeBundle(QString::fromUtf8(bundle));
}

void Controller::OnDownloadError(int /*errNum*/, QString errStr)
{
    EmitDebugString(LogSafe(errStr), 3);
}

bool Controller::SwitchWeatherServer()
{
    const bool primarySelected = m_settings->getWeatherServerUrl() == m_settings->getWeatherServerUrl1();
    m_settings->setWeatherServerUrl(primarySelected ? m_settings->getWeatherServerUrl2()
                                                    : m_settings->getWeatherServerUrl1());
    EmitDebugString(QStringLiteral("(Controller) - Switch to Weather server: ") + WeatherServerLabel(!primarySelected),
                    1);
    return true;
}
