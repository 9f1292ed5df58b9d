#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// The user's account on the program's web site: the form bodies the site reads, the rule for
// where the user id and hash may go, and the site's two kinds of reply (the publishing login's
// JSON object and the account check's key=value lines).
namespace siteaccount {

// The form as the site reads it: "key=value" joined by "&", every key and value percent-encoded
// from UTF-8 with only unreserved characters left (a "+" would read as a blank).
QByteArray FormBody(const QList<QPair<QString, QString>>& items);
// "?empty=1&userid=..&recorderhash=..": the publishing login, leading "?" and order kept.
QByteArray LoginCheckBody(const QString& userId, const QString& hash);
// "?empty=1&id=&type=3&filename=..&content=..": the profile upload.
QByteArray UploadBody(const QString& fileName, const QString& content);
// "userid=..&recorderhash=..&": the account check, with its trailing "&".
QByteArray AccountCheckBody(const QString& userId, const QString& hash);

// The account check and the upload below the site's address ("url/host").
QString AccountCheckAddress(const QString& host);
QString UploadAddress(const QString& host);

// What the user is told when the site's address may not carry the user data.
QString RefusalText();

// The publishing login's reply: a JSON object with at least a user name.
struct LoginReply
{
    QString userId;
    QString userName;
    QString folder;
    // Why the reply is no login; empty when it is one.
    QString problem;

    bool IsLogin() const { return problem.isEmpty(); }
};
LoginReply ReadLoginReply(const QByteArray& body);

// The account check's reply; Text() is what the dialog shows.
struct AccountReply
{
    // WrongFormat also for a reply without a "Login" line.
    enum class Outcome { Success, LoginFailed, WrongFormat };
    Outcome outcome = Outcome::WrongFormat;
    int userId = 0;

    QString Text() const;
};
AccountReply ReadAccountReply(const QByteArray& body);

} // namespace siteaccount

// One form posted to the web site, bounded by a time-out. Without a network error or time-out
// the reply's body is kept; finished comes once per post. Deleting or aborting it drops a running
// post without finished.
class SiteRequest : public QObject
{
    Q_OBJECT

public:
    explicit SiteRequest(QObject* parent = nullptr);
    ~SiteRequest() override;

    // Sends the body with Content-Type "application/x-www-form-urlencoded". A body with the user's
    // credentials goes only where DownloadManager::MayCarryCredentials allows; otherwise nothing
    // is sent, false comes back and ErrorText() says why.
    bool Post(const QUrl& url, const QByteArray& body, int timeoutMs, bool carriesCredentials);
    void Abort();
    bool IsRunning() const { return m_reply != nullptr; }

    // The network error (0 none); QNetworkReply::TimeoutError when the time-out struck.
    int Error() const { return m_error; }
    QString ErrorText() const { return m_errorText; }
    QByteArray Body() const { return m_body; }

signals:
    void finished();

private:
    void OnReplyFinished();
    void OnTimeout();

    QNetworkAccessManager* m_manager;
    QNetworkReply* m_reply = nullptr;
    QUrl m_url;
    QTimer m_timer;
    bool m_timedOut = false;
    int m_error = 0;
    QString m_errorText;
    QByteArray m_body;
};
