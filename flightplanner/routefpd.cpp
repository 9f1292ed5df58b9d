#include "flightplanner/routefpd.h"

#include <QUrl>
#include <QUrlQuery>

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

// The busy flag is held only while a download runs, so the check may query the user afterwards.
class BusyGuard
{
public:
    explicit BusyGuard(bool& busy) : m_busy(busy) { m_busy = true; }
    ~BusyGuard() { m_busy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& m_busy;
};

// A typed text as one query value. QUrlQuery encodes "&", "=" and "#" itself but takes "%" as the
// start of an escape, and a server reads a bare "+" as a blank.
QString QueryValue(QString text)
{
    return text.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('+'), QLatin1String("%2B"));
}

QUrl BelowRoot(const QString& root, const QString& path)
{
    QUrl url(root);
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    url.setPath(base + path);
    return url;
}

} // namespace

RouteFPD::RouteFPD(Settings* settings, QObject* parent) : RouteFactoryBase(settings, parent)
{
}

RouteFPD::~RouteFPD() = default;

void RouteFPD::SetTransferTimeout(int milliseconds)
{
    m_transferTimeoutMs = milliseconds;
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
    QString text = notes.problems.mid(0, kProblemsShown).join(QStringLiteral("; "));
    if (notes.problems.size() > kProblemsShown) {
        text += QStringLiteral(" (and %1 more)").arg(notes.problems.size() - kProblemsShown);
    }
    OnDebugString(kTag + QStringLiteral("Unreadable reply of %1: %2").arg(path, text), 3);
}

bool RouteFPD::checkRouteDataBase()
{
    if (!MayStart(QStringLiteral("check"))) {
        return false;
    }
    OnDebugString(kTag + QStringLiteral("check "), 1);
    QString body;
    {
        DownloadManager manager(m_settings);
        manager.setTransferTimeout(m_transferTimeoutMs);
        BusyGuard busy(m_busy);
        const int code = manager.download(ApiAddress(QStringLiteral("/")), body);
        if (code != 0) {
            // The check runs at start, unasked: a service out of reach (no network yet) is told, not
            // shown as an error; the user meets it as an error when asking for a plan.
            OnDebugString(kTag + QStringLiteral("Check Error %1 : %2").arg(code).arg(manager.getLastError()), 1);
            return false;
        }
    }
    WriteDebug(body);
    fpdreplies::Notes notes;
    const bool up = fpdreplies::ReadServiceMessage(body, notes);
    ReportNotes(QStringLiteral("/"), notes);
    if (!up) {
        return false;
    }
    const bool hasKey = m_settings->getFlightplanDatabaseAuthKey().size() >= kShortestKey;
    if (!hasKey || fetchUser() != 0) {
        OnDebugString(kTag + QStringLiteral("no auth key in settings"), 1);
    }
    return true;
}

int RouteFPD::fetchUser()
{
    if (!MayStart(QStringLiteral("user query"))) {
        return 2;
    }
    OnDebugString(kTag + QStringLiteral("check user"), 1);
    QString body;
    {
        DownloadManager manager(m_settings);
        manager.setTransferTimeout(m_transferTimeoutMs);
        QList<QByteArray> headerNames;
        BusyGuard busy(m_busy);
        const int code = manager.downloadWithAuth(ApiAddress(QStringLiteral("/me")),
                                                  m_settings->getFlightplanDatabaseAuthKey(), body, headerNames);
        if (code != 0) {
            OnDebugString(kTag + QStringLiteral("User Error %1 : %2").arg(code).arg(manager.getLastError()), 3);
            return 2;
        }
    }
    WriteDebug(body);
    fpdreplies::Notes notes;
    const fpdreplies::User user = fpdreplies::ReadUser(body, notes);
    ReportNotes(QStringLiteral("/me"), notes);
    if (user.found) {
        m_userId = user.id;
        m_userName = user.name;
        m_location = user.location;
        OnDebugString(kTag + QStringLiteral("User: %1").arg(m_userName), 1);
    }
    return 0;
}

int RouteFPD::getFlightplans(const QString& from, const QString& to, QList<QFlightplan>& out, int limit)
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

    int result = 0;
    QString body;
    {
        DownloadManager manager(m_settings);
        manager.setTransferTimeout(m_transferTimeoutMs);
        connect(&manager, &DownloadManager::sigDownloadProgress, this, &RouteFactoryBase::OnProgressBar);
        QList<QByteArray> headerNames;
        BusyGuard busy(m_busy);
        const int code = manager.downloadWithAuth(ApiAddress(QString::fromLatin1(kSearchPath), query),
                                                  m_settings->getFlightplanDatabaseAuthKey(), body, headerNames);
        if (code != 0) {
            OnDebugString(kTag + QStringLiteral("Search Error %1 : %2").arg(code).arg(manager.getLastError()), 3);
            result = 2;
        }
    }
    if (result == 0) {
        WriteDebug(body);
        fpdreplies::Notes notes;
        const fpdreplies::Plans plans = fpdreplies::ReadPlans(body, notes);
        ReportNotes(QString::fromLatin1(kSearchPath), notes);
        for (int k = 0; k < plans.plans.size(); ++k) {
            const QFlightplan& plan = plans.plans.at(k);
            OnProgressBar(k + 1, plans.arraySize, QStringLiteral("Get plan ID: %1").arg(plan.planId));
            out.append(plan);
        }
    }
    OnProgressBar(0, 0, QString());
    return result;
}
