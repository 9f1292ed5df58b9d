/*
 * Checks the worker's two plan readers: the FS2004 key=value reader and the FSX XML reader. They
 * are fed plans built in memory by the helpers below, or golden files from the test data, and each
 * run checks the plan read, the log lines and, for import, the shown plan and the stored error
 * text. Read wraps bytes in a QBuffer and calls one reader directly, while import goes through
 * Import on a file path. init gives every test function a fresh services fake, a worker bound to
 * it, and a recorder of the plans handed to the calculation. Log lines are caught with a
 * QSignalSpy on sigDebugString, and those starting with "3 " are checked as the errors.
 */
#include <QtTest>

#include <memory>

#include "flightplanner/flightplanworker.h"
#include "support/fakeplannerservices.h"
#include "support/sampleplans.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::LogLines;

namespace {

// fs9NotAPlan compares the whole log with this one line, so the FS2004 reader must emit exactly it
// and nothing else on those inputs.
const QString kNotFs9 = QStringLiteral("3 (Flightplanner) - Not FS9 flight plan");

QByteArray Golden(const QString& plan, const QString& format)
{
    // The file name comes from GoldenName for the pair; for example, plan "twoairports" with
    // format "fms" is the X-Plane file that both readers must not take as theirs.
    return testsupport::ReadData(QStringLiteral("flightplanner/planfiles/") + testsupport::GoldenName(plan, format));
}

// An FS2004 plan of EDDF to EDDM as FS2004 writes it, with the waypoint values given.
QByteArray Fs9(const QStringList& waypoints, const QString& departureId = QStringLiteral(
                                                   "EDDF, N50* 1.98', E8* 34.28', +000364.00"))
{
    // departure_id and destination_id each carry four comma-separated items: ident, latitude,
    // longitude and elevation. The departure name holds a comma of its own, which fs9NameWithComma
    // relies on.
    QStringList lines{QStringLiteral("[flightplan]"),
                      QStringLiteral("title=EDDF to EDDM"),
                      QStringLiteral("type=IFR"),
                      QStringLiteral("routetype=1"),
                      QStringLiteral("cruising_altitude=24000"),
                      QStringLiteral("departure_id=") + departureId,
                      QStringLiteral("departure_position=1"),
                      QStringLiteral("destination_id=EDDM, N48* 21.23', E11* 47.17', +001487.00"),
                      QStringLiteral("departure_name=Frankfurt, Main"),
                      QStringLiteral("destination_name=Muenchen")};
    // Keys are numbered by list index, so a null entry leaves a gap: {a, b, null, a} writes
    // waypoint.0, waypoint.1 and waypoint.3.
    for (int i = 0; i < waypoints.size(); ++i) {
        if (!waypoints.at(i).isNull()) {
            lines << QStringLiteral("waypoint.%1=").arg(i) + waypoints.at(i);
        }
    }
    // CRLF ends every line, the last one included.
    return lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
}

// An FSX plan whose waypoints have the type texts given.
QByteArray Fsx(const QStringList& types)
{
    // Every point shares one position and takes id and ident "P" plus its index, so points differ
    // only in the type text. There is no title, departure or destination.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"1,0\">\n"
                     "<FlightPlan.FlightPlan>\n<CruisingAlt>12000</CruisingAlt>\n";
    for (int i = 0; i < types.size(); ++i) {
        // The bytes \xc2\xb0 are the degree sign in UTF-8.
        xml += "<ATCWaypoint id=\"P" + QByteArray::number(i) + "\"><ATCWaypointType>" + types.at(i).toUtf8() +
               "</ATCWaypointType><WorldPosition>N50\xc2\xb0 1' 59\",E8\xc2\xb0 34' 14\",+12000.00</WorldPosition>"
               "<ICAO><ICAORegion>ED</ICAORegion><ICAOIdent>P" +
               QByteArray::number(i) + "</ICAOIdent></ICAO></ATCWaypoint>\n";
    }
    return xml + "</FlightPlan.FlightPlan>\n</SimBase.Document>";
}

// An FSX plan of one point whose title holds that many nested elements, closed or, as a damaged or
// hostile file may have them, left open: 100,000 open ones make 300 kB.
QByteArray NestedTitle(int depth, bool closed = true)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"1,0\">\n"
                     "<FlightPlan.FlightPlan>\n<Title>";
    // When closed is false, no </a> is written and the Title, FlightPlan.FlightPlan and
    // SimBase.Document closers then sit inside the open <a> elements.
    xml += QByteArray("<a>").repeated(depth) + "EDDF to EDDM" + QByteArray("</a>").repeated(closed ? depth : 0);
    return xml + "</Title>\n<ATCWaypoint id=\"EDDF\"><ATCWaypointType>Airport</ATCWaypointType>"
                 "<WorldPosition>N50\xc2\xb0 1' 59\",E8\xc2\xb0 34' 14\",+364.00</WorldPosition></ATCWaypoint>\n"
                 "</FlightPlan.FlightPlan>\n</SimBase.Document>";
}

