/*
 * Checks RouteFPD, the provider that asks a flight plan database web service about its status,
 * about the user behind the key and for plans between two airports. It runs against
 * FakeFlightPlanDatabase, a local server whose replies come from data files and can be spoilt by a
 * Fault. Rig writes an ini whose API root points at the fake, puts the key into the program
 * settings, builds the provider and records its debug lines as "level text" and its progress as
 * "value/total text". Tests check request paths, query items and Authorization headers, and how
 * replies become QFlightplan records. They also check the messages and result codes of unreadable
 * or failed replies, and that a request is refused while another runs. A held search must leave
 * the event loop turning, and the key must never reach the log or the developer output.
 */
#include <QtTest>

#include <QTcpServer>

#include <memory>

#include "flightplanner/fpdreplies.h"
#include "flightplanner/routefactorybase.h"
#include "flightplanner/routefpd.h"
#include "platform/debugoutput.h"
#include "services/settings.h"
#include "support/fakeflightplandatabase.h"
#include "support/fpdrequests.h"
#include "support/latetickcounter.h"
#include "support/outputcapture.h"
#include "support/programsettings.h"
#include "support/temporaryhome.h"
#include "support/testdata.h"

using testsupport::FakeFlightPlanDatabase;
using testsupport::OutputCapture;
using Fault = testsupport::FakeFlightPlanDatabase::Fault;

// Declared as a metatype so Fault can be a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(testsupport::FakeFlightPlanDatabase::Fault)

namespace {

// A fixed key lets keyNeverWritten look for its exact text in the output.
const QString kKey = QStringLiteral("fpd-secret-key-0042");
const QString kTag = QStringLiteral("(FlightPlanDatabase) - ");

// A provider over the fake service, with its log and progress recorded. The settings' API root is
// root with "<fake>" standing for the fake's address.
class Rig
{
public:
    explicit Rig(const QString& key = kKey, const QString& root = QStringLiteral("<fake>"))
        : settings(MakeSettings(home, fpd, key, root)), provider(settings.get())
    {
        QObject::connect(&provider, &RouteFactoryBase::sigDebugString, [this](const QString& item, int level) {
            // The item already carries the "(FlightPlanDatabase) - " tag, giving lines such as "3
            // (FlightPlanDatabase) - Search Error: ...".
            log << QStringLiteral("%1 %2").arg(level).arg(item);
        });
        QObject::connect(&provider, &RouteFactoryBase::sigProgressBar,
                         [this](qlonglong value, qlonglong total, const QString& text) {
                             // A search ends with "0/0 " (zero value and total, empty text), which
                             // tests check as the last entry.
                             progress << QStringLiteral("%1/%2 %3").arg(value).arg(total).arg(text);
                         });
    }

    // The path answers with the reply file, spoilt by the fault.
    bool Serve(const QString& path, const QString& reply, Fault fault)
    {
        // On a missing reply file, false is returned and no fault is set.
        if (!fpd.SetReply(path, reply)) {
            return false;
        }
        fpd.SetFault(path, fault);
        return true;
    }
    // A substring match anywhere in the line; tests pass "3 " to pick the level-3 lines.
    QStringList LinesWith(const QString& fragment) const { return log.filter(fragment); }
    // The progress entries of the plans, without the download's own.
    QStringList PlanProgress() const { return progress.filter(QStringLiteral("Get plan ID")); }

