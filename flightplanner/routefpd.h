#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QUrlQuery>

#include <functional>

#include "flightplanner/routefactorybase.h"
#include "services/transferbound.h"

namespace fpdreplies {
struct Notes;
}

class QNetworkAccessManager;
class QNetworkReply;

// Routes from the flight-plan database's web API: the service check, the user of the configured
// key and the plan search. A request returns at once and finishes by signal, so the window's
// thread goes on meanwhile; a request asked while one runs is refused at once.
class RouteFPD : public RouteFactoryBase
{
    Q_OBJECT

public:
    static constexpr int kDefaultTransferTimeoutMs = 15000;
    // Its replies are a few kilobytes: a minute is far more than any that comes at all needs.
    static constexpr int kDefaultWholeTransferMs = 60000;
    // What the plan search asks for; the limit is the caller's.
    static constexpr const char* kSearchPath = "/search/plans";

    RouteFPD(Settings* settings, QObject* parent = nullptr);
    ~RouteFPD() override;

    // Starts the check (and, with a key, the user query); sigServiceChecked tells whether the
    // service answers. False when another request runs.
    bool checkRouteDataBase() override;
    // Starts the search; sigFlightplans brings the plans found. 0 when it was sent, 2 when another
    // request runs. out is left as it is: the plans come with the signal, as the request ends
    // after this returns.
    int getFlightplans(const QString& from, const QString& to, QList<QFlightplan>& out, int limit) override;
    QString GetLogoUrl() override;

    // Starts the "/me" query; sigUserFetched brings its result. 0 when it was sent, 2 when another
    // request runs.
    int fetchUser();

    // True while a request runs.
    bool IsBusy() const { return m_busy; }
    // Drops the running request: none of its signals comes.
    void Abort();

    // A request gives up after the limits' time without data, and once it has taken longer than
    // their whole time however steadily its data come.
    void SetTransferLimits(const TransferLimits& limits) { m_limits = limits; }
    const TransferLimits& Limits() const { return m_limits; }

signals:
    // The check's end: true when the service answered "OK" (whatever the user query gave).
    void sigServiceChecked(bool up);
    // The user query's end: 0 when "/me" answered (the user fields are set when the reply names
    // the user), 2 when not.
    void sigUserFetched(int result);
    // The search's end: 0 with the plans the reply held (none is no error), 2 when it failed.
    void sigFlightplans(int result, QList<QFlightplan> plans);

private:
    using Done = std::function<void(int code, const QString& error, const QString& body)>;
    // One GET; done runs when its reply is whole (code 0), failed or timed out.
    void Get(const QString& address, bool withKey, bool showProgress, Done done);
    void ReplyFinished();
    void UserFinished(int result);
    // The address of a path below the API root, encoded.
    QString ApiAddress(const QString& path, const QUrlQuery& query = QUrlQuery()) const;
    // False (and logged) while another request runs.
    bool MayStart(const QString& what);
    void WriteDebug(const QString& text) const;
    void ReportNotes(const QString& path, const fpdreplies::Notes& notes);

    bool m_busy = false;
    // Set while the check waits for its user query.
    bool m_checkAwaitsUser = false;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    Done m_done;
    // The running request held to the limits; a child of its reply.
    QPointer<TransferBound> m_bound;
    QElapsedTimer m_clock;
    TransferLimits m_limits{kDefaultTransferTimeoutMs, kDefaultWholeTransferMs};
};