// The plan file at path; false when it cannot be written whole.
bool WritePlan(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open, or a write returning fewer bytes than given, yields false. The file closes
    // when it leaves scope, before the caller hands the path to Import.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An FSX plan with its three ATCWaypoint elements given whole.
QByteArray FsxPoints(const QByteArray& points)
{
    // There is no title, departure or destination, so the bytes of points are the whole content
    // under test.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SimBase.Document Type=\"AceXML\" version=\"1,0\">\n"
           "<FlightPlan.FlightPlan>\n<CruisingAlt>12000</CruisingAlt>\n" +
           points + "</FlightPlan.FlightPlan>\n</SimBase.Document>";
}

} // namespace

// QtTest runs each slot after filling its rows from the matching _data slot, calling init before
// each one.
class TestPlanImport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void fs9Waypoint_data();
    void fs9Waypoint();
    void fs9Stops_data();
    void fs9Stops();
    void fs9NotAPlan_data();
    void fs9NotAPlan();
    void fs9NameWithComma();
    void fsxTypes_data();
    void fsxTypes();
    void refused_data();
    void refused();
    void nestedTitle_data();
    void nestedTitle();
    void userPointIdent_data();
    void userPointIdent();
    void goldensReadBack_data();
    void goldensReadBack();
    void import_data();
    void import();
    void everyPrefix();

private:
    // Returns the chosen reader's result and fills plan.
    bool Read(const QString& reader, const QByteArray& bytes, QFlightplan& plan);

    // The worker is given this raw pointer, so the services must outlive it. Members are destroyed
    // in reverse order, so m_services goes last.
    std::unique_ptr<testsupport::FakePlannerServices> m_services;
    std::unique_ptr<FlightplanWorker> m_worker;
    std::unique_ptr<testsupport::CalculatedPlans> m_calculated;
};

void TestPlanImport::init()
{
    // Those that hold the worker or the services go first. Replacing m_services while the old
    // worker still lived would leave that worker pointing at freed services.
    m_calculated.reset();
    m_worker.reset();
    m_services = std::make_unique<testsupport::FakePlannerServices>();
    m_worker = std::make_unique<FlightplanWorker>(m_services.get(), nullptr);
    // The recorder is bound to this worker by reference, which is why it is built last and reset
    // first.
    m_calculated = std::make_unique<testsupport::CalculatedPlans>(*m_worker);
}

bool TestPlanImport::Read(const QString& reader, const QByteArray& bytes, QFlightplan& plan)
{
    // QBuffer wants a non-const QByteArray, so a copy is taken. The buffer is handed over
    // unopened.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    // Any reader name other than "fsx" selects the FS2004 reader.
    return reader == QLatin1String("fsx") ? m_worker->ReadFsxPln(device, plan) : m_worker->ReadFs9Pln(device, plan);
}

void TestPlanImport::fs9Waypoint_data()
{
    QTest::addColumn<QString>("value");

    // The items are region, ident, an empty item, name, a type letter, latitude, longitude and
    // altitude, with an optional empty item after a trailing comma.
    QTest::newRow("FS2004's own, with the trailing field") << "ED, RID, , RID, V, N49* 46.34', E8* 22.42', +000000.00,";
    QTest::newRow("without the trailing field") << "ED, RID, , RID, V, N49* 46.34', E8* 22.42', +000000.00";
}