    testsupport::TemporaryHome home;
    FakeFlightPlanDatabase fpd;
    // The settings own their object; they are destroyed after the provider, which holds a raw
    // pointer to them.
    std::unique_ptr<Settings> settings;
    RouteFPD provider;
    QStringList log;
    QStringList progress;

private:
    static std::unique_ptr<Settings> MakeSettings(const testsupport::TemporaryHome& home,
                                                  const FakeFlightPlanDatabase& fpd, const QString& key,
                                                  const QString& root)
    {
        QString api = root;
        // "<fake>" becomes the fake's own address, so a root such as "<fake>/fpd/" gives that
        // address followed by "/fpd/".
        api.replace(QStringLiteral("<fake>"), fpd.url());
        // The ini must be in the temporary home before ProgramSettings reads it below.
        home.writeFile(QStringLiteral("nimbrava.ini"), "[url]\nflightplandatabase=" + api.toUtf8() + "\n");
        auto settings = testsupport::ProgramSettings();
        settings->setFlightplanDatabaseAuthKey(key);
        return settings;
    }
};

// An address on this computer where nothing listens.
QString ClosedPortRoot()
{
    QTcpServer server;
    // Port 0 lets the system pick a free port; closing the server frees it again, so connections
    // there are refused. An empty string tells the caller no address could be had.
    if (!server.listen(QHostAddress::LocalHost, 0)) {
        return QString();
    }
    const quint16 port = server.serverPort();
    server.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

class TestRouteFpd : public QObject
{
    Q_OBJECT

private slots:
    // The replies the provider writes to the developer output stay out of the test's own.
    void init()
    {
        // Replies the provider writes would otherwise reach the test's output; cleanup restores
        // the default sink with nullptr.
        platform::SetDebugOutputSink([](const std::string&) {});
    }
    void cleanup() { platform::SetDebugOutputSink(nullptr); }

    void baseProvider();
    void serviceCheck_data();
    void serviceCheck();
    void userQueryFollowsKey_data();
    void userQueryFollowsKey();
    void failingUserQueryKeepsCheck();
    void userReply_data();
    void userReply();
    void searchQuery_data();
    void searchQuery();
    void searchWithoutKey();
    void searchReadsPlans();
    void nodeTypes_data();
    void nodeTypes();
    void searchProgress();
    void searchAppends();
    void emptySearch();
    void unreadableSearch_data();
    void unreadableSearch();
    void searchFailures_data();
    void searchFailures();
    void longTextLeavesThePlanOut();
    void nestedRequestRefused();
    void heldSearchLeavesTheLoopRunning();
    void keyNeverWritten();
    void apiAddress_data();
    void apiAddress();
    void logoAddress_data();
    void logoAddress();
};

void TestRouteFpd::baseProvider()
{
    testsupport::TemporaryHome home;
    auto settings = testsupport::ProgramSettings();
    RouteFactoryBase base(settings.get());
    QList<QFlightplan> plans;
    // The base provider has no service: its check fails, its search gives 1 and adds no plans, and
    // its texts are empty.
    QVERIFY(!base.checkRouteDataBase());
    QVERIFY(base.Reserved12());
    QCOMPARE(base.getFlightplans("EDDF", "EDDM", plans, 10), 1);
    QVERIFY(plans.isEmpty());
    QCOMPARE(base.GetLogoUrl(), QString());
    QCOMPARE(base.GetUserName(), QString());
    QCOMPARE(base.GetLocation(), QString());

    QSignalSpy progress(&base, &RouteFactoryBase::sigProgressBar);
    QSignalSpy log(&base, &RouteFactoryBase::sigDebugString);
    // Both slots re-emit their arguments unchanged as the matching signals.
    base.OnProgressBar(2, 5, "text");
    base.OnDebugString("line", 3);
    QCOMPARE(progress.value(0), (QVariantList{qlonglong(2), qlonglong(5), QString("text")}));
    QCOMPARE(log.value(0), (QVariantList{QString("line"), 3}));
}

void TestRouteFpd::serviceCheck_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("errorLine");
    QTest::newRow("OK") << "root.json" << Fault::None << true << QString();
    // The status is read but does not count as up, and no error line is written.
    QTest::newRow("ok in small letters") << "root_lowercase.json" << Fault::None << false << QString();
    QTest::newRow("not JSON") << "root.json" << Fault::NotJson << false
                              << "3 (FlightPlanDatabase) - Unreadable reply of /: the reply is not JSON";
    // An array reply where an object is expected.
    QTest::newRow("an array") << "plans_empty.json" << Fault::None << false
                              << "3 (FlightPlanDatabase) - Unreadable reply of /: the reply is not an object";
    // The check runs unasked at start: a service out of reach is a notification, not an error.
    QTest::newRow("server error") << "root.json" << Fault::ServerError << false
                                  << "1 (FlightPlanDatabase) - Check Error: HTTP 500 - ";
    QTest::newRow("stalled") << "root.json" << Fault::Stall << false
                             << "1 (FlightPlanDatabase) - Check Error: Transfer timed out";
}

void TestRouteFpd::serviceCheck()
{
    QFETCH(QString, reply);
    QFETCH(Fault, fault);
    QFETCH(bool, up);
    QFETCH(QString, errorLine);
    Rig rig;
    // The stalled row's server never answers: its check gives up after 1 s without data; the
    // others answer at once and keep a time-out no loaded machine reaches.
    rig.provider.SetTransferLimits({fault == Fault::Stall ? 1000 : 30000, RouteFPD::kDefaultWholeTransferMs});
    QVERIFY(rig.Serve(FakeFlightPlanDatabase::kRoot, reply, fault));

    QCOMPARE(testsupport::CheckService(rig.provider), up);
    // The first line is always the check's own, whatever the reply.
    QCOMPARE(rig.log.value(0), QString("1 (FlightPlanDatabase) - check "));
    QCOMPARE(rig.fpd.Requests().value(0).path, QString("/"));
    // The status query goes out without an Authorization header.
    QVERIFY(!rig.fpd.Requests().value(0).hasAuthorization);
    // The user is asked for only once the service answered.
    QCOMPARE(rig.fpd.Paths().contains("/me"), up);
    QStringList reported;
    // Only check errors and unreadable-reply lines count; each failing row must give exactly one.
    for (const QString& line : qAsConst(rig.log)) {
        if (line.contains(QStringLiteral("Check Error")) || line.contains(QStringLiteral("Unreadable reply"))) {
            reported << line;
        }
    }
    if (errorLine.isEmpty()) {
        QVERIFY2(reported.isEmpty(), qPrintable(rig.log.join('\n')));
    } else {
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.value(0).startsWith(errorLine), qPrintable(rig.log.join('\n')));
    }
}

