// Upper-air downloads: the report for a position from the selected server, a GRIB2 file from the
// user's own address through our converter, and the global wind file for X-Plane. Each ends by
// signal: on the GUI thread, or on the network thread for a job that waits for it.

#include "core/upperairfetcher.h"


#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QPair>
#include <QProcess>
#include <QSemaphore>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include "aviation/position.h"
#include "core/nestedloopguard.h"
#include "core/upperairanswer.h"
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

constexpr int ShortestSimFolder = 3;
// A request asked again this soon after it ended is not sent again: its result stands.
constexpr qint64 kRepeatMs = 5000;

QString RequestKey(const UpperAirFetcher::Request& request)
{
    return QString::number(static_cast<int>(request.source)) + QLatin1Char(' ') + request.address;
}

QByteArray Digest(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

const QString kNoStoredUpperAir =
    QStringLiteral("No upper air stored with this weather: the winds aloft are left to the simulator");

} // namespace

// A job waiting for its fetch on the network thread.
struct UpperAirFetcher::Waiter
{
    QSemaphore ended;
    int result = 0;
    // The thread that waits, and what its fetch needs on the network thread (read and deleted
    // there only); null for the own address's fetch, which others may share.
    QThread* thread = nullptr;
    QObject* fetch = nullptr;
};

UpperAirFetcher::UpperAirFetcher(Settings* settings, WeatherWrapper* stores, ConnectWorker* connection,
                                 QObject* parent)
    : QObject(parent), m_settings(settings), m_stores(stores), m_connection(connection),
      m_choice(std::make_shared<WeatherChoice>()), m_networkThread(new QThread(this)), m_networkContext(new QObject)
{
    m_networkThread->setObjectName(QStringLiteral("UpperAirNetwork"));
    m_networkContext->moveToThread(m_networkThread);
    // What a fetch left there goes with the thread's end, on that thread.
    connect(m_networkThread, &QThread::finished, m_networkContext, &QObject::deleteLater);
    m_networkThread->start();
}

UpperAirFetcher::~UpperAirFetcher()
{
    Close();
}

void UpperAirFetcher::Close()
{
    // The thread's fetches end with its event loop; what they left goes with the thread.
    m_networkThread->quit();
    m_networkThread->wait();
    // A job still waiting gets "failed".
    QMutexLocker lock(&m_waitersLock);
    m_closing = true;
    for (const std::shared_ptr<Waiter>& waiter : qAsConst(m_waiters))
        waiter->ended.release();
    m_waiters.clear();
}

