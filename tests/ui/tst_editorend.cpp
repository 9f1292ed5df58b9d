// An aircraft editor with a typed edit when the program is ended by a signal (SIGTERM, or SIGHUP
// from its terminal closing): the program is assembled as its entry does it and ends through the
// entry's own termination path. Nobody may be there to answer, so the edit goes to a copy beside
// the profile, and the next start's open of that profile offers it back; two editors of one
// profile keep a copy each, and where the disk has no room the next open says what was lost.

#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include <csignal>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "programend.h"
#include "support/filesizelimit.h"
#include "support/testdata.h"
#include "support/textfile.h"
#include "terminationsignals.h"
#include "windowstart.h"

namespace {

// Far above what closing the window takes on a loaded machine; the test fails instead of hanging.
constexpr int kEndBoundMs = 60000;

int CruiseSpeedIn(const QString& path)
{
    AircraftConfigStore store;
    return store.LoadAircraftConfig(path) ? store.GetAircraft().cruiseSpeed : -1;
}

// The program started with no download and no connect, the C172 profile in its aircraft files
// folder; the profile's path, empty when the start failed.
QString StartWithProfile(WindowStart& start)
{
    start.SetIni(QStringLiteral("startup/downloadwx"), false);
    start.SetIni(QStringLiteral("startup/autoconnect"), false);
    start.Open().show();
    if (!start.WaitForStartStep())
        return QString();
    const QString folder = start.settings->getAircraftFilesFolder();
    const QString profile = QDir(folder).filePath(QStringLiteral("C172.cfg"));
    if (!QDir().mkpath(folder) ||
        !QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/C172.cfg")), profile))
        return QString();
    return profile;
}

// Tools > Aircraft Editor, then File > Open of the profile, as the user does it.
MainWindowAircraftConfig* OpenInEditor(WindowStart& start, const QString& profile)
{
    const int before = start.view->findChildren<MainWindowAircraftConfig*>().size();
    start.view->FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    const QList<MainWindowAircraftConfig*> editors = start.view->findChildren<MainWindowAircraftConfig*>();
    if (editors.size() != before + 1)
        return nullptr;
    MainWindowAircraftConfig* editor = editors.last();
    if (!QTest::qWaitForWindowExposed(editor))
        return nullptr;
    start.prompt.paths << profile;
    editor->findChild<QAction*>(QStringLiteral("actionLoad"))->trigger();
    return editor;
}

// The cruise speed typed over as the user does it.
void TypeCruiseSpeed(MainWindowAircraftConfig& editor, const QString& speed)
{
    QLineEdit* edit = editor.findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"));
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, speed);
}

// Raises the signal inside the program's event loop, wired as the entry wires it; false when the
// loop went on past the bound.
bool EndsThroughSignal(NimbravaView& window, int signalNumber)
{
    TerminationSignals signals_;
    if (!signals_.isInstalled())
        return false;
    EndOnTermination(signals_, window);
    QTimer::singleShot(0, &window, [signalNumber] { ::raise(signalNumber); });
    bool overdue = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&overdue] {
        overdue = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(kEndBoundMs);
    QCoreApplication::exec();
    watchdog.stop();
    return !overdue;
}

} // namespace

class TestEditorEnd : public QObject
{
    Q_OBJECT

private slots:
    void editKeptThroughSignal_data();
    void editKeptThroughSignal();
    void twoEditorsOfOneProfile_data();
    void twoEditorsOfOneProfile();
};

void TestEditorEnd::editKeptThroughSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP);
}

void TestEditorEnd::editKeptThroughSignal()
{
    QFETCH(int, signalNumber);
    WindowStart start;
    const QString profile = StartWithProfile(start);
    QVERIFY(!profile.isEmpty());
    NimbravaView& window = *start.view;
    const QByteArray profileBefore = testsupport::ReadFile(profile);

    QPointer<MainWindowAircraftConfig> editor = OpenInEditor(start, profile);
    QVERIFY(editor);
    QLineEdit* speed = editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"));
    QCOMPARE(speed->text(), QStringLiteral("122"));
    TypeCruiseSpeed(*editor, QStringLiteral("130"));
    QVERIFY(editor->HasUnsavedChanges());

    QVERIFY2(EndsThroughSignal(window, signalNumber), "the event loop went on: the program did not end");
    // A signal cannot ask.
    QVERIFY(start.prompt.choiceQuestions.isEmpty());
    QVERIFY(start.prompt.shown.isEmpty());
    start.Close();
    QVERIFY(editor.isNull());

    // The profile as it was; the edit beside it, said in the log.
    const QString copy = profile + QStringLiteral(".recovery");
    QCOMPARE(testsupport::ReadFile(profile), profileBefore);
    QCOMPARE(CruiseSpeedIn(copy), 130);
    QVERIFY2(start.LogText().contains(QStringLiteral("(AircraftEditor) - The program ends with changes to %1 not "
                                                     "saved: they are kept in %2")
                                          .arg(QDir::toNativeSeparators(profile), QDir::toNativeSeparators(copy))),
             qPrintable(start.LogText().right(2000)));

    // The next start: opening the profile offers the edit; taken back, it is saved with Save.
    NimbravaView& again = start.Open();
    again.show();
    QVERIFY(start.WaitForStartStep());
    start.prompt.choiceAnswers << 0;
    editor = OpenInEditor(start, profile);
    QVERIFY(editor);
    QCOMPARE(start.prompt.choiceQuestions.size(), 1);
    QVERIFY2(start.prompt.choiceQuestions.first().endsWith(QStringLiteral("|Use them|Discard")),
             qPrintable(start.prompt.choiceQuestions.first()));
    speed = editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"));
    QCOMPARE(speed->text(), QStringLiteral("130"));
    QVERIFY(editor->HasUnsavedChanges());
    editor->findChild<QAction*>(QStringLiteral("actionSave"))->trigger();
    QCOMPARE(CruiseSpeedIn(profile), 130);
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(editor->close());
}

