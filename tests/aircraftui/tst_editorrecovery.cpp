// Edits of the aircraft editor kept at an end nobody may answer (the program's end path calls
// KeepEditForRecovery): every editor's edit in a copy of its own, a note at the next open where no
// copy could be written, and files that are no editor's copy (far too large, a link, a folder)
// never read or written as one.

#include <QtTest>

#include <QFile>

#include "editorrig.h"
#include "support/filesizelimit.h"
#include "support/textfile.h"

namespace {

const QString kOfferEnd = QStringLiteral("\n\nUse them? Discard deletes them.");
const QString kChoices = QStringLiteral("|Use them|Discard");

QString OfferOf(const QString& name, const QString& copy)
{
    return QStringLiteral("When Nimbrava was last ended from outside (a logout, a kill, its terminal closed), %1 had "
                          "changes that were not saved. They were kept in %2.")
        .arg(name, copy);
}

bool SetKept(const QString& path, const QDateTime& time)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

// The path of the n-th copy of the profile's edits; path empty: of a new profile's.
QString CopyPath(const FileRig& rig, const QString& path, int number)
{
    if (path.isEmpty())
        return rig.profiles + (number == 1 ? QStringLiteral("new profile.cfg.recovery")
                                           : QStringLiteral("new profile %1.cfg.recovery").arg(number));
    return number == 1 ? path + QStringLiteral(".recovery") : path + QStringLiteral(".%1.recovery").arg(number);
}

// An edit in the editor: the profile at the path opened and its cruise speed typed over, or, path
// empty, an aircraft loaded from an aircraft.cfg as a new profile.
void MakeEdit(Editor& editor, const QString& path)
{
    if (!path.isEmpty()) {
        TypeCruiseSpeed(editor, path);
        return;
    }
    editor.prompt.paths << testsupport::DataPath(QStringLiteral("aircraft/cfg/stations.cfg"));
    editor.Trigger(QStringLiteral("actionLoad_from_File"));
}

QString When(const QString& note)
{
    return QFileInfo(note).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
}

} // namespace

class TestEditorRecovery : public QObject
{
    Q_OBJECT

private slots:
    void editorsOfOneProfileKeepTheirOwn();
    void lostEditSaidAtNextOpen_data();
    void lostEditSaidAtNextOpen();
    void strangeCopiesNotOffered_data();
    void strangeCopiesNotOffered();
};

// Two editors on one profile, each with its edit, kept at one end: two copies. The next open offers
// the latest and says another waits; one editor takes it back, and another editor opened meanwhile
// is offered the other. Kept again, each edit replaces its own copy only.
void TestEditorRecovery::editorsOfOneProfileKeepTheirOwn()
{
    FileRig rig;
    const QString path = rig.CopyProfile();
    const QByteArray profileBefore = testsupport::ReadFile(path);
    const QString first = CopyPath(rig, path, 1);
    const QString second = CopyPath(rig, path, 2);
    {
        Editor one(rig.settings.get());
        Editor two(rig.settings.get());
        TypeCruiseSpeed(one, path, QStringLiteral("130"));
        TypeCruiseSpeed(two, path, QStringLiteral("140"));
        QVERIFY(one.window->KeepEditForRecovery());
        QVERIFY(two.window->KeepEditForRecovery());
        QVERIFY2(two.LogTexts().last().contains(QStringLiteral("they are kept in ") + second),
                 qPrintable(two.LogTexts().last()));
        // The session's end called off, typed on, then a signal: each copy follows its own editor.
        QLineEdit* speed = one.Edit(QStringLiteral("lineEdit_CruiseSpeed"));
        QTest::keyClick(speed, Qt::Key_Backspace);
        QTest::keyClicks(speed, QStringLiteral("5"));
        QVERIFY(one.window->KeepEditForRecovery());
        QVERIFY(two.window->KeepEditForRecovery());
    }
    QCOMPARE(testsupport::ReadFile(path), profileBefore);
    QCOMPARE(CruiseSpeedIn(first), 135);
    QCOMPARE(CruiseSpeedIn(second), 140);
    QVERIFY(SetKept(second, QDateTime::currentDateTime().addSecs(-60)));

    // Cancelled: both wait.
    Editor& editor = rig.editor;
    editor.prompt.paths << path;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.prompt.choiceQuestions.size(), 1);
    QVERIFY2(editor.prompt.choiceQuestions.first().endsWith(
                 OfferOf(path, first) + kOfferEnd +
                 QStringLiteral("\n\nOne other edit of this profile was kept too: each is offered in turn once this "
                                "one is discarded, or when the profile is opened again.") +
                 kChoices),
             qPrintable(editor.prompt.choiceQuestions.first()));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("122"));
    QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(second));

    editor.prompt.paths << path;
    editor.prompt.choiceAnswers << 0;
    editor.Trigger(QStringLiteral("actionLoad"));
    QCOMPARE(editor.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("135"));
    {
        Editor other(rig.settings.get());
        other.prompt.paths << path;
        other.prompt.choiceAnswers << 0;
        other.Trigger(QStringLiteral("actionLoad"));
        QCOMPARE(other.prompt.choiceQuestions.size(), 1);
        QVERIFY2(other.prompt.choiceQuestions.first().endsWith(OfferOf(path, second) + kOfferEnd + kChoices),
                 qPrintable(other.prompt.choiceQuestions.first()));
        QCOMPARE(other.Text(QStringLiteral("lineEdit_CruiseSpeed")), QStringLiteral("140"));
        QVERIFY(other.window->HasUnsavedChanges());

        // Saved, the first edit's copy goes; the other editor's stays its own.
        editor.Trigger(QStringLiteral("actionSave"));
        QCOMPARE(CruiseSpeedIn(path), 135);
        QVERIFY(!QFileInfo::exists(first));
        QVERIFY(other.window->KeepEditForRecovery());
        QCOMPARE(CruiseSpeedIn(second), 140);
        QVERIFY(!QFileInfo::exists(first));
    }
}

