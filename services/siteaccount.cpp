/*
 * Builds the form bodies and addresses for the web site's account calls, reads the site's two
 * reply formats, and runs one bounded POST at a time through SiteRequest. Every body builder goes
 * through FormBody, and the addresses go through JoinAddress. SiteRequest tracks at most one
 * reply: Post and Abort drop the previous one first, the single-shot timer aborts a slow reply,
 * and OnReplyFinished turns the reply's end into Error(), ErrorText() and Body() before it emits
 * finished. A reply's Body() is then read by ReadLoginReply or ReadAccountReply.
 */
#include "services/siteaccount.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>

#include "services/downloadmanager.h"
#include "services/stringhelpers.h"

namespace siteaccount {

namespace {

// Paths below the site's host, used by AccountCheckAddress and UploadAddress; JoinAddress puts
// exactly one slash between host and path.
const QString kAccountCheckPath = QStringLiteral("/index.php?option=com_nimbrava_user&view=checklogin");
const QString kUploadPath = QStringLiteral("/newfile.php");

// Numbers are read as the text they stand for; anything else but a string reads as empty.
QString MemberText(const QJsonObject& object, const QString& name)
{
    const QJsonValue value = object.value(name);
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return QString();
}

} // namespace

QByteArray FormBody(const QList<QPair<QString, QString>>& items)
{
    // Pairs are joined in the given order, with no leading or trailing separator, and an empty
    // list gives an empty body. For example {"a b", "x&y"} gives "a%20b=x%26y", so an "&" or "="
    // inside a value cannot split the form.
    QByteArray body;
    for (const QPair<QString, QString>& item : items) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

QByteArray LoginCheckBody(const QString& userId, const QString& hash)
{
    // FormBody never adds a "?", so it is put in front here.
    return '?' + FormBody({{QStringLiteral("empty"), QStringLiteral("1")},
                           {QStringLiteral("userid"), userId},
                           {QStringLiteral("recorderhash"), hash}});
}

QByteArray UploadBody(const QString& fileName, const QString& content)
{
    // The id always goes out empty, as "id=", and the type is always "3".
    return '?' + FormBody({{QStringLiteral("empty"), QStringLiteral("1")},
                           {QStringLiteral("id"), QString()},
                           {QStringLiteral("type"), QStringLiteral("3")},
                           {QStringLiteral("filename"), fileName},
                           {QStringLiteral("content"), content}});
}

QByteArray AccountCheckBody(const QString& userId, const QString& hash)
{
    // Unlike the two bodies above it, this one has no "?" in front, and the "&" is appended after
    // the last pair.
    return FormBody({{QStringLiteral("userid"), userId}, {QStringLiteral("recorderhash"), hash}}) + '&';
}

QString AccountCheckAddress(const QString& host)
{
    return JoinAddress(host, kAccountCheckPath);
}

QString UploadAddress(const QString& host)
{
    return JoinAddress(host, kUploadPath);
}

QString RefusalText()
{
    return QStringLiteral("The user data is only sent over an encrypted connection (https).");
}

LoginReply ReadLoginReply(const QByteArray& body)
{
    LoginReply reply;
    // fromJson gives a null document for text that is not valid JSON, an empty body included. Each
    // check below stops at the first problem and leaves all three fields empty.
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isNull()) {
        reply.problem = QStringLiteral("Failed to create JSON doc.");
        return reply;
    }
    if (!document.isObject()) {
        reply.problem = QStringLiteral("JSON is not an object.");
        return reply;
    }
    const QJsonObject object = document.object();
    if (object.isEmpty()) {
        reply.problem = QStringLiteral("JSON object is empty.");
        return reply;
    }
    // The fields are filled even when the name check below fails, so IsLogin, not a filled userId,
    // tells whether this is a login.
    reply.userId = MemberText(object, QStringLiteral("userid"));
    reply.userName = MemberText(object, QStringLiteral("username"));
    reply.folder = MemberText(object, QStringLiteral("aircraftconfigfolder"));
    // Any other object would publish under no name for an account the site may not know.
    if (reply.userName.isEmpty())
        reply.problem = QStringLiteral("The server's answer holds no user name.");
    return reply;
}

QString AccountReply::Text() const
{
    // Success breaks out to the shared return, which adds the user id: userId 42 gives "success
    // UserID:42".
    switch (outcome) {
    case Outcome::WrongFormat:
        return QStringLiteral("Wrong Format - the site's answer was not understood");
    case Outcome::LoginFailed:
        return QStringLiteral("Login failed...");
    case Outcome::Success:
        break;
    }
    return QStringLiteral("success UserID:%1").arg(userId);
}

AccountReply ReadAccountReply(const QByteArray& body)
{
    // Only the site's own "Login=success" is a success: an empty page, an error page or a reply
    // of other keys says nothing about the account.
    AccountReply reply;
    reply.outcome = AccountReply::Outcome::WrongFormat;
    // Example: "Login=success\r\nUserID=42\n" splits into "Login=success\r", "UserID=42" and "".
    // After trimming, these give Success, then userId 42, and the empty line matches neither key.
    const QStringList lines = QString::fromUtf8(body).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Windows line ends and blanks at either end are no part of the value.
        const QStringList parts = line.trimmed().split(QLatin1Char('='));
        // A line such as "a=b=c" makes the whole reply WrongFormat at once, even after a
        // Login=success line.
        if (parts.size() > 2) {
            reply.outcome = AccountReply::Outcome::WrongFormat;
            return reply;
        }
        // A line without "=" has no value, so only its key is compared.
        const QString value = parts.size() > 1 ? parts.at(1) : QString();
        if (parts.at(0) == QLatin1String("Login")) {
            // A bare "Login" line has no value, so no success either.
            if (value != QLatin1String("success")) {
                // The first Login line that is not exactly "success" ends the read, so a later
                // line cannot turn it into a success; "Login=success" followed by "Login=no" ends
                // as LoginFailed.
                reply.outcome = AccountReply::Outcome::LoginFailed;
                return reply;
            }
            reply.outcome = AccountReply::Outcome::Success;
        }
        // UserID may come before or after Login. A value that is not an integer gives 0, and the
        // last UserID line wins.
        if (parts.at(0) == QLatin1String("UserID"))
            reply.userId = value.toInt();
    }
    return reply;
}

} // namespace siteaccount