void TestPlanImport::fs9Waypoint()
{
    QFETCH(QString, value);
    QFlightplan plan;
    QVERIFY(Read(QStringLiteral("fs9"), Fs9({value}), plan));
    QCOMPARE(plan.waypoints.size(), 1);
    const QWaypoint& point = plan.waypoints.first();
    QCOMPARE(point.ident, QStringLiteral("RID"));
    QCOMPARE(point.name, QStringLiteral("RID"));
    QCOMPARE(point.type, WaypointKind::Vor);
    // N49* 46.34' is 49 + 46.34/60 = 49.77233 degrees.
    QVERIFY2(qAbs(point.lat - 49.7723) < 0.0001, qPrintable(QString::number(point.lat, 'f', 6)));
    // E8* 22.42' is 8 + 22.42/60 = 8.37367 degrees.
    QVERIFY2(qAbs(point.lon - 8.3737) < 0.0001, qPrintable(QString::number(point.lon, 'f', 6)));
    // The point's own altitude is +000000.00, yet the point is expected to carry the plan's
    // cruising_altitude of 24000.
    QCOMPARE(point.elevation, 24000);

    QCOMPARE(plan.title, QStringLiteral("EDDF to EDDM"));
    QCOMPARE(plan.type, QStringLiteral("IFR"));
    QCOMPARE(plan.routeType, QStringLiteral("1"));
    QCOMPARE(plan.cruisingAltitude, 24000);
    QCOMPARE(plan.departure.ident, QStringLiteral("EDDF"));
    // +000364.00 reads as 364, and N50* 1.98' as 50 + 1.98/60 = 50.033.
    QCOMPARE(plan.departure.elevation, 364);
    QVERIFY(qAbs(plan.departure.lat - 50.033) < 0.0001);
    QCOMPARE(plan.destination.ident, QStringLiteral("EDDM"));
    QCOMPARE(plan.destination.name, QStringLiteral("Muenchen"));
}

void TestPlanImport::fs9Stops_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("idents");
    QTest::addColumn<QString>("logged");

    const QString a = QStringLiteral("ED, AAA, , AAA, I, N50* 0', E8* 0', +000000.00,");
    const QString b = QStringLiteral("ED, BBB, , BBB, N, N50* 0', E8* 0', +000000.00,");
    // The null third entry leaves waypoint.2 absent. The later waypoint.3 is expected to be left
    // unread, with nothing logged.
    QTest::newRow("a gap in the keys") << QStringList{a, b, QString(), a} << QStringList{"AAA", "BBB"} << "";
    // The middle value has only three items. It is logged as shown, and b after it is not read
    // either, so only AAA remains.
    QTest::newRow("too few items") << QStringList{a, QStringLiteral("V, N50* 0', E8*"), b} << QStringList{"AAA"}
                                   << "3 (FlightPlanner) - can not explode waypoint: V, N50* 0', E8*";
    // Four items, type and position with no ident, still give a point whose ident is empty.
    QTest::newRow("type and position only") << QStringList{QStringLiteral("A, N50* 0', E8* 0', +000100.00,")}
                                            << QStringList{""} << "";
}

void TestPlanImport::fs9Stops()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, idents);
    QFETCH(QString, logged);
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    QVERIFY(Read(QStringLiteral("fs9"), Fs9(values), plan));
    QCOMPARE(testsupport::Idents(plan.waypoints), idents);
    // Only lines starting with "3 " are compared, so other log lines do not matter here.
    const QStringList errors = LogLines(log).filter(QRegularExpression(QStringLiteral("^3 ")));
    QCOMPARE(errors, logged.isEmpty() ? QStringList() : QStringList{logged});
}

void TestPlanImport::fs9NotAPlan_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The departure lacks its elevation, so it has three items instead of four.
    QTest::newRow("departure of three items") << Fs9({}, QStringLiteral("EDDF, N50* 1.98', E8* 34.28'"));
    // A [flightplan] section with no destination_id is refused.
    QTest::newRow("no destination") << QByteArray("[flightplan]\ndeparture_id=EDDF, N50* 1.98', E8* 34.28', +0\n");
    // The same departure under a section other than [flightplan] is refused.
    QTest::newRow("another section") << QByteArray("[plan]\ndeparture_id=EDDF, N50* 1.98', E8* 34.28', +0\n");
    QTest::newRow("an X-Plane plan") << Golden(QStringLiteral("twoairports"), QStringLiteral("fms"));
}

