/*
 * Checks a flat list model of map markers and a route provider through their public and
 * meta-object interfaces. The helper At builds markers. Rows turns the recorded row signals into
 * (first, last) pairs, and Texts reads the text of every row in order. Each test fills a fresh
 * model first and only then attaches its signal spies, so only the call under test is recorded.
 * The tests pin down four things: the three data roles, one insertion or removal signal per row,
 * removal of only the first marker with a given text, and text lookups that follow every change of
 * rows.
 */
#include <QtTest>

#include <QGeoCoordinate>
#include <QSignalSpy>

#include "map/markermodel.h"
#include "map/routeprovider.h"

namespace {

// Markers that differ only in position or heading share these defaults; tests set the heading to
// tell markers with equal text apart.
Marker At(const QString& text, double lat = 50.0, double lon = 8.0, int heading = 0)
{
    return Marker(QGeoCoordinate(lat, lon), text, heading);
}

// Each recorded (first, last) pair of a row signal.
QVector<QPair<int, int>> Rows(const QSignalSpy& spy)
{
    QVector<QPair<int, int>> rows;
    // Each recorded emission holds the parent index, the first row and the last row, in that
    // order.
    for (const QList<QVariant>& arguments : spy) {
        // Rows change at the root only; a change below it shows as (-1, -1).
        const bool root = !arguments.at(0).value<QModelIndex>().isValid();
        rows.append(root ? qMakePair(arguments.at(1).toInt(), arguments.at(2).toInt()) : qMakePair(-1, -1));
    }
    return rows;
}

// Walks the root rows from 0 upward, so the list shows row order after insertions and removals.
QStringList Texts(const MarkerModel& model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row) {
        texts.append(model.data(model.index(row), MarkerModel::TextRole).toString());
    }
    return texts;
}

} // namespace

using RowList = QVector<QPair<int, int>>;
// Registers the pair list as a meta type; without this, QTest cannot use it as a data column.
Q_DECLARE_METATYPE(RowList)

class TestMarkerModel : public QObject
{
    Q_OBJECT

private slots:
    void rolesAndValues_data();
    void rolesAndValues();
    void rowCountOfValidParentIsZero();
    void addingAnnouncesOneRowEach_data();
    void addingAnnouncesOneRowEach();
    void clearRemovesFromTheLast_data();
    void clearRemovesFromTheLast();
    void removeAndFind_data();
    void removeAndFind();
    void indexFollowsRemovalsAndClear();
    void currentStaysInvalid();
    void routeProviderStartsEmpty();
};

void TestMarkerModel::rolesAndValues_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("validIndex");
    QTest::addColumn<QVariant>("expected");

    // Role numbers are given as literals, so both the numbers and the names checked below stay
    // fixed.
    QTest::newRow("position") << 1256 << true << QVariant::fromValue(QGeoCoordinate(47.26, 11.34));
    QTest::newRow("text") << 1257 << true << QVariant(QStringLiteral("LOWI"));
    QTest::newRow("heading") << 1258 << true << QVariant(259);
    // Roles outside the three named ones, display included, yield an invalid variant.
    QTest::newRow("display role") << int(Qt::DisplayRole) << true << QVariant();
    QTest::newRow("unknown role") << 1259 << true << QVariant();
    // An invalid index yields nothing even for a known role.
    QTest::newRow("invalid index") << 1257 << false << QVariant();
}

void TestMarkerModel::rolesAndValues()
{
    QFETCH(int, role);
    QFETCH(bool, validIndex);
    QFETCH(QVariant, expected);

    MarkerModel model;
    model.AddMarker(At(QStringLiteral("LOWI"), 47.26, 11.34, 259));
    const QModelIndex index = validIndex ? model.index(0) : QModelIndex();
    const QVariant value = model.data(index, role);
    // Validity and type are compared first, so an invalid result cannot pass against a value of
    // another type.
    QCOMPARE(value.isValid(), expected.isValid());
    QCOMPARE(value.userType(), expected.userType());
    // Variants of coordinates do not compare by value.
    if (expected.userType() == qMetaTypeId<QGeoCoordinate>()) {
        QCOMPARE(value.value<QGeoCoordinate>(), expected.value<QGeoCoordinate>());
    } else {
        QCOMPARE(value, expected);
    }

    const QHash<int, QByteArray> names = model.roleNames();
    // Exactly three role names; a fourth role would fail here in every data row.
    QCOMPARE(names.size(), 3);
    QCOMPARE(names.value(1256), QByteArray("position"));
    QCOMPARE(names.value(1257), QByteArray("text"));
    QCOMPARE(names.value(1258), QByteArray("heading"));
}