// The manager is a child of this object and goes with it. The timer runs only while a reply is
// pending.
SiteRequest::SiteRequest(QObject* parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SiteRequest::OnTimeout);
}

SiteRequest::~SiteRequest()
{
    // Abort disconnects the reply before aborting it, so destruction emits no finished.
    Abort();
}

bool SiteRequest::Post(const QUrl& url, const QByteArray& body, int timeoutMs, bool carriesCredentials)
{
    // Any earlier post is dropped without finished, and every result field is reset, so no reader
    // sees the previous post's error or body.
    Abort();
    m_url = url;
    m_timedOut = false;
    m_error = 0;
    m_errorText.clear();
    m_body.clear();
    // The refusal comes before any request exists. Nothing is sent, finished never comes,
    // IsRunning stays false, and only the return value, Error() and ErrorText() report it.
    if (carriesCredentials && !DownloadManager::MayCarryCredentials(url)) {
        m_error = QNetworkReply::ProtocolInvalidOperationError;
        m_errorText = siteaccount::RefusalText();
        qDebug().noquote() << QStringLiteral("request of %1 refused: %2")
                                  .arg(DownloadManager::LogAddress(url), m_errorText);
        return false;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("User-Agent", DownloadManager::UserAgent());
    m_reply = m_manager->post(request, body);
    connect(m_reply, &QNetworkReply::finished, this, &SiteRequest::OnReplyFinished);
    // The time-out counts from the send; a timeoutMs of 0 fires on the next pass of the event
    // loop.
    m_timer.start(timeoutMs);
    return true;
}

void SiteRequest::Abort()
{
    m_timer.stop();
    if (!m_reply)
        return;
    // m_reply is cleared and the reply disconnected before abort, because abort makes the reply
    // finish and OnReplyFinished must not take that as the end of a post. deleteLater is used
    // because the reply may still be inside one of its own signals.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void SiteRequest::OnTimeout()
{
    if (!m_reply)
        return;
    // The flag is set before aborting, so OnReplyFinished reports TimeoutError and not the reply's
    // own error for the abort.
    m_timedOut = true;
    // Aborting finishes the reply, which then ends the post as a time-out.
    m_reply->abort();
}

void SiteRequest::OnReplyFinished()
{
    QNetworkReply* reply = m_reply;
    // A finished for a reply that Abort already dropped is ignored.
    if (!reply)
        return;
    // m_reply is cleared before finished goes out, so a handler sees IsRunning false and may call
    // Post again at once.
    m_reply = nullptr;
    m_timer.stop();
    m_error = reply->error();
    if (m_timedOut) {
        m_error = QNetworkReply::TimeoutError;
        m_errorText = QStringLiteral("The server did not answer in time.");
    } else if (m_error != QNetworkReply::NoError) {
        m_errorText = DownloadManager::ErrorText(reply->errorString(), m_url);
    } else {
        // The body is read only when the post succeeded; on any error Body() stays empty from the
        // reset in Post.
        m_body = reply->readAll();
    }
    reply->deleteLater();
    emit finished();
}