void TestPlanImport::fs9NotAPlan()
{
    QFETCH(QByteArray, bytes);
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    QVERIFY(!Read(QStringLiteral("fs9"), bytes, plan));
    QCOMPARE(LogLines(log), QStringList{kNotFs9});
}

void TestPlanImport::fs9NameWithComma()
{
    QFlightplan plan;
    QVERIFY(Read(QStringLiteral("fs9"), Fs9({}), plan));
    // Unlike the id lines, the name is taken whole, comma and all.
    QCOMPARE(plan.departure.name, QStringLiteral("Frankfurt, Main"));
}

void TestPlanImport::fsxTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    // What the FSX/Prepar3D export writes for the point read.
    QTest::addColumn<QString>("written");

    // The numbers are the WaypointKind values the reader is expected to give for each type text.
    QTest::newRow("Airport") << "Airport" << 1 << "Airport";
    QTest::newRow("VOR") << "VOR" << 2 << "VOR";
    QTest::newRow("NDB") << "NDB" << 5 << "NDB";
    QTest::newRow("Intersection") << "Intersection" << 8 << "Intersection";
    // A point of the user's own stays one.
    QTest::newRow("User") << "User" << 10 << "User";
    // ILS, ILSD and either spelling of unknown all read as 0 and are written back as lowercase
    // "unknown".
    QTest::newRow("ILS") << "ILS" << 0 << "unknown";
    QTest::newRow("ILSD") << "ILSD" << 0 << "unknown";
    QTest::newRow("unknown") << "unknown" << 0 << "unknown";
    QTest::newRow("Unknown") << "Unknown" << 0 << "unknown";
}

void TestPlanImport::fsxTypes()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, written);
    QFlightplan plan;
    // After a VOR: nothing carries over from the point before.
    QVERIFY(Read(QStringLiteral("fsx"), Fsx({QStringLiteral("VOR"), text}), plan));
    QCOMPARE(plan.waypoints.size(), 2);
    QCOMPARE(int(plan.waypoints.at(1).type), type);
    QCOMPARE(plan.waypoints.at(1).ident, QStringLiteral("P1"));
    // The point's elevation comes from the +12000.00 of its WorldPosition.
    QCOMPARE(plan.waypoints.at(1).elevation, 12000);
    QCOMPARE(plan.cruisingAltitude, 12000);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("back.pln"));
    // The point read is written back through WriteFsxPln, and the file is searched for the exact
    // CRLF and twelve-space layout of its type element.
    QVERIFY(m_worker->WriteFsxPln(plan, path));
    const QByteArray file = testsupport::ReadFile(path);
    QVERIFY2(file.contains("<ATCWaypoint id=\"P1\">\r\n            <ATCWaypointType>" + written.toUtf8() +
                           "</ATCWaypointType>"),
             file.constData());
}

void TestPlanImport::refused_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("logged");

    // The padding alone equals the limit, so the whole is larger than kMaxPlanFileBytes by the
    // plan's own size.
    const QByteArray large = Fs9({}) + QByteArray(FlightplanWorker::kMaxPlanFileBytes, ';');
    const QString tooLarge = QStringLiteral("3 (Flightplanner) - flight plan refused: larger than %1 bytes")
                                 .arg(FlightplanWorker::kMaxPlanFileBytes);
    QTest::newRow("FS2004, too large") << "fs9" << large << tooLarge;
    QTest::newRow("FSX, too large") << "fsx" << Fsx({}).append(QByteArray(FlightplanWorker::kMaxPlanFileBytes, ' '))
                                    << tooLarge;
    // The DTD declares entities that expand one another. mid drops the Fsx body's own XML
    // declaration so the file keeps a single prolog.
    QTest::newRow("FSX with a DTD")
        << "fsx"
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE d [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>\n")
               .append(Fsx({}).mid(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size()))
        << "3 (FlightplanWorker) - Flightplanner: a flight plan with a DTD is refused";
    // The file is well-formed XML with no FlightPlan.FlightPlan element.
    QTest::newRow("XML without a flight plan")
        << "fsx" << QByteArray("<SimBase.Document><Descr>AceXML Document</Descr></SimBase.Document>")
        << "3 (FlightplanWorker) - Flightplanner: no flight plan in the file";
    // An FS2004 file read as XML must fail on its first line with the XML parser's message.
    QTest::newRow("FS2004 read as XML")
        << "fsx" << Fs9({}) << "3 (FlightplanWorker) - Flightplanner: XMLError - Start tag expected.";
}

