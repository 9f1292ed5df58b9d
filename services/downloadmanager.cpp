/*
 * Runs single HTTP GETs on a QNetworkAccessManager and hands each result to a callback once,
 * queued after the call that started it. The four fetch methods each go through startGet, which
 * adds the user agent, an optional Authorization header and conditional headers, arms a
 * TransferBound with the current limits, and wires finished to a one-shot completion. That
 * completion calls concludeGet, which logs headers with secret values hidden, folds a bound
 * timeout or a failed file write into the result code, and records the status and error text the
 * getters return. Addresses and error texts lose query and user info before they are logged.
 */
#include "services/downloadmanager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include "services/settings.h"
#include "services/transferbound.h"
#include "services/userprompt.h"
#include "services/writewhole.h"

namespace {

// Sent as the User-Agent header on every request and returned by UserAgent().
const QByteArray kUserAgent = QByteArrayLiteral("Nimbrava 3.0");

// Reply headers whose values must not reach the log.
bool IsSecretHeader(const QByteArray& name)
{
    // Matches case-insensitively on parts of the name, so "Set-Cookie" becomes "set-cookie" and is
    // hidden, as is any name holding auth, token, key, secret or session anywhere.
    const QByteArray lower = name.toLower();
    return lower.contains("cookie") || lower.contains("auth") || lower.contains("token") || lower.contains("key") ||
           lower.contains("secret") || lower.contains("session");
}

} // namespace

bool DownloadManager::MayCarryCredentials(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https")) {
        return true;
    }
    if (url.scheme() != QLatin1String("http")) {
        return false;
    }
    if (url.host() == QLatin1String("localhost")) {
        return true;
    }
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QByteArray DownloadManager::UserAgent()
{
    return kUserAgent;
}

