#include <QtTest>

#include "plannerui/plannerbusy.h"

// The planner window's busy state: what its changes say and when a job's follow-up runs.
class TestPlannerBusy : public QObject
{
    Q_OBJECT

private slots:
    void nestedScopes();
    void jobFollowUp_data();
    void jobFollowUp();
    void waitForAnswer();
};

void TestPlannerBusy::nestedScopes()
{
    PlannerBusy busy;
    QSignalSpy changes(&busy, &PlannerBusy::sigChanged);
    {
        PlannerBusy::Scope outer(busy);
        QVERIFY(busy.IsBusy());
        {
            // A blocking call inside another leaves the state to the outer one.
            PlannerBusy::Scope inner(busy);
        }
        QVERIFY(busy.IsBusy());
    }
    QVERIFY(!busy.IsBusy());
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0), (QList<QVariant>{true, false}));
    QCOMPARE(changes.at(1), (QList<QVariant>{false, false}));
}

void TestPlannerBusy::jobFollowUp_data()
{
    QTest::addColumn<bool>("finished");
    QTest::newRow("finished") << true;
    QTest::newRow("cancelled") << false;
}

void TestPlannerBusy::jobFollowUp()
{
    QFETCH(bool, finished);
    PlannerBusy busy;
    QSignalSpy changes(&busy, &PlannerBusy::sigChanged);
    QList<bool> ends;
    busy.BeginJob();
    busy.SetAfterJob([&ends, &busy](bool done) {
        // The follow-up finds the window free again.
        QVERIFY(!busy.IsBusy());
        ends << done;
    });
    QVERIFY(busy.IsBusy());
    QVERIFY(busy.JobRunning());
    busy.EndJob(finished);
    QCOMPARE(ends, QList<bool>{finished});
    // A second end, as a late signal of the engine brings it, runs nothing again.
    busy.EndJob(true);
    QCOMPARE(ends, QList<bool>{finished});
    QCOMPARE(changes.count(), 2);
    QCOMPARE(changes.at(0), (QList<QVariant>{true, true}));
    QCOMPARE(changes.at(1), (QList<QVariant>{false, false}));
}

void TestPlannerBusy::waitForAnswer()
{
    PlannerBusy busy;
    busy.BeginWait();
    QVERIFY(busy.IsBusy());
    QVERIFY(busy.Waiting());
    QVERIFY(!busy.JobRunning());
    busy.EndWait();
    QVERIFY(!busy.IsBusy());
    QVERIFY(!busy.Waiting());
}

QTEST_MAIN(TestPlannerBusy)
#include "tst_plannerbusy.moc"