void TestMarkerModel::rowCountOfValidParentIsZero()
{
    MarkerModel model;
    model.AddMarkers({At(QStringLiteral("A")), At(QStringLiteral("B"))});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.rowCount(QModelIndex()), 2);
    // A valid parent has no children, which keeps the model a flat list.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    // A row past the end is no marker.
    QVERIFY(!model.data(model.index(2), MarkerModel::TextRole).isValid());
}

void TestMarkerModel::addingAnnouncesOneRowEach_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("added");
    QTest::addColumn<RowList>("rows");

    // New markers go after the existing rows: with 2 already present, 3 new ones come as rows 2, 3
    // and 4, each in its own signal rather than one range 2..4.
    QTest::newRow("three on two") << 2 << 3 << RowList{{2, 2}, {3, 3}, {4, 4}};
    QTest::newRow("one on none") << 0 << 1 << RowList{{0, 0}};
    // An empty list must emit no insertion signal at all.
    QTest::newRow("none") << 2 << 0 << RowList{};
}

void TestMarkerModel::addingAnnouncesOneRowEach()
{
    QFETCH(int, before);
    QFETCH(int, added);
    QFETCH(RowList, rows);

    MarkerModel model;
    for (int row = 0; row < before; ++row) {
        model.AddMarker(At(QStringLiteral("OLD%1").arg(row)));
    }
    QVector<Marker> markers;
    for (int row = 0; row < added; ++row) {
        markers.append(At(QStringLiteral("NEW%1").arg(row)));
    }
    // Attached after the old markers are added, so only the batch add is recorded.
    QSignalSpy aboutToInsert(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.AddMarkers(markers);
    QCOMPARE(Rows(aboutToInsert), rows);
    QCOMPARE(Rows(inserted), rows);
    QCOMPARE(model.rowCount(), before + added);
    if (added > 0) {
        // The last new marker ends up as the last row, so order is kept.
        QCOMPARE(Texts(model).last(), markers.last().text);
    }
}

void TestMarkerModel::clearRemovesFromTheLast_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<RowList>("rows");

    // Clear removes row by row from the end (2, then 1, then 0) and must not fall back to a model
    // reset.
    QTest::newRow("three rows") << 3 << RowList{{2, 2}, {1, 1}, {0, 0}};
    QTest::newRow("empty") << 0 << RowList{};
}

void TestMarkerModel::clearRemovesFromTheLast()
{
    QFETCH(int, before);
    QFETCH(RowList, rows);

    MarkerModel model;
    for (int row = 0; row < before; ++row) {
        model.AddMarker(At(QStringLiteral("M%1").arg(row)));
    }
    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    model.Clear();
    QCOMPARE(Rows(aboutToRemove), rows);
    QCOMPARE(Rows(removed), rows);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.rowCount(), 0);
    // Starts true, so the check below proves that FindMarker writes false for a missing text.
    bool found = true;
    model.FindMarker(QStringLiteral("M0"), found);
    QVERIFY(!found);
}

void TestMarkerModel::removeAndFind_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("foundRow");
    QTest::addColumn<QStringList>("after");

    // EDDF appears twice so that finding and removing can be shown to touch only the first match.
    const QStringList texts{QStringLiteral("EDDF"), QStringLiteral("LOWI"), QStringLiteral("EDDF"),
                            QStringLiteral("EDDM")};
    QTest::newRow("absent") << texts << QStringLiteral("KJFK") << -1 << texts;
    QTest::newRow("first of two equal")
        << texts << QStringLiteral("EDDF") << 0
        << QStringList{QStringLiteral("LOWI"), QStringLiteral("EDDF"), QStringLiteral("EDDM")};
    QTest::newRow("middle") << texts << QStringLiteral("LOWI") << 1
                            << QStringList{QStringLiteral("EDDF"), QStringLiteral("EDDF"), QStringLiteral("EDDM")};
    QTest::newRow("last") << texts << QStringLiteral("EDDM") << 3
                          << QStringList{QStringLiteral("EDDF"), QStringLiteral("LOWI"), QStringLiteral("EDDF")};
    QTest::newRow("case-sensitive") << texts << QStringLiteral("eddf") << -1 << texts;
    QTest::newRow("empty model") << QStringList() << QStringLiteral("EDDF") << -1 << QStringList();
}