DownloadManager::DownloadManager(Settings* settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_manager(new QNetworkAccessManager(this))
{
}

DownloadManager::~DownloadManager()
{
    // Disconnecting before the abort keeps the signals the abort emits from reaching this object
    // while it is being destroyed.
    if (m_currentReply) {
        m_currentReply->disconnect(this);
        m_currentReply->abort();
        delete m_currentReply;
    }
}

void DownloadManager::setTransferTimeout(int milliseconds)
{
    // Changes only the stall limit; the other limits set through setTransferLimits stay.
    m_limits.stallMs = milliseconds;
}

void DownloadManager::setTransferLimits(const TransferLimits& limits)
{
    m_limits = limits;
}

void DownloadManager::setPrompt(UserPrompt* prompt)
{
    m_prompt = prompt;
}

QString DownloadManager::getLastError() const
{
    return m_lastErrorText;
}

QString DownloadManager::getFailureReason(int code) const
{
    // The status comes from the last concluded request and is shown only from 400 up: after a 404
    // with ContentNotFoundError this gives "HTTP 404, the server does not have the file".
    return (m_lastHttpStatus >= 400 ? QStringLiteral("HTTP %1, ").arg(m_lastHttpStatus) : QString()) + ReasonText(code);
}

QNetworkRequest DownloadManager::makeRequest(const QUrl& url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", kUserAgent);
    return request;
}

QString DownloadManager::LogAddress(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

// Qt's error strings may quote the address in any of its encodings; each spelling of the full
// address is replaced by the log address, then any query still standing alone is cut out. Text for
// an address with neither query nor user info is returned unchanged.
QString DownloadManager::ErrorText(const QString& text, const QUrl& url)
{
    QString scrubbed = text;
    const QString query = url.query(QUrl::FullyDecoded);
    if (query.isEmpty() && url.userInfo().isEmpty()) {
        return scrubbed;
    }
    for (const QUrl::ComponentFormattingOptions format :
         {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded}) {
        scrubbed.replace(url.toString(format), LogAddress(url));
    }
    if (query.isEmpty()) {
        return scrubbed;
    }
    // A second pass removes "?" with the query where it is quoted apart from the full address,
    // which the first pass would miss.
    for (const QUrl::ComponentFormattingOptions format :
         {QUrl::PrettyDecoded, QUrl::FullyEncoded, QUrl::FullyDecoded}) {
        scrubbed.replace(QLatin1Char('?') + url.query(format), QString());
    }
    return scrubbed;
}

QString DownloadManager::ReplyErrorText(QNetworkReply& reply, const QUrl& url)
{
    // Qt's words alone do not say which status the server sent; its error number is no HTTP status.
    const QString text = ErrorText(reply.errorString(), url);
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No status at all (a failure before any HTTP answer) or one below 400 leaves Qt's text alone;
    // a 503 puts "HTTP 503 - " before it.
    if (!status.isValid() || status.toInt() < 400) {
        return text;
    }
    return QStringLiteral("HTTP %1 - ").arg(status.toInt()) + text;
}

QString DownloadManager::CannotWriteText(const QString& file, const QString& reason)
{
    return QStringLiteral("cannot write %1: %2").arg(file, reason);
}

QString DownloadManager::ReasonText(int code)
{
    // Maps Qt's reply error codes to sentences for the user; -1 stands for a download whose file
    // could not be saved.
    switch (code) {
    case QNetworkReply::NoError:
        return tr("no error");
    case -1:
        return tr("the downloaded file could not be saved");
    case QNetworkReply::ConnectionRefusedError:
        return tr("the server refused the connection");
    case QNetworkReply::RemoteHostClosedError:
        return tr("the server closed the connection before the transfer ended");
    case QNetworkReply::HostNotFoundError:
        return tr("the server's name was not found");
    case QNetworkReply::TimeoutError:
        return tr("the server did not answer in time");
    case QNetworkReply::OperationCanceledError:
        return tr("the transfer was cancelled");
    case QNetworkReply::SslHandshakeFailedError:
        return tr("no secure connection to the server could be made");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return tr("the network is not available");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return tr("the server sent the request elsewhere too often or to an unsafe address");
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentOperationNotPermittedError:
        return tr("the server refused access to the file");
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::ContentGoneError:
        return tr("the server does not have the file");
    case QNetworkReply::AuthenticationRequiredError:
        return tr("the server asks for a login");
    case QNetworkReply::ProtocolUnknownError:
        return tr("the address is not a web address (it must start with http:// or https://)");
    case QNetworkReply::ProtocolInvalidOperationError:
        return tr("the request is not allowed for this address");
    case QNetworkReply::ProtocolFailure:
        return tr("the server's answer could not be read");
    case QNetworkReply::InternalServerError:
    case QNetworkReply::UnknownServerError:
        return tr("the server reported an error");
    case QNetworkReply::OperationNotImplementedError:
    case QNetworkReply::ServiceUnavailableError:
        return tr("the server is not available at the moment");
    default:
        break;
    }
    // Codes not named above fall back on Qt's numbered bands: any proxy error, then any content
    // error the switch left out; anything else gets the general sentence.
    if (code >= QNetworkReply::ProxyConnectionRefusedError && code <= QNetworkReply::UnknownProxyError) {
        return tr("the proxy server could not be used");
    }
    if (code >= QNetworkReply::ContentAccessDenied && code <= QNetworkReply::UnknownContentError) {
        return tr("the server refused the request");
    }
    return tr("the download failed");
}

QString DownloadManager::ProgressText(qint64 bytesReceived, qint64 elapsedMs)
{
    // A report within the first millisecond counts as one millisecond.
    const double speed = double(bytesReceived) * 1000.0 / double(qMax<qint64>(elapsedMs, 1));
    // Bytes per second, scaled by 1024: 5,000,000 bytes in 2000 ms is 2,500,000 bytes/sec, at
    // least 1024 × 1024, so it shows "Downloading...2.4 MB/s".
    double shown = speed;
    QString unit;
    if (speed < 1024) {
        unit = QStringLiteral("bytes/sec");
    } else if (speed < 1024 * 1024) {
        shown = speed / 1024;
        unit = QStringLiteral("kB/s");
    } else {
        shown = speed / (1024 * 1024);
        unit = QStringLiteral("MB/s");
    }
    return QStringLiteral("Downloading...%1 %2").arg(shown, 3, 'f', 1).arg(unit);
}

void DownloadManager::warn(const QString& title, const QString& text)
{
    // A box would block a worker thread (and cannot be shown there): only the GUI thread asks the user.
    const bool guiThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (guiThread && m_prompt) {
        m_prompt->Show(UserPrompt::Icon::Warning, title, text);
        return;
    }
    // Without an application object, off the GUI thread or with no prompt set, the warning goes to
    // Qt's message log instead.
    qWarning().noquote() << title + QStringLiteral(": ") + text;
}

void DownloadManager::startGet(const QUrl& url, const QByteArray& authorization,
                               std::function<void(QNetworkReply* reply, const TransferBound& bound)> finish,
                               const Validators& known)
{
    QNetworkRequest request = makeRequest(url);
    if (!authorization.isEmpty()) {
        request.setRawHeader("Authorization", authorization);
    }
    // Conditional headers go out only for validators the caller already holds, so a first fetch is
    // a plain GET.
    if (!known.lastModified.isEmpty()) {
        request.setRawHeader("If-Modified-Since", known.lastModified);
    }
    if (!known.etag.isEmpty()) {
        request.setRawHeader("If-None-Match", known.etag);
    }
    QNetworkReply* reply = m_manager->get(request);
    // The bound watches this reply under the current m_limits; concludeGet later asks it whether
    // it timed out.
    TransferBound* bound = TransferBound::Arm(reply, m_limits);
    connect(reply, &QNetworkReply::downloadProgress, this, &DownloadManager::downloadProgress);
    // Queued, so that finish never runs inside the call that started the transfer; once, as a reply
    // that has ended already is finished by hand too.
    auto ended = std::make_shared<bool>(false);
    const auto end = [this, reply, bound, ended, finish = std::move(finish)] {
        if (*ended) {
            return;
        }
        *ended = true;
        // Cutting every connection from the reply to this object stops progress reports once the
        // result has been handed on.
        QObject::disconnect(reply, nullptr, this, nullptr);
        finish(reply, *bound);
    };
    connect(reply, &QNetworkReply::finished, this, end, Qt::QueuedConnection);
    if (reply->isFinished()) {
        QMetaObject::invokeMethod(this, end, Qt::QueuedConnection);
    }
    // Restarted at every start, so with overlapping transfers the clock times the latest one.
    m_clock.start();
}

int DownloadManager::concludeGet(QNetworkReply* reply, const QUrl& url, const TransferBound& bound, QByteArray* body,
                                 QList<QByteArray>* headerNames, QFile* file)
{
    // Header names are listed and logged only when the caller asks for them; values of names
    // IsSecretHeader matches are logged as <hidden>.
    if (headerNames) {
        *headerNames = reply->rawHeaderList();
        for (const QByteArray& name : *headerNames) {
            qDebug().noquote() << name + ":" + (IsSecretHeader(name) ? QByteArray("<hidden>") : reply->rawHeader(name));
        }
    }

    int code = reply->error();
    QString text = ReplyErrorText(*reply, url);
    // Zero when the reply carries no HTTP status, as an invalid attribute converts to 0.
    m_lastHttpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A timeout of the bound wins over the reply's own error, so the caller sees TimeoutError with
    // the bound's text.
    if (bound.TimedOut()) {
        code = QNetworkReply::TimeoutError;
        text = bound.Text();
    }
    if (code != QNetworkReply::NoError) {
        qDebug().noquote() << QStringLiteral("Download of %1 failed: %2\n").arg(LogAddress(url), text);
    } else if (file) {
        const QByteArray data = reply->readAll();
        // A full disk shows at the write or at the flush; the download then did not succeed.
        if (!WriteWhole(*file, data)) {
            code = kLocalFileError;
            text = CannotWriteText(file->fileName(), file->errorString());
            qDebug().noquote() << QStringLiteral("Download of %1 failed: %2\n").arg(LogAddress(url), text);
        }
    } else if (body) {
        *body = reply->readAll();
    }
    // File downloads leave m_lastErrorCode as it was; the error text is replaced on every
    // conclusion.
    if (!file) {
        m_lastErrorCode = code;
    }
    m_lastErrorText = text;
    return code;
}

void DownloadManager::fetch(const QString& url, FetchDone done)
{
    const QUrl address(url, QUrl::TolerantMode);
    startGet(address, QByteArray(),
             [this, address, done = std::move(done)](QNetworkReply* reply, const TransferBound& bound) {
                 QByteArray body;
                 const int code = concludeGet(reply, address, bound, &body, nullptr, nullptr);
                 reply->deleteLater();
                 // The body is handed on only on success; any failure gives an empty one with its
                 // code.
                 done(code, code == QNetworkReply::NoError ? body : QByteArray());
             });
}

void DownloadManager::fetchIfChanged(const QString& url, const Validators& known, ConditionalDone done)
{
    const QUrl address(url, QUrl::TolerantMode);
    startGet(
        address, QByteArray(),
        [this, address, known, done = std::move(done)](QNetworkReply* reply, const TransferBound& bound) {
            QByteArray body;
            const int code = concludeGet(reply, address, bound, &body, nullptr, nullptr);
            // Without a cache the network layer hands a 304 on as it came: no error, no body.
            const bool notModified = code == QNetworkReply::NoError && m_lastHttpStatus == 304;
            Validators validators;
            validators.lastModified = reply->rawHeader("Last-Modified");
            validators.etag = reply->rawHeader("ETag");
            // A 304 may omit the validators; the caller's own are kept then, so the next request
            // sends them again.
            if (notModified) {
                if (validators.lastModified.isEmpty())
                    validators.lastModified = known.lastModified;
                if (validators.etag.isEmpty())
                    validators.etag = known.etag;
            }
            reply->deleteLater();
            // A 304 gives an empty body with notModified true; a changed file gives its body and
            // the new validators.
            done(code, code == QNetworkReply::NoError && !notModified ? body : QByteArray(), notModified, validators);
        },
        known);
}

void DownloadManager::fetchToFile(const QString& url, const QString& fileName, std::function<void(int code)> done)
{
    // The file is opened before anything is sent, so a failure leaves no request behind.
    auto file = std::make_shared<QFile>(fileName);
    // Truncate empties an existing file at once, before any byte arrives.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        m_lastErrorText = CannotWriteText(fileName, file->errorString());
        warn(QStringLiteral("Nimbrava - Download Error"),
             QStringLiteral("Can not open file ") + fileName + QStringLiteral(" (%1)").arg(file->errorString()));
        // Reported from the event loop, like every network result, so done never runs inside this
        // call.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(kLocalFileError); });
        return;
    }
    const QUrl address(url, QUrl::TolerantMode);
    startGet(address, QByteArray(),
             [this, address, file, fileName, done = std::move(done)](QNetworkReply* reply, const TransferBound& bound) {
                 int code = concludeGet(reply, address, bound, nullptr, nullptr, file.get());
                 reply->deleteLater();
                 // Closing flushes what is left; an error the file records by then turns a
                 // successful transfer into kLocalFileError.
                 file->close();
                 if (code == QNetworkReply::NoError && file->error() != QFileDevice::NoError) {
                     code = kLocalFileError;
                     m_lastErrorText = CannotWriteText(fileName, file->errorString());
                 }
                 done(code);
             });
}

void DownloadManager::fetchWithAuth(const QString& url, const QString& key, AuthFetchDone done)
{
    const QUrl address(url, QUrl::TolerantMode);
    // Refused before any request is built, so the key never goes out over plain http to another
    // host.
    if (!MayCarryCredentials(address)) {
        m_lastErrorCode = QNetworkReply::ProtocolInvalidOperationError;
        m_lastErrorText = QStringLiteral("(Downloader) - The key is only sent over an encrypted connection (https)");
        qDebug().noquote() << QStringLiteral("Download of %1 refused: %2").arg(LogAddress(address), m_lastErrorText);
        // Queued like a network result; the code and text are set at once for the getters.
        QTimer::singleShot(0, this, [done = std::move(done)] {
            done(QNetworkReply::ProtocolInvalidOperationError, QByteArray(), QList<QByteArray>());
        });
        return;
    }
    // Without a key no Authorization header goes out at all; an empty "Basic " is refused by servers.
    const QByteArray authorization = key.isEmpty() ? QByteArray() : QByteArrayLiteral("Basic ") + key.toLocal8Bit();
    startGet(address, authorization,
             [this, address, done = std::move(done)](QNetworkReply* reply, const TransferBound& bound) {
                 QByteArray body;
                 QList<QByteArray> headerNames;
                 // Header names come back even on failure; the body only on success.
                 const int code = concludeGet(reply, address, bound, &body, &headerNames, nullptr);
                 reply->deleteLater();
                 done(code, code == QNetworkReply::NoError ? body : QByteArray(), headerNames);
             });
}
