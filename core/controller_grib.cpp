// Upper-air downloads: the report for a position from the selected server (on the GUI thread or
// inside a weather job), a GRIB2 file from the user's own address through our converter, and the
// global wind file for X-Plane.

#include "core/controller.h"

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

#include "core/controllerhistorywx.h"
#include "core/nestedloopguard.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "services/timehelpers.h"
#include "services/uncompress.h"
#include "weather/weatherwrapper.h"

namespace {

// The server-type setting value for which DownloadGrib uses the user's own GRIB address instead of
// the selected weather server.
constexpr int OwnAddressServerType = 3;
// An own address shorter than six characters counts as unset, so DownloadGrib falls through to the
// history or server route.
constexpr int ShortestOwnAddress = 6;
// A simulator folder path shorter than three characters counts as unset: the wind bytes then
// travel to the connect worker inside the job instead of being written to a file.
constexpr int ShortestSimFolder = 3;

} // namespace

// Builds the regular expression handed to the converter's -match option: one alternative
// "(NAME:(level|level|...))" per variable, all joined by '|'. For example, the PRMSL group gives
// "(PRMSL:(mean sea level))", and CFRZR gives "(CFRZR:(surface))".
QString Controller::GribMatchPattern()
{
    // These eleven pressure levels are shared by HGT, TMP, RH, UGRD and VGRD, each of which
    // appends its own extra levels.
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

// True when the caller runs on the thread the controller object belongs to, which this code treats
// as the GUI thread.
bool Controller::OnGuiThread() const
{
    return QThread::currentThread() == thread();
}

// Reads the history controller's flags and GRIB file name before taking the lock, then copies the
// snapshot under m_upperAirLock so worker threads can read it without touching the history
// controller.
void Controller::PublishUpperAirState()
{
    UpperAirState state;
    state.historical = m_history->IsHistoryWeather();
    state.stored = m_history->IsStoredWeather();
    state.gribFileFound = m_history->getGribFilename(state.gribFile);
    QMutexLocker lock(&m_upperAirLock);
    m_upperAirState = state;
}

// On a worker thread this returns the last snapshot the GUI thread published, which may be older
// than the history controller's current state.
Controller::UpperAirState Controller::TakeUpperAirState()
{
    // Only the GUI thread may read the history controller itself.
    if (OnGuiThread())
        PublishUpperAirState();
    QMutexLocker lock(&m_upperAirLock);
    return m_upperAirState;
}

// Prepares download error text for the log. The URL is replaced in three encodings by its log
// form, and "userinfo@" is stripped in each encoding, because the text may carry the address in
// any of them. Finally the access key is masked as "<key>".
QString Controller::ForLog(const QString& text, const QString& address) const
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
    // An empty key is skipped, so nothing is replaced when no key is set.
    if (!key.isEmpty())
        scrubbed.replace(key, QStringLiteral("<key>"));
    return scrubbed;
}

void Controller::LogNestedStart(const QString& work)
{
    EmitDebugString(QStringLiteral("(Controller) - %1 already under way, not started again").arg(work), 0);
}

// Returns 1 when new upper-air data reached the stores and 0 on any failure, including a start
// refused as nested; the history route returns whatever DownloadHistoryGrib returns.
int Controller::DownloadGrib(const aviation::Position& position, bool single)
{
    // On the GUI thread the download spins a nested event loop; a fetch started from inside it
    // (a click, a planner query) fetches nothing. Weather jobs fetch on their own thread.
    std::optional<NestedLoopGuard> guard;
    if (OnGuiThread()) {
        guard.emplace(m_nestedWork, NestedUpperAir);
        if (!guard->Entered()) {
            LogNestedStart(QStringLiteral("upper-air download"));
            return 0;
        }
    }
    // The user's own address wins even over historical or stored weather.
    if (m_settings->getWxServerType() == OwnAddressServerType &&
        m_settings->getUrlExternGrib().size() >= ShortestOwnAddress)
        return DownloadOwnGrib();

    EmitDebugString(
        QStringLiteral("(WeatherManager) Download Grib, position: %1, %2")
            .arg(QString::number(position.GetLatitude(), 'f', 2), QString::number(position.GetLongitude(), 'f', 2)),
        1);
    emit sigProgress(0, 0, QStringLiteral("Download Grib"));
    // Taken only after the own-address check, so historical or stored weather decides the route
    // only for the server types.
    const UpperAirState state = TakeUpperAirState();
    if (state.historical || state.stored)
        return DownloadHistoryGrib(state);
    // The request is the server base URL followed by the path getGribUrl builds for this position
    // and the single flag.
    return FetchServerGrib(m_settings->getWeatherServerUrl() + m_settings->getGribUrl(position, single), false);
}