void TestEditorRecovery::lostEditSaidAtNextOpen_data()
{
    // A named profile's edit or a new profile's; an earlier copy of it kept at an end before; the
    // answer to that copy's offer at the next open (0 use, -1 cancel).
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("earlierCopy");
    QTest::addColumn<int>("answer");
    QTest::newRow("profile, nothing kept before") << true << false << 0;
    QTest::newRow("profile, older copy used") << true << true << 0;
    QTest::newRow("profile, older copy cancelled") << true << true << -1;
    QTest::newRow("new profile, nothing kept before") << false << false << 0;
    QTest::newRow("new profile, older copy cancelled") << false << true << -1;
}

// The disk fills up before the end: the latest edit cannot be kept. The next open says so in a box
// with its time, before it offers an older copy, which it names as older; the note goes once no
// older copy waits, and is said again while one does.
void TestEditorRecovery::lostEditSaidAtNextOpen()
{
    QFETCH(bool, named);
    QFETCH(bool, earlierCopy);
    QFETCH(int, answer);
    FileRig rig;
    const QString path = named ? rig.CopyProfile() : QString();
    const QString copy = CopyPath(rig, path, 1);
    const QString note = named ? path + QStringLiteral(".unkept") : rig.profiles + QStringLiteral("new profile.unkept");
    {
        Editor ended(rig.settings.get());
        MakeEdit(ended, path);
        if (earlierCopy) {
            QVERIFY(ended.window->KeepEditForRecovery());
            QVERIFY(SetKept(copy, QDateTime::currentDateTime().addSecs(-3600)));
        }
        QTest::keyClicks(ended.Edit(QStringLiteral("lineEdit_AircraftName")), QStringLiteral(" typed later"));
        testsupport::FileSizeLimit limit;
        limit.Apply(16);
        QVERIFY(!ended.window->KeepEditForRecovery());
    }
    QVERIFY(QFileInfo(note).isFile());
    QCOMPARE(QFileInfo(note).size(), 0);
    QCOMPARE(QFileInfo::exists(copy), earlierCopy);
    const QString when = When(note);

    Editor& editor = rig.editor;
    editor.prompt.choiceAnswers << answer;
    if (named) {
        editor.prompt.paths << path;
        editor.Trigger(QStringLiteral("actionLoad"));
    } else {
        editor.window->OfferUnnamedRecovery();
    }
    QString said = QStringLiteral("When Nimbrava was last ended from outside (a logout, a kill, its terminal closed), "
                                  "at %1, the latest changes to %2 could not be kept: there was no room for them in "
                                  "%3, or it could not be written. Those changes are lost.")
                       .arg(when, named ? path : QStringLiteral("a new profile"), QFileInfo(note).path());
    if (earlierCopy)
        said += QStringLiteral("\n\nChanges kept at an earlier end are offered next: they are older.");
    QCOMPARE(editor.prompt.shown.size(), 1);
    QCOMPARE(editor.prompt.shown.first().icon, UserPrompt::Icon::Critical);
    QCOMPARE(editor.prompt.shown.first().text, said);
    QCOMPARE(editor.prompt.choiceQuestions.size(), earlierCopy ? 1 : 0);
    if (earlierCopy) {
        QVERIFY2(editor.prompt.choiceQuestions.first().contains(
                     QStringLiteral(". They are older than the changes that could not be kept at %1.").arg(when) +
                     kOfferEnd),
                 qPrintable(editor.prompt.choiceQuestions.first()));
    }
    // Nothing of the lost changes shows; a copy used shows its own.
    QVERIFY(!editor.Text(QStringLiteral("lineEdit_AircraftName")).contains(QStringLiteral("typed later")));
    QCOMPARE(editor.window->HasUnsavedChanges(), earlierCopy && answer == 0);
    const bool olderWaits = earlierCopy && answer == -1;
    QCOMPARE(QFileInfo::exists(note), olderWaits);
    if (!olderWaits)
        return;

    // Said again while the older copy waits.
    Editor again(rig.settings.get());
    if (named) {
        again.prompt.paths << path;
        again.Trigger(QStringLiteral("actionLoad"));
    } else {
        again.window->OfferUnnamedRecovery();
    }
    QCOMPARE(again.prompt.shown.size(), 1);
    QCOMPARE(again.prompt.shown.first().text, said);
    QCOMPARE(again.prompt.choiceQuestions.size(), 1);
}