QString UpperAirFetcher::GribMatchPattern()
{
    // Every pressure level the file holds ("250 mb", "97.5 mb"): a file of the user's own need not
    // keep to a fixed list, and a level it has is not to be lost on the way. The reader names the
    // ones it cannot use.
    const QStringList pressure{QStringLiteral("[0-9.]+ mb")};
    const QString surface = QStringLiteral("surface");
    const QString maxWind = QStringLiteral("max wind");
    const QString tropopause = QStringLiteral("tropopause");
    const QList<QPair<QString, QStringList>> groups{
        {QStringLiteral("HGT"), pressure + QStringList{surface, maxWind, tropopause}},
        {QStringLiteral("TMP"),
         pressure + QStringList{QStringLiteral("2 m above ground"), surface, maxWind, tropopause,
                                QStringLiteral("low cloud top level"), QStringLiteral("middle cloud top level"),
                                QStringLiteral("high cloud top level")}},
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

void UpperAirFetcher::SetChoice(std::shared_ptr<WeatherChoice> choice)
{
    if (!choice)
        return;
    m_choice = std::move(choice);
    m_followed = m_choice->UpperAirGeneration();
}

void UpperAirFetcher::PublishState()
{
    // The choice in use and its upper air's generation read in one step: a state is never paired
    // with the generation of another choice's upper air.
    const WeatherChoice::Choice inUse = m_choice->InUse();
    State state = m_stateSource ? m_stateSource(inUse) : State();
    state.epoch = inUse.upperAir;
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

void UpperAirFetcher::SetTransferLimits(const TransferLimits& limits)
{
    QMutexLocker lock(&m_limitsLock);
    m_transferLimits = limits;
}

TransferLimits UpperAirFetcher::Limits() const
{
    QMutexLocker lock(&m_limitsLock);
    return m_transferLimits;
}

DownloadManager* UpperAirFetcher::NewManager(QObject* owner)
{
    auto* manager = new DownloadManager(m_settings, owner);
    manager->setTransferLimits(Limits());
    ShowDownload(*manager);
    return manager;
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
    return m_settings->usesOwnUpperAirAddress();
}

UpperAirFetcher::Request UpperAirFetcher::Choose(const aviation::Position& position, bool single,
                                                 const State& state) const
{
    // Stored weather brings its own upper air, or none: never today's.
    if (state.stored && !state.historical)
        return {Source::Stored, state.gribFileFound ? state.gribFile : QString(), state.gribMissing, state.epoch};
    // The user's own address wins over historical weather.
    if (UsesOwnAddress())
        return {Source::OwnAddress, ExpandDateTimePlaceholders(m_settings->getUrlExternGrib()), QString(), state.epoch};
    if (state.historical) {
        // Without a file for the history time there is nothing on the server to ask for.
        return {Source::History,
                state.gribFileFound ? m_settings->getWeatherServerAddress(QStringLiteral("history/") + state.gribFile)
                                    : QString(),
                state.gribMissing, state.epoch};
    }
    return {Source::Server, m_settings->getWeatherServerAddress(m_settings->getGribUrl(position, single)), QString(),
            state.epoch};
}

void UpperAirFetcher::FollowWeatherInUse(const aviation::Position& position)
{
    // The choice dropped the upper air of the weather before when its bundle took over; a fetch for
    // that one lands nowhere since.
    const State state = TakeState();
    if (state.epoch == m_followed)
        return;
    m_followed = state.epoch;
    {
        QMutexLocker lock(&m_versionLock);
        if (m_inUseEpoch != state.epoch) {
            m_inUseText.clear();
            m_inUseEpoch = state.epoch;
            lock.unlock();
            emit sigUpperAirInUse(QString());
        }
    }
    if (state.historical || state.stored)
        FetchGrib(position, false);
}

int UpperAirFetcher::DownloadGrib(const aviation::Position& position, bool single)
{
    if (OnGuiThread()) {
        FetchGrib(position, single);
        return 0;
    }
    if (m_settings->getGribOff()) {
        Log(QStringLiteral("(WeatherManager) Download Grib - not downloaded, \"Deactivate Grib\" is set"), 0);
        return 0;
    }
    const State state = TakeState();
    // Another choice's weather took over, and the window has not yet published where its upper air
    // comes from: the lookup goes without, and the next one asks.
    if (state.epoch != m_choice->UpperAirGeneration()) {
        Log(QStringLiteral("(WeatherManager) Download Grib - not asked yet: the weather in use has just changed"), 0);
        return kCancelled;
    }
    return WaitForFetch(Choose(position, single, state), position);
}

void UpperAirFetcher::FetchGrib(const aviation::Position& position, bool single, Done done)
{
    const auto end = [this, done](int result) {
        if (done)
            done(result);
        emit sigGribFetched(result);
    };
    if (m_settings->getGribOff()) {
        Log(QStringLiteral("(WeatherManager) Download Grib - not downloaded, \"Deactivate Grib\" is set"), 0);
        end(0);
        return;
    }
    // One at a time from the window: a click or a planner query meanwhile fetches nothing.
    if (DownloadRunning()) {
        Log(NestedStartLine(QStringLiteral("upper-air download")), 0);
        end(0);
        return;
    }
    const Request request = Choose(position, single, TakeState());
    m_fetchRunning = true;
    m_fetchEpoch = request.epoch;
    Run(request, position, this, [this, end, epoch = request.epoch](int result) {
        // A fetch for a weather replaced since no longer counts as the one running.
        if (m_fetchEpoch == epoch)
            m_fetchRunning = false;
        end(result);
    });
}

int UpperAirFetcher::WaitForFetch(const Request& request, const aviation::Position& position)
{
    auto waiter = std::make_shared<Waiter>();
    waiter->thread = QThread::currentThread();
    {
        QMutexLocker lock(&m_waitersLock);
        if (m_closing)
            return 0;
        m_waiters.append(waiter);
    }
    QMetaObject::invokeMethod(
        m_networkContext,
        [this, request, position, waiter] {
            // A fetch of its own can be aborted by deleting what it needs; the own address's fetch
            // may serve others too and runs to its end.
            QObject* owner = m_networkContext;
            if (request.source != Source::OwnAddress) {
                owner = new QObject(m_networkContext);
                waiter->fetch = owner;
            }
            Run(request, position, owner, [this, waiter, owner](int result) {
                Release(waiter, result);
                if (owner != m_networkContext) {
                    waiter->fetch = nullptr;
                    owner->deleteLater();
                }
            });
        },
        Qt::QueuedConnection);
    // The caller's own thread waits (a weather job, the planner's job), never the window's.
    waiter->ended.acquire();
    return waiter->result;
}

void UpperAirFetcher::CancelWaits(QThread* waiting)
{
    QList<std::shared_ptr<Waiter>> cancelled;
    {
        QMutexLocker lock(&m_waitersLock);
        if (m_closing)
            return;
        for (int i = m_waiters.size() - 1; i >= 0; --i) {
            if (m_waiters.at(i)->thread == waiting)
                cancelled.append(m_waiters.takeAt(i));
        }
    }
    for (const std::shared_ptr<Waiter>& waiter : qAsConst(cancelled)) {
        // Its transfer goes with the objects it needs, on their thread: the request is aborted.
        QMetaObject::invokeMethod(
            m_networkContext,
            [waiter] {
                delete waiter->fetch;
                waiter->fetch = nullptr;
            },
            Qt::QueuedConnection);
        waiter->result = kCancelled;
        waiter->ended.release();
    }
    if (!cancelled.isEmpty())
        Log(QStringLiteral("(WeatherManager) Download Grib - cancelled, the download is aborted"), 1);
}

void UpperAirFetcher::Release(const std::shared_ptr<Waiter>& waiter, int result)
{
    QMutexLocker lock(&m_waitersLock);
    if (!m_waiters.removeOne(waiter))
        return;
    waiter->result = result;
    waiter->ended.release();
}

qint64 UpperAirFetcher::ElapsedNow() const
{
    if (m_elapsedClock)
        return m_elapsedClock();
    static QElapsedTimer steady;
    static QMutex startLock;
    QMutexLocker lock(&startLock);
    if (!steady.isValid())
        steady.start();
    return steady.elapsed();
}

bool UpperAirFetcher::AnsweredLately(const Request& request, const Done& done)
{
    int result = 0;
    qint64 age = 0;
    {
        QMutexLocker lock(&m_answersLock);
        const auto answer = m_answers.constFind(RequestKey(request));
        // An answer for the upper air of another weather says nothing of this one's.
        if (answer == m_answers.constEnd() || answer->epoch != request.epoch)
            return false;
        age = ElapsedNow() - answer->endedMs;
        if (age < 0 || age >= kRepeatMs)
            return false;
        result = answer->result;
    }
    Log(QStringLiteral("(WeatherManager) Download Grib - the same request ended %1 ms ago (%2): not asked again")
            .arg(age)
            .arg(result > 0 ? QStringLiteral("fetched") : QStringLiteral("failed")),
        0);
    done(result);
    return true;
}

UpperAirFetcher::Done UpperAirFetcher::NotingAnswer(const Request& request, Done done)
{
    return [this, key = RequestKey(request), epoch = request.epoch, done = std::move(done)](int result) {
        // The answer for a weather replaced since tells nothing about the next request.
        if (result != kCancelled && epoch == m_choice->UpperAirGeneration()) {
            QMutexLocker lock(&m_answersLock);
            const qint64 now = ElapsedNow();
            // Only the answers of the last moments are kept.
            for (auto it = m_answers.begin(); it != m_answers.end();) {
                if (now - it->endedMs >= kRepeatMs)
                    it = m_answers.erase(it);
                else
                    ++it;
            }
            m_answers[key] = Answer{result, now, epoch};
        }
        done(result);
    };
}

void UpperAirFetcher::Run(const Request& request, const aviation::Position& position, QObject* owner, Done done)
{
    if (request.source == Source::OwnAddress && !request.refresh && OwnFileAskedInCycle(request)) {
        Log(QStringLiteral("(WeatherManager) Download Grib - the own upper-air file in use was fetched with this "
                           "weather and has no upper air here: asked again with the next download"),
            0);
        done(1);
        return;
    }
    if (request.source != Source::Stored && !request.address.isEmpty()) {
        if (!request.refresh && AnsweredLately(request, done))
            return;
        done = NotingAnswer(request, std::move(done));
    }
    if (request.source == Source::OwnAddress) {
        if (OnGuiThread()) {
            // The file's end costs a regional file a second and more (its digest and write, the
            // converter's CSV read, the reports into the stores): a fetch the window starts (a
            // refresh, Get Metar) runs on the network thread, and only its result comes back.
            QMetaObject::invokeMethod(
                m_networkContext,
                [this, request, done = std::move(done)]() mutable {
                    RunOwnFetch(request, m_networkContext, [this, done = std::move(done)](int result) {
                        QMetaObject::invokeMethod(
                            this, [done, result] { done(result); }, Qt::QueuedConnection);
                    });
                },
                Qt::QueuedConnection);
            return;
        }
        RunOwnFetch(request, owner, std::move(done));
        return;
    }
    if ((request.source == Source::Server || request.source == Source::History) &&
        m_settings->getWeatherServerUrl().isEmpty()) {
        // Every lookup finds it so; the warning that no winds aloft reach the simulator is the
        // user's. Said once until a server is set.
        if (!m_noServerSaid.exchange(true))
            Log(QStringLiteral("(WeatherManager) Download Grib - no upper air is asked for: neither an upper-air "
                               "address nor a weather server is set"),
                1);
        done(0);
        return;
    }
    m_noServerSaid = false;

    Log(QStringLiteral("(WeatherManager) Download Grib, position: %1, %2")
            .arg(QString::number(position.GetLatitude(), 'f', 2), QString::number(position.GetLongitude(), 'f', 2)),
        1);
    emit sigProgress(0, 0, QStringLiteral("Download Grib"));
    switch (request.source) {
    case Source::History:
        if (request.address.isEmpty()) {
            Log(QStringLiteral("(WeatherManager) Download Grib - no upper-air file for the history time") +
                    (request.missing.isEmpty() ? QString() : QStringLiteral(": ") + request.missing),
                3);
            emit sigProgress(0, 0, QString());
            done(0);
            return;
        }
        FetchServerGrib(request, request.address, true, position, owner, std::move(done));
        return;
    case Source::Stored: {
        const int result = ReadStoredGrib(request.address, request.epoch);
        // Every lookup finds it so: said once for the stored weather in use.
        if (result == -1 && m_noStoredUpperAirSaidFor.exchange(request.epoch) != request.epoch) {
            Log(QStringLiteral("(WeatherManager) ") + kNoStoredUpperAir + QStringLiteral(" (") +
                    (request.address.isEmpty() ? request.missing : QStringLiteral("cannot read ") + request.address) +
                    QLatin1Char(')'),
                2);
            TellInUse(kNoStoredUpperAir, request.epoch);
        }
        done(result);
        return;
    }
    default: {
        bool withheld = false;
        const QString address = KeyOnlyWhereSafe(request.address, &withheld);
        if (withheld && !m_keyWithheldSaid.exchange(true))
            Log(QStringLiteral("(WeatherManager) Download Grib - the access key is not sent to %1: over plain http "
                               "anyone on the way could read it. The request goes without it; give the weather "
                               "server an https address")
                    .arg(DownloadManager::LogAddress(QUrl(address, QUrl::TolerantMode))),
                2);
        FetchServerGrib(request, address, false, position, owner, std::move(done));
        return;
    }
    }
}

void UpperAirFetcher::RunOwnFetch(const Request& request, QObject* owner, Done done)
{
    {
        QMutexLocker lock(&m_ownFetchLock);
        if (m_ownFetchRunning) {
            m_ownFetchFollowers.append({owner, std::move(done)});
            return;
        }
        m_ownFetchRunning = true;
    }
    DownloadOwnGrib(request, owner, [this, done = std::move(done)](int result) {
        QList<Follower> followers;
        {
            QMutexLocker lock(&m_ownFetchLock);
            m_ownFetchRunning = false;
            followers.swap(m_ownFetchFollowers);
        }
        done(result);
        // Both owners (this and the network context) outlive the other thread's fetches.
        for (Follower& follower : followers)
            QMetaObject::invokeMethod(
                follower.owner, [follow = std::move(follower.done), result] { follow(result); },
                Qt::QueuedConnection);
    });
}

QString UpperAirFetcher::KeyOnlyWhereSafe(const QString& address, bool* keyWithheld)
{
    if (keyWithheld)
        *keyWithheld = false;
    QUrl url(address, QUrl::TolerantMode);
    QUrlQuery query(url);
    if (query.queryItemValue(QStringLiteral("key")).isEmpty() || DownloadManager::MayCarryCredentials(url))
        return address;
    query.removeAllQueryItems(QStringLiteral("key"));
    url.setQuery(query);
    if (keyWithheld)
        *keyWithheld = true;
    return url.toString();
}

void UpperAirFetcher::FetchServerGrib(const Request& request, const QString& address, bool inflate,
                                      const aviation::Position& position, QObject* owner, Done done)
{
    DownloadManager::Validators known;
    if (request.refresh) {
        QMutexLocker lock(&m_versionLock);
        if (m_server.epoch == request.epoch && m_server.address == address)
            known = m_server.validators;
    }
    auto* manager = NewManager(owner);
    manager->fetchIfChanged(address, known,
                            [this, manager, request, address, inflate, position,
                             done](int code, const QByteArray& reply, bool notModified,
                                   const DownloadManager::Validators& validators) {
                                ServerAnswer answer{code, reply, notModified, validators, manager->getLastError()};
                                // Called by the manager: it goes once this has returned.
                                manager->deleteLater();
                                done(TakeServerGrib(request, std::move(answer), address, inflate, position));
                            });
}

int UpperAirFetcher::TakeServerGrib(const Request& request, ServerAnswer answer, const QString& address, bool inflate,
                                    const aviation::Position& position)
{
    if (answer.code != 0) {
        // The HTTP status and Qt's words; Qt's error number would read like an HTTP status.
        Log(QStringLiteral("(WeatherManager) Download Grib - failed: %1 (%2)")
                .arg(ForLog(answer.error, address), DownloadManager::ReasonText(answer.code)),
            3);
        emit sigProgress(0, 0, QString());
        return 0;
    }
    const bool serverReport = request.source == Source::Server;
    const auto unchanged = [&](const QString& how) {
        QString line;
        {
            QMutexLocker lock(&m_versionLock);
            // Asked with the validators of the report in use; a weather replaced since drops it.
            if (m_server.epoch != request.epoch || m_server.address != address)
                return 0;
            if (!answer.validators.IsEmpty())
                m_server.validators = answer.validators;
            m_server.checked = UtcNow();
            line = InUseLine(QStringLiteral("weather server"), m_server.valid, m_server.checked);
        }
        Log(QStringLiteral("(WeatherManager) Upper air unchanged at the weather server (%1): ").arg(how) + line, 1);
        TellInUse(line, request.epoch);
        return 1;
    };
    if (answer.notModified) {
        emit sigProgress(0, 0, QString());
        return unchanged(QStringLiteral("HTTP 304"));
    }
    QByteArray reply = std::move(answer.reply);
    const bool cameBytes = !reply.isEmpty();
    if (inflate)
        reply = gUncompress(reply);
    Log(QStringLiteral("(Controller Weather) Decoding Grib"), 1);
    const QString text = QString::fromUtf8(reply);
    const int lineEnd = text.indexOf(QLatin1Char('\n'));
    if (lineEnd >= 0 && text.left(lineEnd).contains(QLatin1String("Error"))) {
        Log(QStringLiteral("(Controller Weather) - ") + ForLog(text, address), 3);
        TellNotUpperAir(ForLog(UpperAirAnswer::Of(text).Instead(), address), request.epoch);
        emit sigProgress(0, 0, QString());
        return 0;
    }
    // A 200 may be empty, an error page or cut: only reports take the place of the upper air in use.
    const UpperAirAnswer checked = UpperAirAnswer::Of(text);
    if (!checked.IsUpperAir()) {
        // A file that does not inflate is no compressed file, whatever it holds.
        const QString instead = inflate && cameBytes && reply.isEmpty() ? QStringLiteral("no compressed file")
                                                                        : ForLog(checked.Instead(), address);
        Log(QStringLiteral("(WeatherManager) Download Grib - the %1 is no upper air: %2; nothing of it is taken, the "
                           "upper air in use stays as it was")
                .arg(serverReport ? QStringLiteral("weather server's answer") : QStringLiteral("history file"),
                     instead),
            2);
        TellNotUpperAir(instead, request.epoch);
        emit sigProgress(0, 0, QString());
        return 0;
    }
    const QByteArray digest = Digest(reply);
    if (request.refresh && serverReport) {
        bool same = false;
        {
            QMutexLocker lock(&m_versionLock);
            same = m_server.epoch == request.epoch && m_server.address == address && m_server.digest == digest;
        }
        if (same) {
            emit sigProgress(0, 0, QString());
            return unchanged(QStringLiteral("the same report"));
        }
    }
    bool hadBefore = false;
    const bool taken = TakeForWeatherInUse(request.epoch, [&] {
        // The scheduled check replaces the upper air whole; a lookup adds the reports of its place.
        if (request.refresh)
            m_stores->ReplaceGribs(text);
        else
            m_stores->Initialize(text, aviation::weather::WeatherManager::SectionKind::Grib);
        if (!serverReport)
            return;
        QMutexLocker lock(&m_versionLock);
        hadBefore = m_server.epoch == request.epoch;
        m_server.address = address;
        m_server.validators = answer.validators;
        m_server.digest = digest;
        m_server.valid = ValidTimeOf(text);
        m_server.checked = UtcNow();
        m_server.position = position;
        m_server.epoch = request.epoch;
    });
    emit sigProgress(0, 0, QString());
    if (!taken)
        return kCancelled;
    const QString line = InUseLine(serverReport ? QStringLiteral("weather server") : QStringLiteral("history file"),
                                   ValidTimeOf(text), serverReport ? UtcNow() : QDateTime());
    Log(QStringLiteral("(WeatherManager) ") + line, 1);
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    TellInUse(line, request.epoch);
    if (request.refresh && hadBefore) {
        Log(QStringLiteral("(WeatherManager) Upper air replaced by the weather server's newer report"), 1);
        emit sigUpperAirReplaced();
    }
    return 1;
}

int UpperAirFetcher::ReadStoredGrib(const QString& path, int epoch)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        emit sigProgress(0, 0, QString());
        return -1;
    }
    const QString text = QString::fromUtf8(gUncompress(file.readAll()));
    file.close();
    if (!TakeForWeatherInUse(epoch, [this, &text] {
            m_stores->Initialize(text, aviation::weather::WeatherManager::SectionKind::Grib);
        })) {
        emit sigProgress(0, 0, QString());
        return kCancelled;
    }
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    TellInUse(InUseLine(QStringLiteral("stored with the weather"), ValidTimeOf(text), QDateTime()), epoch);
    emit sigProgress(0, 0, QString());
    return 1;
}

void UpperAirFetcher::TakeStoredWindFile(const QByteArray& fileBytes, WeatherWrapper& stores)
{
    stores.Initialize(QString::fromUtf8(gUncompress(fileBytes)), aviation::weather::WeatherManager::SectionKind::Grib);
}

bool UpperAirFetcher::TakeForWeatherInUse(int epoch, const std::function<void()>& take)
{
    if (!m_choice->TakeUpperAir(epoch, take)) {
        // Another choice's weather took over while this upper air was on the way: the weather in
        // use has its own.
        Log(QStringLiteral("(WeatherManager) Download Grib - the upper air came for a weather no longer in use: "
                           "dropped"),
            1);
        return false;
    }
    return true;
}

void UpperAirFetcher::DownloadOwnGrib(const Request& request, QObject* owner, Done done)
{
    const QString address = request.address;
    const QString gribFile = m_settings->getTempFolder() + QStringLiteral("grib.grib");
    DownloadManager::Validators known;
    if (request.refresh) {
        QMutexLocker lock(&m_versionLock);
        if (m_own.epoch == request.epoch && m_own.address == address)
            known = m_own.validators;
    }
    auto* manager = NewManager(owner);
    // The manager asks the user only on the GUI thread.
    if (OnGuiThread())
        manager->setPrompt(m_prompt);
    manager->fetchIfChanged(address, known,
                            [this, manager, request, gribFile, owner,
                             done](int code, const QByteArray& body, bool notModified,
                                   const DownloadManager::Validators& validators) {
        const QString error = manager->getLastError();
        // Called by the manager: it goes once this has returned.
        manager->deleteLater();
        if (code != 0) {
            Log(QStringLiteral("(Controller Weather) - Download GribRaw Error: ") + ForLog(error, request.address), 3);
            emit sigProgress(0, 0, QString());
            done(0);
            return;
        }
        if (notModified) {
            emit sigProgress(0, 0, QString());
            done(OwnFileUnchanged(request, validators, true));
            return;
        }
        const QByteArray digest = Digest(body);
        bool same = false;
        {
            QMutexLocker lock(&m_versionLock);
            same = m_own.epoch == request.epoch && m_own.address == request.address && m_own.digest == digest;
        }
        if (same) {
            emit sigProgress(0, 0, QString());
            done(OwnFileUnchanged(request, validators, false));
            return;
        }
        QString writeError;
        if (!ReplaceFile(gribFile, body, writeError)) {
            Log(QStringLiteral("(Controller Weather) - Download GribRaw Error: ") + writeError, 3);
            emit sigProgress(0, 0, QString());
            done(0);
            return;
        }
        emit sigProgress(0, 0, QStringLiteral("Parse grib file"));
        const QString csvFile = m_settings->getTempFolder() + QStringLiteral("grib.csv");
        RunGribConverter(gribFile, csvFile, owner, [this, csvFile, request, validators, digest, done](int converted) {
            QString reports;
            int result = converted == 1 ? ReadConvertedGrib(csvFile, reports) : 0;
            if (result == 1)
                result = TakeOwnFile(request, validators, digest, reports);
            emit sigProgress(0, 0, QString());
            done(result);
        });
    });
}

int UpperAirFetcher::ReadConvertedGrib(const QString& csvFile, QString& reports)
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
    reports = read.reports;
    Log(QStringLiteral("(Controller Weather) - Upper air from the own address: ") + read.Summary(), 1);
    for (const QString& note : read.notes)
        Log(QStringLiteral("(Controller Weather) - Upper air from the own address: ") + note, 2);
    Log(QStringLiteral("(WeatherManager) Grib decoded"), 1);
    return 1;
}

