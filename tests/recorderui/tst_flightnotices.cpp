// The recorder's notices as the user meets them: never modal, a flight kept after a failed save
// can be saved into another folder, and whole flights of saves cut off can be restored.

#include <QtTest>

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStorageInfo>
#include <QTemporaryDir>

#include "recorder/flight.h"
#include "recorder/flightsaver.h"
#include "recorderui/flightnotices.h"
#include "support/fakeprompt.h"
#include "support/filesizelimit.h"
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
    void rescuedFlightRestoredIntoFlightsFolder();
    void closeWithKeptFlight_data();
    void closeWithKeptFlight();
    void restoreOntoAFullDiskOffersAnotherFolder();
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

void TestFlightNotices::rescuedFlightRestoredIntoFlightsFolder()
{
    // Left in the temporary folder at the program's end, as the flights folder had no room.
    QTemporaryDir temp;
    QTemporaryDir work;
    const QString flights = work.filePath(QStringLiteral("flights"));
    QVERIFY(QDir().mkpath(flights));
    const QString left = temp.filePath(QStringLiteral("100_NB1_D-E05.flt.Zx98Yw"));
    QVERIFY(testsupport::NumberedFlight(5).Save(left));
    QCOMPARE(FlightSaver::InterruptedSaves(temp.path()), QStringList{left});

    Notices rig;
    rig.notices.ShowInterrupted({left}, flights);
    QVERIFY(rig.notices.Current());
    const QString text = rig.notices.Current()->text();
    QVERIFY2(text.contains(left) && text.contains(QDir::toNativeSeparators(flights)), qPrintable(text));
    rig.Action()->click();
    const QString restored = flights + QStringLiteral("/100_NB1_D-E05.flt");
    QTRY_VERIFY(QFileInfo::exists(restored));
    QVERIFY(!QFileInfo::exists(left));
    Flight flight;
    QVERIFY(flight.Load(restored));
    QCOMPARE(flight.dest, QStringLiteral("A05"));
}

void TestFlightNotices::closeWithKeptFlight_data()
{
    // The answers to the question (0 another folder, 1 quit anyway; Cancel once they run out),
    // and the folder chooser's: "other" a folder with room, "blocked" one that cannot take it.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<bool>("quits");
    QTest::addColumn<int>("kept");
    // The temporary and home folders have room for what a quit leaves for restore.
    QTest::addColumn<bool>("rescueRoom");

    QTest::newRow("saved into another folder") << QList<int>{0} << QStringList{"other"} << true << 0 << true;
    // Left for restore before the program goes.
    QTest::newRow("quit anyway") << QList<int>{1} << QStringList() << true << 0 << true;
    QTest::newRow("cancel") << QList<int>() << QStringList() << false << 1 << true;
    QTest::newRow("chooser cancelled, then cancel") << QList<int>{0} << QStringList() << false << 1 << true;
    QTest::newRow("no room there either, then quit anyway")
        << QList<int>{0, 1} << QStringList{"blocked"} << true << 0 << true;
    QTest::newRow("no room there either, then another folder")
        << QList<int>{0, 0} << QStringList{"blocked", "other"} << true << 0 << true;
    // No room anywhere: said, and asked again.
    QTest::newRow("quit anyway, no room anywhere, then cancel") << QList<int>{1} << QStringList() << false << 1 << false;
    QTest::newRow("quit anyway, no room anywhere, then another folder")
        << QList<int>{1, 0} << QStringList{"other"} << true << 0 << false;
    QTest::newRow("quit anyway, no room anywhere, then lose it")
        << QList<int>{1, 1} << QStringList() << true << 1 << false;
}

