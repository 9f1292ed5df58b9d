// Weather downloads: the data set on the selected server, the user's own addresses, or historical
// and stored weather, each handed to the weather worker as one bundle; and the end of its decode.

#include "core/weatherdownloads.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QPair>
#include <QScopedValueRollback>
#include <QTextStream>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "aviation/clock.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "core/controllerhistorywx.h"
#include "core/logsafe.h"
#include "core/nestedloopguard.h"
#include "core/upperairfetcher.h"
#include "core/weatherage.h"
#include "core/weatherbundle.h"
#include "core/weathercycle.h"
#include "core/windowviews.h"
#include "fsinterface/connectworker.h"
#include "services/downloadmanager.h"
#include "services/job.h"
#include "services/replacefile.h"
#include "services/settings.h"
#include "services/simulatorids.h"
#include "services/stringhelpers.h"
#include "services/timehelpers.h"
#include "services/uncompress.h"
#include "services/userprompt.h"
#include "weather/weatherworker.h"
#include "weather/weatherworkerjob.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int MinimumMetars = WeatherWrapper::kGoodWeatherMetars;

// The time past weather stands for, beside "Get Metar": in the form of the panel's upper-air line.
QString WeatherTimeText(const QDateTime& time)
{
    return time.isValid() ? time.toUTC().toString(QStringLiteral("yyyy-MM-dd hh:mm")) + QStringLiteral(" UTC")
                          : QString();
}

// Off the window's thread: touches nothing but its arguments and the files they name.
WeatherDownloads::DownloadedBundle ReadDownloadedBundle(const QString& filename, const QString& inflated,
                                                       const QString& exportFolder)
{
    using Bundle = WeatherDownloads::DownloadedBundle;
    Bundle result;
    QString bundleFile = filename;
    result.error = QStringLiteral("Can not open file: ") + filename;
    if (!inflated.isEmpty()) {
        bundleFile = inflated;
        QString inflateError;
        if (!UncompressFile(filename, bundleFile, &inflateError)) {
            result.outcome = Bundle::Outcome::InflateFailed;
            result.error = inflateError;
            return result;
        }
        result.error = QStringLiteral("Could not open weather.txt");
    }
    QFile file(bundleFile);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = Bundle::Outcome::OpenFailed;
        return result;
    }
    // No real bundle comes near this size: a larger file is a broken download, not weather.
    if (file.size() > kMaxInflatedSize) {
        result.outcome = Bundle::Outcome::TooLarge;
        result.size = file.size();
        return result;
    }
    result.error.clear();
    // Read once: the export gets the bytes as they are, the decoder the text without CRs.
    const QByteArray bytes = file.readAll();
    file.close();
    if (!exportFolder.isEmpty()) {
        const QString target = exportFolder + QDir::separator() + QStringLiteral("weather.wx");
        QString exportError;
        if (!ReplaceFile(target, bytes, exportError))
            result.exportError =
                QStringLiteral("Export weather, Can not write file. ") + target + QLatin1Char(' ') + exportError;
    }
    result.outcome = Bundle::Outcome::Read;
    result.bundle = WeatherBundle::FromDownload(bytes);
    return result;
}

constexpr int MaxFallbacks = 4;
// A past weather that found no airports to place its METARs at is read again once, when the start
// step has loaded them.
constexpr int MaxPastRereads = 1;

// A history file's path below "history/" as the list names it: the percent-encoding of its URL
// undone.
// The data set a fall-back goes on to: VATSIM, IVAO, NOAA, then VATSIM again.
WeatherSource NextDataSet(WeatherSource dataSet)
{
    switch (dataSet) {
    case WeatherSource::Vatsim:
        return WeatherSource::Ivao;
    case WeatherSource::Ivao:
        return WeatherSource::Noaa;
    case WeatherSource::Noaa:
        break;
    }
    return WeatherSource::Vatsim;
}

// A history file's path below "history/" as the list names it: the percent-encoding of its URL
// undone.
QString HistoryFileName(const QString& encoded)
{
    return QUrl::fromPercentEncoding(encoded.toUtf8());
}

} // namespace

WeatherDownloads::WeatherDownloads(const Parts& parts, QObject* parent)
    : QObject(parent), m_parts(parts), m_settings(parts.settings), m_status(parts.status), m_panel(parts.panel),
      m_frame(parts.frame), m_planner(parts.planner),
      m_choice(parts.choice ? parts.choice : std::make_shared<WeatherChoice>())
{
    m_retryTimer.setSingleShot(true);
    m_bundleReader.setMaxThreadCount(1);
    connect(&m_retryTimer, &QTimer::timeout, this, &WeatherDownloads::OnRetryDue);
}

QString WeatherDownloads::ServerLabel(bool primary)
{
    return primary ? QStringLiteral("Primary") : QStringLiteral("Secondary");
}

QString WeatherDownloads::DataSetName(WeatherSource dataSet)
{
    switch (dataSet) {
    case WeatherSource::Vatsim:
        return QStringLiteral("VATSIM");
    case WeatherSource::Ivao:
        return QStringLiteral("IVAO");
    case WeatherSource::Noaa:
        return QStringLiteral("NOAA");
    }
    return QString();
}

qint64 WeatherDownloads::RetryDelayMs(int retries, int firstMs, qint64 intervalMs)
{
    if (retries <= 0)
        return 0;
    const qint64 grown = static_cast<qint64>(std::max(firstMs, 1)) << std::min(retries - 1, 30);
    return intervalMs > 0 ? std::min(grown, intervalMs) : grown;
}

QString WeatherDownloads::StaleText() const
{
    if (!m_staleSince.isValid())
        return QString();
    QString since = tr("No weather yet");
    if (m_weatherDecoded)
        since = tr("Weather stale since %1 UTC").arg(m_staleSince.toString(QStringLiteral("HH:mm")));
    else if (m_parts.connection->IsConnected())
        since = NoWeatherInSimulatorText();
    QString next;
    if (m_downloadRunning)
        next = tr("trying again now");
    else if (m_retryTimer.isActive())
        next = tr("next try at %1 UTC").arg(m_nextTry.toString(QStringLiteral("HH:mm:ss")));
    else
        next = tr("next try at the next download time");
    return since + QStringLiteral(": ") + m_staleReason + QStringLiteral(" - ") + next;
}

