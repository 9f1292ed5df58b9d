/*
 * Tests SceneGrid, which is built here for a square scene of side 1000 and 10 as its second
 * argument. Points are added with Append in list order, and Candidates returns the indices of the
 * points in every cell that an area touches, in the order they were added. Each data row gives the
 * points, the area and the expected indices. Size and SceneSide are checked alongside.
 */
#include <QtTest>

#include "map/scenegrid.h"

class TestSceneGrid : public QObject
{
    Q_OBJECT

private slots:
    void candidates_data();
    void candidates();
};

void TestSceneGrid::candidates_data()
{
    QTest::addColumn<QVector<QPoint>>("points");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QVector<int>>("found");

    // A scene of 1000 in cells of 100.
    const QVector<QPoint> spread = {QPoint(50, 50), QPoint(150, 50), QPoint(950, 950), QPoint(120, 180),
                                    QPoint(55, 60)};
    QTest::newRow("one cell, the list's order") << spread << QRectF(10, 10, 50, 50) << QVector<int>{0, 4};
    // The area spans x 90 to 110 and y 40 to 140, so it touches the cells x 0 to 200 by y 0 to
    // 200. That covers points 0, 1, 3 and 4, while (950, 950) lies far off.
    QTest::newRow("every cell the area touches") << spread << QRectF(90, 40, 20, 100) << QVector<int>{0, 1, 3, 4};
    QTest::newRow("far corner") << spread << QRectF(900, 900, 99, 99) << QVector<int>{2};
    QTest::newRow("nothing there") << spread << QRectF(500, 500, 10, 10) << QVector<int>{};
    // An area reaching past the scene's corner is clamped to the corner cell, which holds (50, 50)
    // and (55, 60).
    QTest::newRow("area beyond the scene reaches the edge cells")
        << spread << QRectF(-500, -500, 550, 550) << QVector<int>{0, 4};
    // Longitudes past 180 and rounding below zero land beyond the scene's edges.
    const QVector<QPoint> outside = {QPoint(1400, 500), QPoint(-3, 20), QPoint(500, 1000)};
    // (1400, 500) is counted in the easternmost column, row 5, which an area at x 950 to 960 and y
    // 450 to 550 touches.
    QTest::newRow("east of the scene in the east cells") << outside << QRectF(950, 450, 10, 100) << QVector<int>{0};
    QTest::newRow("west of the scene in the west cells") << outside << QRectF(0, 0, 10, 10) << QVector<int>{1};
    // (500, 1000) lies on the scene's bottom edge and is found in the bottom row of cells.
    QTest::newRow("bottom edge") << outside << QRectF(450, 950, 100, 100) << QVector<int>{2};
    QTest::newRow("whole scene") << outside << QRectF(0, 0, 1000, 1000) << QVector<int>{0, 1, 2};
}

void TestSceneGrid::candidates()
{
    QFETCH(QVector<QPoint>, points);
    QFETCH(QRectF, area);
    QFETCH(QVector<int>, found);

    SceneGrid grid(1000.0, 10);
    for (const QPoint& point : points) {
        grid.Append(point.x(), point.y());
    }
    QCOMPARE(grid.Size(), points.size());
    QCOMPARE(grid.SceneSide(), 1000.0);
    QCOMPARE(grid.Candidates(area), found);
}

QTEST_MAIN(TestSceneGrid)
#include "tst_scenegrid.moc"
