/*
 * Checks that every WaypointKind keeps its number both ways through KindValue and KindFromNumber,
 * and that a QWaypoint built with that kind stores it and shows the matching type text.
 */
#include <QtTest>

#include "navdata/qwaypoint.h"
#include "navdata/waypointkind.h"

// The kinds keep the numbers plan files, the navigation data and the waypoint table use.
class TestWaypointKind : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
};

void TestWaypointKind::numbers_data()
{
    QTest::addColumn<WaypointKind>("kind");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("unknown") << WaypointKind::Unknown << 0 << "unknown";
    QTest::newRow("airport") << WaypointKind::Airport << 1 << "Airport";
    QTest::newRow("VOR") << WaypointKind::Vor << 2 << "VOR";
    // Both VOR kinds share the text "VOR", and DME has no text of its own, so the text alone
    // cannot tell kinds apart.
    QTest::newRow("VOR-DME") << WaypointKind::VorDme << 3 << "VOR";
    QTest::newRow("DME") << WaypointKind::Dme << 4 << "Unknown";
    QTest::newRow("NDB") << WaypointKind::Ndb << 5 << "NDB";
    QTest::newRow("ILS") << WaypointKind::Ils << 6 << "ILS";
    QTest::newRow("ILS-DME") << WaypointKind::IlsDme << 7 << "ILSD";
    QTest::newRow("fix") << WaypointKind::Fix << 8 << "Intersection";
    QTest::newRow("other navaid") << WaypointKind::OtherNavaid << 9 << "Unknown";
    QTest::newRow("user") << WaypointKind::User << 10 << "User";
    // A number a data source may hold that has no name: kept, and shown as unknown.
    QTest::newRow("number without a name") << KindFromNumber(42) << 42 << "Unknown";
}

void TestWaypointKind::numbers()
{
    QFETCH(WaypointKind, kind);
    QFETCH(int, number);
    QFETCH(QString, text);
    // KindValue and KindFromNumber must undo each other in every row, including 42, which has no
    // named kind.
    QCOMPARE(int(KindValue(kind)), number);
    QCOMPARE(KindFromNumber(static_cast<std::uint8_t>(number)), kind);
    // The name, ident and position passed here do not enter the checks of kind and text.
    const QWaypoint point(kind, QStringLiteral("NAME"), QStringLiteral("ID"), QString(), 50.0, 8.0, 0, QString());
    QCOMPARE(point.type, kind);
    QCOMPARE(point.TypeText(), text);
}

QTEST_MAIN(TestWaypointKind)
#include "tst_waypointkind.moc"
