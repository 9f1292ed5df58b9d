/*
 * Checks how FlightplanWorker reads SID and STAR blocks from per-airport procedure files, and how
 * InsertProcedure places a procedure's legs into a plan. ProcedureRig extends the sample rig with
 * a temporary navigation folder holding PROC/EDDF.txt, plus a copy of that file beside PROC, so an
 * ident such as "../EDDF" that leaves the folder would find a file. Sid builds procedure text in
 * memory, with each leg at its own place, and AirportPlan builds a two-point plan between airports
 * of the sample. The tests cover several cases. A read replaces the airport's list, and a failed
 * read leaves it alone. A new SID replaces the legs of the earlier one while en-route points stay.
 * A STAR removes earlier arrival legs. Legs without a usable place, and procedures with overlong
 * texts, are left out with a log line.
 */
#include <QtTest>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "flightplanner/flightplanworker.h"
#include "support/fakeplannerservices.h"
#include "support/memorynavdata.h"
#include "support/testdata.h"

using testsupport::Idents;
using testsupport::MakeFix;
using testsupport::PlannerSampleRig;

namespace {

// The sample's engine over a navigation folder holding "PROC/EDDF.txt", and beside the "PROC"
// folder a copy named "EDDF.txt" that no ident may reach.
struct ProcedureRig : PlannerSampleRig
{
    ProcedureRig()
    {
        // ready is true only when both the folder copy and the single-file copy succeed; each test
        // verifies it first.
        ready = testsupport::CopyDataFolder(QStringLiteral("flightplanner/PROC"),
                                            folder.filePath(QStringLiteral("PROC"))) &&
                QFile::copy(testsupport::DataPath(QStringLiteral("flightplanner/PROC/EDDF.txt")),
                            folder.filePath(QStringLiteral("EDDF.txt")));
        // The worker reads from the temporary folder, not from the sample's data.
        navdata.SetPath(folder.path() + QLatin1Char('/'));
    }

    // QTemporaryDir removes the folder and its files when the rig is destroyed.
    QTemporaryDir folder;
    bool ready = false;
};

QStringList Names(const QVector<QProcedure>& procedures)
{
    QStringList names;
    for (const QProcedure& procedure : procedures) {
        names << procedure.name;
    }
    return names;
}

// A SID of the given legs (fix idents), each at its own place.
QProcedure Sid(const QString& name, const QStringList& legs)
{
    // The header line holds the kind, the name, runway 25C and a trailing 1.
    QString text = QStringLiteral("SID,%1,25C,1\n").arg(name);
    double lat = 50.0;
    for (const QString& leg : legs) {
        // lat grows before each line is formatted, so the first leg is at 50.1, 8.5, the second at
        // 50.2, 8.5, and so on.
        text += QStringLiteral("TF,%1,%2,8.5\n").arg(leg).arg(lat += 0.1);
    }
    return QProcedure(text);
}

QFlightplan AirportPlan(PlannerSampleRig& rig, const QString& departure, const QString& destination)
{
    QFlightplan plan;
    // The found flags are not checked; an airport not in the sample stays a default QAirport.
    rig.navdata.FindAirport(departure, plan.departure);
    rig.navdata.FindAirport(destination, plan.destination);
    plan.waypoints = {QWaypoint(plan.departure), QWaypoint(plan.destination)};
    return plan;
}

} // namespace

class TestProcedures : public QObject
{
    Q_OBJECT

private slots:
    void readsOneKindOfBlock_data();
    void readsOneKindOfBlock();
    void failedReadLeavesTheAirport_data();
    void failedReadLeavesTheAirport();
    void sidBetweenTheAirports();
    void secondSidReplacesTheFirst();
    void emptyPlanSeeded_data();
    void emptyPlanSeeded();
    void starOnlyRemovesItsLegs();
    void legsWithoutAPlaceOnTheRouteLeftOut_data();
    void legsWithoutAPlaceOnTheRouteLeftOut();
    void procedureWithLongTextLeftOut();
};