void TestPlanImport::refused()
{
    QFETCH(QString, reader);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, logged);
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    QFlightplan plan;
    QVERIFY(!Read(reader, bytes, plan));
    // Exactly one line starting with "3 " is expected, with the exact text given.
    QCOMPARE(LogLines(log).filter(QRegularExpression(QStringLiteral("^3 "))), QStringList{logged});
}

void TestPlanImport::nestedTitle_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("read");

    // The plan's own nesting is five; the title five further down still reads.
    QTest::newRow("title with nested elements") << 5 << true;
    // SimBase.Document, FlightPlan.FlightPlan and Title make three levels, so 61 <a> bring the
    // text to level 64, the deepest still read. 62 make 65 and are refused.
    QTest::newRow("at the bound") << 61 << true;
    QTest::newRow("one beyond the bound") << 62 << false;
    // 300 kB of <a>: read by recursion, this overflowed the stack.
    QTest::newRow("100,000 deep, left open") << 100000 << false;
}

void TestPlanImport::nestedTitle()
{
    QFETCH(int, depth);
    QFETCH(bool, read);
    // Every depth below 100000 is closed, so only the largest row is truncated XML.
    const QByteArray bytes = NestedTitle(depth, depth < 100000);
    if (depth == 100000) {
        // Each "<a>" is 3 bytes, so 100000 of them are already 300,000 bytes before the rest of
        // the file.
        QVERIFY(bytes.size() > 300 * 1000);
    }
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    // Debug output of the default category is switched off for the read, and the rules are cleared
    // again just after.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QFlightplan plan;
    const bool ok = Read(QStringLiteral("fsx"), bytes, plan);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(ok, read);
    const QStringList errors = LogLines(log).filter(QRegularExpression(QStringLiteral("^3 ")));
    if (read) {
        QCOMPARE(plan.title, QStringLiteral("EDDF to EDDM"));
        QCOMPARE(plan.waypoints.size(), 1);
        QVERIFY(errors.isEmpty());
    } else {
        // A refusal must log exactly this one line.
        QCOMPARE(errors, QStringList{QStringLiteral(
                             "3 (Flightplanner) - flight plan refused: its elements nest deeper than 64 levels")});
    }
}

void TestPlanImport::userPointIdent_data()
{
    QTest::addColumn<QByteArray>("point");
    QTest::addColumn<QString>("ident");

    // N50° 1' 59" is 50 + 1/60 + 59/3600 = 50.03306 degrees, checked at the end.
    const QByteArray position = "<WorldPosition>N50\xc2\xb0 1' 59\",E8\xc2\xb0 34' 14\",+12000.00</WorldPosition>";
    // A point of the user's own, as the simulators write it: no ICAO block.
    QTest::newRow("User without ICAO: its id") << "<ATCWaypoint id=\"WP1\"><ATCWaypointType>User</ATCWaypointType>" +
                                                      position + "</ATCWaypoint>"
                                               << "WP1";
    // Blanks around the id are dropped.
    QTest::newRow("id with blanks") << "<ATCWaypoint id=\" N5008E00834 \"><ATCWaypointType>User</ATCWaypointType>" +
                                           position + "</ATCWaypoint>"
                                    << "N5008E00834";
    // The ICAO block's ident wins when there is one.
    QTest::newRow("ICAO ident wins") << "<ATCWaypoint id=\"TAUNUS\"><ATCWaypointType>VOR</ATCWaypointType>" + position +
                                            "<ICAO><ICAOIdent>TAU</ICAOIdent></ICAO></ATCWaypoint>"
                                     << "TAU";
    // With no id and no ICAO block, the ident is empty.
    QTest::newRow("neither") << "<ATCWaypoint><ATCWaypointType>User</ATCWaypointType>" + position + "</ATCWaypoint>"
                             << "";
}