void TestEditorEnd::twoEditorsOfOneProfile_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("room for both") << false;
    QTest::newRow("the disk full") << true;
}

// Two editors hold one profile, each with its own edit, when SIGTERM comes: each edit has a copy of
// its own, and the next start offers both, one in each editor. With the disk full neither can be
// kept, and the next open says so in a box instead of saying nothing.
void TestEditorEnd::twoEditorsOfOneProfile()
{
    QFETCH(bool, full);
    WindowStart start;
    const QString profile = StartWithProfile(start);
    QVERIFY(!profile.isEmpty());
    NimbravaView& window = *start.view;
    const QString folder = QFileInfo(profile).path();
    const QByteArray profileBefore = testsupport::ReadFile(profile);

    MainWindowAircraftConfig* one = OpenInEditor(start, profile);
    QVERIFY(one);
    TypeCruiseSpeed(*one, QStringLiteral("130"));
    MainWindowAircraftConfig* two = OpenInEditor(start, profile);
    QVERIFY(two);
    TypeCruiseSpeed(*two, QStringLiteral("140"));
    QVERIFY(one->HasUnsavedChanges() && two->HasUnsavedChanges());
    {
        testsupport::FileSizeLimit limit;
        if (full)
            limit.Apply(16);
        QVERIFY2(EndsThroughSignal(window, SIGTERM), "the event loop went on: the program did not end");
    }
    QVERIFY(start.prompt.choiceQuestions.isEmpty());
    QVERIFY(start.prompt.shown.isEmpty());
    start.Close();
    QCOMPARE(testsupport::ReadFile(profile), profileBefore);
    const QStringList copies = QDir(folder).entryList({QStringLiteral("C172.cfg*")}, QDir::Files, QDir::Name);
    const QStringList expected = full ? QStringList{"C172.cfg", "C172.cfg.unkept"}
                                      : QStringList{"C172.cfg", "C172.cfg.2.recovery", "C172.cfg.recovery"};
    QCOMPARE(copies, expected);
    if (!full) {
        QCOMPARE(QSet<int>({CruiseSpeedIn(profile + QStringLiteral(".recovery")),
                            CruiseSpeedIn(profile + QStringLiteral(".2.recovery"))}),
                 QSet<int>({130, 140}));
    }

    // The next start: each editor opened on the profile is offered an edit nobody holds.
    NimbravaView& again = start.Open();
    again.show();
    QVERIFY(start.WaitForStartStep());
    start.prompt.choiceAnswers << 0 << 0;
    one = OpenInEditor(start, profile);
    QVERIFY(one);
    two = OpenInEditor(start, profile);
    QVERIFY(two);
    const auto speedIn = [](MainWindowAircraftConfig* editor) {
        return editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"))->text();
    };
    if (full) {
        QVERIFY(start.prompt.choiceQuestions.isEmpty());
        QCOMPARE(start.prompt.shown.size(), 1);
        QVERIFY2(
            start.prompt.shown.first().text.contains(
                QStringLiteral("the latest changes to %1 could not be kept").arg(QDir::toNativeSeparators(profile))),
            qPrintable(start.prompt.shown.first().text));
        QCOMPARE(speedIn(one), QStringLiteral("122"));
        // Said once: nothing older waits.
        QVERIFY(!QFileInfo::exists(profile + QStringLiteral(".unkept")));
        return;
    }
    QCOMPARE(start.prompt.choiceQuestions.size(), 2);
    QVERIFY2(start.prompt.choiceQuestions.first().contains(QStringLiteral("One other edit of this profile was kept")),
             qPrintable(start.prompt.choiceQuestions.first()));
    QCOMPARE((QSet<QString>{speedIn(one), speedIn(two)}), (QSet<QString>{"130", "140"}));
    QVERIFY(one->HasUnsavedChanges() && two->HasUnsavedChanges());
    QVERIFY(start.prompt.shown.isEmpty());
}

QTEST_MAIN(TestEditorEnd)
#include "tst_editorend.moc"
