/*
 * Tests NavdataIntern, a source that loads airports from a built-in resource list and from an
 * optional extra file, and answers fix and navaid lookups from lists it does not fill itself.
 * FilledNavdata is a subclass that fills those lists directly, so list lookups can be tested
 * without a file. Airport counts are checked against a raw count of resource lines, and the
 * resource format is checked separately. Other tests cover ident normalisation, extra airports
 * being appended, and lookups that follow changes to the lists.
 */
#include <QtTest>

#include "navdata/navdataintern.h"
#include "resources/nimbravaresources.h"
#include "support/testdata.h"

namespace {

// Gives the tests access to the fix and navaid lists that file-based sources fill.
class FilledNavdata : public NavdataIntern
{
public:
    // Appends straight to the protected lists without calling ListsChanged; lookups must still
    // find entries added this way.
    void AddNavaid(const QWaypoint& wp) { navaids.append(wp); }
    void AddWaypoint(const QWaypoint& wp) { waypoints.append(wp); }
    // Changes a navaid where it stands, telling the lookups when asked to.
    void ReplaceNavaid(int index, const QWaypoint& wp, bool tell)
    {
        // Overwrites an entry in place and calls ListsChanged only when tell is set, so both cases
        // can be tested.
        navaids[index] = wp;
        if (tell) {
            ListsChanged();
        }
    }
};

QWaypoint Navaid(const QString& ident, const QString& name, double lat)
{
    // Every navaid is a VOR in region ED at longitude 8.0 on 114.20; only ident, name and latitude
    // differ between test entries.
    return QWaypoint(WaypointKind::Vor, name, ident, QStringLiteral("ED"), lat, 8.0, 0, QStringLiteral("114.20"));
}

// Airport lines of the built-in list, counted without the reader.
int ResourceAirportLines()
{
    // The resources must be registered before ":/files/airports" can be opened.
    nimbrava::InitNimbravaResources();
    QFile file(QStringLiteral(":/files/airports"));
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    int count = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Counts lines that are not comments and have at least five semicolons, that is at least
        // six fields; this skips the header and the empty piece after the final newline.
        if (!line.startsWith('#') && line.count(';') >= 5) {
            ++count;
        }
    }
    return count;
}

} // namespace

class TestNavdataIntern : public QObject
{
    Q_OBJECT

private slots:
    void builtInListLoadsFully();
    void builtInListFormat();
    void lookups_data();
    void lookups();
    void additionalAirports();
    void missingAdditionalFile();
    void listLookupsAppend();
    void lookupsFollowTheLists();
    void noFixesNoNavaidsNoRunways();
};

void TestNavdataIntern::builtInListLoadsFully()
{
    const int expected = ResourceAirportLines();
    // More than 5000 lines rules out the -1 returned when the resource cannot be opened, and an
    // empty list.
    QVERIFY(expected > 5000);

    NavdataIntern navdata;
    QSignalSpy progress(&navdata, &NavdataBase::sigProgressBar);
    QSignalSpy debug(&navdata, &NavdataBase::sigDebugString);
    QVERIFY(navdata.LoadAirports(QString()));
    QCOMPARE(navdata.Airports().size(), expected);
    // Loading again replaces the list.
    QVERIFY(navdata.LoadAirports(QStringLiteral("ignored.dat")));
    QCOMPARE(navdata.Airports().size(), expected);
    QVERIFY(navdata.LoadAirportNames(QString()));
    QCOMPARE(navdata.Airports().size(), expected);
    // Loading the built-in list emits no progress and no debug signals.
    QCOMPARE(progress.count(), 0);
    QCOMPARE(debug.count(), 0);
}

