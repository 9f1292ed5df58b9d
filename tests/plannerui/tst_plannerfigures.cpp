#include <QtTest>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

#include "aviation/grib.h"
#include "aviation/metar.h"
#include "aviation/position.h"
#include "aviation/synop.h"
#include "flightplanner/flightplanworker.h"
#include "flightplanner/plantotals.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "plannerui/tablewidgetwaypoints.h"
#include "services/downloadmanager.h"
#include "services/settings.h"
#include "support/fakeplannerservices.h"
#include "support/localhttpserver.h"
#include "support/memorynavdata.h"
#include "support/pdftext.h"
#include "support/plannerwindowrig.h"

using testsupport::Idents;
using testsupport::PdfText;

namespace {

using WindowRig = testsupport::PlannerWindowRig;

} // namespace

// The figures a pilot reads off the planner window: one total in every view, and no figure where
// a source lacks what it takes, with the words that say why.
class TestPlannerFigures : public QObject
{
    Q_OBJECT

private slots:
    void totalsAgreeInEveryView();
    void totalsDoNotGrowWithThePoints_data();
    void totalsDoNotGrowWithThePoints();
    void partialTotalsSaySo();
    void faultySourcesSayWhy_data();
    void faultySourcesSayWhy();
};

void TestPlannerFigures::totalsAgreeInEveryView()
{
    // Forty points from EDDF over the sample's VOR grid to EGLL, calculated for the C172.
    WindowRig rig;
    QVERIFY(rig.ready);
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.destination = rig.worker.FindAirport(QStringLiteral("EGLL"));
    plan.waypoints << QWaypoint(plan.departure);
    for (int k = 0; k < 38; ++k) {
        QList<QWaypoint> found;
        rig.worker.FindWaypoint(QStringLiteral("G%1%2").arg(2 + k % 3, 2, 10, QLatin1Char('0')).arg(13 - k / 3, 2, 10, QLatin1Char('0')), found);
        QCOMPARE(found.size(), 1);
        plan.waypoints << found.first();
    }
    plan.waypoints << QWaypoint(plan.destination);
    QCOMPARE(plan.waypoints.size(), 40);
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    QCOMPARE(rig.calculatedPlans.size(), 1);
    const QFlightplan shown = rig.window->GetFlightplan();
    const PlanTotals totals = PlanTotals::Of(shown);
    QVERIFY(totals.timeKnown && totals.fuelKnown);
    // The figures of one total, away from a rounding edge so that the export's positions (to the
    // second) give the same.
    const double fraction = totals.distance - std::floor(totals.distance);
    QVERIFY2(qAbs(fraction - 0.5) > 0.1, qPrintable(QString::number(totals.distance)));

    // The table.
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    const int last = table->rowCount() - 1;
    const QString distance = table->item(last, TableWidgetWaypoints::ColumnDistance)->text();
    const QString time = table->item(last, TableWidgetWaypoints::ColumnTime)->text();
    const QString fuel = table->item(last, TableWidgetWaypoints::ColumnFuel)->text();
    QCOMPARE(distance, QStringLiteral("%1NM").arg(qRound(totals.distance)));
    QVERIFY(fuel.endsWith(QStringLiteral("lbs")));

    // The log's totals row.
    const QString log = rig.Log();
    QVERIFY2(log.contains(QStringLiteral("<td>%1</td>").arg(distance) + QStringLiteral("<td></td>").repeated(5) +
                          QStringLiteral("<td>%1</td><td>%2</td>").arg(time, fuel)),
             qPrintable(log));
    QVERIFY(log.contains(QStringLiteral("<tr><td>Fuel Route:</td><td>%1</td></tr>").arg(fuel)));

    // The PDF's text.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << pdf;
    rig.window->createPdfFlightplan();
    const QString text = PdfText(pdf).simplified();
    QVERIFY2(text.contains(QStringLiteral("%1 %2 %3").arg(distance, time, fuel)), qPrintable(text));

    // The FSX export: the same points at the same places, the same distance.
    const QString exported = folder.filePath(QStringLiteral("EDDFEGLL.pln"));
    QVERIFY(rig.worker.WriteFsxPln(shown, exported));
    QFlightplan read;
    QVERIFY(rig.worker.ReadFsxPln(exported, read));
    QCOMPARE(Idents(read.waypoints), Idents(shown.waypoints));
    QCOMPARE(PlanTotals::Of(read).DistanceText(), distance);
}