QString WeatherDownloads::NoWeatherInSimulatorText()
{
    return tr("The simulator has no weather from Nimbrava yet");
}

void WeatherDownloads::SimulatorConnected()
{
    // After the connect's own handling has ended: a download started inside it would turn the
    // event loop in the middle of it.
    QTimer::singleShot(0, this, [this] {
        if (m_parts.connection->IsConnected())
            DownloadForConnectedSimulator();
    });
}

void WeatherDownloads::DownloadForConnectedSimulator()
{
    // Weather in the stores is what an update sends.
    if (m_parts.stores->GetMetarCount() + m_parts.stores->GetSynopCount() > 0)
        return;
    // Nothing else would start one: the weather cycle runs only once weather was decoded.
    if (!WeatherComing()) {
        Log(QStringLiteral("connected with no weather to send: the weather download starts now"), 1);
        DownloadWeather(m_settings->getWeatherSource());
    }
    // A download that could not start or failed at once has said why already.
    if (WeatherComing())
        m_status->OnStatusbarStatus(NoWeatherInSimulatorText() + QStringLiteral(" - ") + tr("downloading weather"));
}

bool WeatherDownloads::RequireWeatherServer(bool forHistory)
{
    if (!m_settings->getWeatherServerUrl().isEmpty()) {
        m_noServerSaid = false;
        return true;
    }
    m_status->OnStatusbarStatus(forHistory ? tr("No historical weather: no weather server is set")
                                           : tr("No weather source set - see Settings, tab \"Expert\""));
    // A tick finds the same settings every time: told once, again when the user asks.
    if (m_noServerSaid && !m_userAsked && !forHistory)
        return false;
    m_noServerSaid = true;
    Log(forHistory ? QStringLiteral("No historical weather: it comes only from a weather-data "
                                    "server, and none is set")
                   : QStringLiteral("No weather is downloaded: no weather source is set. Enter "
                                    "the addresses of your own weather data in Settings, tab \"Expert\" (\"Extern "
                                    "Url\")"),
        2);
    // The server addresses are for those who run a server; everyone else downloads from
    // addresses of their own, set in the settings dialog.
    const QString text =
        forHistory ? tr("No weather server is set, so no historical weather can be downloaded: it comes only "
                        "from a weather-data server.\n\nIf you run one, set its addresses as weatherurl1 and "
                        "weatherurl2 in the [server] group of nimbrava.ini (with the program closed); the user guide's "
                        "\"Weather server\" section describes these settings.")
                   : tr("No weather source is set, so no weather can be downloaded.\n\n"
                        "Enter the addresses of your own weather data in Nimbrava > Settings, tab \"Expert\": "
                        "choose \"Extern Url\" under \"Weather Server\" and fill in \"Url Metar:\" and "
                        "\"Url Synop:\" (\"Url Grib:\" for the winds aloft). The user guide's \"Your own "
                        "addresses\" section describes them.");
    m_prompt->Notify(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Weather server"), text);
    return false;
}

void WeatherDownloads::Configure(DownloadManager& manager) const
{
    TransferLimits limits = manager.transferLimits();
    if (m_transferTimeoutMs > 0)
        limits.stallMs = m_transferTimeoutMs;
    if (m_wholeTransferMs > 0)
        limits.wholeMs = m_wholeTransferMs;
    manager.setTransferLimits(limits);
}

void WeatherDownloads::Log(const QString& text, int level)
{
    emit sigDebugString(QStringLiteral("(WeatherDownloads) - ") + text, level);
}

void WeatherDownloads::ShowDownload(DownloadManager& manager)
{
    connect(&manager, &DownloadManager::sigDownloadProgress, this, &WeatherDownloads::sigDownloadProgress);
    connect(&manager, &DownloadManager::sigDownloadError, this, &WeatherDownloads::OnDownloadError);
}

void WeatherDownloads::OnDownloadWeather()
{
    ControllerHistoryWX* history = m_parts.history;
    if (history->IsHistoryWeather() || history->IsStoredWeather()) {
        if (!m_prompt->Ask(QStringLiteral("Nimbrava - Download Weather"),
                           QStringLiteral("Would you like to discard the historical weather and download the "
                                          "current weather?")))
            return;
        Choose(WeatherChoice::Kind::Current);
        return;
    }
    // What the user asked for gets one box if it fails, however many retries follow.
    m_userAsked = true;
    m_boxShown = false;
    StartDownload(m_settings->getWeatherSource());
}

void WeatherDownloads::Choose(WeatherChoice::Kind kind)
{
    ControllerHistoryWX* history = m_parts.history;
    history->SetHistoryWeather(kind == WeatherChoice::Kind::Historical);
    history->SetStoredWeather(kind == WeatherChoice::Kind::Stored);
    // A past choice carries its time or file: a later pick that fails goes back to it, and the upper
    // air follows it once it is in use.
    m_choice->Choose(kind, kind == WeatherChoice::Kind::Current ? QVariant() : QVariant::fromValue(history->Chosen()));
    Log(QStringLiteral("the user chose %1: what was downloaded for an earlier choice is dropped")
            .arg(WeatherChoice::Name(kind)),
        1);
    // The download of the weather before ends nowhere; its bundle, decoded or not, never takes over.
    DropBundleFetchOfEarlierChoice();
    m_downloadRunning = false;
    m_pastRereads = 0;
    m_pastRereadWaiting = false;
    // What the user asked for gets one box if it fails, however many retries follow.
    m_userAsked = true;
    m_boxShown = false;
    // The weather in use flies on, its upper air and the panel's time with it, until the choice's
    // bundle takes over (OnDecodeFinished).
    StartDownload(m_settings->getWeatherSource());
}

bool WeatherDownloads::ForChoiceInUse(int choice, const QString& what)
{
    if (m_choice->IsLatest(choice))
        return true;
    Log(QStringLiteral("%1 came for a weather choice no longer in use (the user chose %2 since): dropped")
            .arg(what, WeatherChoice::Name(m_choice->Chosen())),
        1);
    return false;
}

QString WeatherDownloads::BackToWeatherInUse()
{
    ControllerHistoryWX* history = m_parts.history;
    const WeatherChoice::Choice back = m_choice->BackToWeatherInUse();
    // Nothing of the weather in use changes here: its METARs, its upper air, its mode and the
    // panel's time are one choice's until another choice's bundle takes over.
    const WeatherChoice::Choice inUse = m_choice->InUse();
    const QString inUseText = WeatherChoice::Name(inUse.kind) + QStringLiteral(" of ") + m_weatherTimeShown;
    if (back.kind == WeatherChoice::Kind::Current) {
        history->SetHistoryWeather(false);
        history->SetStoredWeather(false);
        if (inUse.kind == WeatherChoice::Kind::Current)
            return QStringLiteral("the weather in use stays; current weather comes with the next download");
        Log(QStringLiteral("current weather is chosen; the %1 in use flies on until it comes").arg(inUseText), 1);
        return QStringLiteral("the weather in use stays (%1) until current weather comes with the next download")
            .arg(inUseText);
    }
    // The past weather in use: its mode, its time running on from its pick, its files.
    history->Restore(back.what.value<ControllerHistoryWX::PastChoice>());
    Log(QStringLiteral("back to the %1 in use").arg(WeatherChoice::Name(back.kind)), 1);
    return QStringLiteral("the weather in use stays (%1)").arg(inUseText);
}

void WeatherDownloads::DropBundleFetchOfEarlierChoice()
{
    if (!m_bundleFetch || m_choice->IsLatest(m_bundleFetchChoice))
        return;
    Log(QStringLiteral("the weather download for an earlier choice is stopped"), 1);
    // Never called from the manager's own callback (choices come from the user): it can go now,
    // and a manager deleted first calls back no more.
    delete m_bundleFetch;
    m_bundleFetch = nullptr;
    m_downloadRunning = false;
    m_status->OnProgressBar(0, 0, QString());
}

bool WeatherDownloads::IsFs2020Connected() const
{
    return m_parts.connection->IsConnected() && m_parts.connection->GetSimulatorId() == SimulatorId::Fs2020;
}

void WeatherDownloads::DownloadWeather(WeatherSource source)
{
    // Started by the program (the start, the timer, the history): a failure shows no box.
    m_userAsked = false;
    StartDownload(source);
}

void WeatherDownloads::OnRetryDue()
{
    Log(QStringLiteral("trying the weather download again (%1 failed in a row)").arg(m_retries), 1);
    StartDownload(m_retrySource);
}

void WeatherDownloads::StartDownload(WeatherSource source)
{
    // The user's addresses and the history files come one after another into one bundle: a start
    // meanwhile would mix two bundles, so it is refused; so is one from inside a start. Its notices
    // do not wait, so no tick comes in between.
    if (m_bundleFetch || m_starting) {
        emit sigDebugString(NestedStartLine(QStringLiteral("weather download"), QStringLiteral("WeatherDownloads")), 0);
        return;
    }
    const QScopedValueRollback<bool> starting(m_starting, true);
    // Only a stored file and the user's own addresses need no weather-data server.
    const bool stored = m_parts.history->IsStoredWeather();
    const bool ownAddresses = OwnAddressesInUse();
    if (!stored && !ownAddresses && !RequireWeatherServer())
        return;
    // This download takes the place of a retry that waits, and the next scheduled one counts from
    // here, so a long one (a stall) is not followed by another at once.
    m_retryTimer.stop();
    if (m_parts.cycle)
        m_parts.cycle->DownloadStarted();
    m_panel->EnableGetMetarButton(false);
    // The weather timer runs on (the direct wind, the nearest weather); an update waits for this
    // download's end, and the timer starts no second download while this one runs.
    m_downloadRunning = true;
    m_frame->SetActionEnabled(MainFrameView::FormAction::SetWxIcao, true);
    m_frame->setSystrayMessage(QStringLiteral("Download weather"));
    // Every change of the history or stored mode ends in a download: from here on the weather
    // worker's upper-air requests see the same mode as this download.
    m_parts.upperAir->PublishState();
    // What this download brings is for the weather chosen now, and for nothing chosen later.
    const int choice = m_choice->Generation();

    // These build their bundle themselves; the download ends when it is handed to the decoder.
    if (m_parts.history->IsHistoryWeather() || m_parts.history->IsStoredWeather()) {
        DownloadHistoryWeather(choice);
        return;
    }
    if (m_settings->usesOwnAddresses()) {
        DownloadUserAddresses(choice);
        return;
    }

    QString address;
    if (IsFs2020Connected()) {
        address = m_settings->getUrlWeatherFs2020();
        Log(QStringLiteral("Download weather from MSFS2020"), 1);
    } else if (source == WeatherSource::Vatsim) {
        address = m_settings->getUrlWeatherVatsim(true);
        Log(QStringLiteral("Download weather from VATSIM"), 1);
    } else if (source == WeatherSource::Ivao) {
        address = m_settings->getUrlWeatherIvao(true);
        Log(QStringLiteral("Download weather from IVAO"), 1);
    } else if (source == WeatherSource::Noaa) {
        address = m_settings->getUrlWeatherNoaa(true);
        Log(QStringLiteral("Download weather from NOAA"), 1);
    }
    // The chain deletes itself after its finished signal.
    auto* manager = new DownloadManager(m_settings);
    Configure(*manager);
    connect(manager, &DownloadManager::finished, this,
            [this, choice](const QString& filename, int error) { ServerDownloadFinished(filename, error, choice); });
    ShowDownload(*manager);
    manager->append(QUrl(address));
}

DownloadManager* WeatherDownloads::StartBundleFetch(int choice)
{
    // A child of this object: when it goes first, the fetch is dropped with it.
    m_bundleFetch = new DownloadManager(m_settings, this);
    m_bundleFetchChoice = choice;
    Configure(*m_bundleFetch);
    ShowDownload(*m_bundleFetch);
    return m_bundleFetch;
}

void WeatherDownloads::EndBundleFetch()
{
    // Called from the manager's own callback: it goes once that has returned.
    if (m_bundleFetch)
        m_bundleFetch->deleteLater();
    m_bundleFetch = nullptr;
    m_downloadRunning = false;
}

bool WeatherDownloads::OwnAddressesInUse() const
{
    return m_settings->usesOwnAddresses() && !m_parts.history->IsHistoryWeather() &&
           !m_parts.history->IsStoredWeather();
}

void WeatherDownloads::DownloadUserAddresses(int choice)
{
    const QString metarAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternMetar());
    const QString synopAddress = ExpandDateTimePlaceholders(m_settings->getUrlExternSynop());
    DownloadManager* manager = StartBundleFetch(choice);
    using Section = std::optional<QByteArray>;
    using SectionDone = std::function<void(const Section&)>;
    // Why the METAR address failed (the reason in words, the transfer's text); empty when it came
    // or was refused.
    auto metarFailure = std::make_shared<QPair<QString, QString>>();
    // A rejected address leaves its section out; a failed download leaves it empty. The METAR
    // section is fetched first, then the SYNOP section.
    const auto fetchSection = [this, manager, metarFailure](const QString& name, const QString& address, int shortest,
                                                            const SectionDone& done) {
        if (address.size() < shortest) {
            // The SYNOP address may be left empty: that is a choice, not a fault.
            if (address.isEmpty() && name == QLatin1String("Synop"))
                Log(QStringLiteral("Download Synop - no address set"), 1);
            else
                Log(QStringLiteral("Download %1 - Url-Error").arg(name) + LogSafe(address), 3);
            done(std::nullopt);
            return;
        }
        Log(QStringLiteral("Download %1 - ").arg(name) + LogSafe(address), 0);
        manager->fetch(address, [this, manager, name, done, metarFailure](int code, const QByteArray& body) {
            if (code != 0) {
                const QString error = LogSafe(manager->getLastError());
                Log(QStringLiteral("Download %1 Error: ").arg(name) + error, 3);
                if (name == QLatin1String("Metar"))
                    *metarFailure = qMakePair(DownloadManager::ReasonText(code), error);
                done(QByteArray());
                return;
            }
            done(body);
        });
    };
    fetchSection(QStringLiteral("Metar"), metarAddress, 6,
                 [this, fetchSection, metarAddress, synopAddress, metarFailure, choice](const Section& metar) {
                     fetchSection(QStringLiteral("Synop"), synopAddress, 4,
                                  [this, metar, metarAddress, metarFailure, choice](const Section& synop) {
                                      EndBundleFetch();
                                      // Without the METARs the download failed: the weather in
                                      // use stays and the download is tried again.
                                      if (!metarFailure->first.isEmpty()) {
                                          ReportFailure(metarFailure->first, metarFailure->second);
                                          return;
                                      }
                                      DecodeUserAddresses(metar, synop, metarAddress, choice);
                                  });
                 });
}

