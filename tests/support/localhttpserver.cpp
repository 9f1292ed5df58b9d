/*
 * Runs a loopback HTTP server on its own thread for tests. LocalHttpServer owns the thread and the
 * mutex-guarded tables of fixed responses, the handler and the recorded requests.
 * HttpServerWorker, moved to that thread, accepts sockets and buffers each one until the headers
 * and the Content-Length body are in. It then asks the owner's respond for an answer and writes
 * it, or misbehaves as the response's mode says: stall, hold until released, trickle byte by byte,
 * or truncate. Construction blocks until the port is bound, and destruction deletes the worker on
 * its thread before stopping the thread.
 */
#include "support/localhttpserver.h"

#include <QHash>
#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "support/testdata.h"

namespace testsupport {

// Lives in the server's thread: accepts connections, parses requests, writes answers.
class HttpServerWorker : public QObject
{
    Q_OBJECT

public:
    // m_server has the worker as its parent, so moveToThread carries it along.
    explicit HttpServerWorker(LocalHttpServer* owner) : m_owner(owner), m_server(this)
    {
        connect(&m_server, &QTcpServer::newConnection, this, &HttpServerWorker::accept);
    }

    // Port 0 lets the system choose; the bound port is returned, or 0 when listening fails.
    quint16 listen(quint16 port) { return m_server.listen(QHostAddress::LocalHost, port) ? m_server.serverPort() : 0; }

    // In the server's thread.
    void releaseHeld()
    {
        // Once released, every later Hold response is answered at once.
        m_released = true;
        // Taking the list out empties it, so a later call, such as another hold's timer, answers
        // nothing twice.
        const QList<QPair<QPointer<QTcpSocket>, HttpResponse>> held = std::move(m_held);
        m_held.clear();
        for (const auto& entry : held) {
            // The QPointer is null when the client disconnected and its socket was deleted in the
            // meantime.
            if (entry.first) {
                answer(entry.first, entry.second);
            }
        }
    }

private:
    void accept()
    {
        // All pending connections are drained, since one signal can stand for several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            // Sockets delete themselves on disconnect, and the destroyed hook then drops their
            // buffer.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        }
    }

    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Nothing is parsed until the blank line ending the headers arrives; partial data stays
        // buffered for the next readyRead.
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0) {
            return;
        }
        HttpRequest request;
        // Splitting on \n leaves a trailing \r on each line, which trimmed() removes.
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        const int query = request.target.indexOf('?');
        request.path = query < 0 ? request.target : request.target.left(query);
        int contentLength = 0;
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines[i].indexOf(':');
            if (colon <= 0) {
                continue;
            }
            const QByteArray name = lines[i].left(colon).trimmed();
            const QByteArray value = lines[i].mid(colon + 1).trimmed();
            request.headers.append({name, value});
            // Header names are compared case-insensitively; without Content-Length the body is
            // taken as empty.
            if (name.toLower() == "content-length") {
                contentLength = value.toInt();
            }
        }
        // For example, headers ending at offset 100 with Content-Length 10 need 114 buffered bytes
        // before an answer is sent.
        if (buffer.size() < headerEnd + 4 + contentLength) {
            return;
        }
        request.body = buffer.mid(headerEnd + 4, contentLength);
        buffer.clear();
        // respond runs on the server's thread, which is why the owner guards its tables with a
        // mutex.
        answer(socket, m_owner->respond(request));
    }

    static QByteArray Reason(int status)
    {
        static const QHash<int, QByteArray> reasons = {
            {200, "OK"}, {401, "Unauthorized"}, {403, "Forbidden"}, {404, "Not Found"}, {500, "Internal Server Error"},
        };
        // Codes that are not listed get the reason text "Status".
        return reasons.value(status, "Status");
    }

    void answer(QTcpSocket* socket, const HttpResponse& response)
    {
        // A stalled request gets nothing, and the connection stays open until the client gives up.
        if (response.mode == HttpResponse::Mode::Stall) {
            return;
        }
        // Each held answer arms its own timer. The first limit to expire, or an earlier
        // LocalHttpServer::releaseHeld, releases everything held, and every later hold is answered
        // at once.
        if (response.mode == HttpResponse::Mode::Hold && !m_released) {
            m_held.append({QPointer<QTcpSocket>(socket), response});
            QTimer::singleShot(response.holdLimitMs, this, [this] { releaseHeld(); });
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + Reason(response.status) + "\r\n";
        for (const auto& header : response.headers) {
            head += header.first + ": " + header.second + "\r\n";
        }
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
        socket->write(head);
        // Content-Length still announces the full body, so a 10-byte body announces 10 bytes and
        // sends 5.
        if (response.mode == HttpResponse::Mode::Truncate) {
            socket->write(response.body.left(response.body.size() / 2));
        } else if (response.mode == HttpResponse::Mode::Trickle) {
            // The method returns before disconnecting; the timer closes the socket after the last
            // byte.
            trickle(socket, response.body, response.trickleIntervalMs);
            return;
        } else {
            socket->write(response.body);
        }
        socket->disconnectFromHost();
    }

    // One byte per interval on a timer of the socket's own, so that it goes with the socket.
    void trickle(QTcpSocket* socket, const QByteArray& body, int intervalMs)
    {
        // Because the timer's parent is the socket, it dies with the socket, so a client that
        // leaves early stops the trickle.
        auto* timer = new QTimer(socket);
        // sent counts the bytes already written. A 4-byte body at 100 ms writes on the first four
        // ticks and closes on the fifth, at about 500 ms.
        connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent = 0]() mutable {
            if (sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(sent++, 1));
        });
        timer->start(intervalMs);
    }

    // The owner outlives the worker because its destructor deletes the worker first.
    LocalHttpServer* m_owner;
    QList<QPair<QPointer<QTcpSocket>, HttpResponse>> m_held;
    bool m_released = false;
    // Before the server: its sockets still reach the buffers while it is destroyed.
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QTcpServer m_server;
};

