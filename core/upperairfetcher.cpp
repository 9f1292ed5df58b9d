// Upper-air downloads: the report for a position from the selected server (on the GUI thread or
// inside a weather job), a GRIB2 file from the user's own address through our converter, and the
// global wind file for X-Plane.

#include "core/upperairfetcher.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPair>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <optional>

#include "aviation/position.h"
#include "core/nestedloopguard.h"
#include "core/upperaircsv.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/downloadmanager.h"
#include "services/replacefile.h"
#include "services/job.h"
#include "services/settings.h"
#include "services/timehelpers.h"
#include "services/uncompress.h"
#include "weather/weatherwrapper.h"

namespace {

constexpr int OwnAddressServerType = 3;
constexpr int ShortestOwnAddress = 6;
constexpr int ShortestSimFolder = 3;
constexpr quint32 NestedUpperAir = 1;
constexpr quint32 NestedGlobalWind = 2;

} // namespace

UpperAirFetcher::UpperAirFetcher(Settings* settings, WeatherWrapper* stores, ConnectWorker* connection,
                                 QObject* parent)
    : QObject(parent), m_settings(settings), m_stores(stores), m_connection(connection)
{
}

QString UpperAirFetcher::GribMatchPattern()
{
    const QStringList pressure{QStringLiteral("100"), QStringLiteral("200"), QStringLiteral("300"),
                               QStringLiteral("400"), QStringLiteral("500"), QStringLiteral("600"),
                               QStringLiteral("700"), QStringLiteral("850"), QStringLiteral("925"),
                               QStringLiteral("950"), QStringLiteral("1000")};
    const QString surface = QStringLiteral("surface");
    const QString maxWind = QStringLiteral("max wind");
    const QString tropopause = QStringLiteral("tropopause");
    const QList<QPair<QString, QStringList>> groups{
        {QStringLiteral("HGT"), pressure + QStringList{surface, maxWind, tropopause}},
        {QStringLiteral("TMP"),
         pressure + QStringList{surface, maxWind, tropopause, QStringLiteral("low cloud top level"),
                                QStringLiteral("middle cloud top level"), QStringLiteral("high cloud top level")}},
        {QStringLiteral("RH"), pressure + QStringList{QStringLiteral("2 m above ground")}},
        {QStringLiteral("UGRD"), pressure + QStringList{QStringLiteral("10 m above ground"), maxWind, tropopause}},
        {QStringLiteral("VGRD"), pressure + QStringList{QStringLiteral("10 m above ground"), maxWind, tropopause}},
        {QStringLiteral("TCDC"),
         {QStringLiteral("low cloud layer"), QStringLiteral("middle cloud layer"), QStringLiteral("high cloud layer"),
          QStringLiteral("entire")}},
        {QStringLiteral("PRMSL"), {QStringLiteral("mean sea level")}},
        {QStringLiteral("CFRZR"), {surface}},
        {QStringLiteral("CICEP"), {surface}},
        {QStringLiteral("CPRAT"), {surface}},
        {QStringLiteral("CRAIN"), {surface}},
        {QStringLiteral("CSNOW"), {surface}},
        {QStringLiteral("CWAT"), {surface}},
    };
    QStringList parts;
    for (const auto& group : groups)
        parts.append(QStringLiteral("(%1:(%2))").arg(group.first, group.second.join(QLatin1Char('|'))));
    return parts.join(QLatin1Char('|'));
}

void UpperAirFetcher::Log(const QString& text, int level)
{
    emit sigDebugString(text, level);
}

bool UpperAirFetcher::OnGuiThread() const
{
    return QThread::currentThread() == thread();
}

void UpperAirFetcher::SetStateSource(StateSource source)
{
    m_stateSource = std::move(source);
}

void UpperAirFetcher::PublishState()
{
    if (!m_stateSource)
        return;
    const State state = m_stateSource();
    QMutexLocker lock(&m_stateLock);
    m_state = state;
}

UpperAirFetcher::State UpperAirFetcher::TakeState()
{
    // Only the GUI thread may read the history controller itself.
    if (OnGuiThread())
        PublishState();
    QMutexLocker lock(&m_stateLock);
    return m_state;
}

