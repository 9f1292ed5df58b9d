/*
 * Serves the flight-plan database's three paths from JSON files on a LocalHttpServer, keeps each
 * path's body so that a fault set later can be undone or cut from it, and reads back what the
 * server recorded as path, query and Authorization header.
 */
#include "support/fakeflightplandatabase.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include "support/testdata.h"

namespace testsupport {

const QString FakeFlightPlanDatabase::kRoot = QStringLiteral("/");
const QString FakeFlightPlanDatabase::kMe = QStringLiteral("/me");
const QString FakeFlightPlanDatabase::kSearch = QStringLiteral("/search/plans");

// An empty folder means the fixture folder under the test data; a reply file that cannot be read
// leaves its path without a reply, as SetReply's false result is not checked here.
FakeFlightPlanDatabase::FakeFlightPlanDatabase(quint16 port, const QString& folder)
    : m_folder(folder.isEmpty() ? DataPath(QStringLiteral("flightplanner/fpd")) : folder), m_server(port)
{
    SetReply(kRoot, QStringLiteral("root.json"));
    SetReply(kMe, QStringLiteral("me.json"));
    SetReply(kSearch, QStringLiteral("plans.json"));
}

QString FakeFlightPlanDatabase::url() const
{
    return m_server.url(QString());
}

QByteArray FakeFlightPlanDatabase::IniLines() const
{
    return "[url]\nflightplandatabase=" + url().toUtf8() + "\nflightplandatabaseimages=" + url().toUtf8() + "\n";
}

QByteArray FakeFlightPlanDatabase::Body(const QString& path) const
{
    // A linear search over the kept bodies; a path never given a reply gives an empty array.
    for (const auto& entry : m_bodies) {
        if (entry.first == path) {
            return entry.second;
        }
    }
    return QByteArray();
}

bool FakeFlightPlanDatabase::SetReply(const QString& path, const QString& fileName)
{
    QFile file(QDir(m_folder).filePath(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray body = file.readAll();
    // A path set twice keeps one entry with its body replaced, so Body and SetFault see the latest
    // file.
    bool replaced = false;
    for (auto& entry : m_bodies) {
        if (entry.first == path) {
            entry.second = body;
            replaced = true;
        }
    }
    if (!replaced) {
        m_bodies.append({path, body});
    }
    // Setting a reply also lifts any fault set on that path before.
    m_server.setResponse(path, HttpResponse::Data(body, "application/json; charset=utf-8"));
    return true;
}

void FakeFlightPlanDatabase::SetFault(const QString& path, Fault fault)
{
    // Faults that send a body use the one last set by SetReply; for a path with none that body is
    // empty.
    const QByteArray body = Body(path);
    switch (fault) {
    case Fault::None:
        m_server.setResponse(path, HttpResponse::Data(body, "application/json; charset=utf-8"));
        break;
    case Fault::Stall:
        m_server.setResponse(path, HttpResponse::Stalled());
        break;
    case Fault::Truncate:
        m_server.setResponse(path, HttpResponse::Truncated(body));
        break;
    case Fault::ServerError:
        m_server.setResponse(path, HttpResponse::Error(500, "{\"message\":\"Internal error\"}"));
        break;
    case Fault::NotJson:
        m_server.setResponse(path, HttpResponse::Data("<html><body>Down for maintenance</body></html>", "text/html"));
        break;
    case Fault::Hold:
        m_server.setResponse(path, HttpResponse::Held(body));
        break;
    case Fault::Trickle:
        // One byte per 100 ms, so a 2000-byte body takes about 200 s to arrive.
        m_server.setResponse(path, HttpResponse::Trickled(body, 100));
        break;
    }
}

void FakeFlightPlanDatabase::release()
{
    m_server.releaseHeld();
}

QList<FakeFlightPlanDatabase::Request> FakeFlightPlanDatabase::Requests() const
{
    QList<Request> requests;
    // Built fresh on each call from the server's log, in the order it recorded; ClearRequests
    // empties that log.
    for (const HttpRequest& received : m_server.requests()) {
        const QUrl target(QString::fromUtf8(received.target));
        Request request;
        request.path = target.path();
        request.query = QUrlQuery(target);
        for (const auto& header : received.headers) {
            // Header names compare case-blind; the first Authorization header is taken, and a
            // request without one keeps hasAuthorization false and an empty value.
            if (header.first.toLower() == "authorization") {
                request.hasAuthorization = true;
                request.authorization = header.second;
                break;
            }
        }
        requests.append(request);
    }
    return requests;
}

QStringList FakeFlightPlanDatabase::Paths() const
{
    QStringList paths;
    for (const Request& request : Requests()) {
        paths << request.path;
    }
    return paths;
}

void FakeFlightPlanDatabase::ClearRequests()
{
    m_server.clearRequests();
}

} // namespace testsupport
