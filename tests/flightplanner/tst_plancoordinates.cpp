/*
 * Checks FlightplanWorker's conversions between decimal degrees and the degree, minute and second
 * text of plan files. Each check is a QtTest pair: the _data slot adds rows, and the matching slot
 * fetches one row and compares. DecimalToDms and DmsToDecimal are each checked in one direction.
 * FormatPlnPosition and ParseCoordinate are checked on whole latitude, longitude and altitude
 * texts. roundTrip sends the formatter's text through the parser and back through the formatter.
 * initTestCase makes German the default locale before any row runs, and cleanupTestCase restores
 * the earlier default, so every row runs under a decimal comma.
 */
#include <QtTest>

#include <limits>
#include <memory>

#include "flightplanner/flightplanworker.h"
#include "support/commalocale.h"

namespace {

// The degree sign pairs with the unspaced form in the formatPlnPosition rows, and kStar pairs with
// the spaced form.
const QChar kDegree(0x00B0);
const QChar kStar(QLatin1Char('*'));

// The rows vary only position and altitude; kind, names and the empty region and frequency stay
// fixed.
QWaypoint At(double lat, double lon, int altitude)
{
    return QWaypoint(WaypointKind::Fix, QStringLiteral("FIX"), QStringLiteral("FIX"), QString(), lat, lon, altitude, QString());
}

} // namespace

// Every case runs with a German locale (decimal comma) for both the C library and Qt: the plan
// files carry "." whatever the user's locale.
class TestPlanCoordinates : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void decimalToDms_data();
    void decimalToDms();
    void dmsToDecimal_data();
    void dmsToDecimal();
    void formatPlnPosition_data();
    void formatPlnPosition();
    void parseCoordinate_data();
    void parseCoordinate();
    void roundTrip_data();
    void roundTrip();

private:
    // Held for the whole test case so the C library stays German across all slots; it is released
    // only in cleanupTestCase.
    std::unique_ptr<testsupport::CommaLocale> m_commaLocale;
    // Default-constructed, so it holds Qt's default locale from when the test object was built,
    // before initTestCase makes German the default; cleanupTestCase puts it back.
    QLocale m_previousLocale;
};

void TestPlanCoordinates::initTestCase()
{
    m_commaLocale = std::make_unique<testsupport::CommaLocale>();
    // When the C library cannot be switched, the cases still run with only Qt's default set to
    // German, and the reason goes to the log instead of failing the test.
    if (!m_commaLocale->IsActive()) {
        qInfo("only the Qt default locale is German: %s", qPrintable(m_commaLocale->Reason()));
    }
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestPlanCoordinates::cleanupTestCase()
{
    QLocale::setDefault(m_previousLocale);
    m_commaLocale.reset();
}

void TestPlanCoordinates::decimalToDms_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<QString>("text");

    // To the nearest second, carried: 0.3 x 60 lies just below 18 in doubles and still gives 18'.
    QTest::newRow("122.3") << 122.3 << kStar << "122* 18' 0\"";
    QTest::newRow("47.5") << 47.5 << kStar << "47* 30' 0\"";
    QTest::newRow("47.5, degree sign") << 47.5 << kDegree << QStringLiteral("47%1 30' 0\"").arg(kDegree);
    QTest::newRow("zero") << 0.0 << kStar << "0* 0' 0\"";
    // 0.125 degree is 7.5 minutes, so the text shows 7' and 30 seconds.
    QTest::newRow("half a second up") << 151.125 << kStar << "151* 7' 30\"";
    // 8.570556 is 8* 34' 14.0016".
    QTest::newRow("seconds down") << 8.570556 << kStar << "8* 34' 14\"";
    // 50.0333 is 50* 1' 59.88": the next second, not the one before.
    QTest::newRow("seconds up") << 50.0333 << kStar << "50* 2' 0\"";
    // 0.4999 seconds below a minute, and below the next degree: carried into both.
    QTest::newRow("carried into the minute") << 8.0 + 34.0 / 60 + 59.6 / 3600 << kStar << "8* 35' 0\"";
    // 0.999999 degree is 59' 59.9964", which rounds to 60" and carries through the minutes into
    // the degrees.
    QTest::newRow("carried into the degree") << 179.999999 << kStar << "180* 0' 0\"";
    // 0.4 of a second rounds down and leaves no trace.
    QTest::newRow("just under half a second") << 10.0 + 0.4 / 3600 << kStar << "10* 0' 0\"";
    // A value far beyond any coordinate still gives text, with the degrees pinned at the largest
    // 64-bit signed integer.
    QTest::newRow("no coordinate") << 1e300 << kStar << "9223372036854775807* 0' 0\"";
    // A negative value gets a minus before the degrees and no hemisphere letter; the minutes and
    // seconds come from its magnitude.
    QTest::newRow("negative: sign in front") << -8.5 << kStar << "-8* 30' 0\"";
}