void TestRouteFpd::userQueryFollowsKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("asksUser");
    // Six characters is the shortest key that leads to the user query; five gives the no-key line
    // instead.
    QTest::newRow("six characters") << "a1b2c3" << true;
    QTest::newRow("long key") << kKey << true;
    QTest::newRow("five characters") << "a1b2c" << false;
    QTest::newRow("no key") << QString() << false;
}

void TestRouteFpd::userQueryFollowsKey()
{
    QFETCH(QString, key);
    QFETCH(bool, asksUser);
    Rig rig(key);
    QVERIFY(testsupport::CheckService(rig.provider));

    const QList<FakeFlightPlanDatabase::Request> requests = rig.fpd.Requests();
    QCOMPARE(requests.size(), asksUser ? 2 : 1);
    QCOMPARE(rig.LinesWith("no auth key in settings").size(), asksUser ? 0 : 1);
    if (asksUser) {
        QCOMPARE(requests.value(1).path, QString("/me"));
        // The header value is "Basic " followed by the key's bytes as they are.
        QCOMPARE(requests.value(1).authorization, QByteArray("Basic ") + key.toUtf8());
        QCOMPARE(rig.log, (QStringList{"1 (FlightPlanDatabase) - check ", "1 (FlightPlanDatabase) - check user",
                                       "1 (FlightPlanDatabase) - User: testpilot"}));
    } else {
        QCOMPARE(rig.log,
                 (QStringList{"1 (FlightPlanDatabase) - check ", "1 (FlightPlanDatabase) - no auth key in settings"}));
        // When the user is never asked, the id stays kUserUnknown.
        QCOMPARE(rig.provider.GetUserId(), RouteFactoryBase::kUserUnknown);
    }
}

void TestRouteFpd::failingUserQueryKeepsCheck()
{
    Rig rig;
    rig.fpd.SetFault(FakeFlightPlanDatabase::kMe, Fault::ServerError);
    // The check still reports the service up although the user query failed.
    QVERIFY(testsupport::CheckService(rig.provider));
    QCOMPARE(rig.fpd.Paths(), (QStringList{"/", "/me"}));
    // Four lines: the check, the user check, the level-3 user error, and the level-1 no-key line.
    QCOMPARE(rig.log.size(), 4);
    QVERIFY2(rig.log.value(2).startsWith("3 (FlightPlanDatabase) - User Error: HTTP 500 - "), qPrintable(rig.log.value(2)));
    QCOMPARE(rig.log.value(3), QString("1 (FlightPlanDatabase) - no auth key in settings"));
    QCOMPARE(rig.provider.GetUserId(), RouteFactoryBase::kUserUnknown);
    QCOMPARE(rig.provider.GetUserName(), QString());
}