void WeatherDownloads::DecodeUserAddresses(const std::optional<QByteArray>& metar,
                                           const std::optional<QByteArray>& synop, const QString& metarAddress,
                                           int choice)
{
    // The decode's end names the address when it brings too few METARs.
    m_ownMetarAddress = metar ? LogSafe(metarAddress) : QString();
    // Tens of thousands of reports are megabytes of text to inflate, sift and build: on a thread
    // of their own, as the server's bundles are read, so the window does not stand still meanwhile.
    // The download counts as running until the bundle is handed to the decoder.
    struct Built
    {
        QString bundle;
        QStringList notes;
    };
    ++m_bundlesReading;
    m_bundleReader.start([this, metar, synop, choice] {
        auto built = std::make_shared<Built>();
        built->bundle = WeatherBundle::FromUserAddresses(metar, synop, &built->notes);
        QMetaObject::invokeMethod(
            this,
            [this, built, choice] {
                --m_bundlesReading;
                if (!ForChoiceInUse(choice, QStringLiteral("the weather of the own addresses")))
                    return;
                for (const QString& note : built->notes)
                    Log(QStringLiteral("Own address ") + note, note.contains(QLatin1String("left")) ? 2 : 1);
                DecodeBundle(built->bundle, BundleOrigin::OwnAddresses, choice);
            },
            Qt::QueuedConnection);
    });
}