void TestProcedures::readsOneKindOfBlock_data()
{
    QTest::addColumn<bool>("stars");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("runway");
    QTest::addColumn<QStringList>("legs");

    // The CA line of ABC1A gives no leg.
    QTest::newRow("SIDs") << false << "ABC1A"
                          << "25R" << QStringList{"ABC", "NAMEX", "DEF"};
    QTest::newRow("STARs") << true << "XYZ1B"
                           << "07" << QStringList{"XYZ", "NAMEX"};
}

void TestProcedures::readsOneKindOfBlock()
{
    QFETCH(bool, stars);
    QFETCH(QString, name);
    QFETCH(QString, runway);
    QFETCH(QStringList, legs);
    ProcedureRig rig;
    QVERIFY(rig.ready);
    QAirport airport;
    // Each read replaces the whole list.
    airport.procedures.append(Sid(QStringLiteral("OLD1A"), {QStringLiteral("OLD")}));

    // The ident has blanks and small letters, yet still reaches EDDF.txt, so the worker trims it
    // and ignores case.
    QVERIFY(stars ? rig.worker.ReadSTARs(QStringLiteral(" eddf "), airport)
                  : rig.worker.ReadSIDs(QStringLiteral(" eddf "), airport));
    QCOMPARE(Names(airport.procedures), QStringList{name});
    const QProcedure& procedure = airport.procedures.first();
    // Kind 1 marks a SID and kind 2 a STAR.
    QCOMPARE(procedure.kind, stars ? 2 : 1);
    QCOMPARE(procedure.runway, runway);
    QCOMPARE(Idents(procedure.legs), legs);
    // NAMEX is looked up by its place in the expected idents; its position comes from the file as
    // 50.1, 8.5.
    const QWaypoint namex = procedure.legs.at(legs.indexOf(QStringLiteral("NAMEX")));
    QCOMPARE(namex.lat, 50.1);
    QCOMPARE(namex.lon, 8.5);
    QCOMPARE(namex.name, QStringLiteral("NAMEX"));
}

void TestProcedures::failedReadLeavesTheAirport_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<QString>("ident");

    QTest::newRow("no navigation source") << false << "EDDF";
    QTest::newRow("no file for the airport") << true << "EDDM";
    // This ident would reach the copy of EDDF.txt placed beside the PROC folder.
    QTest::newRow("ident reaching out of the folder") << true << "../EDDF";
}

void TestProcedures::failedReadLeavesTheAirport()
{
    QFETCH(bool, source);
    QFETCH(QString, ident);
    ProcedureRig rig;
    QVERIFY(rig.ready);
    if (!source) {
        // Without a navigation source, neither read can find a file.
        rig.services.navdata = nullptr;
    }
    QAirport airport;
    airport.procedures.append(Sid(QStringLiteral("OLD1A"), {QStringLiteral("OLD")}));

    // Both kinds fail for every row, and the airport still holds OLD1A with its single leg OLD.
    QVERIFY(!rig.worker.ReadSIDs(ident, airport));
    QVERIFY(!rig.worker.ReadSTARs(ident, airport));
    QCOMPARE(Names(airport.procedures), QStringList{"OLD1A"});
    QCOMPARE(Idents(airport.procedures.first().legs), QStringList{"OLD"});
}

void TestProcedures::sidBetweenTheAirports()
{
    ProcedureRig rig;
    QVERIFY(rig.ready);
    QAirport eddf;
    QVERIFY(rig.worker.ReadSIDs(QStringLiteral("EDDF"), eddf));
    QFlightplan plan = AirportPlan(rig, QStringLiteral("EDDF"), QStringLiteral("EGLL"));

    // The SID's legs go right after the departure and before the destination.
    QVERIFY(rig.worker.InsertProcedure(plan, eddf.procedures.first()));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "ABC", "NAMEX", "DEF", "EGLL"}));
    // Points 1 to 3 are the three SID legs, each tagged kind 1 with the procedure's name in its
    // remarks; the airports at both ends stay untagged.
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(int(plan.waypoints.at(i).procedureKind), 1);
        QCOMPARE(plan.waypoints.at(i).remarks, QStringLiteral("ABC1A"));
    }
    QCOMPARE(int(plan.waypoints.first().procedureKind), 0);
    QVERIFY(plan.waypoints.first().remarks.isEmpty());
    QCOMPARE(int(plan.waypoints.last().procedureKind), 0);
}