void TestNavdataIntern::builtInListFormat()
{
    nimbrava::InitNimbravaResources();
    QFile file(QStringLiteral(":/files/airports"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    QVERIFY(all.startsWith("# icao;name;country;elev;lat;lon;fs9_station;fsx_station;p3d_station;xplane_station;"
                           "active\r\n"));
    // Windows line ends throughout, every identifier four characters wide.
    QCOMPARE(all.count('\n'), all.count("\r\n"));
    const QList<QByteArray> lines = all.split('\n');
    // Starts at 1 to skip the header; the trimmed check skips the final empty piece.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // chopped(1) drops the trailing \r before the split, leaving the 11 fields named in the
        // header.
        const QList<QByteArray> fields = lines[i].chopped(1).split(';');
        QVERIFY2(fields.size() == 11, line.constData());
        QVERIFY2(fields[0].size() == 4, line.constData());
    }
}

void TestNavdataIntern::lookups_data()
{
    // An empty expected ident marks a query that must not be found.
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("ident");
    QTest::addColumn<QString>("name");

    QTest::newRow("exact") << "EDDF"
                           << "EDDF"
                           << "Frankfurt Airport";
    QTest::newRow("lower case with blanks") << "  eddf "
                                            << "EDDF"
                                            << "Frankfurt Airport";
    QTest::newRow("metar-only station") << "bigj"
                                        << "BIGJ"
                                        << "Gjögur Airport";
    // A three-letter code keeps its padding blank in the list and is still found.
    QTest::newRow("three letters") << "5a8"
                                   << "5A8 "
                                   << "Aleknagik / New Airport";
    QTest::newRow("unknown") << "ZZZZ"
                             << ""
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestNavdataIntern::lookups()
{
    QFETCH(QString, query);
    QFETCH(QString, ident);
    QFETCH(QString, name);

    NavdataIntern navdata;
    QVERIFY(navdata.LoadAirports(QString()));
    // The KEEP ident shows that a failed lookup leaves the output untouched.
    QAirport out(QStringLiteral("KEEP"));
    QCOMPARE(navdata.FindAirport(query, out), !ident.isEmpty());
    if (ident.isEmpty()) {
        QCOMPARE(out.ident, QStringLiteral("KEEP"));
        return;
    }
    QCOMPARE(out.ident, ident);
    QCOMPARE(out.name, name);
}

void TestNavdataIntern::additionalAirports()
{
    NavdataIntern navdata;
    QVERIFY(navdata.LoadAirports(QString()));
    const int builtIn = navdata.Airports().size();
    const QString file = testsupport::DataPath(QStringLiteral("navdata/airportsadd.dat"));

    // The extra file adds three airports to the end of the built-in list.
    QVERIFY(navdata.ReadAdditionalAirports(file));
    QCOMPARE(navdata.Airports().size(), builtIn + 3);
    QAirport edxx;
    QVERIFY(navdata.FindAirport(QStringLiteral("EDXX"), edxx));
    QCOMPARE(edxx.name, QStringLiteral("Test"));
    QCOMPARE(edxx.region, QStringLiteral("Germany"));
    QCOMPARE(edxx.elevation, 100);
    QCOMPARE(edxx.lat, 53.5);
    QCOMPARE(edxx.lon, 9.8);
    QCOMPARE(edxx.runways.size(), 0);
    // An airport from the extra file has no runways and a longest runway of 0.
    QCOMPARE(int(edxx.longestRunway), 0);

    QAirport padded;
    // The three-letter query finds the entry stored padded to "00C ".
    QVERIFY(navdata.FindAirport(QStringLiteral("00C"), padded));
    QCOMPARE(padded.ident, QStringLiteral("00C "));
    QCOMPARE(padded.elevation, 6684);

    QAirport bad;
    // KX1 is loaded, but its elevation and coordinates come out as zero.
    QVERIFY(navdata.FindAirport(QStringLiteral("KX1"), bad));
    QCOMPARE(bad.elevation, 0);
    QCOMPARE(bad.lat, 0.0);
    QCOMPARE(bad.lon, 0.0);

    QAirport none;
    // Neither EDYY nor EDZZ is added by the file.
    QVERIFY(!navdata.FindAirport(QStringLiteral("EDYY"), none));
    QVERIFY(!navdata.FindAirport(QStringLiteral("EDZZ"), none));

    // Read twice, every extra airport is there twice; the built-in list is not touched.
    QVERIFY(navdata.ReadAdditionalAirports(file));
    QCOMPARE(navdata.Airports().size(), builtIn + 6);
    // Reloading the built-in list drops the six extra entries.
    QVERIFY(navdata.LoadAirports(QString()));
    QCOMPARE(navdata.Airports().size(), builtIn);
}

void TestNavdataIntern::missingAdditionalFile()
{
    NavdataIntern navdata;
    // Without a prior LoadAirports the list stays empty when the file is missing.
    QVERIFY(!navdata.ReadAdditionalAirports(testsupport::DataPath(QStringLiteral("navdata/none.dat"))));
    QVERIFY(navdata.Airports().isEmpty());
}

void TestNavdataIntern::listLookupsAppend()
{
    FilledNavdata navdata;
    navdata.AddNavaid(Navaid(QStringLiteral("FFM"), QStringLiteral("Frankfurt"), 50.0));
    navdata.AddNavaid(Navaid(QStringLiteral("TAU"), QStringLiteral("Taunus"), 50.2));
    navdata.AddNavaid(Navaid(QStringLiteral("FFM"), QStringLiteral("Far away"), 10.0));
    navdata.AddWaypoint(QWaypoint(WaypointKind::Fix, QStringLiteral("ABC"), QStringLiteral("ABC"), QString(), 1, 1, 0, QString()));

    // The prefilled entry shows that the list overload appends instead of clearing.
    QList<QWaypoint> found{Navaid(QStringLiteral("OLD"), QStringLiteral("Kept"), 0.0)};
    // " ffm" matches after trimming and uppercasing; the results follow the order of the navaid
    // list.
    QVERIFY(navdata.FindNavaid(QStringLiteral(" ffm"), found));
    QCOMPARE(found.size(), 3);
    QCOMPARE(found[0].name, QStringLiteral("Kept"));
    QCOMPARE(found[1].name, QStringLiteral("Frankfurt"));
    QCOMPARE(found[2].name, QStringLiteral("Far away"));
    // A failed lookup leaves the list as it was.
    QVERIFY(!navdata.FindNavaid(QStringLiteral("XYZ"), found));
    QCOMPARE(found.size(), 3);

    QWaypoint single;
    QVERIFY(navdata.FindNavaid(QStringLiteral("FFM"), single));
    QCOMPARE(single.name, QStringLiteral("Frankfurt"));
    // FindNavaid searches only the navaids, so the fix ABC is not found by it.
    QVERIFY(!navdata.FindNavaid(QStringLiteral("ABC"), single));
    QVERIFY(navdata.FindWaypoint(QStringLiteral("abc"), single));
    QCOMPARE(single.type, WaypointKind::Fix);
    QList<QWaypoint> fixes;
    QVERIFY(navdata.FindWaypoint(QStringLiteral("ABC"), fixes));
    QCOMPARE(fixes.size(), 1);
}

void TestNavdataIntern::lookupsFollowTheLists()
{
    FilledNavdata navdata;
    navdata.AddNavaid(Navaid(QStringLiteral("FFM"), QStringLiteral("Frankfurt"), 50.0));
    navdata.AddNavaid(Navaid(QStringLiteral("TAU"), QStringLiteral("Taunus"), 50.2));
    QWaypoint out;
    // The first lookups run before more entries are added; later appends must still be seen.
    QVERIFY(navdata.FindNavaid(QStringLiteral("FFM"), out));
    QVERIFY(!navdata.FindNavaid(QStringLiteral("CHA"), out));

    // Entries added after a lookup are found; the first of an ident stays the answer.
    navdata.AddNavaid(Navaid(QStringLiteral("CHA"), QStringLiteral("Charlie"), 50.0));
    navdata.AddNavaid(Navaid(QStringLiteral("FFM"), QStringLiteral("Far away"), 10.0));
    QVERIFY(navdata.FindNavaid(QStringLiteral("CHA"), out));
    QVERIFY(navdata.FindNavaid(QStringLiteral("FFM"), out));
    QCOMPARE(out.name, QStringLiteral("Frankfurt"));

    // Changed in place and told: both the new and the old ident are answered anew.
    navdata.ReplaceNavaid(0, Navaid(QStringLiteral("XYZ"), QStringLiteral("Renamed"), 51.0), true);
    QVERIFY(navdata.FindNavaid(QStringLiteral("XYZ"), out));
    QCOMPARE(out.name, QStringLiteral("Renamed"));
    QVERIFY(navdata.FindNavaid(QStringLiteral("FFM"), out));
    QCOMPARE(out.name, QStringLiteral("Far away"));

    // Changed in place without a word: an answer that no longer fits is not given.
    navdata.ReplaceNavaid(0, Navaid(QStringLiteral("ABC"), QStringLiteral("Again"), 52.0), false);
    QVERIFY(!navdata.FindNavaid(QStringLiteral("XYZ"), out));
    QVERIFY(navdata.FindNavaid(QStringLiteral("ABC"), out));
    QCOMPARE(out.name, QStringLiteral("Again"));
}

void TestNavdataIntern::noFixesNoNavaidsNoRunways()
{
    NavdataIntern navdata;
    navdata.SetPath(QStringLiteral("/data/"));
    navdata.SetWorkFolder(QStringLiteral("/work/"));
    QCOMPARE(navdata.Path(), QStringLiteral("/data/"));
    // This source loads no fixes or navaids, so both loads fail and both lists stay empty.
    QVERIFY(!navdata.LoadWaypoints(QString()));
    QVERIFY(!navdata.LoadNavaids(QString()));
    QVERIFY(navdata.Waypoints().isEmpty());
    QVERIFY(navdata.Navaids().isEmpty());
    QAirport airport(QStringLiteral("EDDF"));
    // There are no runways to find, and the airport's runway list is left empty.
    QVERIFY(!navdata.FindRunways(QStringLiteral("EDDF"), airport));
    QVERIFY(airport.runways.isEmpty());

    QSignalSpy relay(&navdata, &NavdataBase::sigProgressBar);
    // onProgressBar passes its arguments on unchanged as sigProgressBar.
    navdata.onProgressBar(3, 10, QStringLiteral("reading"));
    QCOMPARE(relay.count(), 1);
    QCOMPARE(relay[0][0].toLongLong(), 3);
    QCOMPARE(relay[0][1].toLongLong(), 10);
    QCOMPARE(relay[0][2].toString(), QStringLiteral("reading"));
}

// Runs the tests under a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestNavdataIntern)
#include "tst_navdataintern.moc"