// Historical weather from the server's history files, or a stored weather file.
void WeatherDownloads::DownloadHistoryWeather(int choice)
{
    ControllerHistoryWX* history = m_parts.history;
    // The same box for either file, saying why. A pick that found no file leaves nothing behind:
    // the weather in use stays, and so does the choice it was taken for; no bar stays busy and the
    // buttons work again.
    const auto notFound = [this](const QString& why) {
        // The mode, the panel's time and the upper-air lookups follow the weather in use again.
        const QString stays = BackToWeatherInUse();
        Log(QStringLiteral("History Weather: %1; %2").arg(why, stays), 3);
        m_downloadRunning = false;
        m_status->OnProgressBar(0, 0, QString());
        if (m_weatherDecoded)
            m_panel->EnableGetMetarButton(true);
        // Also a scheduled download finds it so: nothing waits for the answer.
        m_prompt->Notify(UserPrompt::Icon::Critical, tr("History Weather"), NotFoundText(why, stays));
        ResumeWeatherCycle();
    };
    QString metarFile;
    if (!history->getMetarFilename(metarFile)) {
        notFound(history->NoMetarFileText());
        return;
    }
    const auto historyAddress = [this](const QString& file) {
        return m_settings->getWeatherServerAddress(QStringLiteral("history/") + file);
    };
    QString synopAddress;
    QString synopFile;
    m_synopsMissing.clear();
    if (history->IsSynopWanted()) {
        if (history->getSynopFilename(synopFile)) {
            synopAddress = historyAddress(synopFile);
        } else {
            // The METARs are the weather; without SYNOPs it is less detailed, not wrong.
            m_synopsMissing = history->NoSynopFileText();
            Log(QStringLiteral("History Weather: %1; the past weather comes without SYNOPs").arg(m_synopsMissing), 2);
        }
    }

    if (history->IsStoredWeather()) {
        QFile file(metarFile);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            notFound(QStringLiteral("cannot read the stored weather file %1: %2").arg(metarFile, file.errorString()));
            return;
        }
        m_downloadRunning = false;
        QString bundle;
        QTextStream in(&file);
        while (!in.atEnd())
            bundle += in.readLine() + QLatin1Char('\n');
        // A stored snapshot is past weather too: its SYNOPs must not be purged as outdated.
        DecodeBundle(bundle, BundleOrigin::Past, choice);
        return;
    }

    // The history time of the request names the bundle's file, however long the download takes.
    const QDateTime historyTime = history->GetHistoryTime();
    DownloadManager* manager = StartBundleFetch(choice);
    // Without its METAR file there is no past weather: the reason is said, with the file's name as
    // the list gives it. A SYNOP file that failed leaves its section empty, and is said too.
    const QString metarName = HistoryFileName(metarFile);
    const QString synopName = HistoryFileName(synopFile);
    manager->fetch(historyAddress(metarFile), [this, manager, metarName, synopAddress, synopName, historyTime,
                                               notFound, choice](int code, const QByteArray& metar) {
        if (code != 0) {
            const QString reason = manager->getFailureReason(code);
            Log(QStringLiteral("History Weather: download of %1 failed: %2")
                    .arg(metarName, LogSafe(manager->getLastError())),
                0);
            EndBundleFetch();
            notFound(QStringLiteral("the METAR file %1 could not be downloaded: %2").arg(metarName, reason));
            return;
        }
        if (synopAddress.isEmpty()) {
            EndBundleFetch();
            DecodeHistoryFiles(historyTime, metar, QByteArray(), choice);
            return;
        }
        manager->fetch(synopAddress, [this, manager, historyTime, metar, synopName, choice](int code,
                                                                                            const QByteArray& synop) {
            if (code != 0) {
                m_synopsMissing = QStringLiteral("the SYNOP file %1 could not be downloaded: %2")
                                      .arg(synopName, manager->getFailureReason(code));
                Log(QStringLiteral("History Weather: %1; the past weather comes without SYNOPs").arg(m_synopsMissing),
                    2);
            }
            EndBundleFetch();
            DecodeHistoryFiles(historyTime, metar, synop, choice);
        });
    });
}