void TestPlanImport::userPointIdent()
{
    QFETCH(QByteArray, point);
    QFETCH(QString, ident);
    QFlightplan plan;
    // Between two points with ICAO blocks: nothing carries over.
    QVERIFY(Read(QStringLiteral("fsx"),
                 FsxPoints("<ATCWaypoint id=\"A\"><ICAO><ICAOIdent>AAA</ICAOIdent></ICAO></ATCWaypoint>\n" + point +
                           "\n<ATCWaypoint id=\"B\"><ICAO><ICAOIdent>BBB</ICAOIdent></ICAO></ATCWaypoint>\n"),
                 plan));
    QCOMPARE(plan.waypoints.size(), 3);
    QCOMPARE(plan.waypoints.at(0).ident, QStringLiteral("AAA"));
    QCOMPARE(plan.waypoints.at(1).ident, ident);
    QCOMPARE(plan.waypoints.at(2).ident, QStringLiteral("BBB"));
    QVERIFY(qAbs(plan.waypoints.at(1).lat - (50.0 + 1.0 / 60 + 59.0 / 3600)) < 1e-9);
}

void TestPlanImport::goldensReadBack_data()
{
    QTest::addColumn<QString>("plan");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QString>("departureName");
    QTest::addColumn<QString>("routeType");

    // The two formats differ in the departure name written and in the route type read back.
    QTest::newRow("two airports, FSX") << "twoairports" << "fsx" << QList<int>{1, 1} << "Frankfurt Main" << "HighAlt";
    QTest::newRow("two airports, FS2004") << "twoairports" << "fs9" << QList<int>{1, 1} << "Frankfurt Main" << "1";
    // Both formats name the NDB RIC as one, and the fix ALDOM as an intersection.
    QTest::newRow("pacific, FSX") << "pacific" << "fsx" << QList<int>{1, 2, 5, 8, 1}
                                  << QString::fromUtf8("Mascot S\u00fcd \u03a9") << "HighAlt";
    // In the FS2004 golden the Ω of the name reads back as ?, while the ü survives.
    QTest::newRow("pacific, FS2004") << "pacific" << "fs9" << QList<int>{1, 2, 5, 8, 1}
                                     << QString::fromUtf8("Mascot S\u00fcd ?") << "1";
}

void TestPlanImport::goldensReadBack()
{
    QFETCH(QString, plan);
    QFETCH(QString, format);
    QFETCH(QList<int>, types);
    QFETCH(QString, departureName);
    QFETCH(QString, routeType);
    // The golden files were made from these two sample plans, so the plan read is compared with
    // them.
    const QFlightplan written = plan == QLatin1String("pacific") ? testsupport::PacificPlan()
                                                                 : testsupport::TwoAirportsPlan();
    QFlightplan read;
    QVERIFY(Read(format, Golden(plan, format), read));

    // Positions are written truncated to the second; altitudes with two decimals.
    const auto samePlace = [](const QStation& a, const QStation& b) {
        // One arc-second is 1/3600 degree, the truncation error allowed. Elevations must match
        // exactly.
        return qAbs(a.lat - b.lat) <= 1.0 / 3600 && qAbs(a.lon - b.lon) <= 1.0 / 3600 && a.elevation == b.elevation;
    };
    // The golden title is built from the two idents, for example "EDDF to EDDM".
    QCOMPARE(read.title, written.departure.ident + QStringLiteral(" to ") + written.destination.ident);
    QCOMPARE(read.type, QStringLiteral("IFR"));
    QCOMPARE(read.routeType, routeType);
    QCOMPARE(read.cruisingAltitude, written.cruisingAltitude);
    QCOMPARE(read.departure.ident, written.departure.ident);
    QCOMPARE(read.departure.name, departureName);
    QVERIFY(samePlace(read.departure, written.departure));
    QCOMPARE(read.destination.ident, written.destination.ident);
    QCOMPARE(read.destination.name, written.destination.name);
    QVERIFY(samePlace(read.destination, written.destination));
    QCOMPARE(testsupport::Idents(read.waypoints), testsupport::Idents(written.waypoints));
    for (int i = 0; i < written.waypoints.size(); ++i) {
        QVERIFY2(samePlace(read.waypoints.at(i), written.waypoints.at(i)), qPrintable(written.waypoints.at(i).ident));
        // types holds one entry per written waypoint, in order.
        QCOMPARE(int(read.waypoints.at(i).type), types.at(i));
    }
}

