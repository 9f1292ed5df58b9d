/*
 * Checks routefindertext::ReadWaypoints, which reads pasted fixed-column waypoint lines into Fix
 * waypoints. Line builds such a line by padding the ident, latitude and longitude out to the
 * reader's own column constants, and Frankfurt and Munich use it for two known airports. Describe
 * prints a read point as "ident|name|lat|lon" with four decimals, so whole results compare as
 * string lists. Rows cover several cases. Short and blank lines, headers and notes are skipped,
 * and so is a position without a hemisphere letter. CR LF endings are handled. Reading stops at a
 * "Tracks are magnetic" line, matched with its case.
 */
#include <QtTest>

#include "flightplanner/routefindertext.h"
#include "support/testdata.h"

namespace {

// 50°01'59" is 50 + 1/60 + 59/3600 = 50.0331 degrees, the value the expected rows hold.
const QString kFrankfurtLat = QStringLiteral("N50\u00b001'59.00\"");
const QString kFrankfurtLon = QStringLiteral("E008\u00b034'14.00\"");

// A waypoint line as the site prints it: every text in its columns, blanks between them.
QString Line(const QString& ident, const QString& lat, const QString& lon, const QString& name)
{
    // leftJustified pads but never cuts, so a text longer than its column pushes the later texts
    // to the right.
    QString line = ident.leftJustified(routefindertext::kLatitudeColumn, QLatin1Char(' '));
    line += lat.leftJustified(routefindertext::kLongitudeColumn - routefindertext::kLatitudeColumn, QLatin1Char(' '));
    line += lon.leftJustified(routefindertext::kNameColumn - routefindertext::kLongitudeColumn, QLatin1Char(' '));
    return line + name;
}

QString Frankfurt(const QString& name = QStringLiteral("FRANKFURT MAIN"))
{
    return Line(QStringLiteral("EDDF"), kFrankfurtLat, kFrankfurtLon, name);
}

QString Munich()
{
    // 48°21'13" N is 48.3536 and 11°47'10" E is 11.7861, as in the expected munich row.
    return Line(QStringLiteral("EDDM"), QStringLiteral("N48\u00b021'13.00\""), QStringLiteral("E011\u00b047'10.00\""),
                QStringLiteral("MUNICH"));
}

// "ident|name|lat|lon", the position to the second.
QString Describe(const QWaypoint& point)
{
    // The ident is printed as read, so trailing blanks of its column show, as in "EDDF |".
    return QStringLiteral("%1|%2|%3|%4")
        .arg(point.ident, point.name)
        .arg(point.lat, 0, 'f', 4)
        .arg(point.lon, 0, 'f', 4);
}

} // namespace

class TestRouteFinderText : public QObject
{
    Q_OBJECT

private slots:
    void lineLengths();
    void read_data();
    void read();
};

void TestRouteFinderText::lineLengths()
{
    // The fixtures below rely on these.
    QCOMPARE(Frankfurt(QString()).size(), 57);
    QCOMPARE(Frankfurt(QStringLiteral(" ")).size(), 58);
}