void TestRouteFpd::userReply_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("userName");
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("errorLine");
    const int unknown = RouteFactoryBase::kUserUnknown;
    QTest::newRow("user") << "me.json" << Fault::None << 0 << 4711 << "testpilot"
                          << "Leipzig, Germany" << QString();
    // The reply arrives, so the result is 0, but an id given as text leaves the user unknown and
    // gives one unreadable-reply line.
    QTest::newRow("id as text") << "me_id_text.json" << Fault::None << 0 << unknown << QString() << QString()
                                << "3 (FlightPlanDatabase) - Unreadable reply of /me: \"id\" is not a whole number";
    QTest::newRow("not JSON") << "me.json" << Fault::NotJson << 0 << unknown << QString() << QString()
                              << "3 (FlightPlanDatabase) - Unreadable reply of /me: the reply is not JSON";
    QTest::newRow("an array") << "plans_empty.json" << Fault::None << 0 << unknown << QString() << QString()
                              << "3 (FlightPlanDatabase) - Unreadable reply of /me: the reply is not an object";
    // A cut-off transfer fails outright with result 2 and a "User Error" line.
    QTest::newRow("truncated") << "me.json" << Fault::Truncate << 2 << unknown << QString() << QString()
                               << "3 (FlightPlanDatabase) - User Error: ";
}

void TestRouteFpd::userReply()
{
    QFETCH(QString, reply);
    QFETCH(Fault, fault);
    QFETCH(int, result);
    QFETCH(int, userId);
    QFETCH(QString, userName);
    QFETCH(QString, location);
    QFETCH(QString, errorLine);
    Rig rig;
    QVERIFY(rig.Serve(FakeFlightPlanDatabase::kMe, reply, fault));

    QCOMPARE(testsupport::FetchUser(rig.provider), result);
    QCOMPARE(rig.provider.GetUserId(), userId);
    QCOMPARE(rig.provider.GetUserName(), userName);
    QCOMPARE(rig.provider.GetLocation(), location);
    // Exactly one level-3 line when the row names one, none otherwise.
    QCOMPARE(rig.LinesWith("3 ").size(), errorLine.isEmpty() ? 0 : 1);
    if (!errorLine.isEmpty()) {
        QVERIFY2(rig.LinesWith("3 ").value(0).startsWith(errorLine), qPrintable(rig.log.join('\n')));
    }
}

void TestRouteFpd::searchQuery_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("idents") << "EDDF"
                            << "EDDM";
    // After full decoding each value comes back unchanged, so '&', '#' and '=' are encoded and
    // never split the query.
    QTest::newRow("delimiters stay in their value") << "ED&F"
                                                    << "E#DM=x";
    // '%' and '+' are encoded too, so "ED%26+M" reaches the server as typed and the blank
    // survives.
    QTest::newRow("blank, plus and percent") << "ED F"
                                             << "ED%26+M";
    QTest::newRow("small letters unchanged") << "eddf"
                                             << "Eddm";
}

void TestRouteFpd::searchQuery()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    Rig rig;
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, from, to, plans, 10), 0);

    QCOMPARE(rig.fpd.Requests().size(), 1);
    const FakeFlightPlanDatabase::Request request = rig.fpd.Requests().value(0);
    QCOMPARE(request.path, QString("/search/plans"));
    const QList<QPair<QString, QString>> items = request.query.queryItems(QUrl::FullyDecoded);
    const QList<QPair<QString, QString>> expected = {
        {"fromICAO", from}, {"toICAO", to}, {"includeRoute", "true"}, {"limit", "10"}};
    QCOMPARE(items, expected);
    QCOMPARE(request.authorization, QByteArray("Basic ") + kKey.toUtf8());
}

void TestRouteFpd::searchWithoutKey()
{
    // Without a key the search goes out without any Authorization header, not an empty one.
    Rig rig{QString()};
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, QStringLiteral("EDDF"), QStringLiteral("EDDM"), plans, 10), 0);
    QCOMPARE(rig.fpd.Requests().size(), 1);
    QCOMPARE(rig.fpd.Requests().value(0).path, QString("/search/plans"));
    QVERIFY(!rig.fpd.Requests().value(0).hasAuthorization);
}