void TestProcedures::secondSidReplacesTheFirst()
{
    PlannerSampleRig rig;
    QFlightplan plan = AirportPlan(rig, QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    // A point of the en-route part stays where it is.
    plan.waypoints.insert(1, MakeFix(QStringLiteral("ENR"), 50.5, 5.0));
    // The SID's legs go before ENR, the point that does not belong to a procedure.
    QVERIFY(rig.worker.InsertProcedure(plan, Sid(QStringLiteral("ONE1A"), {"L1", "L2", "L3"})));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "L1", "L2", "L3", "ENR", "EGLL"}));

    // The legs tagged as the earlier SID, L1 to L3, are removed and M1, M2 take their place; ENR
    // stays.
    QVERIFY(rig.worker.InsertProcedure(plan, Sid(QStringLiteral("TWO2B"), {"M1", "M2"})));
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "M1", "M2", "ENR", "EGLL"}));
    QCOMPARE(plan.waypoints.at(1).remarks, QStringLiteral("TWO2B"));
}

void TestProcedures::emptyPlanSeeded_data()
{
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QStringList>("idents");

    QTest::newRow("both airports") << "EDDF"
                                   << "EGLL" << QStringList{"EDDF", "L1", "L2", "L3", "EGLL"};
    // Three-letter codes are stored with a padding blank.
    QTest::newRow("three-letter departure") << "1A9 "
                                            << "EGLL" << QStringList{"EGLL", "L1", "L2", "L3"};
    QTest::newRow("neither airport") << "1A9 " << QString() << QStringList{"L1", "L2", "L3"};
}

void TestProcedures::emptyPlanSeeded()
{
    QFETCH(QString, departure);
    QFETCH(QString, destination);
    QFETCH(QStringList, idents);
    PlannerSampleRig rig;
    QFlightplan plan;
    // An airport the sample does not know is built from its text alone, including the empty text
    // of the "neither airport" row.
    if (!rig.navdata.FindAirport(departure, plan.departure)) {
        plan.departure = QAirport(departure);
    }
    if (!rig.navdata.FindAirport(destination, plan.destination)) {
        plan.destination = QAirport(destination);
    }

    // The plan starts with no waypoints, so the airports around the legs come from the expected
    // idents of each row.
    QVERIFY(rig.worker.InsertProcedure(plan, Sid(QStringLiteral("ONE1A"), {"L1", "L2", "L3"})));
    QCOMPARE(Idents(plan.waypoints), idents);
    QCOMPARE(int(plan.waypoints.at(idents.indexOf(QStringLiteral("L1"))).procedureKind), 1);
    // When the departure was found, the plan's first point is that airport with its own position.
    if (idents.first() == QLatin1String("EDDF")) {
        QCOMPARE(plan.waypoints.first().lat, plan.departure.lat);
        QCOMPARE(plan.waypoints.first().type, WaypointKind::Airport);
    }
}

void TestProcedures::starOnlyRemovesItsLegs()
{
    ProcedureRig rig;
    QVERIFY(rig.ready);
    QAirport egll;
    // The STAR read from the EDDF file is what gets inserted below.
    QVERIFY(rig.worker.ReadSTARs(QStringLiteral("EDDF"), egll));
    QFlightplan plan = AirportPlan(rig, QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    QVERIFY(rig.worker.InsertProcedure(plan, Sid(QStringLiteral("ONE1A"), {"L1"})));
    // Legs of an earlier arrival before the destination.
    QWaypoint arrival = MakeFix(QStringLiteral("ARR"), 51.3, 0.0);
    // Kind 2 marks the point as a leg of an earlier arrival.
    arrival.procedureKind = 2;
    // Inserted just before the destination, where arrival legs sit.
    plan.waypoints.insert(plan.waypoints.size() - 1, arrival);

    QVERIFY(rig.worker.InsertProcedure(plan, egll.procedures.first()));
    // The earlier arrival leg ARR is gone, and the SID leg L1 stays.
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "L1", "EGLL"}));
}