void TestPlanImport::import_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("result");
    // The words of a file not read (%3 its path): in the log and for the window's box.
    QTest::addColumn<QString>("why");

    // The rows leave %3 for import to fill with the path. In tooLong, the first arg fills %1 and
    // the second fills %2, so %3 remains for it.
    const QString wrongFormat = QStringLiteral("Wrong flight plan format: %3");
    // The fs9 and fsx goldens of both plans must import with result 1, and the X-Plane fms ones
    // with result 0.
    for (const char* plan : {"twoairports", "pacific"}) {
        for (const char* format : {"fs9", "fsx"}) {
            QTest::addRow("%s %s", plan, format)
                << Golden(QString::fromLatin1(plan), QString::fromLatin1(format)) << 1 << QString();
        }
        QTest::addRow("%s fms", plan) << Golden(QString::fromLatin1(plan), QStringLiteral("fms")) << 0 << wrongFormat;
    }
    QByteArray binary;
    // The bytes come from a fixed formula, so the row is the same on every run.
    for (int i = 0; i < 4096; ++i) {
        binary += char((i * 131 + 7) % 256);
    }
    QTest::newRow("empty") << QByteArray() << 0 << wrongFormat;
    QTest::newRow("binary") << binary << 0 << wrongFormat;
    QTest::newRow("header only") << QByteArray("[flightplan]\r\n") << 0 << wrongFormat;
    // Waypoint values of five items, read by the FS2004 reader, still import with result 1.
    QTest::newRow("five-item waypoints") << Fs9({QStringLiteral("V, N49* 46.34', E8* 22.42', +0,"),
                                                 QStringLiteral("X, V, N49*, E8*, +0")})
                                         << 1 << QString();
    // The first 900 bytes of the pacific FSX golden give XML that ends mid-document.
    QTest::newRow("XML cut short") << Golden(QStringLiteral("pacific"), QStringLiteral("fsx")).left(900) << 0
                                   << wrongFormat;
    QTest::newRow("XML nested 100,000 deep, never closed")
        << NestedTitle(100000, false) << 0
        << QStringLiteral("Can not read flight plan %3: its elements nest deeper than 64 levels");

    // Idents, names and titles longer than any real one are refused with their words; a word of
    // 1 MB once took the route box minutes to lay out.
    const QByteArray fsx = Golden(QStringLiteral("twoairports"), QStringLiteral("fsx"));
    const QByteArray fs9 = Golden(QStringLiteral("twoairports"), QStringLiteral("fs9"));
    // bytes is taken by value, so the fsx and fs9 goldens stay unchanged for the rows after.
    const auto replaced = [](QByteArray bytes, const QByteArray& before, const QByteArray& after) {
        return bytes.replace(before, after);
    };
    const auto word = [](int length) { return QByteArray(length, 'W'); };
    const QString tooLong =
        QStringLiteral("Can not read flight plan %3: %1 is %2 characters long, longer than any real one (at most 256)");
    // This is 1,048,576 characters.
    const int megabyte = 1 << 20;

    // An ident of 256 characters still imports, while 257 is refused.
    QTest::newRow("FSX ident at the bound")
        << replaced(fsx, ">EDDM</ICAOIdent>", ">" + word(256) + "</ICAOIdent>") << 1 << QString();
    // EDDM is the second point, so the message names point 2.
    QTest::newRow("FSX ident one beyond") << replaced(fsx, ">EDDM</ICAOIdent>", ">" + word(257) + "</ICAOIdent>") << 0
                                          << tooLong.arg(QStringLiteral("the ident of point 2")).arg(257);
    QTest::newRow("FSX ident of 1 MB") << replaced(fsx, ">EDDM</ICAOIdent>", ">" + word(megabyte) + "</ICAOIdent>") << 0
                                       << tooLong.arg(QStringLiteral("the ident of point 2")).arg(megabyte);
    // A point of the user's own, named by its id alone.
    QTest::newRow("FSX user point id of 1 MB")
        << replaced(replaced(fsx, "<ICAOIdent>EDDF</ICAOIdent>", ""), "id=\"EDDF\"", "id=\"" + word(megabyte) + "\"")
        << 0 << tooLong.arg(QStringLiteral("the ident of point 1")).arg(megabyte);
    QTest::newRow("FSX title of 1 MB") << replaced(fsx, "EDDF to EDDM", word(megabyte)) << 0
                                       << tooLong.arg(QStringLiteral("the title")).arg(megabyte);
    QTest::newRow("FSX departure name of 1 MB")
        << replaced(fsx, "Frankfurt Main", word(megabyte)) << 0
        << tooLong.arg(QStringLiteral("the name of the departure")).arg(megabyte);
    QTest::newRow("FS2004 ident of 1 MB") << Fs9({QStringLiteral("ED, ") + QString::fromLatin1(word(megabyte)) +
                                                  QStringLiteral(", V, N49* 46.34', E8* 22.42', +0,")})
                                          << 0 << tooLong.arg(QStringLiteral("the ident of point 1")).arg(megabyte);
    QTest::newRow("FS2004 title of 1 MB")
        << replaced(fs9, "EDDF to EDDM", word(megabyte)) << 0 << tooLong.arg(QStringLiteral("the title")).arg(megabyte);
    QTest::newRow("FS2004 destination ident of 1 MB")
        << replaced(fs9, "destination_id=EDDM", "destination_id=" + word(megabyte)) << 0
        << tooLong.arg(QStringLiteral("the ident of the destination")).arg(megabyte);
    // A destination name of exactly 256 characters still imports.
    QTest::newRow("FS2004 destination name at the bound") << replaced(fs9, "Muenchen", word(256)) << 1 << QString();
}