void TestRouteFpd::searchReadsPlans()
{
    Rig rig;
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);

    // The plan without "toICAO" is left out, without a message.
    QCOMPARE(plans.size(), 3);
    QCOMPARE(plans[0].planId, 1001);
    // Plan 1002, the one without "toICAO", is missing between 1001 and 1003.
    QCOMPARE(plans[1].planId, 1003);
    QCOMPARE(plans[2].planId, 1004);
    QCOMPARE(rig.LinesWith("3 ").size(), 0);

    const QFlightplan& full = plans[0];
    QCOMPARE(full.departure.ident, QString("EDDF"));
    QCOMPARE(full.departure.name, QString("Frankfurt Main"));
    QCOMPARE(full.destination.ident, QString("EDDM"));
    QCOMPARE(full.destination.name, QString("Munich"));
    // The airports carry ident and name only; positions are on the route.
    QCOMPARE(full.departure.lat, 0.0);
    QCOMPARE(full.likes, 3);
    QCOMPARE(full.maxAltitude, 24000);
    QCOMPARE(full.distance, 165.4);
    // Outside text is kept as it came; whoever shows it escapes it.
    QCOMPARE(full.notes, QString("Over the <b>Spessart</b> & the Danube"));
    QCOMPARE(full.userId, 4711);
    QCOMPARE(full.userName, QString("testpilot"));
    QCOMPARE(full.waypoints.size(), 8);
    const QWaypoint& second = full.waypoints[1];
    QCOMPARE(second.ident, QString("FFM"));
    QCOMPARE(second.name, QString("Frankfurt"));
    QCOMPARE(second.lat, 50.0536);
    QCOMPARE(second.lon, 8.6375);
    // Each node's altitude is stored as the waypoint's elevation.
    QCOMPARE(second.elevation, 12000);

    // "user": null keeps the plan without a user, which never matches the provider's unknown user.
    QCOMPARE(plans[1].userId, -1);
    QCOMPARE(plans[1].userName, QString());
    // -1 differs from kUserUnknown, so a plan without a user is never taken as the current user's.
    QVERIFY(plans[1].userId != rig.provider.GetUserId());
    QCOMPARE(plans[1].waypoints.size(), 2);

    // Missing optional keys: empty texts and zeros.
    const QFlightplan& bare = plans[2];
    QCOMPARE(bare.departure.name, QString());
    QCOMPARE(bare.notes, QString());
    QCOMPARE(bare.likes, 0);
    QCOMPARE(bare.maxAltitude, 0);
    QCOMPARE(bare.distance, 0.0);
    QCOMPARE(bare.waypoints.size(), 0);
    // The user id is still read when the optional keys are missing.
    QCOMPARE(bare.userId, 12);
}

void TestRouteFpd::nodeTypes_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<int>("type");
    // Node kinds map to waypoint types; TACAN, which has no type of its own, reads as 0, and
    // LATLON reads like FIX.
    QTest::newRow("APT") << 0 << "EDDF" << 1;
    QTest::newRow("VOR") << 1 << "FFM" << 2;
    QTest::newRow("DME") << 2 << "WUR" << 4;
    QTest::newRow("NDB") << 3 << "ALB" << 5;
    QTest::newRow("FIX") << 4 << "BETOS" << 8;
    QTest::newRow("LATLON") << 5 << "4830N01130E" << 8;
    QTest::newRow("TACAN") << 6 << "ING" << 0;
}

void TestRouteFpd::nodeTypes()
{
    QFETCH(int, index);
    QFETCH(QString, ident);
    QFETCH(int, type);
    Rig rig;
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    const QWaypoint point = plans.value(0).waypoints.value(index);
    QCOMPARE(point.ident, ident);
    QCOMPARE(int(point.type), type);
}

void TestRouteFpd::searchProgress()
{
    Rig rig;
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    // Counted over the accepted plans, out of every element of the reply.
    QCOMPARE(rig.PlanProgress(),
             (QStringList{"1/4 Get plan ID: 1001", "2/4 Get plan ID: 1003", "3/4 Get plan ID: 1004"}));
    // The download's own progress reaches the provider's signal too.
    QVERIFY(!rig.progress.filter("Downloading...").isEmpty());
    // The search ends by resetting the bar to "0/0 ".
    QCOMPARE(rig.progress.last(), QString("0/0 "));
}

void TestRouteFpd::searchAppends()
{
    Rig rig;
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    // Plans are appended, not replaced: 3 + 3 = 6, and index 3 is the first plan of the second
    // search.
    QCOMPARE(plans.size(), 6);
    QCOMPARE(plans[3].planId, 1001);
    QCOMPARE(plans[5].planId, 1004);
}

