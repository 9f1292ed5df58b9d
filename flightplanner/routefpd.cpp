/*
 * Talks to the Flight Plan Database web service, one request at a time: Get sends a GET and stores
 * a Done callback, which ReplyFinished, or a queued refusal when the key may not be sent, calls
 * once with error code, error text and body. The start-up check fetches the service root and, when
 * a key is set, chains the user query, sending sigServiceChecked only after that ends. The plan
 * search sends the plans it reads with sigFlightplans. Abort drops callback and reply, so nothing
 * reports after it.
 */
#include "flightplanner/routefpd.h"

#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <utility>

#include "flightplanner/fpdreplies.h"
#include "platform/debugoutput.h"
#include "services/downloadmanager.h"
#include "services/settings.h"

namespace {

const QString kTag = QStringLiteral("(FlightPlanDatabase) - ");
const QString kLogoPath = QStringLiteral("/images/data-banner/light.min.png");
// A shorter key counts as none: the user is not queried with it.
constexpr int kShortestKey = 6;
// Problems named in one log line; a wholly broken reply would otherwise give one line per value.
constexpr int kProblemsShown = 3;

const QString kKeyRefusedText =
    QStringLiteral("(Downloader) - The key is only sent over an encrypted connection (https)");

// A typed text as one query value. QUrlQuery encodes "&", "=" and "#" itself but takes "%" as the
// start of an escape, and a server reads a bare "+" as a blank.
QString QueryValue(QString text)
{
    // '%' is replaced first so that the '%' of the "%2B" added next is not escaped again: "A%B+C"
    // becomes "A%25B%2BC".
    return text.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('+'), QLatin1String("%2B"));
}

QUrl BelowRoot(const QString& root, const QString& path)
{
    QUrl url(root);
    QString base = url.path();
    // Trailing slashes are dropped so that a path starting with '/' joins with one: root path
    // "/api/" and "/me" give "/api/me".
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    url.setPath(base + path);
    return url;
}

} // namespace

RouteFPD::RouteFPD(Settings* settings, QObject* parent) : RouteFactoryBase(settings, parent)
{
    // Registered so that a QList<QFlightplan> can travel through queued signal connections.
    qRegisterMetaType<QList<QFlightplan>>();
}

RouteFPD::~RouteFPD()
{
    // A request still running is dropped, so its callback never runs on this destroyed object.
    Abort();
}

QString RouteFPD::ApiAddress(const QString& path, const QUrlQuery& query) const
{
    QUrl url = BelowRoot(m_settings->getUrlFlightplanDatabase(), path);
    if (!query.isEmpty()) {
        url.setQuery(query);
    }
    return url.toString(QUrl::FullyEncoded);
}

QString RouteFPD::GetLogoUrl()
{
    return BelowRoot(m_settings->getUrlFlightplanDatabaseImages(), kLogoPath).toString();
}

bool RouteFPD::MayStart(const QString& what)
{
    // One request at a time, since m_done and m_reply hold a single one; a refused start is logged
    // at level 2 and sends nothing.
    if (!m_busy) {
        return true;
    }
    OnDebugString(kTag + QStringLiteral("%1 refused: another request is still running").arg(what), 2);
    return false;
}

void RouteFPD::WriteDebug(const QString& text) const
{
    platform::OutputDebugText((text + QLatin1Char('\n')).toStdString());
}

void RouteFPD::ReportNotes(const QString& path, const fpdreplies::Notes& notes)
{
    for (const QString& line : notes.debugLines) {
        WriteDebug(line);
    }
    if (notes.problems.isEmpty()) {
        return;
    }
    // Example: five problems give the first three joined with "; " and " (and 2 more)".
    QString text = notes.problems.mid(0, kProblemsShown).join(QStringLiteral("; "));
    if (notes.problems.size() > kProblemsShown) {
        text += QStringLiteral(" (and %1 more)").arg(notes.problems.size() - kProblemsShown);
    }
    OnDebugString(kTag + QStringLiteral("Unreadable reply of %1: %2").arg(path, text), 3);
}