void TestRouteFinderText::read_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("points");

    const QString frankfurt = QStringLiteral("EDDF |FRANKFURT MAIN|50.0331|8.5706");
    const QString munich = QStringLiteral("EDDM |MUNICH|48.3536|11.7861");
    const QString header =
        QStringLiteral("ID    FREQ   TRK  DIST   Coords                       Name/Remarks          ");

    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("two points") << Frankfurt() + QLatin1Char('\n') + Munich() << QStringList{frankfurt, munich};
    // A line that ends before the name column gives no point.
    QTest::newRow("57 characters") << Frankfurt(QString()) << QStringList();
    QTest::newRow("58 characters, empty name")
        << Frankfurt(QStringLiteral(" ")) << QStringList{QStringLiteral("EDDF ||50.0331|8.5706")};
    QTest::newRow("ident with trailing blanks")
        << Line(QStringLiteral("BET"), QStringLiteral("S33\u00b056'33.00\""), QStringLiteral("W151\u00b010'31.00\""),
                QStringLiteral("BETOS"))
        << QStringList{QStringLiteral("BET  |BETOS|-33.9425|-151.1753")};
    QTest::newRow("blank lines between") << QStringLiteral("\n\n") + Frankfurt() + QStringLiteral("\n\n") + Munich()
                                         << QStringList{frankfurt, munich};
    QTest::newRow("header line") << header + QLatin1Char('\n') + Frankfurt() << QStringList{frankfurt};
    // Seventy characters is long enough for a point line, but the text holds no position, so it is
    // skipped and reading goes on.
    QTest::newRow("note as long as a point") << QString(70, QLatin1Char('-')) + QLatin1Char('\n') + Munich()
                                             << QStringList{munich};
    QTest::newRow("latitude without hemisphere")
        << Line(QStringLiteral("EDDF"), QStringLiteral("50\u00b001'59.00\""), kFrankfurtLon, QStringLiteral("X"))
        << QStringList();
    QTest::newRow("longitude without hemisphere")
        << Line(QStringLiteral("EDDF"), kFrankfurtLat, QStringLiteral("008\u00b034'14.00\""), QStringLiteral("X"))
        << QStringList();
    // A line whose name column holds the marker ends the reading: neither that line nor Munich
    // after it is read.
    QTest::newRow("marker line, long") << Frankfurt() + QLatin1Char('\n') +
                                              Frankfurt(QStringLiteral("Tracks are magnetic")) + QLatin1Char('\n') +
                                              Munich()
                                       << QStringList{frankfurt};
    QTest::newRow("marker line, short")
        << Frankfurt() + QStringLiteral("\nTracks are magnetic\n") + Munich() << QStringList{frankfurt};
    // The marker is matched with its case, so the small-letter text is an ordinary line and Munich
    // is still read.
    QTest::newRow("marker in another case is no marker")
        << Frankfurt() + QStringLiteral("\ntracks are magnetic\n") + Munich() << QStringList{frankfurt, munich};
    QTest::newRow("CR LF") << header + QStringLiteral("\r\n") + Frankfurt() + QStringLiteral("\r\n") + Munich() +
                                  QStringLiteral("\r\n")
                           << QStringList{frankfurt, munich};
    // With its CR the line has 58 characters, yet it gives no point, so the CR does not count
    // toward the line's length.
    QTest::newRow("CR LF, 57 characters") << Frankfurt(QString()) + QStringLiteral("\r\n") << QStringList();
    QTest::newRow("CR LF, 58 characters")
        << Frankfurt(QStringLiteral(" ")) + QStringLiteral("\r\n") << QStringList{QStringLiteral("EDDF ||50.0331|8.5706")};
    QTest::newRow("sample paste") << QString::fromUtf8(testsupport::ReadData(QStringLiteral("flightplanner/routefinder.txt")))
                                  << QStringList{frankfurt,
                                                 QStringLiteral("TAU  |TAUNUS|50.2311|8.0828"),
                                                 QStringLiteral("NVO  |NOERVENICH|50.7503|7.1619"),
                                                 QStringLiteral("DENUT|DENUT|51.2353|3.3339"),
                                                 QStringLiteral("KOK  |KOKSY|51.0944|2.6522"),
                                                 QStringLiteral("EGLL |LONDON HEATHROW|51.4775|-0.4614")};
    QTest::newRow("CR LF, marker") << Frankfurt() + QStringLiteral("\r\nTracks are magnetic\r\n") + Munich()
                                   << QStringList{frankfurt};
}

void TestRouteFinderText::read()
{
    QFETCH(QString, text);
    QFETCH(QStringList, points);

    const QVector<QWaypoint> read = routefindertext::ReadWaypoints(text);
    QStringList described;
    for (const QWaypoint& point : read) {
        described << Describe(point);
        // Each point read is a Fix with zero elevation, no region and no frequency, whatever the
        // line held.
        QCOMPARE(point.type, WaypointKind::Fix);
        QCOMPARE(point.elevation, 0);
        QVERIFY(point.region.isEmpty());
        QVERIFY(point.frequency.isEmpty());
    }
    QCOMPARE(described, points);
}

QTEST_GUILESS_MAIN(TestRouteFinderText)
#include "tst_routefindertext.moc"
