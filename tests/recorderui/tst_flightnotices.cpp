// The recorder's notices as the user meets them: never modal, a flight kept after a failed save
// can be saved into another folder, and whole flights of saves cut off can be restored.

#include <QtTest>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>

#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "recorderui/flightnotices.h"
#include "support/fakeview.h"
#include "support/flightfiles.h"
#include "support/textfile.h"

namespace {

struct Notices
{
    Notices()
        : notices(
              &window, [this] { return &prompt; },
              [this](const QString& text, int level) { log << QStringLiteral("%1 %2").arg(level).arg(text); })
    {
        window.show();
    }

    QPushButton* Action() const
    {
        return notices.Current() ? notices.Current()->findChild<QPushButton*>(QStringLiteral("flightNoticeAction"))
                                 : nullptr;
    }

    QWidget window;
    testsupport::FakePrompt prompt;
    QStringList log;
    FlightNotices notices;
};

} // namespace

class TestFlightNotices : public QObject
{
    Q_OBJECT

private slots:
    void keptFlightSavedElsewhere();
    void interruptedFlightRestored();
};

void TestFlightNotices::keptFlightSavedElsewhere()
{
    QTemporaryDir dir;
    // A file where the flights folder should be: the save fails and the flight is kept.
    const QString blocked = dir.filePath(QStringLiteral("flights"));
    testsupport::WriteTextFile(blocked, {"not a folder"});
    FlightSaver saver;
    QVERIFY(
        saver.Save(testsupport::NumberedFlight(3), blocked + QStringLiteral("/1_NB1_D-E03.flt"), false, QString(), 1)
            .isEmpty());
    QCOMPARE(saver.KeptCount(), 1);

    Notices rig;
    rig.notices.ShowUnsaved(QStringLiteral("A recorded flight could not be saved."), saver.KeptCount(), &saver);
    QMessageBox* box = rig.notices.Current();
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // Told by automatic work: the window stays usable.
    QVERIFY(!box->isModal());
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QVERIFY(rig.Action());
    QCOMPARE(rig.Action()->text(), QStringLiteral("Save to another folder..."));

    QTemporaryDir other;
    rig.prompt.paths << other.path();
    rig.Action()->click();
    QTRY_COMPARE(saver.KeptCount(), 0);
    QCOMPARE(rig.prompt.choosers.size(), 1);
    QCOMPARE(rig.prompt.choosers.first().chooser, testsupport::FakePrompt::Chooser::Folder);
    Flight flight;
    QVERIFY(flight.Load(other.filePath(QStringLiteral("1_NB1_D-E03.flt"))));
    QCOMPARE(flight.dest, QStringLiteral("A03"));
}

void TestFlightNotices::interruptedFlightRestored()
{
    QTemporaryDir dir;
    const QString flightPath = dir.filePath(QStringLiteral("100_NB1_D-E04.flt"));
    QVERIFY(testsupport::NumberedFlight(4).Save(flightPath));
    const QString left = flightPath + QStringLiteral(".Ab12Cd");
    QVERIFY(QFile::rename(flightPath, left));

    Notices rig;
    rig.notices.ShowInterrupted(FlightSaver::InterruptedSaves(dir.path()));
    QVERIFY(rig.notices.Current());
    QVERIFY2(rig.notices.Current()->text().contains(left), qPrintable(rig.notices.Current()->text()));
    QVERIFY(!rig.notices.Current()->isModal());
    QCOMPARE(rig.Action()->text(), QStringLiteral("Restore"));
    rig.Action()->click();
    QTRY_VERIFY(QFileInfo::exists(flightPath));
    QVERIFY(!QFileInfo::exists(left));
    QTRY_VERIFY(rig.notices.Current() && rig.notices.Current()->text().contains(flightPath));
    QVERIFY(!rig.Action());
    QCOMPARE(rig.log, QStringList{QStringLiteral("1 (Rec) - Flight restored: %1 (from %2)").arg(flightPath, left)});
}

QTEST_MAIN(TestFlightNotices)
#include "tst_flightnotices.moc"