void UpperAirFetcher::RunGribConverter(const QString& gribFile, const QString& csvFile, QObject* owner, Done done)
{
    const QString program = m_settings->getGribConverter();
    // A bare name would be looked up along PATH.
    if (!QFileInfo(program).isAbsolute()) {
        Log(QStringLiteral("(Controller) - GRIB converter needs an absolute path: ") + program, 3);
        done(0);
        return;
    }
    // A CSV left from an earlier run must not pass for this run's output.
    if (QFile::exists(csvFile) && !QFile::remove(csvFile)) {
        Log(QStringLiteral("(Controller) - cannot remove the old CSV: ") + csvFile, 3);
        done(0);
        return;
    }

    auto* process = new QProcess(owner);
    process->setProcessChannelMode(QProcess::MergedChannels);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    const auto logOutput = [this, process] {
        const QString text = QString::fromLocal8Bit(process->readAllStandardOutput());
        if (!text.isEmpty())
            Log(QStringLiteral("(Controller) - ") + text, 0);
    };
    // The owner is the context: it drops these before it deletes the process, whose end would
    // otherwise call back from inside the owner's destructor.
    connect(process, &QProcess::readyReadStandardOutput, owner, logOutput);

    // The first of the process's end, its failure to start and the time limit decides; the
    // process object goes once the process has ended.
    auto decided = std::make_shared<bool>(false);
    const auto decide = [this, process, limit, decided, done](int result) {
        if (*decided)
            return;
        *decided = true;
        limit->stop();
        done(result);
    };
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), owner,
            [this, process, csvFile, logOutput, decide, decided] {
                process->deleteLater();
                if (*decided)
                    return;
                logOutput();
                if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0) {
                    Log(QStringLiteral("(Controller) - GRIB converter failed: %1")
                            .arg(process->exitStatus() == QProcess::NormalExit
                                     ? QStringLiteral("exit code %1").arg(process->exitCode())
                                     : process->errorString()),
                        3);
                    decide(0);
                    return;
                }
                if (QFileInfo(csvFile).size() <= 0) {
                    Log(QStringLiteral("(Controller) - GRIB converter wrote no CSV: ") + csvFile, 3);
                    decide(0);
                    return;
                }
                decide(1);
            });
    connect(process, &QProcess::errorOccurred, owner, [this, process, decide](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        Log(QStringLiteral("(Controller) - ") + process->errorString(), 3);
        process->deleteLater();
        decide(0);
    });
    connect(limit, &QTimer::timeout, owner, [this, process, decide] {
        QObject::disconnect(process, &QProcess::readyReadStandardOutput, nullptr, nullptr);
        process->kill();
        Log(QStringLiteral("(Controller) - GRIB converter did not end within %1 ms, stopped").arg(m_converterTimeoutMs),
            3);
        decide(0);
    });
    limit->start(m_converterTimeoutMs);
    process->start(program, {gribFile, QStringLiteral("-match"), GribMatchPattern(), QStringLiteral("-csv"), csvFile});
}