void TestPlanCoordinates::decimalToDms()
{
    QFETCH(double, value);
    QFETCH(QChar, mark);
    QFETCH(QString, text);
    // The mark passed in is the character written after the degrees.
    QCOMPARE(FlightplanWorker::DecimalToDms(value, mark), text);
}

void TestPlanCoordinates::dmsToDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<double>("value");

    // The hemisphere letter sets the sign, N and E positive and S and W negative; 30' adds 30/60 =
    // 0.5.
    QTest::newRow("north") << "N47* 30' 0\"" << kStar << 47.5;
    QTest::newRow("west") << "W122* 15' 0\"" << kStar << -122.25;
    // 33 + 45/60 + 36/3600 = 33.76, negative for south.
    QTest::newRow("south, degree sign") << QStringLiteral("S33%1 45' 36\"").arg(kDegree) << kDegree << -33.76;
    // Surrounding blanks are trimmed; 8 + 34/60 + 12/3600 = 8.57.
    QTest::newRow("blanks around") << "  E8* 34' 12\" " << kStar << 8.57;
    // 34.2/60 = 0.57, the same value as 34' 12".
    QTest::newRow("decimal minutes, no seconds") << "E8* 34.2'" << kStar << 8.57;
    // The minutes field with a comma is dropped whole, not read as 30, so only the degrees remain.
    QTest::newRow("decimal comma does not read") << "N47* 30,5' 0\"" << kStar << 47.0;
    // Unreadable minutes count as zero while the seconds still read: 36/3600 = 0.01.
    QTest::newRow("junk minutes") << "N47*abc' 36\"" << kStar << 47.01;
    // Any letter other than S or W gives a positive value.
    QTest::newRow("other letter: north") << "X12* 0' 0\"" << kStar << 12.0;
    QTest::newRow("no mark: degrees only") << "N47" << kStar << 47.0;
    QTest::newRow("letter alone") << "N" << kStar << 0.0;
    QTest::newRow("empty") << "" << kStar << 0.0;
    QTest::newRow("junk") << "junk" << kStar << 0.0;
    // An overflowing degrees field makes the whole value 0, not infinity.
    QTest::newRow("no finite number") << "N1e999* 0' 0\"" << kStar << 0.0;
}

void TestPlanCoordinates::dmsToDecimal()
{
    QFETCH(QString, text);
    QFETCH(QChar, mark);
    QFETCH(double, value);
    // Compared within 1e-9 because sums of sixtieths and 3600ths are not exact in doubles; on
    // failure the message prints the value to 12 places.
    QVERIFY2(qAbs(FlightplanWorker::DmsToDecimal(text, mark) - value) < 1e-9,
             qPrintable(QString::number(FlightplanWorker::DmsToDecimal(text, mark), 'f', 12)));
}

void TestPlanCoordinates::formatPlnPosition_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");

    // The spaced form puts a blank after each comma; the altitude always carries a sign and two
    // decimals.
    QTest::newRow("FS2004 form") << 47.5 << -122.25 << 429 << kStar << true << "N47* 30' 0\", W122* 15' 0\", +429.00";
    QTest::newRow("FSX form") << 47.5 << -122.25 << 429 << kDegree << false
                              << QStringLiteral("N47%1 30' 0\",W122%1 15' 0\",+429.00").arg(kDegree);
    // A negative altitude gets a minus, and south latitude and east longitude get S and E.
    QTest::newRow("below sea level") << -33.75 << 151.25 << -12 << kStar << true
                                     << "S33* 45' 0\", E151* 15' 0\", -12.00";
    // Zero takes N, E and a plus sign.
    QTest::newRow("sea level") << 0.0 << 0.0 << 0 << kStar << false << "N0* 0' 0\",E0* 0' 0\",+0.00";
}

void TestPlanCoordinates::formatPlnPosition()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, altitude);
    QFETCH(QChar, mark);
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QCOMPARE(FlightplanWorker::FormatPlnPosition(At(lat, lon, altitude), mark, spaced), text);
}