// The manager lives in an inner scope, so it is gone before the reply is inflated and decoded.
// Returns 1 after handing the text to the stores and 0 on a network error or a server error line.
int Controller::FetchServerGrib(const QString& address, bool inflate)
{
    QByteArray reply;
    {
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        const int code = manager.download(address, reply);
        if (code != 0) {
            EmitDebugString(QStringLiteral("(WeatherManager) Download Grib - Network Error %1").arg(code), 3);
            emit sigProgress(0, 0, QString());
            return 0;
        }
    }
    if (inflate)
        reply = gUncompress(reply);
    EmitDebugString(QStringLiteral("(Controller Weather) Decoding Grib"), 1);
    const QString text = QString::fromUtf8(reply);
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    // A reply whose first line contains "Error" is a server message rather than data and is logged
    // through ForLog; a reply with no newline at all is passed on as data.
    if (lineEnd >= 0 && text.left(lineEnd).contains(QLatin1String("Error"))) {
        EmitDebugString(QStringLiteral("(Controller Weather) - ") + ForLog(text, address), 3);
        emit sigProgress(0, 0, QString());
        return 0;
    }
    HandGribToStores(text);
    EmitDebugString(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    emit sigProgress(0, 0, QString());
    return 1;
}

// The store mutex keeps the replacement of the upper-air data from overlapping readers on other
// threads.
void Controller::HandGribToStores(const QString& text)
{
    // Weather jobs call the download with no lock held, like the GUI thread.
    QMutexLocker lock(StoreMutex());
    m_weather->Initialize(text, 3);
}

// Expands date and time placeholders in the user's address, downloads to a fixed grib.grib in the
// temp folder, then converts it to grib.csv there. Both files are overwritten on each run, and the
// converter's 1 or 0 is the result.
int Controller::DownloadOwnGrib()
{
    const QString address = ExpandDateTimePlaceholders(m_settings->getUrlExternGrib());
    const QString gribFile = m_settings->getTempFolder() + QStringLiteral("grib.grib");
    {
        DownloadManager manager(m_settings);
        ShowDownload(manager);
        if (manager.downloadToFile(address, gribFile) != 0) {
            EmitDebugString(QStringLiteral("(Controller Weather) - Download GribRaw Error: ") +
                                ForLog(manager.getLastError(), address),
                            3);
            emit sigProgress(0, 0, QString());
            return 0;
        }
    }
    emit sigProgress(0, 0, QStringLiteral("Parse grib file"));
    const int result = RunGribConverter(gribFile, m_settings->getTempFolder() + QStringLiteral("grib.csv"));
    emit sigProgress(0, 0, QString());
    return result;
}

// Runs the configured program as "gribFile -match pattern -csv csvFile". It waits in a local loop
// until the process finishes, fails to start or hits m_gribConverterTimeoutMs, and returns 1 only
// for a normal exit with code 0 and a non-empty CSV.
int Controller::RunGribConverter(const QString& gribFile, const QString& csvFile)
{
    const QString program = m_settings->getGribConverter();
    // A bare name would be looked up along PATH.
    if (!QFileInfo(program).isAbsolute()) {
        EmitDebugString(QStringLiteral("(Controller) - GRIB converter needs an absolute path: ") + program, 3);
        return 0;
    }
    // A CSV left from an earlier run must not pass for this run's output.
    if (QFile::exists(csvFile) && !QFile::remove(csvFile)) {
        EmitDebugString(QStringLiteral("(Controller) - cannot remove the old CSV: ") + csvFile, 3);
        return 0;
    }

    QProcess process;
    // Merged channels send the converter's error output through readyReadStandardOutput too, so it
    // reaches the log.
    process.setProcessChannelMode(QProcess::MergedChannels);
    const auto logOutput = [this, &process] {
        const QString text = QString::fromLocal8Bit(process.readAllStandardOutput());
        if (!text.isEmpty())
            EmitDebugString(QStringLiteral("(Controller) - ") + text, 0);
    };
    // A direct connection logs output as it arrives, including while the loop below is running.
    connect(&process, &QProcess::readyReadStandardOutput, this, logOutput, Qt::DirectConnection);

    // Waits in a local event loop, so the window stays responsive on the GUI thread.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    // Only a start failure ends the loop here; other errors are left to the finished signal or the
    // timer.
    connect(&process, &QProcess::errorOccurred, &loop, [&loop](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    process.start(program, {gribFile, QStringLiteral("-match"), GribMatchPattern(), QStringLiteral("-csv"), csvFile});
    limit.start(m_gribConverterTimeoutMs);
    // A start that failed at once may already have signalled before the loop exists; without this
    // check exec would then wait for the full time limit.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    limit.stop();

    if (process.error() == QProcess::FailedToStart) {
        EmitDebugString(QStringLiteral("(Controller) - ") + process.errorString(), 3);
        return 0;
    }
    // Still running means the timer ended the loop. Disconnecting from this stops output logging
    // before the kill, and the wait is capped at five seconds.
    if (process.state() != QProcess::NotRunning) {
        process.disconnect(this);
        process.kill();
        process.waitForFinished(5000);
        EmitDebugString(QStringLiteral("(Controller) - GRIB converter did not end within %1 ms, stopped")
                            .arg(m_gribConverterTimeoutMs),
                        3);
        return 0;
    }
    // Picks up output that arrived after the last readyRead signal was handled.
    logOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        EmitDebugString(QStringLiteral("(Controller) - GRIB converter failed: %1")
                            .arg(process.exitStatus() == QProcess::NormalExit
                                     ? QStringLiteral("exit code %1").arg(process.exitCode())
                                     : process.errorString()),
                        3);
        return 0;
    }
    // A missing file also reports size 0, so both a missing and an empty CSV fail here.
    if (QFileInfo(csvFile).size() <= 0) {
        EmitDebugString(QStringLiteral("(Controller) - GRIB converter wrote no CSV: ") + csvFile, 3);
        return 0;
    }
    return 1;
}

// The nested-loop guard stops this from starting inside itself. The remembered value is the
// turbulence address built from the current server URL, so a matching value only reactivates the
// weather without downloading again.
void Controller::DownloadXPlaneGribFiles()
{
    NestedLoopGuard guard(m_nestedWork, NestedGlobalWind);
    if (!guard.Entered()) {
        LogNestedStart(QStringLiteral("global wind download"));
        return;
    }
    const QString base = m_settings->getWeatherServerUrl();
    const QString turbulence = base + QStringLiteral("global_turbulence.grib");
    if (turbulence == m_lastGlobalWindFetch) {
        EmitDebugString(QStringLiteral("(ConnectWorker) Activate weather XPlane"), 1);
        m_connectWorker->AddJob(
            Job(ConnectWorkerJob::JobActivateXPlaneWeather, QStringLiteral("activate weather xplane")));
        m_connectWorker->start();
        return;
    }

    EmitDebugString(QStringLiteral("(Controller) - Download XPlane global wind grib"), 1);
    const QString address = base + QStringLiteral("global_wind.grib");
    QByteArray wind;
    {
        DownloadManager manager(m_settings);
        if (manager.download(address, wind) != 0) {
            EmitDebugString(QStringLiteral("(Controller) - Download XPlane Global grib Error: %1")
                                .arg(ForLog(manager.getLastError(), address)),
                            3);
            return;
        }
    }
    // Only a fetch that worked counts: a failed one is tried again after the next update.
    m_lastGlobalWindFetch = turbulence;

    const QString simFolder = m_settings->getPathSim();
    if (simFolder.size() < ShortestSimFolder) {
        // With no usable simulator folder, the downloaded bytes go to the worker inside the job.
        m_connectWorker->AddJob(Job(ConnectWorkerJob::JobSetGlobalWindFile, QStringLiteral("Set global wind"), wind));
    } else {
        const QFileInfo xplaneFolder(m_settings->getPathFlightplanXPlane());
        // A write that fails leaves the last whole file, and X-Plane is not told to load a
        // half-written one.
        QString error;
        // If the X-Plane flight-plan folder is not a writable directory, no file is written and
        // activation is still queued; a failed replace returns before any job is queued.
        if (xplaneFolder.isDir() && xplaneFolder.isWritable() &&
            !ReplaceFile(simFolder + QStringLiteral("/global_winds.grib"), wind, error))
            return;
        m_connectWorker->AddJob(
            Job(ConnectWorkerJob::JobActivateXPlaneWeather, QStringLiteral("Activate weather xplane")));
    }
    // Starts the worker for whichever job was queued above.
    m_connectWorker->start();
}