void RouteFPD::Abort()
{
    // The callback goes first, and a check's wait for the user is cancelled, so a later user query
    // does not end a check.
    m_done = nullptr;
    m_checkAwaitsUser = false;
    if (QNetworkReply* reply = m_reply.data()) {
        m_reply.clear();
        // Disconnected before the abort so that a finished signal the abort causes does not reach
        // ReplyFinished.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_busy = false;
}

void RouteFPD::Get(const QString& address, bool withKey, bool showProgress, Done done)
{
    m_busy = true;
    m_done = std::move(done);
    const QUrl url(address, QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", DownloadManager::UserAgent());
    if (withKey) {
        // When DownloadManager::MayCarryCredentials refuses this address the request never goes
        // out; it ends as ProtocolInvalidOperationError with kKeyRefusedText.
        if (!DownloadManager::MayCarryCredentials(url)) {
            qDebug().noquote()
                << QStringLiteral("Download of %1 refused: %2").arg(DownloadManager::LogAddress(url), kKeyRefusedText);
            // Still by signal, after the caller has gone on, like every other end.
            QTimer::singleShot(0, this, [this] {
                m_busy = false;
                // m_done is emptied before the call, so a callback that starts the next request
                // stores its own Done without this one clearing it.
                if (const Done finish = std::exchange(m_done, nullptr)) {
                    finish(QNetworkReply::ProtocolInvalidOperationError, kKeyRefusedText, QString());
                }
            });
            return;
        }
        // Without a key no Authorization header goes out at all; an empty "Basic " is refused by servers.
        const QString key = m_settings->getFlightplanDatabaseAuthKey();
        if (!key.isEmpty()) {
            // The stored key follows "Basic " as it stands, in the local 8-bit encoding.
            request.setRawHeader("Authorization", QByteArrayLiteral("Basic ") + key.toLocal8Bit());
        }
    }
    if (!m_network) {
        m_network = new QNetworkAccessManager(this);
    }
    m_reply = m_network->get(request);
    m_bound = TransferBound::Arm(m_reply, m_limits);
    connect(m_reply, &QNetworkReply::finished, this, &RouteFPD::ReplyFinished);
    // Only the search shows progress; its text uses the bytes received and the time since m_clock
    // started.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this, showProgress](qint64 received, qint64 total) {
        if (showProgress) {
            OnProgressBar(received, total, DownloadManager::ProgressText(received, m_clock.elapsed()));
        }
    });
    m_clock.start();
}

void RouteFPD::ReplyFinished()
{
    QNetworkReply* reply = m_reply.data();
    // A reply cleared by Abort, or already handled, finds m_reply empty and ends here.
    if (!reply) {
        return;
    }
    m_reply.clear();
    reply->deleteLater();
    int code = reply->error();
    // The server's HTTP status and Qt's words: Qt's error number reads like a status and is none.
    QString error = DownloadManager::ReplyErrorText(*reply, reply->url());
    if (m_bound && m_bound->TimedOut()) {
        // A reply the bound ended is reported as a timeout with the bound's text instead of what
        // the reply itself reported.
        code = QNetworkReply::TimeoutError;
        error = m_bound->Text();
    }
    QString body;
    // Only a reply without error is read; a failure is logged with the address in its logged form.
    if (code == QNetworkReply::NoError) {
        body = QString::fromUtf8(reply->readAll());
    } else {
        qDebug().noquote()
            << QStringLiteral("Download of %1 failed: %2\n").arg(DownloadManager::LogAddress(reply->url()), error);
    }
    // The flag goes first: the check's end starts the user query.
    m_busy = false;
    if (const Done finish = std::exchange(m_done, nullptr)) {
        finish(code, error, body);
    }
}