void TestPlanCoordinates::parseCoordinate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("altitude");

    QTest::newRow("FS2004 form: star mark") << "N47* 30' 0\", W122* 15' 0\", +429.00" << 47.5 << -122.25 << 429;
    QTest::newRow("FSX form: degree sign") << QStringLiteral("N47%1 30' 0\",W122%1 15' 0\",+429.00").arg(kDegree)
                                           << 47.5 << -122.25 << 429;
    // 1.98/60 = 0.033, so 50.033; +0.0 gives altitude 0.
    QTest::newRow("decimal minutes") << "N50* 1.98',E8* 34.2',+0.0" << 50.033 << 8.57 << 0;
    QTest::newRow("negative altitude") << "N47* 30' 0\",W122* 15' 0\",-12.00" << 47.5 << -122.25 << -12;
    // A star in front of the altitude reads as a minus.
    QTest::newRow("star before the altitude") << "N47* 30' 0\",W122* 15' 0\",*12.00" << 47.5 << -122.25 << -12;
    // The altitude is truncated toward zero, not rounded: 429.99 gives 429 and -429.99 gives -429.
    QTest::newRow("altitude truncated") << "N47* 30' 0\",W122* 15' 0\",+429.99" << 47.5 << -122.25 << 429;
    QTest::newRow("negative altitude truncated") << "N0* 0' 0\",E0* 0' 0\",-429.99" << 0.0 << 0.0 << -429;
    // Reading stops at the comma, so 429,5 gives 429.
    QTest::newRow("altitude with a decimal comma") << "N0* 0' 0\",E0* 0' 0\",+429,5" << 0.0 << 0.0 << 429;
    // An altitude too large for an int is clamped to the int maximum.
    QTest::newRow("altitude beyond an int") << "N0* 0' 0\",E0* 0' 0\",+1e12" << 0.0 << 0.0
                                            << std::numeric_limits<int>::max();
    // An unreadable altitude becomes 0 while the position still reads.
    QTest::newRow("junk altitude") << "N47* 30' 0\",W122* 15' 0\",high" << 47.5 << -122.25 << 0;
    // Missing parts default to zero.
    QTest::newRow("two parts") << "N47* 30' 0\",W122* 15' 0\"" << 47.5 << -122.25 << 0;
    QTest::newRow("one part") << "N47* 30' 0\"" << 47.5 << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0.0 << 0;
    // Empty parts and unreadable text give all zeros.
    QTest::newRow("commas alone") << ",,," << 0.0 << 0.0 << 0;
    QTest::newRow("junk") << "junk" << 0.0 << 0.0 << 0;
}

void TestPlanCoordinates::parseCoordinate()
{
    QFETCH(QString, text);
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, altitude);

    const QWaypoint point = FlightplanWorker::ParseCoordinate(text);
    QVERIFY2(qAbs(point.lat - lat) < 1e-9, qPrintable(QString::number(point.lat, 'f', 12)));
    QVERIFY2(qAbs(point.lon - lon) < 1e-9, qPrintable(QString::number(point.lon, 'f', 12)));
    QCOMPARE(point.elevation, altitude);
    // Beyond the numbers, a parsed point always has kind Unknown and empty names, region and
    // frequency.
    QCOMPARE(point.type, WaypointKind::Unknown);
    QVERIFY(point.name.isEmpty());
    QVERIFY(point.ident.isEmpty());
    QVERIFY(point.region.isEmpty());
    QVERIFY(point.frequency.isEmpty());
}

void TestPlanCoordinates::roundTrip_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lon");
    QTest::addColumn<int>("altitude");
    QTest::addColumn<QChar>("mark");
    QTest::addColumn<bool>("spaced");

    // Quarter and half degrees are whole minutes, so the text loses nothing and the parsed values
    // can be compared exactly.
    QTest::newRow("south and west, FS2004 form") << -33.75 << -118.5 << 125 << kStar << true;
    QTest::newRow("south and west, FSX form") << -33.75 << -118.25 << -40 << kDegree << false;
    QTest::newRow("north and east") << 50.25 << 8.5 << 364 << kDegree << false;
}

void TestPlanCoordinates::roundTrip()
{
    QFETCH(double, lat);
    QFETCH(double, lon);
    QFETCH(int, altitude);
    QFETCH(QChar, mark);
    QFETCH(bool, spaced);

    const QString text = FlightplanWorker::FormatPlnPosition(At(lat, lon, altitude), mark, spaced);
    // The text starts with the latitude's hemisphere letter, S only for a negative value.
    QCOMPARE(text.at(0), QLatin1Char(lat < 0 ? 'S' : 'N'));
    const QWaypoint point = FlightplanWorker::ParseCoordinate(text);
    QCOMPARE(point.lat, lat);
    QCOMPARE(point.lon, lon);
    QCOMPARE(point.elevation, altitude);
    // Formatting the parsed point must give back the same text.
    QCOMPARE(FlightplanWorker::FormatPlnPosition(point, mark, spaced), text);
}

// Runs without a GUI application object; the .moc include follows because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestPlanCoordinates)
#include "tst_plancoordinates.moc"
