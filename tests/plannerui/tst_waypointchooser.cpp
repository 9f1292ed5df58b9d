/*
 * Checks the waypoint chooser dialog from the outside. Each candidate given to SetWaypoints
 * becomes a combo entry of ident, name, frequency and latitude/longitude, joined by tabs. The five
 * value labels follow whichever entry is current. A reference set through SetReference adds a
 * distance text; without one that label stays empty. The helpers find the combo and labels only by
 * their object names, so those names must match the dialog's form.
 */
#include <QtTest>

#include <QComboBox>
#include <QLabel>

#include "plannerui/dialogwaypoint.h"
#include "support/memorynavdata.h"

using testsupport::MakeFix;
using testsupport::MakeNavaid;

namespace {

QWaypoint Kloten()
{
    // A VOR whose name differs from its ident and which carries a frequency, so every field of a
    // combo entry is filled.
    return QWaypoint(WaypointKind::Vor, QStringLiteral("KLOTEN"), QStringLiteral("KLO"), QString(), 47.4499, 8.5614, 1400,
                     QStringLiteral("114.85"));
}

QComboBox* Combo(DialogWaypoint& dialog)
{
    // Looked up by the object name the dialog gives its combo.
    return dialog.findChild<QComboBox*>(QStringLiteral("comboBox_waypoint"));
}

// The five value labels, top to bottom.
QStringList Details(DialogWaypoint& dialog)
{
    QStringList texts;
    // The order of these names is the order of the expected lists in the tests, so reordering them
    // changes every comparison.
    for (const char* name : {"label_icao", "label_name", "label_type", "label_dist", "label_latlon"}) {
        texts << dialog.findChild<QLabel*>(QLatin1String(name))->text();
    }
    return texts;
}

} // namespace

class TestWaypointChooser : public QObject
{
    Q_OBJECT

private slots:
    void entriesListEveryCandidate_data();
    void entriesListEveryCandidate();
    void detailsFollowTheCurrentEntry_data();
    void detailsFollowTheCurrentEntry();
    void noCurrentEntryChangesNothing();
};

void TestWaypointChooser::entriesListEveryCandidate_data()
{
    QTest::addColumn<QWaypoint>("candidate");
    QTest::addColumn<QString>("entry");

    // Fields are ident, name, frequency and latitude/longitude, split by tabs, with a slash
    // between the two coordinates.
    QTest::newRow("navaid") << Kloten() << "KLO\tKLOTEN\t114.85\t47.4499/8.5614";
    QWaypoint unnamed = Kloten();
    unnamed.name.clear();
    // An empty name leaves its field empty but keeps the tabs on both sides, so later fields stay
    // in place.
    QTest::newRow("empty name") << unnamed << "KLO\t\t114.85\t47.4499/8.5614";
    // A fix's name is its ident. With no frequency the third field is empty, and 12.5 and -3.25
    // print without trailing zeros.
    QTest::newRow("fix without frequency, no trailing zeros")
        << MakeFix(QStringLiteral("ABGAS"), 12.5, -3.25) << "ABGAS\tABGAS\t\t12.5/-3.25";
    // Six significant digits: 50.273056 becomes 50.2731 and 8.262778 becomes 8.26278.
    QTest::newRow("six significant digits") << MakeFix(QStringLiteral("TAU"), 50.273056, 8.262778)
                                            << "TAU\tTAU\t\t50.2731/8.26278";
    QWaypoint placeholders = Kloten();
    placeholders.name = QStringLiteral("%1 %2");
    // "%1 %2" must come out literally, so the entry must not be built by substituting into the
    // name.
    QTest::newRow("name with placeholders") << placeholders << "KLO\t%1 %2\t114.85\t47.4499/8.5614";
}

void TestWaypointChooser::entriesListEveryCandidate()
{
    QFETCH(QWaypoint, candidate);
    QFETCH(QString, entry);

    DialogWaypoint dialog;
    // A first candidate sits before the one under test, so the row checked is index 1 while the
    // current entry stays at 0.
    dialog.SetWaypoints({MakeFix(QStringLiteral("FIRST"), 1.0, 2.0), candidate});

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(Combo(dialog)->count(), 2);
    QCOMPARE(Combo(dialog)->currentIndex(), 0);
    QCOMPARE(Combo(dialog)->itemText(0), QStringLiteral("FIRST\tFIRST\t\t1/2"));
    QCOMPARE(Combo(dialog)->itemText(1), entry);
    QCOMPARE(Combo(dialog)->minimumContentsLength(), 80);
}

void TestWaypointChooser::detailsFollowTheCurrentEntry_data()
{
    QTest::addColumn<bool>("withReference");
    QTest::addColumn<int>("index");

    QTest::newRow("first, no reference") << false << 0;
    QTest::newRow("second, no reference") << false << 1;
    QTest::newRow("first, from a reference") << true << 0;
    QTest::newRow("second, from a reference") << true << 1;
}

void TestWaypointChooser::detailsFollowTheCurrentEntry()
{
    QFETCH(bool, withReference);
    QFETCH(int, index);

    // Both candidates share the ident KLO, so only the index decides whose name, type and
    // coordinates the labels show.
    const QList<QWaypoint> candidates = {Kloten(), MakeFix(QStringLiteral("KLO"), 12.5, 100.0)};
    const QWaypoint reference = MakeNavaid(QStringLiteral("TRA"), 47.6892, 8.4372);
    DialogWaypoint dialog;
    QCOMPARE(Details(dialog), QStringList({"", "", "", "", ""}));
    if (withReference) {
        dialog.SetReference(reference);
    }
    dialog.SetWaypoints(candidates);
    Combo(dialog)->setCurrentIndex(index);

    const QWaypoint& shown = candidates.at(index);
    // The expected text uses the waypoint's own DistanceTo at six significant digits, followed by
    // "NM from " and the reference ident.
    const QString distance =
        withReference ? QString::number(reference.DistanceTo(shown), 'g', 6) + QStringLiteral("NM from TRA") : QString();
    const QStringList expected = index == 0 ? QStringList{"KLO", "KLOTEN", "VOR", distance, "47.4499/8.5614"}
                                            : QStringList{"KLO", "KLO", "Intersection", distance, "12.5/100"};
    QCOMPARE(Details(dialog), expected);
    // Latitude and name are what tell the two KLO candidates apart.
    QCOMPARE(dialog.SelectedWaypoint().lat, shown.lat);
    QCOMPARE(dialog.SelectedWaypoint().name, shown.name);
}

void TestWaypointChooser::noCurrentEntryChangesNothing()
{
    DialogWaypoint dialog;
    dialog.SetReference(MakeNavaid(QStringLiteral("TRA"), 47.6892, 8.4372));
    dialog.SetWaypoints({Kloten()});
    const QStringList before = Details(dialog);

    // Index 1 lies past the only entry.
    dialog.onCurrentIndexChanged(1);
    QCOMPARE(Details(dialog), before);
    // Clearing moves the current index to -1, the case with no current entry at all.
    Combo(dialog)->clear();
    QCOMPARE(Combo(dialog)->currentIndex(), -1);
    QCOMPARE(Details(dialog), before);

    // With no entry, SelectedWaypoint gives a default waypoint: Unknown type, empty ident,
    // latitude 0.
    const QWaypoint none = dialog.SelectedWaypoint();
    QCOMPARE(none.type, WaypointKind::Unknown);
    QVERIFY(none.ident.isEmpty());
    QCOMPARE(none.lat, 0.0);
}

QTEST_MAIN(TestWaypointChooser)
#include "tst_waypointchooser.moc"