void TestPlannerFigures::totalsDoNotGrowWithThePoints_data()
{
    QTest::addColumn<int>("points");

    QTest::newRow("5 points") << 5;
    QTest::newRow("50 points") << 50;
    QTest::newRow("200 points") << 200;
    // Legs of 0.45 NM: 0.2 minutes and 0.2 lbs each.
    QTest::newRow("800 points") << 800;
}

void TestPlannerFigures::totalsDoNotGrowWithThePoints()
{
    QFETCH(int, points);
    // One route at any density: from EDDF due south along its meridian to 44 N (362 NM), the C172
    // (122 kt, 54 lbs an hour) at FL065 in a west wind of 20 kt aloft everywhere, as a dense import
    // brings it. At the surface a south wind of 30 kt blows: the leg from EDDF climbs to FL065 and
    // flies the wind there, whatever its length.
    WindowRig rig;
    QVERIFY(rig.ready);
    rig.services.weather =
        testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"), QStringLiteral("18030"));
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.cruisingAltitude = 6500;
    plan.waypoints << QWaypoint(plan.departure);
    const double top = plan.departure.lat;
    const double bottom = 44.0;
    for (int k = 1; k < points; ++k) {
        plan.waypoints << testsupport::MakeFix(QStringLiteral("P%1").arg(k),
                                               top - (top - bottom) * k / (points - 1), plan.departure.lon);
    }
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(shown.waypoints.size(), points);

    // Every leg flies south at the same ground speed, 20 kt across 122 kt: 120.35 kt, unrounded. The
    // totals are the route's, whatever its points.
    const double groundSpeed = 122.0 * std::sqrt(1.0 - (20.0 / 122.0) * (20.0 / 122.0));
    QVERIFY2(qAbs(shown.waypoints.last().groundSpeed - groundSpeed) < 1e-6,
             qPrintable(QString::number(shown.waypoints.last().groundSpeed, 'f', 6)));
    const double distance = aviation::Position::Distance(top, plan.departure.lon, bottom, plan.departure.lon);
    const double minutes = distance / groundSpeed * 60.0;
    const double pounds = distance / groundSpeed * 54.0;
    const PlanTotals totals = PlanTotals::Of(shown);
    QVERIFY2(qAbs(totals.minutes - minutes) < 0.01, qPrintable(QString::number(totals.minutes)));
    QVERIFY2(qAbs(totals.fuel - pounds) < 0.01, qPrintable(QString::number(totals.fuel)));

    // Shown rounded once: 03:01 and 163 lbs at every density.
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    const int last = table->rowCount() - 1;
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnTime)->text(), QStringLiteral("03:01"));
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnFuel)->text(), QStringLiteral("163lbs"));
    const QString log = rig.Log();
    QVERIFY2(log.contains(QStringLiteral("<td>03:01</td><td>163lbs</td>")), qPrintable(log.left(2000)));

    // Each leg shown at a precision that adds up to the total within its last digit: tenths where
    // a leg is under a few units, and no leg of the route shows 0.
    double shownMinutes = 0.0;
    double shownPounds = 0.0;
    const bool tenths = minutes / (points - 1) < 10.0;
    for (int row = 1; row < last; ++row) {
        QString time = table->item(row, TableWidgetWaypoints::ColumnTime)->text();
        QString fuel = table->item(row, TableWidgetWaypoints::ColumnFuel)->text();
        QVERIFY2(time.endsWith(QStringLiteral("min")) && fuel.endsWith(QStringLiteral("lbs")), qPrintable(time + fuel));
        time.chop(3);
        fuel.chop(3);
        QCOMPARE(time.contains(QLatin1Char('.')), tenths);
        bool timeRead = false;
        bool fuelRead = false;
        const double legMinutes = time.toDouble(&timeRead);
        const double legPounds = fuel.toDouble(&fuelRead);
        QVERIFY(timeRead && fuelRead);
        QVERIFY2(legMinutes > 0.0 && legPounds > 0.0, qPrintable(time + QLatin1Char(' ') + fuel));
        // Within one last digit of the leg's own value.
        const double digit = tenths ? 0.1 : 1.0;
        QVERIFY(qAbs(legMinutes - shown.waypoints.at(row).legMinutes) <= digit + 1e-9);
        shownMinutes += legMinutes;
        shownPounds += legPounds;
    }
    QVERIFY2(qAbs(shownMinutes - 181.0) < 1.0, qPrintable(QString::number(shownMinutes)));
    QVERIFY2(qAbs(shownPounds - 163.0) < 1.0, qPrintable(QString::number(shownPounds)));
    // The flight log's legs too: "00:00.2" at 800 points, never "00:00".
    if (points == 800) {
        QVERIFY2(!log.contains(QStringLiteral("<td>00:00</td>")), qPrintable(log.left(3000)));
        QVERIFY2(log.contains(QStringLiteral("<td>00:00.2</td>")), qPrintable(log.left(3000)));
    }
}