QByteArray HttpRequest::header(const QByteArray& name) const
{
    // The first header whose name matches case-insensitively wins; an absent header gives an empty
    // array.
    for (const auto& header : headers) {
        if (header.first.toLower() == name.toLower()) {
            return header.second;
        }
    }
    return QByteArray();
}

HttpResponse HttpResponse::Data(const QByteArray& body, const QByteArray& contentType)
{
    HttpResponse response;
    response.body = body;
    response.headers.append({"Content-Type", contentType});
    return response;
}

HttpResponse HttpResponse::Error(int status, const QByteArray& body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

HttpResponse HttpResponse::Stalled()
{
    HttpResponse response;
    response.mode = Mode::Stall;
    return response;
}

HttpResponse HttpResponse::Held(const QByteArray& body)
{
    // Held, trickled and truncated responses start from Data, so they carry a Content-Type header.
    HttpResponse response = Data(body);
    response.mode = Mode::Hold;
    return response;
}

HttpResponse HttpResponse::Trickled(const QByteArray& body, int intervalMs)
{
    HttpResponse response = Data(body);
    response.mode = Mode::Trickle;
    response.trickleIntervalMs = intervalMs;
    return response;
}

HttpResponse HttpResponse::Truncated(const QByteArray& body)
{
    HttpResponse response = Data(body);
    response.mode = Mode::Truncate;
    return response;
}

LocalHttpServer::LocalHttpServer(quint16 port)
{
    m_thread.setObjectName(QStringLiteral("LocalHttpServer"));
    // The thread runs before the blocking call below, which otherwise would have no event loop to
    // serve it.
    m_thread.start();
    // The worker is created without a parent, since a QObject with a parent cannot be moved to
    // another thread.
    m_worker = new HttpServerWorker(this);
    m_worker->moveToThread(&m_thread);
    // This blocks until listen has run, so m_port is set when the constructor returns, or 0 if no
    // port was bound.
    QMetaObject::invokeMethod(
        m_worker, [this, port] { m_port = m_worker->listen(port); }, Qt::BlockingQueuedConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    // The worker and its sockets go in their own thread.
    HttpServerWorker* worker = m_worker;
    // The worker is deleted on its own thread, where its server and sockets live; the blocking
    // call finishes that before the loop quits.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalHttpServer::setResponse(const QString& path, const HttpResponse& response)
{
    QMutexLocker lock(&m_mutex);
    // Setting a path again replaces its response in place; paths match exactly.
    for (auto& entry : m_responses) {
        if (entry.first == path) {
            entry.second = response;
            return;
        }
    }
    m_responses.append({path, response});
}

void LocalHttpServer::serveData(const QString& path, const QByteArray& body, const QByteArray& contentType)
{
    setResponse(path, HttpResponse::Data(body, contentType));
}

void LocalHttpServer::serveFixture(const QString& path, const QString& fixture, const QByteArray& contentType)
{
    setResponse(path, HttpResponse::Data(ReadData(fixture), contentType));
}

void LocalHttpServer::releaseHeld()
{
    HttpServerWorker* worker = m_worker;
    // The call is queued, not blocking, so release happens on the worker's thread after this
    // returns.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->releaseHeld(); }, Qt::QueuedConnection);
}

void LocalHttpServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

QList<HttpRequest> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LocalHttpServer::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void LocalHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

HttpResponse LocalHttpServer::respond(const HttpRequest& request)
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        // Every request is recorded, whether it is answered by a fixed response, the handler, or
        // 404.
        m_requests.append(request);
        const QString path = QString::fromUtf8(request.path);
        for (const auto& entry : m_responses) {
            // Fixed responses take precedence over the handler; the query string is not part of
            // the path.
            if (entry.first == path) {
                return entry.second;
            }
        }
        // The handler is copied so that it runs outside the lock and may call back into the
        // server, such as requestCount(), without blocking on the mutex.
        handler = m_handler;
    }
    return handler ? handler(request) : HttpResponse::Error(404, "not found");
}

} // namespace testsupport

#include "localhttpserver.moc"