void TestProcedures::legsWithoutAPlaceOnTheRouteLeftOut_data()
{
    QTest::addColumn<QString>("namex");
    QTest::addColumn<QStringList>("lines");

    // The expected line when NAMEX's text gives no usable position.
    const QString unreadable = QStringLiteral("2 (Flightplanworker) - SID BAD1A: point NAMEX left out, its position "
                                              "cannot be read");
    // Read as 0 it would have put the point off the coast of Africa, 3,000 NM away.
    QTest::newRow("latitude not a number") << "5O.1,8.5" << QStringList{unreadable};
    // A latitude beyond 90 counts as unreadable, like a latitude that is not a number.
    QTest::newRow("latitude beyond the pole") << "95.0,8.5" << QStringList{unreadable};
    QTest::newRow("longitude missing") << "50.1," << QStringList{unreadable};
    // The leg limit of every route: three times the 354 NM from EDDF to EGLL.
    QTest::newRow("a place far off the route")
        << "-33.9,151.2"
        << QStringList{QStringLiteral("3 (Flightplanworker) - Waypoint refused: NAMEX lies 8916 NM from ABC, more "
                                      "than three times the route's 354 NM"),
                       QStringLiteral("2 (Flightplanworker) - SID BAD1A: point NAMEX left out, too far from the "
                                      "route")};
}

void TestProcedures::legsWithoutAPlaceOnTheRouteLeftOut()
{
    QFETCH(QString, namex);
    QFETCH(QStringList, lines);
    PlannerSampleRig rig;
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    // Only NAMEX's position text varies by row; ABC and DEF always have usable places near EDDF.
    const QProcedure sid(QStringLiteral("SID,BAD1A,25C,1\nIF,ABC,50.0,8.6\nTF,NAMEX,%1\nDF,DEF,50.2,8.3\n").arg(namex));
    QFlightplan plan = AirportPlan(rig, QStringLiteral("EDDF"), QStringLiteral("EGLL"));

    QVERIFY(rig.worker.InsertProcedure(plan, sid));
    // NAMEX is left out while ABC and DEF keep their order between the airports.
    QCOMPARE(Idents(plan.waypoints), (QStringList{"EDDF", "ABC", "DEF", "EGLL"}));
    QCOMPARE(testsupport::LogLines(log), lines);
    // Every point must lie near the route, so a bad position read as some other number would fail
    // here.
    for (const QWaypoint& point : qAsConst(plan.waypoints)) {
        QVERIFY(point.lat > 49.0 && point.lat < 52.0);
    }
}

// A SID whose name or point is longer than any real one never reaches the SID box or a plan: it is
// left out with a line that says why; the others of the file stay.
void TestProcedures::procedureWithLongTextLeftOut()
{
    ProcedureRig rig;
    QVERIFY(rig.ready);
    QFile file(rig.folder.filePath(QStringLiteral("PROC/EDDT.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file holds three SIDs: ABC1A, which is normal; one with a 300-character name; and DEF1B,
    // whose first point has a 4000-character ident.
    file.write("SID,ABC1A,26R,1\nIF,ABC,52.5,13.2\n\n"
               "SID," +
               QByteArray(300, 'N') +
               ",26R,1\nIF,ABC,52.5,13.2\n\n"
               "SID,DEF1B,08L,1\nTF," +
               QByteArray(4000, 'P') + ",52.6,13.3\n\n");
    file.close();
    QSignalSpy log(&rig.worker, &FlightplanWorker::sigDebugString);
    QAirport airport;

    // The read still succeeds, with only ABC1A kept.
    QVERIFY(rig.worker.ReadSIDs(QStringLiteral("EDDT"), airport));
    QCOMPARE(Names(airport.procedures), QStringList{"ABC1A"});
    // The overlong name is shown by its first 16 characters followed by "..." and its length; 256
    // is the limit named in both lines.
    QCOMPARE(testsupport::LogLines(log),
             (QStringList{QStringLiteral("2 (Flightplanworker) - SID %1... (300 characters) of EDDT left out: the name "
                                         "is 300 characters long, longer than any real one (at most 256)")
                              .arg(QString(16, QLatin1Char('N'))),
                          QStringLiteral("2 (Flightplanworker) - SID DEF1B of EDDT left out: the ident of point 1 is "
                                         "4000 characters long, longer than any real one (at most 256)")}));
}

QTEST_MAIN(TestProcedures)
#include "tst_procedures.moc"