void TestPlannerFigures::partialTotalsSaySo()
{
    // EDDF due south to 44 N in 50 points: the upper-air server refuses every place south of 46 N,
    // so the legs from there have no figures. No view gives the other legs' sums as the route's.
    testsupport::LocalHttpServer server;
    aviation::weather::Metar metar;
    aviation::weather::Synop synop;
    aviation::weather::Grib grib;
    const auto same = testsupport::FakePlannerServices::SameWeatherEverywhere(QStringLiteral("27020"));
    same(aviation::Position(50.0, 8.0), metar, synop, grib);
    const QByteArray report = QString::fromStdWString(grib.GetRawText()).toLatin1();
    // Asked for "/upperair/<latitude>".
    server.setHandler([report](const testsupport::HttpRequest& request) {
        return request.path.mid(request.path.lastIndexOf('/') + 1).toDouble() < 46.0
                   ? testsupport::HttpResponse::Error(503)
                   : testsupport::HttpResponse::Data(report, "text/plain");
    });
    WindowRig rig;
    QVERIFY(rig.ready);
    Settings* settings = rig.services.settings.get();
    const QString address = server.url(QStringLiteral("/upperair"));
    rig.services.weather = [same, settings, address](const aviation::Position& position,
                                                     aviation::weather::Metar& metar, aviation::weather::Synop& synop,
                                                     aviation::weather::Grib& grib) {
        same(position, metar, synop, grib);
        grib = aviation::weather::Grib();
        DownloadManager manager(settings);
        QEventLoop ended;
        QByteArray body;
        manager.fetch(address + QStringLiteral("/%1").arg(position.GetLatitude()),
                      [&](int code, const QByteArray& reply) {
                          if (code == 0) {
                              body = reply;
                          }
                          ended.quit();
                      });
        ended.exec();
        if (!body.isEmpty()) {
            grib = aviation::weather::Grib(QString::fromLatin1(body).toStdWString(), true);
        }
        return 0;
    };
    QFlightplan plan;
    plan.departure = rig.worker.FindAirport(QStringLiteral("EDDF"));
    plan.cruisingAltitude = 6500;
    plan.waypoints << QWaypoint(plan.departure);
    for (int k = 1; k < 50; ++k) {
        plan.waypoints << testsupport::MakeFix(QStringLiteral("P%1").arg(k),
                                               plan.departure.lat - (plan.departure.lat - 44.0) * k / 49,
                                               plan.departure.lon);
    }
    rig.window->SetFlightplan(plan);
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    QVERIFY(rig.WaitForJob());
    const QFlightplan shown = rig.window->GetFlightplan();
    const PlanTotals totals = PlanTotals::Of(shown);
    QVERIFY(!totals.timeKnown && !totals.fuelKnown);
    // P33 lies at 45.9 N: the legs from there to P49 are named, the first five of them.
    QCOMPARE(totals.legsLeftOut.size(), 16);
    QCOMPARE(totals.legsLeftOut.first(), QStringLiteral("P33 - P34"));
    const QString note =
        QStringLiteral("without figures for the legs P33 - P34, P34 - P35, P35 - P36, P36 - P37, P37 - P38 and 11 more");
    QCOMPARE(totals.LeftOutNote(), note);

    // The table's Total.
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    const int last = table->rowCount() - 1;
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnWaypoint)->text(), QStringLiteral("Total"));
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnRemarks)->text(), note);
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnTime)->text(), QStringLiteral("--"));
    QCOMPARE(table->item(last, TableWidgetWaypoints::ColumnFuel)->text(), QStringLiteral("--"));
    // The legs that have figures still show them.
    QVERIFY(table->item(1, TableWidgetWaypoints::ColumnTime)->text().endsWith(QStringLiteral("min")));
    QCOMPARE(table->item(34, TableWidgetWaypoints::ColumnTime)->text(), QStringLiteral("--"));

    // The flight log: the totals row, Fuel Route and Fuel Total.
    const QString log = rig.Log();
    QVERIFY2(log.contains(QStringLiteral("<td>--</td><td>--</td><td>%1</td></tr>").arg(note)), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("<tr><td>Fuel Route:</td><td>-- (%1)</td></tr>").arg(note)), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("<b>Fuel Total:</b></td><td><b>--</b> (%1)</td>").arg(note)),
             qPrintable(log));

    // The PDF.
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("plan.pdf"));
    rig.prompt.paths << pdf;
    rig.window->createPdfFlightplan();
    const QString text = PdfText(pdf).simplified();
    // The PDF's text sets "fi" as one glyph: the legs are looked for.
    const QString legs = QStringLiteral(" the legs P33 - P34, P34 - P35, P35 - P36, P36 - P37, P37 - P38 and 11 more");
    QVERIFY2(text.contains(QStringLiteral("363NM -- -- without")), qPrintable(text.right(1000)));
    QVERIFY2(text.contains(QStringLiteral("Fuel Route: -- (without")), qPrintable(text.right(1000)));
    QVERIFY2(text.contains(QStringLiteral("Fuel Total: -- (without")), qPrintable(text.right(1000)));
    QCOMPARE(text.count(legs), 3);

    // Once the server answers everywhere, the totals are the route's again.
    server.setHandler([report](const testsupport::HttpRequest&) {
        return testsupport::HttpResponse::Data(report, "text/plain");
    });
    rig.Button("pushButton_calculate")->click();
    QVERIFY(rig.WaitForJob());
    QCOMPARE(table->item(table->rowCount() - 1, TableWidgetWaypoints::ColumnRemarks)->text(), QString());
    QVERIFY(PlanTotals::Of(rig.window->GetFlightplan()).timeKnown);
}