void WeatherDownloads::DecodeHistoryFiles(const QDateTime& historyTime, const QByteArray& metar,
                                          const QByteArray& synop, int choice)
{
    m_status->OnProgressBar(0, 0, QString());
    const QString bundle = WeatherBundle::FromHistory(gUncompress(metar), gUncompress(synop));
    Log(QStringLiteral("Initialize weather data"), 1);
    const QString path =
        m_settings->getTempFolder() + QStringLiteral("weather_history_%1.txt").arg(historyTime.toSecsSinceEpoch());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        out << bundle;
        out.flush();
        // A full disk shows only here: the file is then not reported as written.
        if (out.status() == QTextStream::Ok && file.flush()) {
            Log(QStringLiteral("history weather file written, ") + path, 1);
            // Each download names its file by the history time: the one before goes, so they do
            // not pile up.
            if (!m_lastHistoryFile.isEmpty() && m_lastHistoryFile != path)
                QFile::remove(m_lastHistoryFile);
            m_lastHistoryFile = path;
        } else
            Log(QStringLiteral("can't write file, ") + path + QStringLiteral(" Error: ") + file.errorString(), 3);
    } else {
        Log(QStringLiteral("can't open file, ") + path + QStringLiteral(" Error: ") + file.errorString(), 3);
    }
    DecodeBundle(bundle, BundleOrigin::Past, choice);
}

void WeatherDownloads::OnDownloadWeatherFinished(QString filename, int error)
{
    ServerDownloadFinished(filename, error, m_choice->Generation());
}

void WeatherDownloads::ServerDownloadFinished(const QString& filename, int error, int choice)
{
    // Neither its bundle nor its failure is of the weather chosen now; the download that runs for
    // that one is not this one.
    if (!ForChoiceInUse(choice, QStringLiteral("a weather download from the server")))
        return;
    m_downloadRunning = false;
    if (error != 0) {
        m_status->OnProgressBar(0, 0, QString());
        HandleFailedDownload(filename, error);
        return;
    }
    Log(QStringLiteral("filename: ") + LogSafe(filename), 0);
    Log(QStringLiteral("Weather download finished"), 1);
    m_status->OnProgressBar(0, 0, QStringLiteral("Weather downloaded"));

    // The inflate, the read and the export of a large bundle would hold the window: they run on a
    // thread of their own, one bundle after the other (they share weather.txt), and the download
    // counts as running until the bundle is handed to the decoder, so an update that falls due
    // meanwhile waits for it.
    const QString inflated =
        IsFs2020Connected() ? QString() : m_settings->getTempFolder() + QStringLiteral("weather.txt");
    const QString exportFolder = m_settings->getExportMetarFile();
    ++m_bundlesReading;
    m_bundleReader.start([this, filename, inflated, exportFolder, choice] {
        auto read = std::make_shared<const DownloadedBundle>(ReadDownloadedBundle(filename, inflated, exportFolder));
        // The pool is a member: its end waits for this task, and the call queued here goes with
        // this object.
        QMetaObject::invokeMethod(this, [this, read, choice] { OnBundleRead(*read, choice); }, Qt::QueuedConnection);
    });
}

