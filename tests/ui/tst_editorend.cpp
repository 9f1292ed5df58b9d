// An aircraft editor with a typed edit when the program is ended by a signal (SIGTERM, or SIGHUP
// from its terminal closing): the program is assembled as its entry does it and ends through the
// entry's own termination path. Nobody may be there to answer, so the edit goes to a copy beside
// the profile, and the next start's open of that profile offers it back.

#include <QtTest>

#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include <csignal>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "programend.h"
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

// Tools > Aircraft Editor, then File > Open of the profile, as the user does it.
MainWindowAircraftConfig* OpenInEditor(WindowStart& start, const QString& profile)
{
    start.view->FindAction(QStringLiteral("actionAircraft_Editor"))->trigger();
    MainWindowAircraftConfig* editor = start.view->findChildren<MainWindowAircraftConfig*>().last();
    if (!QTest::qWaitForWindowExposed(editor))
        return nullptr;
    start.prompt.paths << profile;
    editor->findChild<QAction*>(QStringLiteral("actionLoad"))->trigger();
    return editor;
}

} // namespace

class TestEditorEnd : public QObject
{
    Q_OBJECT

private slots:
    void editKeptThroughSignal_data();
    void editKeptThroughSignal();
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
    start.SetIni(QStringLiteral("startup/downloadwx"), false);
    start.SetIni(QStringLiteral("startup/autoconnect"), false);
    NimbravaView& window = start.Open();
    window.show();
    QVERIFY(start.WaitForStartStep());
    const QString folder = start.settings->getAircraftFilesFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString profile = QDir(folder).filePath(QStringLiteral("C172.cfg"));
    QVERIFY(QFile::copy(testsupport::DataPath(QStringLiteral("aircraft/profiles/C172.cfg")), profile));
    const QByteArray profileBefore = testsupport::ReadFile(profile);

    QPointer<MainWindowAircraftConfig> editor = OpenInEditor(start, profile);
    QVERIFY(editor);
    QLineEdit* speed = editor->findChild<QLineEdit*>(QStringLiteral("lineEdit_CruiseSpeed"));
    QCOMPARE(speed->text(), QStringLiteral("122"));
    QTest::mouseClick(speed, Qt::LeftButton);
    QTest::keyClick(speed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(speed, QStringLiteral("130"));
    QVERIFY(editor->HasUnsavedChanges());

    TerminationSignals signals_;
    QVERIFY(signals_.isInstalled());
    EndOnTermination(signals_, window);
    QTimer::singleShot(0, &window, [signalNumber] { ::raise(signalNumber); });
    bool overdue = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [&overdue] {
        overdue = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(kEndBoundMs);
    QCoreApplication::exec();
    watchdog.stop();
    QVERIFY2(!overdue, "the event loop went on: the program did not end");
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

QTEST_MAIN(TestEditorEnd)
#include "tst_editorend.moc"