void TestEditorRecovery::strangeCopiesNotOffered_data()
{
    // What stands at the first copy's name: "big" a sparse 1 GB file, "link" a link to a file with
    // an edit, "dangling" a link leading nowhere, "folder" a folder. The box expected at the open,
    // empty for none.
    QTest::addColumn<bool>("named");
    QTest::addColumn<QString>("standing");
    QTest::addColumn<QString>("box");
    QTest::newRow("1 GB copy") << true << "big"
                               << "The aircraft profile {copy} cannot be read or is badly formed. Reason: it holds "
                                  "1073741824 bytes, far more than an aircraft profile does (at most 1048576), so it "
                                  "was not read";
    QTest::newRow("a link to an edit") << true << "link"
                                       << "";
    QTest::newRow("a link leading nowhere") << true << "dangling"
                                            << "";
    QTest::newRow("a folder") << true << "folder"
                              << "";
    QTest::newRow("a link for a new profile's copy") << false << "link"
                                                     << "";
}

// Nothing that is no editor's own copy is offered, read whole or written through: the next edit
// kept takes the next name, and what stood there stays as it was.
void TestEditorRecovery::strangeCopiesNotOffered()
{
    QFETCH(bool, named);
    QFETCH(QString, standing);
    QFETCH(QString, box);
    FileRig rig;
    const QString path = named ? rig.CopyProfile() : QString();
    const QString copy = CopyPath(rig, path, 1);
    const QString next = CopyPath(rig, path, 2);
    // Another profile's file with an edit of its own, which a link leads to.
    const QString elsewhere = rig.home.home() + QStringLiteral("/elsewhere.cfg");
    QVERIFY(QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/C172.cfg")), elsewhere));
    {
        AircraftConfigStore store;
        QVERIFY(store.LoadAircraftConfig(elsewhere));
        Aircraft record = store.GetAircraft();
        record.cruiseSpeed = 150;
        QVERIFY(store.SaveAircraftConfig(elsewhere, record));
    }
    const QByteArray elsewhereBefore = testsupport::ReadFile(elsewhere);
    constexpr qint64 kGigabyte = 1024 * 1024 * 1024;
    if (standing == QLatin1String("big")) {
        QFile big(copy);
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(kGigabyte));
    } else if (standing == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, copy));
    } else if (standing == QLatin1String("dangling")) {
        QVERIFY(QFile::link(rig.home.home() + QStringLiteral("/nothing.cfg"), copy));
    } else {
        QVERIFY(QDir().mkpath(copy));
    }

    Editor& editor = rig.editor;
    editor.prompt.choiceAnswers << 0;
    if (!named)
        editor.window->OfferUnnamedRecovery();
    MakeEdit(editor, path);
    QVERIFY(editor.prompt.choiceQuestions.isEmpty());
    QCOMPARE(editor.prompt.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QCOMPARE(editor.prompt.shown.first().text, QString(box).replace(QStringLiteral("{copy}"), copy));

    QCOMPARE(editor.window->RecoveryPath(), next);
    QVERIFY(editor.window->KeepEditForRecovery());
    QVERIFY(QFileInfo(next).isFile() && !QFileInfo(next).isSymLink());
    QCOMPARE(testsupport::ReadFile(elsewhere), elsewhereBefore);
    const QFileInfo left(copy);
    QVERIFY(left.isSymLink() || left.exists());
    if (standing == QLatin1String("big"))
        QCOMPARE(left.size(), kGigabyte);
}

QTEST_MAIN(TestEditorRecovery)
#include "tst_editorrecovery.moc"