void UpperAirFetcher::ShowDownload(DownloadManager& manager)
{
    // Queued to this object's thread when the manager works on a weather job's thread.
    connect(&manager, &DownloadManager::sigDownloadProgress, this, &UpperAirFetcher::sigDownloadProgress);
    connect(&manager, &DownloadManager::sigDownloadError, this, &UpperAirFetcher::sigDownloadError);
}

QString UpperAirFetcher::ForLog(const QString& text, const QString& address) const
{
    const QUrl url(address, QUrl::TolerantMode);
    QString scrubbed = DownloadManager::ErrorText(text, url);
    if (!url.userInfo().isEmpty()) {
        for (const QUrl::ComponentFormattingOptions format :
             {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded}) {
            scrubbed.replace(url.toString(format), DownloadManager::LogAddress(url));
            scrubbed.replace(url.userInfo(format) + QLatin1Char('@'), QString());
        }
    }
    const QString key = m_settings->getWeatherServerAccessKey();
    if (!key.isEmpty())
        scrubbed.replace(key, QStringLiteral("<key>"));
    return scrubbed;
}

bool UpperAirFetcher::UsesOwnAddress() const
{
    return m_settings->getWxServerType() == OwnAddressServerType &&
           m_settings->getUrlExternGrib().size() >= ShortestOwnAddress;
}

bool UpperAirFetcher::DownloadRunning() const
{
    return (m_nestedWork & NestedUpperAir) != 0;
}

UpperAirFetcher::Request UpperAirFetcher::Choose(const aviation::Position& position, bool single,
                                                 const State& state) const
{
    // The user's own address wins even over historical or stored weather.
    if (UsesOwnAddress())
        return {Source::OwnAddress, ExpandDateTimePlaceholders(m_settings->getUrlExternGrib())};
    if (state.historical) {
        // Without a file for the history time there is nothing on the server to ask for.
        return {Source::History, state.gribFileFound
                                     ? m_settings->getWeatherServerAddress(QStringLiteral("history/") + state.gribFile)
                                     : QString()};
    }
    if (state.stored)
        return {Source::Stored, state.gribFileFound ? state.gribFile : QString()};
    return {Source::Server, m_settings->getWeatherServerAddress(m_settings->getGribUrl(position, single))};
}

int UpperAirFetcher::DownloadGrib(const aviation::Position& position, bool single)
{
    if (m_settings->getGribOff()) {
        Log(QStringLiteral("(WeatherManager) Download Grib - not downloaded, \"Deactivate Grib\" is set"), 0);
        return 0;
    }
    // On the GUI thread the download spins a nested event loop; a fetch started from inside it
    // (a click, a planner query) fetches nothing. Weather jobs fetch on their own thread.
    std::optional<NestedLoopGuard> guard;
    if (OnGuiThread()) {
        guard.emplace(m_nestedWork, NestedUpperAir);
        if (!guard->Entered()) {
            Log(NestedStartLine(QStringLiteral("upper-air download")), 0);
            return 0;
        }
    }
    const Request request = Choose(position, single, TakeState());
    if (request.source == Source::OwnAddress)
        return DownloadOwnGrib(request.address);
    if ((request.source == Source::Server || request.source == Source::History) &&
        m_settings->getWeatherServerUrl().isEmpty()) {
        Log(QStringLiteral("(WeatherManager) Download Grib - no weather server set"), 3);
        return 0;
    }

    Log(QStringLiteral("(WeatherManager) Download Grib, position: %1, %2")
            .arg(QString::number(position.GetLatitude(), 'f', 2), QString::number(position.GetLongitude(), 'f', 2)),
        1);
    emit sigProgress(0, 0, QStringLiteral("Download Grib"));
    switch (request.source) {
    case Source::History:
        if (request.address.isEmpty()) {
            Log(QStringLiteral("(WeatherManager) Download Grib - no upper-air file for the history time"), 3);
            emit sigProgress(0, 0, QString());
            return 0;
        }
        return FetchServerGrib(request.address, true);
    case Source::Stored:
        return ReadStoredGrib(request.address);
    default:
        return FetchServerGrib(request.address, false);
    }
}