void TestPlannerFigures::faultySourcesSayWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<QString>("said");

    QTest::newRow("a profile without fuel flow")
        << "profile" << QStringList{"EDDF", "EGLL"}
        << "Profile \"Cessna 172 Skyhawk\" has no fuel flow set (Fuel/FuelFlow): the fuel is not calculated";
    QTest::newRow("a procedure file with an unreadable latitude")
        << "procedure" << QStringList{"EDDF", "BADAA", "BADCC", "EGLL"}
        << "SID BAD1A: point BADBB left out, its position cannot be read";
    QTest::newRow("a route with an unknown ident")
        << "route" << QStringList{"EDDF", "G0306", "EGLL"}
        << "Left out of the route: XYZZY (not found in the navigation data)";
}

void TestPlannerFigures::faultySourcesSayWhy()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, points);
    QFETCH(QString, said);
    WindowRig rig;
    QVERIFY(rig.ready);
    QSignalSpy engineLog(&rig.worker, &FlightplanWorker::sigDebugString);
    if (fault == QLatin1String("profile")) {
        // As the aircraft-folder scan leaves a profile: no fuel flow.
        const QString profile = rig.services.settings->getAircraftFilesFolder() + QStringLiteral("/C172.cfg");
        QFile file(profile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        text.remove(QRegularExpression(QStringLiteral("FuelFlow=54\r?\n")));
        QVERIFY(rig.services.home.writeFile(profile, text.toUtf8()));
    } else if (fault == QLatin1String("procedure")) {
        const QString sids = rig.navFolder.filePath(QStringLiteral("PROC/EDDF.txt"));
        QFile file(sids);
        QVERIFY(file.open(QIODevice::Append));
        file.write("\nSID,BAD1A,ALL,1\nIF,BADAA,50.0,8.4\nTF,BADBB,5O.1,8.2\nTF,BADCC,50.2,8.0\n\n");
        file.close();
    }
    rig.EnterAirports(QStringLiteral("EDDF"), QStringLiteral("EGLL"));
    rig.Combo("comboBox_aircraft_type")->setCurrentIndex(1);
    if (fault == QLatin1String("route")) {
        auto* route = rig.Child<QPlainTextEdit>("plainTextEdit_route");
        route->setFocus();
        QTest::keyClicks(route, QStringLiteral("XYZZY G0306"));
    }
    rig.window->OnCreateRoute();
    if (fault == QLatin1String("procedure")) {
        rig.Combo("comboBox_DepSid")->setCurrentText(QStringLiteral("BAD1A"));
    }
    rig.Button("pushButton_calculate")->click();
    QVERIFY(rig.WaitForJob());

    const QFlightplan shown = rig.window->GetFlightplan();
    QCOMPARE(Idents(shown.waypoints), points);
    if (fault == QLatin1String("route")) {
        QCOMPARE(rig.prompt.shown.size(), 1);
        QCOMPARE(rig.prompt.shown.first().text, said);
    } else {
        // In the message line when it happens, and in the log.
        const QStringList lines = testsupport::LogLines(engineLog);
        QVERIFY2(lines.contains(QStringLiteral("2 (Flightplanworker) - ") + said), qPrintable(lines.join('\n')));
    }
    // No wrong number: every point where it belongs, and no fuel where none can be known.
    const PlanTotals totals = PlanTotals::Of(shown);
    QVERIFY2(totals.distance < 500.0, qPrintable(QString::number(totals.distance)));
    QVERIFY(totals.timeKnown);
    const QString log = rig.Log();
    auto* table = rig.Child<TableWidgetWaypoints>("tableWidget_waypoints");
    const QString fuel = table->item(table->rowCount() - 1, TableWidgetWaypoints::ColumnFuel)->text();
    if (fault == QLatin1String("profile")) {
        QCOMPARE(fuel, QStringLiteral("--"));
        QCOMPARE(table->item(1, TableWidgetWaypoints::ColumnFuel)->text(), QStringLiteral("--"));
        QVERIFY2(log.contains(QStringLiteral("<b>Fuel Total:</b></td><td><b>--</b>")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("<tr><td>Fuel Route:</td><td>--</td></tr>")), qPrintable(log));
    } else {
        QVERIFY2(fuel.endsWith(QStringLiteral("lbs")) && fuel != QStringLiteral("0lbs"), qPrintable(fuel));
    }
}

QTEST_MAIN(TestPlannerFigures)
#include "tst_plannerfigures.moc"