void TestRouteFpd::emptySearch()
{
    Rig rig;
    QVERIFY(rig.fpd.SetReply(FakeFlightPlanDatabase::kSearch, "plans_empty.json"));
    // The list starts with one entry that an empty reply must leave in place.
    QList<QFlightplan> plans{QFlightplan()};
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    QCOMPARE(plans.size(), 1);
    QVERIFY(rig.PlanProgress().isEmpty());
    QCOMPARE(rig.progress.last(), QString("0/0 "));
    QCOMPARE(rig.LinesWith("3 ").size(), 0);
}

void TestRouteFpd::unreadableSearch_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("planCount");
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("debugLine");
    QTest::newRow("not JSON") << "plans.json" << Fault::NotJson << 0 << "the reply is not JSON"
                              << "Failed to create JSON doc.";
    QTest::newRow("object for array") << "plans_object.json" << Fault::None << 0 << "the reply is not an array"
                                      << "JSON is not an Array.";
    // An id given as text loses the whole plan, while wrong values deeper in a plan are read as
    // absent and the plan stays.
    QTest::newRow("id as text") << "plans_id_text.json" << Fault::None << 0 << "plan 1: \"id\" is not a whole number"
                                << "JSON is not an object.";
    QTest::newRow("nodes not an array") << "plans_nodes_object.json" << Fault::None << 1
                                        << "plan 1: route: \"nodes\" is not an array"
                                        << "JSON is not an object.";
    QTest::newRow("lat as text") << "plans_lat_text.json" << Fault::None << 1
                                 << "plan 1: node 1: \"lat\" is not a number"
                                 << "JSON is not an object.";
    QTest::newRow("many wrong values")
        << "plans_many_wrong.json" << Fault::None << 1
        << "plan 1: \"likes\" is not a whole number; plan 1: \"maxAltitude\" is not a whole number; "
           "plan 1: \"distance\" is not a number (and 1 more)"
        << "JSON is not an object.";
}

void TestRouteFpd::unreadableSearch()
{
    QFETCH(QString, reply);
    QFETCH(Fault, fault);
    QFETCH(int, planCount);
    QFETCH(QString, problem);
    QFETCH(QString, debugLine);
    Rig rig;
    QVERIFY(rig.Serve(FakeFlightPlanDatabase::kSearch, reply, fault));
    OutputCapture output;
    QList<QFlightplan> plans;

    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    QCOMPARE(plans.size(), planCount);
    QCOMPARE(rig.LinesWith("3 "),
             QStringList{"3 (FlightPlanDatabase) - Unreadable reply of /search/plans: " + problem});
    // Besides the log line, the developer output carries the reader's own short message.
    QVERIFY2(output.text().contains(debugLine), qPrintable(output.text()));
    QCOMPARE(rig.progress.last(), QString("0/0 "));
    // A value of the wrong type reads as absent.
    for (const QFlightplan& plan : plans) {
        // The plan kept is 1001; its lat given as text reads as 0.0, while lon keeps its value.
        QCOMPARE(plan.planId, 1001);
        for (const QWaypoint& point : plan.waypoints) {
            QCOMPARE(point.lat, 0.0);
            QCOMPARE(point.lon, 8.5706);
        }
    }
}

// A plan whose ident, name or title is longer than any real one is left out of the search's plans,
// named by its place; the others come.
void TestRouteFpd::longTextLeavesThePlanOut()
{
    const auto planIds = [](const fpdreplies::Plans& plans) {
        QList<int> ids;
        for (const QFlightplan& plan : plans.plans) {
            ids << plan.planId;
        }
        return ids;
    };
    QString body = QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/fpd/plans.json")));
    fpdreplies::Notes notes;
    // ReadPlans parses the reply text directly, with no server involved, and reports problems in
    // notes.
    const QList<int> ids = planIds(fpdreplies::ReadPlans(body, notes));
    QVERIFY(ids.contains(1001));
    QVERIFY(notes.problems.isEmpty());

    // 1 << 20 = 1048576 characters replace the name "Wurzburg", which sits in plan 1001; that plan
    // is reported as plan 1, point 3, and only it is left out.
    body.replace(QStringLiteral("\"Wurzburg\""), QStringLiteral("\"%1\"").arg(QString(1 << 20, QLatin1Char('W'))));
    fpdreplies::Notes longNotes;
    QList<int> expected = ids;
    expected.removeOne(1001);
    QCOMPARE(planIds(fpdreplies::ReadPlans(body, longNotes)), expected);
    QCOMPARE(longNotes.problems, QStringList{QStringLiteral("plan 1: the name of point 3 is 1048576 characters long, "
                                                            "longer than any real one (at most 256)")});
}