void WeatherDownloads::OnBundleRead(const DownloadedBundle& read, int choice)
{
    --m_bundlesReading;
    if (!ForChoiceInUse(choice, QStringLiteral("a weather bundle from the server")))
        return;
    switch (read.outcome) {
    case DownloadedBundle::Outcome::InflateFailed: {
        // A broken or cut bundle, or a weather.txt that cannot be written, is a failed download:
        // the weather in use stays.
        const QString text = LogSafe(read.error);
        Log(text + QStringLiteral("; the weather in use stays"), 3);
        ReportFailure(text, text);
        return;
    }
    case DownloadedBundle::Outcome::OpenFailed:
        Log(read.error, 3);
        ResumeWeatherCycle();
        return;
    case DownloadedBundle::Outcome::TooLarge:
        Log(QStringLiteral("weather file too large: %1 bytes").arg(read.size), 3);
        ResumeWeatherCycle();
        return;
    case DownloadedBundle::Outcome::Read:
        break;
    }
    if (!read.exportError.isEmpty())
        Log(read.exportError, 3);
    Log(QStringLiteral("Initialize weather data"), 1);
    DecodeBundle(read.bundle, BundleOrigin::Server, choice);
}

void WeatherDownloads::HandleFailedDownload(const QString& errorText, int error)
{
    const QString text = LogSafe(errorText);
    if (error == DownloadManager::kLocalFileError) {
        // A fault of this computer (a full disk, a folder that cannot be written): the text names
        // the file and the reason.
        Log(QStringLiteral("Weather download failed: ") + text, 3);
        ReportFailure(text, text);
        return;
    }
    // The text names the HTTP status where there was one, and Qt's words; Qt's own error number
    // would read like an HTTP status.
    const QString reason = DownloadManager::ReasonText(error);
    Log(QStringLiteral("Weather download failed: %1 (%2)").arg(text, reason), 3);
    ReportFailure(reason, text);
}

void WeatherDownloads::ReportFailure(const QString& reason, const QString& details)
{
    // What the user asked for gets one notice, however many retries follow.
    const bool notify = m_userAsked && !m_boxShown;
    if (notify)
        m_boxShown = true;
    ++m_failureCount;
    const QDateTime now = QDateTime::fromSecsSinceEpoch(aviation::UtcNow(), Qt::UTC);
    if (!m_staleSince.isValid())
        m_staleSince = now;
    m_staleReason = reason;
    m_retrySource = m_settings->getWeatherSource();
    const qint64 intervalMs = static_cast<qint64>(m_settings->getWeatherDownloadUpdateTime()) * 1000;
    // The own addresses have no other server to go to: their first retry waits already.
    const bool ownAddresses = OwnAddressesInUse();
    const qint64 delayMs = RetryDelayMs(m_retries + (ownAddresses ? 1 : 0), m_firstRetryDelayMs, intervalMs);
    ++m_retries;
    if (delayMs == 0) {
        // The other server may well answer: asked at once.
        SwitchWeatherServer();
        StartDownload(m_retrySource);
    } else {
        // Never given up: the retry waits longer each time, at most one download interval, and a
        // scheduled download or Download WX comes first if it is due sooner.
        m_nextTry = now.addMSecs(delayMs);
        m_retryTimer.start(static_cast<int>(std::min<qint64>(delayMs, std::numeric_limits<int>::max())));
        Log(QStringLiteral("%1 weather downloads failed in a row; %2, next try at %3 UTC")
                .arg(m_retries)
                .arg(m_weatherDecoded ? QStringLiteral("the weather in use stays")
                                      : QStringLiteral("no weather to send yet"))
                .arg(m_nextTry.toString(QStringLiteral("HH:mm:ss"))),
            2);
        if (m_weatherDecoded) {
            ResumeWeatherCycle();
            m_panel->EnableGetMetarButton(true);
        }
    }
    m_status->OnStatusbarStatus(StaleText());
    if (notify)
        m_prompt->Notify(UserPrompt::Icon::Warning, QStringLiteral("Nimbrava - Download error"),
                         tr("The weather could not be downloaded: %1.").arg(reason) + QStringLiteral("\n\n") + details +
                             QStringLiteral("\n\n") +
                             tr("The last weather that was downloaded stays in use, and the download is tried again "
                                "by itself; the status bar says when."));
}

void WeatherDownloads::OnDownloadError(int /*errNum*/, QString errStr)
{
    // The transfer's own words, for the debug log: each download that failed says so itself, in
    // words and at its level; this line beside it would be the same fault in red again.
    Log(LogSafe(errStr), 0);
}

bool WeatherDownloads::SwitchWeatherServer()
{
    const bool primarySelected = m_settings->getWeatherServerUrl() == m_settings->getWeatherServerUrl1();
    m_settings->setWeatherServerUrl(primarySelected ? m_settings->getWeatherServerUrl2()
                                                    : m_settings->getWeatherServerUrl1());
    Log(QStringLiteral("Switch to Weather server: ") + ServerLabel(!primarySelected), 1);
    return true;
}

void WeatherDownloads::DecodeBundle(const QString& bundle, BundleOrigin origin, int choice)
{
    // The decode carries its own origin to its end: a server download that ends while a past
    // weather or the own addresses are being decoded is still current weather from a server. The
    // weather worker lets it take over only while its choice is the latest.
    m_parts.worker->AddJob(WeatherWorkerJob::Decode(bundle, origin, choice));
    m_parts.worker->start();
    ++m_decodesPending;
}

void WeatherDownloads::DecodeLost()
{
    m_decodesPending = std::max(0, m_decodesPending - 1);
}

QString WeatherDownloads::NotFoundText(const QString& why, const QString& stays)
{
    // The log's words, as sentences of their own.
    const auto sentence = [](QString text) {
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        return text + QLatin1Char('.');
    };
    return tr("Metar not found") + QStringLiteral("\n\n") + sentence(why) + QStringLiteral("\n\n") + sentence(stays);
}