// The user closes the program while a flight is kept unsaved: a question, never a silent loss.
void TestFlightNotices::closeWithKeptFlight()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, folders);
    QFETCH(bool, quits);
    QFETCH(int, kept);
    QFETCH(bool, rescueRoom);
    QTemporaryDir dir;
    const QString blocked = dir.filePath(QStringLiteral("flights"));
    testsupport::WriteTextFile(blocked, {"not a folder"});
    FlightSaver saver;
    // What is kept at its end goes here, not into the user's folders.
    saver.SetRescueFolders({rescueRoom ? dir.path() : blocked + QStringLiteral("/tmp")});
    QVERIFY(saver.Save(testsupport::NumberedFlight(6), blocked + QStringLiteral("/1_NB1_D-E06.flt"), false, QString(), 1)
                .isEmpty());

    Notices rig;
    QTemporaryDir other;
    rig.prompt.choiceAnswers = answers;
    for (const QString& folder : folders)
        rig.prompt.paths << (folder == QLatin1String("other") ? other.path() : blocked + QStringLiteral("/sub"));
    // The notice that told of the failed save gives way to the question.
    rig.notices.ShowUnsaved(QStringLiteral("A recorded flight could not be saved."), saver.KeptCount(), &saver);
    QVERIFY(rig.notices.Current());
    QCOMPARE(rig.notices.AskBeforeQuit(&saver), quits);
    QVERIFY(!rig.notices.Current());
    QCOMPARE(saver.KeptCount(), kept);
    // Asked as often as answered, and once more for a Cancel.
    QCOMPARE(rig.prompt.choiceQuestions.size(), answers.size() + (quits ? 0 : 1));
    const QStringList first = rig.prompt.choiceQuestions.first().split(QLatin1Char('|'));
    QCOMPARE(first.mid(1), (QStringList{"Save to another folder...", "Quit anyway"}));
    QVERIFY2(first.first().contains(blocked + QStringLiteral("/1_NB1_D-E06.flt")), qPrintable(first.first()));
    if (folders.contains(QStringLiteral("blocked")))
        QVERIFY2(rig.prompt.choiceQuestions.at(1).startsWith(QStringLiteral("It could not be saved there either")),
                 qPrintable(rig.prompt.choiceQuestions.at(1)));
    if (!rescueRoom && answers.value(0) == 1) {
        const QStringList again = rig.prompt.choiceQuestions.at(1).split(QLatin1Char('|'));
        QVERIFY2(again.first().startsWith(QStringLiteral("There is no room for it in the temporary or the home folder "
                                                         "either")) &&
                     again.first().contains(QStringLiteral("If you quit now, the recorded flight is lost")),
                 qPrintable(again.first()));
        QCOMPARE(again.mid(1), (QStringList{"Save to another folder...", "Quit and lose it"}));
    }
    const QStringList leftForRestore = QDir(dir.path()).entryList({QStringLiteral("*.flt.*")}, QDir::Files);
    if (kept == 0 && folders.contains(QStringLiteral("other")))
        QVERIFY(QFileInfo::exists(other.filePath(QStringLiteral("1_NB1_D-E06.flt"))));
    else if (kept == 0)
        QCOMPARE(leftForRestore.size(), 1);
    else
        QVERIFY(leftForRestore.isEmpty());
}

// The flights folder's disk is still full when the user restores a flight left on another disk:
// the notice says so, the flight stays where it is, and another folder takes it.
void TestFlightNotices::restoreOntoAFullDiskOffersAnotherFolder()
{
    QTemporaryDir rescue(QStringLiteral("/dev/shm/nimbrava-rescue-XXXXXX"));
    QTemporaryDir work;
    if (!rescue.isValid() || QStorageInfo(rescue.path()).device() == QStorageInfo(work.path()).device())
        QSKIP("needs a second file system at /dev/shm");
    const QString flights = work.filePath(QStringLiteral("flights"));
    QVERIFY(QDir().mkpath(flights));
    const QString left = rescue.filePath(QStringLiteral("100_NB1_D-E08.flt.Zx98Yw"));
    QVERIFY(testsupport::NumberedFlight(8).Save(left));
    const QByteArray bytes = testsupport::ReadFile(left);

    Notices rig;
    QStringList restored;
    rig.notices.SetRestoredHandler([&restored](const QString& path) { restored << path; });
    rig.notices.ShowInterrupted({left}, flights);
    {
        testsupport::FileSizeLimit disk;
        disk.Apply(bytes.size() / 2);
        rig.Action()->click();
        QTRY_VERIFY(rig.notices.Current() && rig.notices.Current()->text().contains(QStringLiteral("Could not")));
    }
    const QString text = rig.notices.Current()->text();
    QVERIFY2(text.contains(QStringLiteral(" is full")) && text.contains(left), qPrintable(text));
    QCOMPARE(testsupport::ReadFile(left), bytes);
    QCOMPARE(QDir(flights).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(restored.isEmpty());
    QCOMPARE(rig.log.filter(QStringLiteral("3 (Rec) - Can not restore the flight: ")).size(), 1);

    QCOMPARE(rig.Action()->text(), QStringLiteral("Restore into another folder..."));
    QTemporaryDir other;
    rig.prompt.paths << other.path();
    rig.Action()->click();
    const QString into = other.filePath(QStringLiteral("100_NB1_D-E08.flt"));
    QTRY_VERIFY(QFileInfo::exists(into));
    QCOMPARE(testsupport::ReadFile(into), bytes);
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(restored, QStringList{into});
}

QTEST_MAIN(TestFlightNotices)
#include "tst_flightnotices.moc"