void TestRouteFpd::searchFailures_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("closedPort");
    QTest::addColumn<QString>("errorLine");
    QTest::newRow("server error") << Fault::ServerError << false << "3 (FlightPlanDatabase) - Search Error: HTTP 500 - ";
    QTest::newRow("truncated") << Fault::Truncate << false << "3 (FlightPlanDatabase) - Search Error: ";
    QTest::newRow("stalled") << Fault::Stall << false << "3 (FlightPlanDatabase) - Search Error: Transfer timed out";
    QTest::newRow("trickled") << Fault::Trickle << false
                              << "3 (FlightPlanDatabase) - Search Error: Transfer timed out: not complete after 1 s";
    // Here the fake is never reached: the root points at a port nobody listens on.
    QTest::newRow("connection refused") << Fault::None << true << "3 (FlightPlanDatabase) - Search Error: ";
}

void TestRouteFpd::searchFailures()
{
    QFETCH(Fault, fault);
    QFETCH(bool, closedPort);
    QFETCH(QString, errorLine);
    const QString root = closedPort ? ClosedPortRoot() : QStringLiteral("<fake>");
    QVERIFY(!root.isEmpty());
    Rig rig(kKey, root);
    // A byte every 100 ms never stalls for 3 s: the whole limit of 1 s ends the trickle.
    rig.provider.SetTransferLimits(fault == Fault::Trickle ? TransferLimits{3000, 1000} : TransferLimits{300, 30000});
    rig.fpd.SetFault(FakeFlightPlanDatabase::kSearch, fault);
    QList<QFlightplan> plans;

    // Every failure gives result 2, no plans, one level-3 line and the closing "0/0 " progress.
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 2);
    QVERIFY(plans.isEmpty());
    QCOMPARE(rig.LinesWith("3 ").size(), 1);
    QVERIFY2(rig.LinesWith("3 ").value(0).startsWith(errorLine), qPrintable(rig.log.join('\n')));
    QCOMPARE(rig.progress.last(), QString("0/0 "));
}

void TestRouteFpd::nestedRequestRefused()
{
    Rig rig;
    rig.fpd.SetFault(FakeFlightPlanDatabase::kSearch, Fault::Hold);
    int nestedSearch = -1;
    int nestedUser = -1;
    bool nestedCheck = true;
    QList<QFlightplan> nestedPlans;
    // Runs while the search waits for its reply, which is held back.
    QTimer::singleShot(0, [&] {
        // The three nested calls find the provider busy, and each is refused without a request.
        nestedSearch = rig.provider.getFlightplans("EDDF", "EDDM", nestedPlans, 10);
        nestedCheck = rig.provider.checkRouteDataBase();
        nestedUser = rig.provider.fetchUser();
        // Releasing the held reply lets the outer search finish.
        rig.fpd.release();
    });
    QList<QFlightplan> plans;
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);

    QCOMPARE(plans.size(), 3);
    QCOMPARE(nestedSearch, 2);
    QVERIFY(!nestedCheck);
    QCOMPARE(nestedUser, 2);
    QVERIFY(nestedPlans.isEmpty());
    // Only the outer search reached the server.
    QCOMPARE(rig.fpd.Paths(), QStringList{"/search/plans"});
    QCOMPARE(rig.LinesWith("refused"),
             (QStringList{"2 (FlightPlanDatabase) - plan search refused: another request is still running",
                          "2 (FlightPlanDatabase) - check refused: another request is still running",
                          "2 (FlightPlanDatabase) - user query refused: another request is still running"}));
    // Once the search is over, requests run again.
    QCOMPARE(testsupport::FetchUser(rig.provider), 0);
    QCOMPARE(rig.provider.GetUserId(), 4711);
}