void WeatherDownloads::PastWeatherRefused(int metars)
{
    ControllerHistoryWX* history = m_parts.history;
    QString file;
    history->getMetarFilename(file);
    // A history file by the name the list gives it; a stored one by its path.
    if (history->IsHistoryWeather())
        file = HistoryFileName(file);
    const QString why = QStringLiteral("%1 holds %2 METARs of the airports known here").arg(file).arg(metars);
    const QString stays = BackToWeatherInUse();
    Log(QStringLiteral("History Weather: %1; %2").arg(why, stays), 3);
    m_pastRereads = 0;
    m_pastRereadWaiting = false;
    // Also a scheduled download finds it so: nothing waits for the answer.
    m_prompt->Notify(UserPrompt::Icon::Critical, tr("History Weather"), NotFoundText(why, stays));
}

void WeatherDownloads::AirportsLoaded()
{
    m_airportsLoaded = true;
    if (!m_pastRereadWaiting)
        return;
    m_pastRereadWaiting = false;
    // Back to current weather meanwhile: nothing to read again.
    if (!m_parts.history->IsHistoryWeather() && !m_parts.history->IsStoredWeather())
        return;
    Log(QStringLiteral("the airports are loaded: the past weather is read again"), 1);
    StartDownload(m_dataSet);
}

bool WeatherDownloads::PastWeatherInUse() const
{
    return m_choice->InUse().kind != WeatherChoice::Kind::Current;
}

QString WeatherDownloads::TellOutdatedWeather(const std::vector<aviation::weather::Metar>& metars)
{
    // Past weather is old by the user's choice.
    if (PastWeatherInUse())
        return QString();
    // Looked for where the list was made: a scan of a large bundle here would hold the window.
    if (m_newestInUse < 0 || static_cast<std::size_t>(m_newestInUse) >= metars.size())
        return QString();
    const aviation::weather::Metar* newest = &metars[static_cast<std::size_t>(m_newestInUse)];
    const WeatherAge age = WeatherAge::Of(WStringToQString(newest->GetICAO()), newest->GetTimeText());
    if (!age.Outdated()) {
        // Said once, as the outdated line is: a reader of the log knows the state after each decode.
        if (!m_outdatedSaid.isEmpty())
            Log(QStringLiteral("the weather in use is no longer outdated: its newest METAR is %1 %2Z")
                    .arg(WStringToQString(newest->GetICAO()), WStringToQString(newest->GetTimeText())),
                1);
        m_outdatedSaid.clear();
        return QString();
    }
    // The same old file downloaded again is said once.
    if (age.Key() != m_outdatedSaid) {
        m_outdatedSaid = age.Key();
        Log(QStringLiteral("outdated weather: the newest METAR of the weather in use is ") + age.LogText(), 2);
    }
    return age.Shown();
}

void WeatherDownloads::ResumeWeatherCycle()
{
    // The tick's download counter was reset when this download started, so the next automatic
    // download follows one download interval later.
    m_parts.cycle->StartWeatherTimer();
    Log(QStringLiteral("timer weather started"), 0);
}

void WeatherDownloads::OnDecodeFinished(const WeatherDecodeResult& decode)
{
    DecodeLost();
    // A bundle of an earlier choice: when it took over, the user chose again in the moment since,
    // and the weather of that newer choice is on its way; then it is the weather in use until then,
    // but neither sent at once nor judged.
    const bool superseded = decode.outdated || !m_choice->IsLatest(decode.choice);
    if (superseded && !decode.adopted) {
        Log(QStringLiteral("a weather bundle came for a weather choice no longer in use (the user chose %1 since): "
                           "dropped, it never becomes the weather in use")
                .arg(WeatherChoice::Name(m_choice->Chosen())),
            1);
        return;
    }
    m_weatherDecoded = true;
    // The counts are the bundle's; the METARs those of the weather in use, which a bundle that did
    // not decode left as they were. The worker copied them: a large bundle's copy here would hold
    // the window.
    if (decode.metarsInUse) {
        m_metarsInUse = decode.metarsInUse;
        m_newestInUse = decode.newestInUse;
    } else if (!m_metarsInUse) {
        m_metarsInUse = std::make_shared<const std::vector<aviation::weather::Metar>>(m_parts.stores->GetMetars());
        m_newestInUse = WeatherWrapper::NewestOf(*m_metarsInUse).index;
    }
    const std::vector<aviation::weather::Metar>& metars = *m_metarsInUse;
    Log(QStringLiteral("finished initialization of weather data: %1 Metars, additional WX:%2")
            .arg(decode.metars)
            .arg(decode.synops),
        1);

    // Weather placed and in use: the next past weather may be read again in its turn.
    if (decode.adopted && decode.metars > 0)
        m_pastRereads = 0;
    if (decode.adopted) {
        // The choice whose bundle took over owns what is said of the weather in use, and its upper
        // air: another choice's weather has the upper air of its own time, fetched before the
        // simulator gets it.
        const bool past = PastWeatherInUse();
        m_parts.upperAir->FollowWeatherInUse(m_parts.aircraftPosition ? m_parts.aircraftPosition()
                                                                      : aviation::Position());
        m_weatherTimeShown = WeatherTimeText(m_parts.history->WeatherInUseTime());
        m_panel->SetWeatherTime(m_weatherTimeShown);
        // Past weather is old by the user's choice: the age of the weather before goes with it.
        if (past)
            m_panel->SetWeatherAge(QString());
        // The simulator gets it at once, also what the cycle downloaded; past weather and the return to
        // current weather are the user's choice.
        if (m_parts.cycle)
            m_parts.cycle->NewWeatherInUse(!superseded && (past || m_userAsked));
    }
    QString status;
    if (superseded)
        Log(QStringLiteral("the weather of the user's newer choice (%1) follows").arg(WeatherChoice::Name(m_choice->Chosen())),
            1);
    else if (decode.metars >= MinimumMetars)
        FreshWeatherDecoded();
    else if (decode.origin == BundleOrigin::OwnAddresses)
        status = FewOwnMetars(decode);
    else if (decode.origin == BundleOrigin::Past)
        FewPastMetars(decode);
    else
        status = FewServerMetars(decode);
    // The past weather that came without the SYNOPs asked for says so beside it.
    if (!superseded && decode.adopted && decode.origin == BundleOrigin::Past && !m_synopsMissing.isEmpty() &&
        status.isEmpty())
        status = tr("Historical weather without SYNOPs: %1").arg(m_synopsMissing);
    ShowDecodeEnd(m_metarsInUse, status);
    ExportMetars(metars);
}

