#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace testsupport {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// One request as the server received it.
struct HttpRequest
{
    QByteArray method;
    // Path and query as sent.
    QByteArray target;
    // Path without query.
    QByteArray path;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name (any letter case); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// What the server answers.
struct HttpResponse
{
    enum class Mode {
        Normal,
        // Reads the request and never answers (until the server stops).
        Stall,
        // Announces the whole body, sends the first half and closes the connection.
        Truncate,
        // Answers normally, but only once the test calls releaseHeld() (or after holdLimitMs, so
        // that a client stuck behind the answer fails its test instead of hanging it).
        Hold,
        // Announces the whole body, then sends it one byte every trickleIntervalMs (until the
        // client goes or the server stops).
        Trickle,
    };

    int status = 200;
    HttpHeaders headers;
    QByteArray body;
    Mode mode = Mode::Normal;
    int holdLimitMs = 10000;
    int trickleIntervalMs = 200;

    static HttpResponse Data(const QByteArray& body,
                             const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    static HttpResponse Error(int status, const QByteArray& body = QByteArray());
    static HttpResponse Stalled();
    static HttpResponse Truncated(const QByteArray& body);
    static HttpResponse Held(const QByteArray& body);
    static HttpResponse Trickled(const QByteArray& body, int intervalMs);
};

class HttpServerWorker;

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port unless one is given) in a thread of its
// own, so that blocking clients on any thread are served. Answers by path (query ignored); unknown
// paths get 404 unless a handler is set. Records every request. Each answer closes its connection.
class LocalHttpServer
{
public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;

    explicit LocalHttpServer(quint16 port = 0);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path (which should start with "/").
    QString url(const QString& path) const;

    void setResponse(const QString& path, const HttpResponse& response);
    void serveData(const QString& path, const QByteArray& body,
                   const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // Serves a file below tests/data.
    void serveFixture(const QString& path, const QString& fixture,
                      const QByteArray& contentType = QByteArrayLiteral("application/octet-stream"));
    // Asked for paths without a set response.
    void setHandler(Handler handler);

    // Sends the answers held so far (and answers later held ones at once); safe from any thread.
    void releaseHeld();

    QList<HttpRequest> requests() const;
    int requestCount() const;
    void clearRequests();

private:
    friend class HttpServerWorker;
    HttpResponse respond(const HttpRequest& request);

    mutable QMutex m_mutex;
    QList<QPair<QString, HttpResponse>> m_responses;
    Handler m_handler;
    QList<HttpRequest> m_requests;
    QThread m_thread;
    HttpServerWorker* m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace testsupport