void TestRouteFpd::heldSearchLeavesTheLoopRunning()
{
    Rig rig;
    rig.fpd.SetFault(FakeFlightPlanDatabase::kSearch, Fault::Hold);
    QSignalSpy found(&rig.provider, &RouteFPD::sigFlightplans);
    // The reply is held for seconds, which the old request waited out; a second late is that wait,
    // not a loaded machine.
    testsupport::LateTickCounter watch(1000);
    watch.Start();
    QList<QFlightplan> unused;
    // The call returns 0 at once; the plans come later through sigFlightplans and never into
    // unused.
    QCOMPARE(rig.provider.getFlightplans("EDDF", "EDDM", unused, 10), 0);
    QVERIFY(rig.provider.IsBusy());
    QVERIFY(found.isEmpty());

    QTRY_VERIFY(rig.fpd.Paths().contains(FakeFlightPlanDatabase::kSearch));
    const int ticksBefore = watch.Ticks();
    // Twenty more ticks while the reply is held show the event loop keeps running.
    QTRY_VERIFY(watch.Ticks() >= ticksBefore + 20);
    QVERIFY(found.isEmpty());
    QVERIFY(rig.provider.IsBusy());
    rig.fpd.release();
    QVERIFY(found.wait(10000));
    // No tick came more than a second late, so nothing blocked the loop.
    QCOMPARE(watch.LateTicks(), 0);
    QVERIFY(unused.isEmpty());
    QCOMPARE(found.size(), 1);
    // The signal carries the result code and the three plans found.
    QCOMPARE(found.first().at(0).toInt(), 0);
    QCOMPARE(found.first().at(1).value<QList<QFlightplan>>().size(), 3);
    QVERIFY(!rig.provider.IsBusy());
}

void TestRouteFpd::keyNeverWritten()
{
    Rig rig;
    OutputCapture output;
    QList<QFlightplan> plans;
    // Check, successful search, failing search, unreadable search and failing user query: each
    // path that can write a reply or an error.
    QVERIFY(testsupport::CheckService(rig.provider));
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    rig.fpd.SetFault(FakeFlightPlanDatabase::kSearch, Fault::ServerError);
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 2);
    rig.fpd.SetFault(FakeFlightPlanDatabase::kSearch, Fault::NotJson);
    QCOMPARE(testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10), 0);
    rig.fpd.SetFault(FakeFlightPlanDatabase::kMe, Fault::ServerError);
    QCOMPARE(testsupport::FetchUser(rig.provider), 2);

    // The key went out, and the replies reached the developer output.
    QCOMPARE(rig.fpd.Requests().value(1).authorization, QByteArray("Basic ") + kKey.toUtf8());
    QVERIFY(output.text().contains("Frankfurt Main"));
    QVERIFY(!rig.LinesWith("Error").isEmpty());
    // Neither the developer output nor the provider's log may contain the key.
    QVERIFY2(!output.text().contains(kKey), qPrintable(output.text()));
    QVERIFY2(!rig.log.join('\n').contains(kKey), qPrintable(rig.log.join('\n')));
}

void TestRouteFpd::apiAddress_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("path");
    QTest::newRow("host") << "<fake>"
                          << "/search/plans";
    // A trailing slash on the root does not give a doubled slash in the path.
    QTest::newRow("trailing slash") << "<fake>/"
                                    << "/search/plans";
    // A folder in the root stays in front of the API path.
    QTest::newRow("below a folder") << "<fake>/fpd/"
                                    << "/fpd/search/plans";
}

void TestRouteFpd::apiAddress()
{
    QFETCH(QString, root);
    QFETCH(QString, path);
    Rig rig(kKey, root);
    QList<QFlightplan> plans;
    testsupport::SearchPlans(rig.provider, "EDDF", "EDDM", plans, 10);
    QCOMPARE(rig.fpd.Paths(), QStringList{path});
}

void TestRouteFpd::logoAddress_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("logo");
    QTest::newRow("default") << QByteArray()
                             << "https://static.flightplandatabase.com/images/data-banner/light.min.png";
    QTest::newRow("own host with a trailing slash")
        << QByteArray("[url]\nflightplandatabaseimages=http://127.0.0.1:9/img/\n")
        << "http://127.0.0.1:9/img/images/data-banner/light.min.png";
}

void TestRouteFpd::logoAddress()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, logo);
    testsupport::TemporaryHome home;
    QVERIFY(home.writeFile("nimbrava.ini", ini));
    auto settings = testsupport::ProgramSettings();
    RouteFPD provider(settings.get());
    QCOMPARE(provider.GetLogoUrl(), logo);
}

QTEST_MAIN(TestRouteFpd)
#include "tst_routefpd.moc"