void WeatherDownloads::FreshWeatherDecoded()
{
    m_fewOwnMetarsSaid = false;
    // Failures count only while they come one after another.
    m_failureCount = 0;
    m_userAsked = false;
    m_boxShown = false;
    if (m_staleSince.isValid())
        Log(QStringLiteral("weather downloads work again: fresh weather in use after %1 failed downloads since %2 UTC")
                .arg(m_retries)
                .arg(m_staleSince.toString(QStringLiteral("HH:mm:ss"))),
            1);
    m_retries = 0;
    m_staleSince = QDateTime();
    m_retryTimer.stop();
}

QString WeatherDownloads::FewOwnMetars(const WeatherDecodeResult& decode)
{
    // No data set plays a part here, and the same addresses would give the same text again: the
    // next download comes at its time. Said once until a decode brings enough METARs again.
    if (m_fewOwnMetarsSaid)
        return QString();
    m_fewOwnMetarsSaid = true;
    const QString source =
        m_ownMetarAddress.isEmpty()
            ? QStringLiteral("the METAR address is refused (waather/urlexternmetar, at least 6 characters)")
            : QStringLiteral("the METAR address ") + m_ownMetarAddress;
    Log(QStringLiteral("The own addresses gave %1 METARs, fewer than %2: %3")
                .arg(decode.metars)
                .arg(MinimumMetars)
                .arg(source) +
            (decode.adopted ? QString() : QStringLiteral("; the weather in use stays")),
        2);
    return QStringLiteral("Own addresses: %1 METARs").arg(decode.metars) +
           (decode.adopted ? QString() : QStringLiteral(" - the weather in use stays"));
}

void WeatherDownloads::FewPastMetars(const WeatherDecodeResult& decode)
{
    if (decode.adopted && decode.metars > 0) {
        Log(QStringLiteral("the past weather holds only %1 METARs").arg(decode.metars), 2);
        return;
    }
    // No data set plays a part, and failed downloads do not count here. Past weather decoded
    // before the start step loaded the airports had no place for its METARs: it is read again
    // once they are there. With the airports, it holds no weather to fly.
    if (decode.airports != 0 || m_pastRereads >= MaxPastRereads) {
        PastWeatherRefused(decode.metars);
        return;
    }
    ++m_pastRereads;
    if (m_airportsLoaded) {
        Log(QStringLiteral("the past weather was read before the airports were loaded; reading it again"), 1);
        StartDownload(m_dataSet);
    } else {
        Log(QStringLiteral("the past weather was read before the airports were loaded; it is read again once they "
                           "are"),
            1);
        m_pastRereadWaiting = true;
    }
}

QString WeatherDownloads::FewServerMetars(const WeatherDecodeResult& decode)
{
    ++m_failureCount;
    Log(QStringLiteral("no metars founded, switch to another source"), 3);
    m_dataSet = NextDataSet(m_dataSet);
    if (m_failureCount >= MaxFallbacks) {
        Log(QStringLiteral("no metars founded. Download stopped"), 3);
        return QString();
    }
    const QString keeps =
        decode.adopted ? QString() : QStringLiteral("; the weather of the last good download stays in use");
    Log(QStringLiteral("too few METARs (%1), falling back to the %2 data set")
                .arg(decode.metars)
                .arg(DataSetName(m_dataSet)) +
            keeps,
        1);
    const QString status =
        QStringLiteral("Too few METARs - downloading %1 weather").arg(DataSetName(m_dataSet)) + keeps;
    StartDownload(m_dataSet);
    return status;
}

void WeatherDownloads::ShowDecodeEnd(const aviation::weather::MetarList& metars, const QString& status)
{
    m_status->OnProgressBar(0, 0, QString());
    const QString outdated = TellOutdatedWeather(*metars);
    if (!m_parts.connection->IsConnected())
        m_status->OnStatusbarStatus(outdated.isEmpty() ? QStringLiteral("wait for connection to FS")
                                                       : outdated + QStringLiteral(" - wait for connection to FS"));
    else if (!outdated.isEmpty())
        m_status->OnStatusbarStatus(outdated);
    if (!status.isEmpty())
        m_status->OnStatusbarStatus(status);
    ResumeWeatherCycle();
    m_panel->EnableGetMetarButton(true);
    m_planner->SetPlannerMetars(metars);
}

void WeatherDownloads::ExportMetars(const std::vector<aviation::weather::Metar>& metars)
{
    const QString exportFolder = m_settings->getExportMetarFile();
    if (exportFolder.isEmpty())
        return;
    QByteArray text;
    for (const aviation::weather::Metar& metar : metars)
        text += WStringToQString(metar.GetRawText()).toUtf8() + '\n';
    const QString path = exportFolder + QStringLiteral("/metar.txt");
    QString error;
    if (ReplaceFile(path, text, error)) {
        Log(QStringLiteral("Export Metar, file written ") + path, 1);
        m_exportError.clear();
        return;
    }
    // Every decode would fail the same way: the user is told once, until the export works again
    // or fails for another reason.
    const bool toldBefore = m_exportError == error;
    m_exportError = error;
    Log(QStringLiteral("Export Metar, Can not open file. ") + error, toldBefore ? 0 : 3);
    if (toldBefore)
        return;
    m_status->OnStatusbarStatus(tr("METARs not exported: %1").arg(error));
    m_prompt->Notify(UserPrompt::Icon::Critical, QStringLiteral("Nimbrava - Export Metar"),
                     tr("Can not open file.") + QLatin1Char('\n') + error + QStringLiteral("\n\n") +
                         tr("Choose another export folder in Settings, or clear the field to export nothing."));
}