int UpperAirFetcher::FetchServerGrib(const QString& address, bool inflate)
{
    QByteArray reply;
    {
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        const int code = manager.download(address, reply);
        if (code != 0) {
            Log(QStringLiteral("(WeatherManager) Download Grib - Network Error %1").arg(code) +
                    QStringLiteral(" (%1)").arg(DownloadManager::ReasonText(code)),
                3);
            emit sigProgress(0, 0, QString());
            return 0;
        }
    }
    if (inflate)
        reply = gUncompress(reply);
    Log(QStringLiteral("(Controller Weather) Decoding Grib"), 1);
    const QString text = QString::fromUtf8(reply);
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0 && text.left(lineEnd).contains(QLatin1String("Error"))) {
        Log(QStringLiteral("(Controller Weather) - ") + ForLog(text, address), 3);
        emit sigProgress(0, 0, QString());
        return 0;
    }
    HandGribToStores(text);
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    emit sigProgress(0, 0, QString());
    return 1;
}

int UpperAirFetcher::ReadStoredGrib(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        emit sigProgress(0, 0, QString());
        return -1;
    }
    HandGribToStores(QString::fromUtf8(gUncompress(file.readAll())));
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    emit sigProgress(0, 0, QString());
    return 1;
}

void UpperAirFetcher::HandGribToStores(const QString& text)
{
    // Weather jobs call the download with no lock held, like the GUI thread.
    m_stores->Initialize(text, 3);
}

int UpperAirFetcher::DownloadOwnGrib(const QString& address)
{
    const QString gribFile = m_settings->getTempFolder() + QStringLiteral("grib.grib");
    {
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        // The manager asks the user only on the GUI thread.
        if (OnGuiThread())
            manager.setPrompt(m_prompt);
        if (manager.downloadToFile(address, gribFile) != 0) {
            Log(QStringLiteral("(Controller Weather) - Download GribRaw Error: ") +
                    ForLog(manager.getLastError(), address),
                3);
            emit sigProgress(0, 0, QString());
            return 0;
        }
    }
    emit sigProgress(0, 0, QStringLiteral("Parse grib file"));
    const QString csvFile = m_settings->getTempFolder() + QStringLiteral("grib.csv");
    const int result = RunGribConverter(gribFile, csvFile) == 1 ? ReadConvertedGrib(csvFile) : 0;
    emit sigProgress(0, 0, QString());
    return result;
}

int UpperAirFetcher::ReadConvertedGrib(const QString& csvFile)
{
    QFile file(csvFile);
    if (!file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("(Controller Weather) - cannot read the converted upper-air file: ") + file.errorString(),
            3);
        return 0;
    }
    // A whole model run at full resolution is far more than any flight needs.
    if (file.size() > kMaxInflatedSize) {
        Log(QStringLiteral("(Controller Weather) - the upper-air file gives %1 MB of values, more than %2 MB: cut it "
                           "to fewer levels and a smaller area at its source")
                .arg(file.size() / (1024 * 1024))
                .arg(kMaxInflatedSize / (1024 * 1024)),
            3);
        return 0;
    }
    const UpperAirCsv::Result read = UpperAirCsv::Read(file.readAll());
    file.close();
    if (read.points == 0) {
        Log(QStringLiteral("(Controller Weather) - the upper-air file holds no level with wind (UGRD, VGRD) and "
                           "temperature (TMP): no winds aloft from it"),
            3);
        return 0;
    }
    HandGribToStores(read.reports);
    Log(QStringLiteral("(Controller Weather) - Upper air from the own address: ") + read.Summary(), 1);
    for (const QString& note : read.notes)
        Log(QStringLiteral("(Controller Weather) - Upper air from the own address: ") + note, 2);
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    return 1;
}