void UpperAirFetcher::DownloadXPlaneGribFiles()
{
    if (m_globalWindFetch) {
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
        // After every update: said once until a server is set.
        if (!m_noGlobalWindServerSaid)
            Log(QStringLiteral("(Controller) - no global wind file for X-Plane: no weather server is set"), 2);
        m_noGlobalWindServerSaid = true;
        return;
    }
    m_noGlobalWindServerSaid = false;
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
    m_globalWindFetch = new DownloadManager(m_settings, this);
    m_globalWindFetch->setTransferLimits(Limits());
    m_globalWindFetch->fetch(address, [this, turbulence, address](int code, const QByteArray& wind) {
        const QString error = m_globalWindFetch->getLastError();
        // Called by the manager: it goes once this has returned.
        m_globalWindFetch->deleteLater();
        m_globalWindFetch = nullptr;
        if (code != 0) {
            Log(QStringLiteral("(Controller) - Download XPlane Global grib Error: %1").arg(ForLog(error, address)), 3);
            return;
        }
        TakeGlobalWind(turbulence, wind);
    });
}

void UpperAirFetcher::TakeGlobalWind(const QString& turbulence, const QByteArray& wind)
{
    // Only a fetch that worked counts: a failed one is tried again after the next update.
    m_lastGlobalWindFetch = turbulence;

    const QString simFolder = m_settings->getPathSim();
    if (simFolder.size() < ShortestSimFolder) {
        m_connection->AddJob(connectjobs::SetWindFile(wind, QStringLiteral("Set global wind")));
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