bool RouteFPD::checkRouteDataBase()
{
    if (!MayStart(QStringLiteral("check"))) {
        return false;
    }
    OnDebugString(kTag + QStringLiteral("check "), 1);
    Get(ApiAddress(QStringLiteral("/")), false, false, [this](int code, const QString& error, const QString& body) {
        if (code != 0) {
            // The check runs at start, unasked: a service out of reach (no network yet) is told, not
            // shown as an error; the user meets it as an error when asking for a plan.
            OnDebugString(kTag + QStringLiteral("Check Error: ") + error, 1);
            emit sigServiceChecked(false);
            return;
        }
        WriteDebug(body);
        fpdreplies::Notes notes;
        const bool up = fpdreplies::ReadServiceMessage(body, notes);
        ReportNotes(QStringLiteral("/"), notes);
        if (!up) {
            emit sigServiceChecked(false);
            return;
        }
        // A key of five characters counts as none: the check then ends here as up, with the "no
        // auth key" note.
        const bool hasKey = m_settings->getFlightplanDatabaseAuthKey().size() >= kShortestKey;
        if (hasKey) {
            m_checkAwaitsUser = true;
            // ReplyFinished cleared m_busy before calling this, so the user query can start, and
            // UserFinished then sends sigServiceChecked later; when it is refused the flag is
            // reset and the check ends now.
            if (fetchUser() == 0) {
                return;
            }
            m_checkAwaitsUser = false;
        }
        OnDebugString(kTag + QStringLiteral("no auth key in settings"), 1);
        emit sigServiceChecked(true);
    });
    return true;
}

int RouteFPD::fetchUser()
{
    if (!MayStart(QStringLiteral("user query"))) {
        return 2;
    }
    OnDebugString(kTag + QStringLiteral("check user"), 1);
    // The user is asked for with the key, without progress.
    Get(ApiAddress(QStringLiteral("/me")), true, false, [this](int code, const QString& error, const QString& body) {
        if (code != 0) {
            OnDebugString(kTag + QStringLiteral("User Error: ") + error, 3);
            UserFinished(2);
            return;
        }
        WriteDebug(body);
        fpdreplies::Notes notes;
        const fpdreplies::User user = fpdreplies::ReadUser(body, notes);
        ReportNotes(QStringLiteral("/me"), notes);
        // A reply without a user keeps the previous id, name and location and still ends with 0.
        if (user.found) {
            m_userId = user.id;
            m_userName = user.name;
            m_location = user.location;
            OnDebugString(kTag + QStringLiteral("User: %1").arg(m_userName), 1);
        }
        UserFinished(0);
    });
    return 0;
}

void RouteFPD::UserFinished(int result)
{
    // sigUserFetched always; sigServiceChecked, always true, only when a check waits for this
    // query, with the note when the query failed.
    emit sigUserFetched(result);
    if (!std::exchange(m_checkAwaitsUser, false)) {
        return;
    }
    if (result != 0) {
        OnDebugString(kTag + QStringLiteral("no auth key in settings"), 1);
    }
    emit sigServiceChecked(true);
}

int RouteFPD::getFlightplans(const QString& from, const QString& to, QList<QFlightplan>& /*out*/, int limit)
{
    if (!MayStart(QStringLiteral("plan search"))) {
        return 2;
    }
    // Each value is encoded on its own: a "&" or "#" typed into an airport field stays in that field.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("fromICAO"), QueryValue(from));
    query.addQueryItem(QStringLiteral("toICAO"), QueryValue(to));
    query.addQueryItem(QStringLiteral("includeRoute"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));

    Get(ApiAddress(QString::fromLatin1(kSearchPath), query), true, true,
        [this](int code, const QString& error, const QString& body) {
            QList<QFlightplan> found;
            int result = 0;
            if (code != 0) {
                OnDebugString(kTag + QStringLiteral("Search Error: ") + error, 3);
                result = 2;
            } else {
                WriteDebug(body);
                fpdreplies::Notes notes;
                const fpdreplies::Plans plans = fpdreplies::ReadPlans(body, notes);
                ReportNotes(QString::fromLatin1(kSearchPath), notes);
                for (int k = 0; k < plans.plans.size(); ++k) {
                    const QFlightplan& plan = plans.plans.at(k);
                    // Progress counts the plans read against the reply's arraySize.
                    OnProgressBar(k + 1, plans.arraySize, QStringLiteral("Get plan ID: %1").arg(plan.planId));
                    found.append(plan);
                }
            }
            // The bar is reset whether the search failed or not.
            OnProgressBar(0, 0, QString());
            // A failed search sends 2 with an empty list.
            emit sigFlightplans(result, found);
        });
    // 0 means started: the plans arrive only through sigFlightplans, and out is left as it was.
    return 0;
}