void TestPlanImport::import()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, result);
    QFETCH(QString, why);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("plan.pln"));
    // The row's bytes are written to a temporary file, since Import takes a path.
    QVERIFY(WritePlan(path, bytes));

    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    const int imported = m_worker->Import(path, FlightplanWorker::Aircraft());
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(imported, result);
    // A plan read is handed to the calculation, which shows it; one not read leaves the window's.
    QCOMPARE(m_calculated->size(), result);
    // Each file meets only the reader of its format: a file read logs no error of the other.
    const QStringList errors = LogLines(log).filter(QRegularExpression(QStringLiteral("^3 ")));
    if (result == 0) {
        // The native-separator path fills %3, giving the exact text expected both from
        // LastImportError and in the log after the "3 (Flightplanner) - " prefix.
        const QString words = why.arg(QDir::toNativeSeparators(path));
        QCOMPARE(m_worker->LastImportError(), words);
        QVERIFY2(errors.contains(QStringLiteral("3 (Flightplanner) - ") + words), qPrintable(errors.join('\n')));
    } else {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }
    // The log's views would lay out a long word as slowly as the route box: no line carries it.
    for (const QString& line : LogLines(log)) {
        // Every line of the log counts, not just those starting with "3 ". On failure the message
        // shows the first 200 characters.
        QVERIFY2(line.size() < 1000, qPrintable(line.left(200)));
    }
}

void TestPlanImport::everyPrefix()
{
    // Whatever a file cut anywhere holds, both readers end, one way or the other. The XML reader's
    // developer lines would flood the output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    for (const char* plan : {"twoairports", "pacific"}) {
        for (const QString& format : testsupport::PlanFormats()) {
            const QByteArray golden = Golden(QString::fromLatin1(plan), format);
            // Every length from 0 to the whole file is tried, so the golden of n bytes costs n + 1
            // reads by each reader.
            for (int size = 0; size <= golden.size(); ++size) {
                QFlightplan fsx;
                QFlightplan fs9;
                const QByteArray prefix = golden.left(size);
                // The return values are ignored. Only ending and the bound on points are checked.
                Read(QStringLiteral("fsx"), prefix, fsx);
                Read(QStringLiteral("fs9"), prefix, fs9);
                // No golden holds more than five points, so no prefix may yield more.
                QVERIFY(fsx.waypoints.size() <= 5 && fs9.waypoints.size() <= 5);
            }
        }
    }
    // This clears the rules set at the start, as the other tests do after their reads.
    QLoggingCategory::setFilterRules(QString());
}

// This macro builds a QCoreApplication without a GUI. The moc include after it is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestPlanImport)
#include "tst_planimport.moc"
