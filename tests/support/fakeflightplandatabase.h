#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include "support/localhttpserver.h"

namespace testsupport {

// The flight-plan database on 127.0.0.1, for tests and the stand-in tool: "/", "/me" and
// "/search/plans" answered from reply files of a folder (tests/data/flightplanner/fpd unless
// another is given), every request recorded with its query and Authorization header.
class FakeFlightPlanDatabase
{
public:
    enum class Fault {
        None,
        // Reads the request and never answers.
        Stall,
        // Announces the whole reply, sends half of it and closes.
        Truncate,
        // Status 500.
        ServerError,
        // Status 200 with an HTML page.
        NotJson,
        // Answers once release() is called.
        Hold,
        // Announces the whole reply, then sends a byte every 100 ms.
        Trickle,
    };

    struct Request
    {
        QString path;
        QUrlQuery query;
        bool hasAuthorization = false;
        QByteArray authorization;
    };

    static const QString kRoot;
    static const QString kMe;
    static const QString kSearch;

    explicit FakeFlightPlanDatabase(quint16 port = 0, const QString& folder = QString());

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.port(); }
    // The API root, "http://127.0.0.1:<port>".
    QString url() const;
    // The lines of "nimbrava.ini" that point the program here (API and images).
    QByteArray IniLines() const;

    // Answers the path with a file of the folder; false when it cannot be read.
    bool SetReply(const QString& path, const QString& fileName);
    void SetFault(const QString& path, Fault fault);
    void release();

    QList<Request> Requests() const;
    QStringList Paths() const;
    void ClearRequests();

private:
    QByteArray Body(const QString& path) const;

    QString m_folder;
    QList<QPair<QString, QByteArray>> m_bodies;
    LocalHttpServer m_server;
};

} // namespace testsupport