int UpperAirFetcher::RunGribConverter(const QString& gribFile, const QString& csvFile)
{
    const QString program = m_settings->getGribConverter();
    // A bare name would be looked up along PATH.
    if (!QFileInfo(program).isAbsolute()) {
        Log(QStringLiteral("(Controller) - GRIB converter needs an absolute path: ") + program, 3);
        return 0;
    }
    // A CSV left from an earlier run must not pass for this run's output.
    if (QFile::exists(csvFile) && !QFile::remove(csvFile)) {
        Log(QStringLiteral("(Controller) - cannot remove the old CSV: ") + csvFile, 3);
        return 0;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    const auto logOutput = [this, &process] {
        const QString text = QString::fromLocal8Bit(process.readAllStandardOutput());
        if (!text.isEmpty())
            Log(QStringLiteral("(Controller) - ") + text, 0);
    };
    connect(&process, &QProcess::readyReadStandardOutput, this, logOutput, Qt::DirectConnection);

    // Waits in a local event loop, so the window stays responsive on the GUI thread.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(program, {gribFile, QStringLiteral("-match"), GribMatchPattern(), QStringLiteral("-csv"), csvFile});
    limit.start(m_converterTimeoutMs);
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    limit.stop();

    if (process.error() == QProcess::FailedToStart) {
        Log(QStringLiteral("(Controller) - ") + process.errorString(), 3);
        return 0;
    }
    if (process.state() != QProcess::NotRunning) {
        process.disconnect(this);
        process.kill();
        process.waitForFinished(5000);
        Log(QStringLiteral("(Controller) - GRIB converter did not end within %1 ms, stopped").arg(m_converterTimeoutMs),
            3);
        return 0;
    }
    logOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        Log(QStringLiteral("(Controller) - GRIB converter failed: %1")
                .arg(process.exitStatus() == QProcess::NormalExit
                         ? QStringLiteral("exit code %1").arg(process.exitCode())
                         : process.errorString()),
            3);
        return 0;
    }
    if (QFileInfo(csvFile).size() <= 0) {
        Log(QStringLiteral("(Controller) - GRIB converter wrote no CSV: ") + csvFile, 3);
        return 0;
    }
    return 1;
}

void UpperAirFetcher::DownloadXPlaneGribFiles()
{
    NestedLoopGuard guard(m_nestedWork, NestedGlobalWind);
    if (!guard.Entered()) {
        Log(NestedStartLine(QStringLiteral("global wind download")), 0);
        return;
    }
    if (m_settings->getGribOff()) {
        // No winds aloft: X-Plane loads the surface weather just written.
        Log(QStringLiteral("(Controller) - XPlane global wind grib not downloaded, \"Deactivate Grib\" is set"), 1);
        if (m_settings->getPathSim().size() >= ShortestSimFolder) {
            m_connection->AddJob(
                Job(ConnectWorkerJob::JobActivateXPlaneWeather, QStringLiteral("Activate weather xplane")));
            m_connection->start();
        }
        return;
    }
    if (m_settings->getWeatherServerUrl().isEmpty()) {
        Log(QStringLiteral("(Controller) - Download XPlane global wind grib - no weather server set"), 3);
        return;
    }
    const QString turbulence = m_settings->getWeatherServerAddress(QStringLiteral("global_turbulence.grib"));
    if (turbulence == m_lastGlobalWindFetch) {
        Log(QStringLiteral("(ConnectWorker) Activate weather XPlane"), 1);
        m_connection->AddJob(
            Job(ConnectWorkerJob::JobActivateXPlaneWeather, QStringLiteral("activate weather xplane")));
        m_connection->start();
        return;
    }

    Log(QStringLiteral("(Controller) - Download XPlane global wind grib"), 1);
    const QString address = m_settings->getWeatherServerAddress(QStringLiteral("global_wind.grib"));
    QByteArray wind;
    {
        DownloadManager manager(m_settings);
        if (manager.download(address, wind) != 0) {
            Log(QStringLiteral("(Controller) - Download XPlane Global grib Error: %1")
                    .arg(ForLog(manager.getLastError(), address)),
                3);
            return;
        }
    }
    // Only a fetch that worked counts: a failed one is tried again after the next update.
    m_lastGlobalWindFetch = turbulence;

    const QString simFolder = m_settings->getPathSim();
    if (simFolder.size() < ShortestSimFolder) {
        m_connection->AddJob(Job(ConnectWorkerJob::JobSetGlobalWindFile, QStringLiteral("Set global wind"), wind));
    } else {
        const QFileInfo xplaneFolder(m_settings->getPathFlightplanXPlane());
        // A write that fails leaves the last whole file, and X-Plane is not told to load a
        // half-written one.
        QString error;
        if (xplaneFolder.isDir() && xplaneFolder.isWritable() &&
            !ReplaceFile(simFolder + QStringLiteral("/global_winds.grib"), wind, error))
            return;
        m_connection->AddJob(
            Job(ConnectWorkerJob::JobActivateXPlaneWeather, QStringLiteral("Activate weather xplane")));
    }
    m_connection->start();
}
