#pragma once

#include <QUrlQuery>

#include "flightplanner/routefactorybase.h"

namespace fpdreplies {
struct Notes;
}

// Routes from the flight-plan database's web API: the service check, the user of the configured
// key and the plan search. Every request blocks in a local event loop on the GUI thread; a request
// asked while one runs is refused at once.
class RouteFPD : public RouteFactoryBase
{
    Q_OBJECT

public:
    static constexpr int kDefaultTransferTimeoutMs = 15000;
    // What the plan search asks for; the limit is the caller's.
    static constexpr const char* kSearchPath = "/search/plans";

    RouteFPD(Settings* settings, QObject* parent = nullptr);
    ~RouteFPD() override;

    bool checkRouteDataBase() override;
    int getFlightplans(const QString& from, const QString& to, QList<QFlightplan>& out, int limit) override;
    QString GetLogoUrl() override;

    // 0 when "/me" answered (the user fields are set when the reply names the user), 2 when not.
    int fetchUser();

    // A request gives up after this long without data.
    void SetTransferTimeout(int milliseconds);
    int TransferTimeout() const { return m_transferTimeoutMs; }

private:
    // The address of a path below the API root, encoded.
    QString ApiAddress(const QString& path, const QUrlQuery& query = QUrlQuery()) const;
    // False (and logged) while another request runs.
    bool MayStart(const QString& what);
    void WriteDebug(const QString& text) const;
    void ReportNotes(const QString& path, const fpdreplies::Notes& notes);

    bool m_busy = false;
    int m_transferTimeoutMs = kDefaultTransferTimeoutMs;
};