void TestMarkerModel::removeAndFind()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, text);
    QFETCH(int, foundRow);
    QFETCH(QStringList, after);

    MarkerModel model;
    for (int row = 0; row < texts.size(); ++row) {
        // Heading equals row, and latitude grows with the row, so a found marker shows which row
        // it came from.
        model.AddMarker(At(texts.at(row), 40.0 + row, 10.0, row));
    }

    // Preset to the opposite of the expected result, so the comparison only passes if FindMarker
    // sets the flag.
    bool found = foundRow < 0;
    const auto place = model.FindMarker(text, found);
    QCOMPARE(found, foundRow >= 0);
    if (found) {
        QCOMPARE(place->text, text);
        // The first of equal texts: its own heading is its row here.
        QCOMPARE(place->heading, foundRow);
    }

    QSignalSpy aboutToRemove(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.RemoveMarker(text);
    // A hit removes exactly one row at foundRow; a miss emits nothing.
    const RowList rows = foundRow < 0 ? RowList{} : RowList{{foundRow, foundRow}};
    QCOMPARE(Rows(aboutToRemove), rows);
    QCOMPARE(Rows(removed), rows);
    QCOMPARE(Texts(model), after);
}

void TestMarkerModel::indexFollowsRemovalsAndClear()
{
    // The lookup by text must follow every change of rows.
    MarkerModel model;
    model.AddMarkers({At(QStringLiteral("A")), At(QStringLiteral("B"), 1, 1, 1), At(QStringLiteral("A"), 2, 2, 2),
                      At(QStringLiteral("C"), 3, 3, 3)});
    // Removing row 0 shifts B, the second A and C to rows 0, 1 and 2, and the lookup must point at
    // the shifted entries.
    model.RemoveMarker(QStringLiteral("A"));
    bool found = false;
    auto place = model.FindMarker(QStringLiteral("A"), found);
    QVERIFY(found);
    QCOMPARE(place->heading, 2);
    place = model.FindMarker(QStringLiteral("C"), found);
    QVERIFY(found);
    QCOMPARE(place->heading, 3);

    // Removing A again removes the remaining A, so no marker with that text is left.
    model.RemoveMarker(QStringLiteral("A"));
    model.FindMarker(QStringLiteral("A"), found);
    QVERIFY(!found);

    // After Clear, a new C must be found with its new heading, and B must no longer be found.
    model.Clear();
    model.AddMarker(At(QStringLiteral("C"), 4, 4, 4));
    place = model.FindMarker(QStringLiteral("C"), found);
    QVERIFY(found);
    QCOMPARE(place->heading, 4);
    model.FindMarker(QStringLiteral("B"), found);
    QVERIFY(!found);
}

void TestMarkerModel::currentStaysInvalid()
{
    MarkerModel model;
    model.AddMarker(At(QStringLiteral("A")));
    QVERIFY(!model.current().isValid());
    // The same value is read through the property system, so the declared property agrees with the
    // getter.
    QVERIFY(!model.property("current").value<QGeoCoordinate>().isValid());
}

void TestMarkerModel::routeProviderStartsEmpty()
{
    // Only the online map fills the path; its tests check the filled path and the signal.
    RouteProvider provider;
    // A default-constructed provider has no parent.
    QVERIFY(provider.parent() == nullptr);
    QVERIFY(provider.path().isEmpty());
    QVERIFY(provider.property("path").toList().isEmpty());
    QSignalSpy updated(&provider, &RouteProvider::pathUpdated);
    QVERIFY(updated.isValid());
    // The path property is read-only and announces its changes through pathUpdated.
    const QMetaProperty property = provider.metaObject()->property(provider.metaObject()->indexOfProperty("path"));
    QVERIFY(!property.isWritable());
    QCOMPARE(property.notifySignal().name(), QByteArray("pathUpdated"));
}

// Runs the tests with a core application only, without a GUI.
QTEST_GUILESS_MAIN(TestMarkerModel)
#include "tst_markermodel.moc"
