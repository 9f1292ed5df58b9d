/*
 * Drives the settings dialog's Update DB action from start to finish against AIRAC source folders,
 * then checks the navigation database it leaves behind. NavdbRig builds a SettingsRig with one
 * add-on chosen and its folder set. It opens the dialog, presses Update DB and waits until the
 * dialog no longer reports busy; the rig's scripted prompt supplies queued answers and records
 * every question and message box. Each result is checked three ways: table identifiers read back
 * from airac.dat, the status label, and the dialog's sigDebugString lines captured as
 * "level|text". Hooks on sigProgressBar let tests act while the rebuild runs, to cancel it, start
 * it again, close the dialog or end the program.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTabWidget>

#include "navdata/dbmanager.h"
#include "navdata/navdatacarenado.h"
#include "navdata/navdatadb.h"
#include "navdata/navdatapmdg.h"
#include "settingsui/backgroundtask.h"
#include "settingsui/settingsrig.h"
#include "support/latetickcounter.h"
#include "support/navdbfile.h"
#include "support/progresswatch.h"
#include "support/testdata.h"

using testsupport::TableIdents;

namespace {

// The confirmation text the prompt must receive, compared whole, so any change to the dialog's
// wording has to be made here too.
const QString kQuestion = QStringLiteral("Do you really want to update the database?\nAll entries will be deleted.\n"
                                         "Restart of Nimbrava required.\n\nThis process takes a while.");
// Status and message-box text after a successful rebuild; the failure paths below check that it
// never appears.
const QString kFinished = QStringLiteral("Database update finished. Please restart Nimbrava!");

// Renders a bool as the literal kept in settings, so a rig argument reads "airac/pmdg=true" or
// "airac/pmdg=false".
QString Flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// The settings dialog over one AIRAC source, the rebuild's database in the work folder; "Use
// Database" is on, which its Update DB button needs.
struct NavdbRig : SettingsRig
{
    // source: "pmdg", "carenado" or "aerosoft"; "{home}" in the folder is the working directory.
    NavdbRig(const QString& source, const QString& folder, const QStringList& more = {})
        : SettingsRig(QStringList{QStringLiteral("airac/use=true"), QStringLiteral("airac/usedb=true"),
                                  QStringLiteral("airac/pmdg=") + Flag(source == QLatin1String("pmdg")),
                                  QStringLiteral("airac/carenado=") + Flag(source == QLatin1String("carenado")),
                                  QStringLiteral("airac/aerosoft=") + Flag(source == QLatin1String("aerosoft")),
                                  QStringLiteral("airac/%1_path=%2").arg(source, folder)} +
                      more)
    {
        // Created up front so a test can write an old database into it before the dialog opens.
        QDir().mkpath(WorkFolder());
    }

    // The file the rebuild replaces and the tests read back; the files beside it with the suffixes
    // .rebuild and .rebuild-journal are checked as well.
    QString Database() const { return WorkFolder() + QStringLiteral("/airac.dat"); }
    // Identifiers of one table joined by single spaces, e.g. "OLD1 OLD2" for the old database's
    // airports, so a whole table compares as one string.
    QString Table(const char* table) const { return TableIdents(Database(), QLatin1String(table)).join(' '); }
    // Text of the dialog's status label, where both success and failure messages end up.
    QString Status() { return Find<QLabel>(QStringLiteral("label_db_error"))->text(); }
    // Update DB as clicked; the rebuild runs beside the dialog until its end.
    void Update()
    {
        Find<QAbstractButton>(QStringLiteral("pushButton_db_update"))->click();
        Settle();
    }
    // Waits up to 60 s for IsBusy to turn false, so a rebuild that never ends fails the test
    // instead of hanging it.
    void Settle() { QVERIFY(QTest::qWaitFor([this] { return !dialog->IsBusy(); }, 60000)); }

    // The rebuild's log lines as "level|text".
    QStringList Lines(const QSignalSpy& spy) const
    {
        // Signal argument 0 is the text and argument 1 the level, so a level-1 line reads
        // "1|(SQL-DB) - DB connected".
        QStringList lines;
        for (const QList<QVariant>& line : spy) {
            lines << QStringLiteral("%1|%2").arg(line.at(1).toInt()).arg(line.at(0).toString());
        }
        return lines;
    }
};

// Calls the given list member on the reader through a pointer to member and joins the idents in
// list order, giving the expected contents of the airports table.
QString Idents(NavdataBase& reader, QVector<QAirport> (NavdataBase::*list)())
{
    QStringList idents;
    for (const QAirport& airport : (reader.*list)()) {
        idents << airport.ident;
    }
    return idents.join(' ');
}

} // namespace

class TestDlgSettingsNavdb : public QObject
{
    Q_OBJECT

private slots:
    void rebuildsFromSource_data();
    void rebuildsFromSource();
    void withoutAiracReadsNothing();
    void newUserPmdgAsShown_data();
    void newUserPmdgAsShown();
    void answeredNoKeepsDatabase();
    void cancelDuringNavaids();
    void rebuildLeavesWindowFree();
    void blockedBuildKeepsDatabase();
    void programEndDuringRebuild();
    void emptyFolderChangesNothing();
    void useDatabaseCheck_data();
    void useDatabaseCheck();
};

void TestDlgSettingsNavdb::rebuildsFromSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("oldDatabase");

    // Each row names the source setting, the fixture folder it reads, and whether an old database
    // already sits in the work folder.
    QTest::newRow("PMDG into a new file") << "pmdg" << "navdata/pmdg" << false;
    // The Carenado fixture holds the identifier O'HR.
    QTest::newRow("Carenado into a new file") << "carenado" << "navdata/carenado" << false;
    // The Aerosoft row reuses the Carenado fixture, and the test reads back every source other
    // than pmdg with NavdataCarenado; its old database must end up replaced, not merged into.
    QTest::newRow("Aerosoft over an old database") << "aerosoft" << "navdata/carenado" << true;
}

void TestDlgSettingsNavdb::rebuildsFromSource()
{
    QFETCH(QString, source);
    QFETCH(QString, fixture);
    QFETCH(bool, oldDatabase);
    // Points at the fixture folder under the test data; the rig stores it as the chosen source's
    // path setting.
    const QString folder = testsupport::DataPath(fixture);
    NavdbRig rig(source, folder);
    if (oldDatabase) {
        QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    }
    DlgSettings& dialog = rig.Open();
    QSignalSpy log(&dialog, &DlgSettings::sigDebugString);
    // One yes for the confirmation question; rig.prompt.questions then shows it was asked exactly
    // once.
    rig.prompt.answers << true;
    rig.Update();

    QCOMPARE(rig.prompt.questions, QStringList{kQuestion});
    // A separate reader of the same folder supplies the expected contents, so no fixture lists are
    // hard-coded apart from the few spot checks below.
    std::unique_ptr<NavdataBase> reader;
    if (source == QLatin1String("pmdg")) {
        reader = std::make_unique<NavdataPMDG>();
    } else {
        reader = std::make_unique<NavdataCarenado>();
    }
    reader->SetPath(folder + QStringLiteral("/"));
    QVERIFY(reader->LoadAirports(QString()));
    QVERIFY(reader->LoadNavaids(QString()));
    QVERIFY(reader->LoadWaypoints(QString()));
    // Airports must match in both identity and order; navaids and waypoints are compared only by
    // count.
    QCOMPARE(rig.Table("airports"), Idents(*reader, &NavdataBase::Airports));
    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("navaids")).size(), reader->Navaids().size());
    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("waypoints")).size(), reader->Waypoints().size());
    // Expected runways table: each airport's ident once per runway, in airport order, so an
    // airport with two runways gives "EDDF EDDF", as the Carenado check below expects.
    QStringList runways;
    for (const QAirport& airport : reader->Airports()) {
        for (int i = 0; i < airport.runways.size(); ++i) {
            runways << airport.ident;
        }
    }
    QCOMPARE(rig.Table("runways"), runways.join(' '));
    // Spot checks for both Carenado-format rows: an ident holding an apostrophe is stored intact,
    // and the runways table starts with EDDF's two runways.
    if (source != QLatin1String("pmdg")) {
        QVERIFY(rig.Table("airports").contains(QStringLiteral("O'HR")));
        QVERIFY(rig.Table("runways").startsWith(QStringLiteral("EDDF EDDF EDDM KSFO")));
    }

    // Success shows in the status label and in exactly one box titled for the settings dialog.
    QCOMPARE(rig.Status(), kFinished);
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(rig.prompt.shown.at(0).title, QStringLiteral("Nimbrava - Settings"));
    QCOMPARE(rig.prompt.shown.at(0).text, kFinished);
    const QStringList lines = rig.Lines(log);
    QVERIFY(lines.contains(QStringLiteral("1|(SQL-DB) - DB connected")));
    // Every build makes its tables in a new file, which then replaces the database.
    QVERIFY(lines.contains(QStringLiteral("1|(SQL-DB) - Tables created")));
    // The summary line's four counts must equal the reader's, with runways counted as built above.
    QVERIFY(lines.contains(QStringLiteral("1|(SQL-DB) - New database in place: %1 airports, %2 runways, %3 navaids, "
                                          "%4 waypoints")
                               .arg(reader->Airports().size())
                               .arg(runways.size())
                               .arg(reader->Navaids().size())
                               .arg(reader->Waypoints().size())));
    // The temporary .rebuild file is gone once the new database is in place.
    QVERIFY(!QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild")));
    // No level-3 line from the SQL side may appear; on failure the whole log is printed to show
    // why.
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^3\\|\\(SQL-DB\\)"))).isEmpty(),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("1|(SQL-DB) - airprots deleted")));
    // The reader's own lines come along.
    QVERIFY(!lines.filter(QStringLiteral("(NavData) - ")).isEmpty());
    // Afterwards the progress dialog is destroyed and Update DB can be pressed again.
    QVERIFY(!dialog.findChild<QProgressDialog*>());
    QVERIFY(rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
}

void TestDlgSettingsNavdb::withoutAiracReadsNothing()
{
    NavdbRig rig(QStringLiteral("carenado"), testsupport::DataPath(QStringLiteral("navdata/carenado")));
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    DlgSettings& dialog = rig.Open();
    // The form holds Update DB inside "Use Airac Cycle", so only a call reaches it with that off.
    rig.Find<QGroupBox>(QStringLiteral("groupBox_UseAirac"))->setChecked(false);
    // Unticking the group disables the widgets inside it, so the button can no longer be clicked;
    // OnUpdateDB is called directly instead.
    QVERIFY(!rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
    bool progressShown = false;
    // ProgressWatch runs the callback whenever a progress dialog appears; on this path it must
    // never run.
    testsupport::ProgressWatch watch([&progressShown](QProgressDialog&) { progressShown = true; });
    rig.prompt.answers << true;
    dialog.OnUpdateDB();
    rig.Settle();

    // Nothing to read is said as such, never "finished"; the database stays as it was.
    QVERIFY(!progressShown);
    // The message names the database by its cleaned path in native separators, the same form the
    // other failure texts use.
    const QString words = QStringLiteral("\"Use Airac Cycle\" is off, so no navigation data was read. The navigation "
                                         "database in use, %1, stays as it was.")
                              .arg(QDir::toNativeSeparators(QDir::cleanPath(rig.Database())));
    QCOMPARE(rig.Status(), words);
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(rig.prompt.shown.at(0).text, words);
    // A warning box, not the success box, carries the text.
    QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Warning);
    QCOMPARE(rig.Table("airports"), QStringLiteral("OLD1 OLD2"));
    QCOMPARE(rig.Table("navaids"), QStringLiteral("OLDN"));
    QCOMPARE(rig.Table("waypoints"), QStringLiteral("OLDW"));
    // The unticked group is already written to the main settings once the call returns.
    QCOMPARE(rig.MainValue(QStringLiteral("airac/use")), QStringLiteral("false"));
}

void TestDlgSettingsNavdb::answeredNoKeepsDatabase()
{
    NavdbRig rig(QStringLiteral("carenado"), testsupport::DataPath(QStringLiteral("navdata/carenado")));
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    // No answer is queued in rig.prompt.answers, unlike every other test here; the outcome checked
    // is that of a refused question.
    rig.Open();
    // A changed field shows that pressing Update DB stores the form even when the rebuild is then
    // refused.
    rig.Find<QSpinBox>(QStringLiteral("spinBox_weather_range"))->setValue(321);
    rig.Update();

    QCOMPARE(rig.prompt.questions, QStringList{kQuestion});
    QCOMPARE(rig.Table("airports"), QStringLiteral("OLD1 OLD2"));
    QCOMPARE(rig.Table("runways"), QStringLiteral("OLD1"));
    // Nothing is reported: no success box and no error box.
    QVERIFY(rig.prompt.shown.isEmpty());
    // Saved before the question.
    QCOMPARE(rig.MainValue(QStringLiteral("weather/range")), QStringLiteral("321"));
    QCOMPARE(rig.ProfileValue(QStringLiteral("weather/range")), QStringLiteral("321"));
}

void TestDlgSettingsNavdb::cancelDuringNavaids()
{
    // "{home}" resolves to the rig's working directory, where the generated add-on folder is
    // written next.
    NavdbRig rig(QStringLiteral("carenado"), QStringLiteral("{home}/addon"));
    // Generated data; the labels checked below show 150 airports and 250 navaids, so the navaids
    // pass reaches its first hundred before the cancel.
    testsupport::WriteCarenadoFolder(rig.home.workingDirectory() + QStringLiteral("/addon"), 150, 250, 20);
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    DlgSettings& dialog = rig.Open();
    QSignalSpy log(&dialog, &DlgSettings::sigDebugString);

    // Filled in by the progress hook: only the "Insert ..." labels, plus the dialog's state at the
    // moment of cancel.
    QStringList labels;
    bool modal = false;
    bool buttonOff = false;
    // Stays -1 if the hook never reaches the first navaids hundred.
    int questionsDuringRun = -1;
    connect(&dialog, &DlgSettings::sigProgressBar, this, [&](qlonglong, qlonglong, const QString& text) {
        if (!text.startsWith(QStringLiteral("Insert "))) {
            return;
        }
        labels << text;
        // At the first navaids hundred the hook records the dialog's state, tries a nested start,
        // then cancels.
        if (text.startsWith(QStringLiteral("Insert navaids 100 "))) {
            auto* progress = dialog.findChild<QProgressDialog*>();
            // Window modality blocks input to the settings dialog while the progress window is up.
            modal = progress->windowModality() == Qt::WindowModal;
            buttonOff = !rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled();
            // A second start from inside the running one is refused before it asks anything.
            rig.prompt.answers << true;
            dialog.OnUpdateDB();
            // A value of 1 means the nested OnUpdateDB asked nothing, even though a yes was queued
            // for it.
            questionsDuringRun = rig.prompt.questions.size();
            // The cancel is pressed from inside the progress hook; the checks below show the
            // rebuild stops before navaid 200's label.
            testsupport::PressCancel(*progress);
        }
    });
    rig.prompt.answers << true;
    rig.Update();

    QVERIFY(modal);
    QVERIFY(buttonOff);
    // Only the outer start's question was asked; the nested start wrote a level-2 line instead.
    QCOMPARE(questionsDuringRun, 1);
    QVERIFY(rig.Lines(log).contains(
        QStringLiteral("2|(SQL-DB) - Database update already under way, not started again")));
    // The cancel test comes before the label: none for navaid 200.
    QCOMPARE(labels.size(), 2);
    // Label format: count and total on the first line, elapsed time as two-digit hours, minutes
    // and seconds on the second.
    QVERIFY2(QRegularExpression(QStringLiteral("^Insert airport 100 from 150\nTime elapsed: \\d\\d:\\d\\d:\\d\\d$"))
                 .match(labels.at(0))
                 .hasMatch(),
             qPrintable(labels.at(0)));
    QVERIFY(labels.at(1).startsWith(QStringLiteral("Insert navaids 100 from 250\nTime elapsed: ")));

    // Seen at the next hundred: the new database is dropped, the old one is there as it was.
    QCOMPARE(rig.Table("airports"), QStringLiteral("OLD1 OLD2"));
    QCOMPARE(rig.Table("runways"), QStringLiteral("OLD1"));
    QCOMPARE(rig.Table("navaids"), QStringLiteral("OLDN"));
    QCOMPARE(rig.Table("waypoints"), QStringLiteral("OLDW"));
    // The partly built .rebuild file is removed on cancel.
    QVERIFY(!QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild")));
    QCOMPARE(rig.Status(), QStringLiteral("Database update was canceled!"));
    // A cancel is reported in the label only, with no box.
    QVERIFY(rig.prompt.shown.isEmpty());
    QVERIFY(!dialog.findChild<QProgressDialog*>());
    QVERIFY(rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
}

// The rebuild runs beside the dialog: the window's loop never waits for the files or the database,
// and the dialog's OK and Cancel wait for the rebuild's end.
void TestDlgSettingsNavdb::rebuildLeavesWindowFree()
{
    NavdbRig rig(QStringLiteral("carenado"), QStringLiteral("{home}/addon"));
    // 3000 airports, navaids and waypoints make the rebuild long enough to watch the event loop
    // while it runs.
    testsupport::WriteCarenadoFolder(rig.home.workingDirectory() + QStringLiteral("/addon"), 3000, 3000, 3000);
    DlgSettings& dialog = rig.Open();
    // Records any finished signal, which the dialog emits when accept or reject closes it.
    QSignalSpy closed(&dialog, &QDialog::finished);
    int labels = 0;
    // Counted from the first hundred on, once the progress window has been built and shown.
    // The update on the window's thread would be one gap as long as the update.
    testsupport::LateTickCounter ticks(1000);
    connect(&dialog, &DlgSettings::sigProgressBar, this, [&](qlonglong, qlonglong, const QString& text) {
        if (text.startsWith(QStringLiteral("Insert airport 100 "))) {
            ticks.Start();
            // Both closing calls are made while busy; closed.count() stays 0 after the rebuild, so
            // neither of them closed the dialog.
            dialog.reject();
            dialog.accept();
        }
        labels += text.startsWith(QStringLiteral("Insert ")) ? 1 : 0;
    });
    rig.prompt.answers << true;
    rig.Find<QAbstractButton>(QStringLiteral("pushButton_db_update"))->click();
    // Right after the click the rebuild is still running, so click returned without waiting for
    // it.
    QVERIFY(dialog.IsBusy());
    rig.Settle();
    ticks.Stop();

    // Any late tick fails the test, which prints the longest gap measured.
    QVERIFY2(ticks.LateTicks() == 0, qPrintable(QStringLiteral("longest gap %1 ms").arg(ticks.LongestGapMs())));
    QCOMPARE(closed.count(), 0);
    // 29 labels for each of the three tables of 3000 entries.
    QCOMPARE(labels, 3 * 29);
    // The closing calls made during the run did not stop the rebuild: every row was written.
    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("airports")).size(), 3000);
    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("waypoints")).size(), 3000);
    QCOMPARE(rig.Status(), kFinished);
}

// The new file cannot be made where it goes: the old database stays, the reason is shown.
void TestDlgSettingsNavdb::blockedBuildKeepsDatabase()
{
    NavdbRig rig(QStringLiteral("carenado"), testsupport::DataPath(QStringLiteral("navdata/carenado")));
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    // A folder with content at the .rebuild path means the new database file cannot be created
    // where it goes.
    QVERIFY(QDir().mkpath(rig.Database() + QStringLiteral(".rebuild/in the way")));
    DlgSettings& dialog = rig.Open();
    QSignalSpy log(&dialog, &DlgSettings::sigDebugString);
    rig.prompt.answers << true;
    rig.Update();

    QCOMPARE(rig.Table("airports"), QStringLiteral("OLD1 OLD2"));
    QCOMPARE(rig.Table("runways"), QStringLiteral("OLD1"));
    QCOMPARE(rig.Table("navaids"), QStringLiteral("OLDN"));
    // The reason after the prefix comes from the step that failed, so only the prefix is fixed.
    QVERIFY2(rig.Status().startsWith(QStringLiteral("Cannot start the update: ")), qPrintable(rig.Status()));
    // The same text is logged at level 3 with the SQL prefix.
    QVERIFY(rig.Lines(log).contains(QStringLiteral("3|(SQL-DB) - ") + rig.Status()));
    QVERIFY(rig.prompt.shown.isEmpty());
    // A failed start leaves Update DB enabled, so it can be pressed again.
    QVERIFY(rig.Find<QWidget>(QStringLiteral("pushButton_db_update"))->isEnabled());
}

// The program ends while the rebuild runs (SIGTERM, the session's end): the dialog goes and the
// program waits for the rebuild to stop. The old database stays as it was; the end is said in the
// log as an error, and the next start says it again and removes what the rebuild left.
void TestDlgSettingsNavdb::programEndDuringRebuild()
{
    NavdbRig rig(QStringLiteral("carenado"), QStringLiteral("{home}/addon"));
    testsupport::WriteCarenadoFolder(rig.home.workingDirectory() + QStringLiteral("/addon"), 3000, 3000, 3000);
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    DlgSettings& dialog = rig.Open();
    QStringList linesAtEnd;
    bool ended = false;
    connect(&dialog, &DlgSettings::sigProgressBar, this, [&](qlonglong, qlonglong, const QString& text) {
        // Acts only at the first airport hundred, while the rebuild is writing into the .rebuild
        // file.
        if (!text.startsWith(QStringLiteral("Insert airport 100 "))) {
            return;
        }
        // The program's end, wherever the window's thread is then: the dialog goes, then the
        // running work is told to stop and waited for.
        QTimer::singleShot(0, this, [&] {
            // Mid-run, the new data live in the .rebuild file beside airac.dat.
            QVERIFY(QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild")));
            linesAtEnd.clear();
            // Connected before reset so the lines the dialog emits while it is destroyed are
            // captured.
            QObject::connect(rig.dialog.get(), &DlgSettings::sigDebugString,
                             [&](const QString& text, int level) { linesAtEnd << QStringLiteral("%1|%2").arg(level).arg(text); });
            rig.dialog.reset();
            // Tells running background work to stop and waits for it, after the dialog is already
            // gone.
            BackgroundTask::FinishRunning();
            ended = true;
        });
    });
    rig.prompt.answers << true;
    rig.Find<QAbstractButton>(QStringLiteral("pushButton_db_update"))->click();
    // Runs the event loop until the queued teardown has finished, for up to 60 s.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 60000);

    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("airports")), (QStringList{"OLD1", "OLD2"}));
    QCOMPARE(TableIdents(rig.Database(), QStringLiteral("waypoints")), QStringList{"OLDW"});
    // Exactly one line, at level 3, naming the kept database in native separators.
    QCOMPARE(linesAtEnd,
             QStringList{QStringLiteral("3|(SQL-DB) - The navigation database update was stopped by the end of the "
                                        "program: its new data are not used, the previous database %1 is kept as it "
                                        "was. Run Update DB again for the new data.")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(rig.Database())))});
    QVERIFY(rig.prompt.shown.isEmpty());

    // The next start uses the old database, says in red what was left, and removes it.
    QVERIFY(QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild")));
    // A fresh NavdataDB on the same work folder acts as the next start: it must load the two old
    // airports, report the leftover first and at level 3, and delete both .rebuild and its
    // journal.
    NavdataDB start;
    start.SetWorkFolder(rig.WorkFolder());
    QSignalSpy startLog(&start, &NavdataBase::sigDebugString);
    QVERIFY(start.LoadAirports(QString()));
    QCOMPARE(start.Airports().size(), 2);
    QVERIFY(!startLog.isEmpty());
    QCOMPARE(startLog.first().at(1).toInt(), 3);
    QVERIFY2(startLog.first().at(0).toString().contains(QStringLiteral("did not finish (the program ended during it)")),
             qPrintable(startLog.first().at(0).toString()));
    QVERIFY(!QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild")));
    QVERIFY(!QFileInfo::exists(rig.Database() + QStringLiteral(".rebuild-journal")));
}

void TestDlgSettingsNavdb::emptyFolderChangesNothing()
{
    // The source folder exists but is empty, so the PMDG reader finds no airport.
    NavdbRig rig(QStringLiteral("pmdg"), QStringLiteral("{home}/empty"));
    const QString folder = rig.home.workingDirectory() + QStringLiteral("/empty");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(testsupport::WriteOldDatabase(rig.Database()));
    DlgSettings& dialog = rig.Open();
    QSignalSpy log(&dialog, &DlgSettings::sigDebugString);
    rig.prompt.answers << true;
    rig.Update();

    // The label uses the path as configured with a slash appended, not native separators.
    const QString text = QStringLiteral("No airports read from %1/. Database unchanged.").arg(folder);
    QCOMPARE(rig.Status(), text);
    QVERIFY(rig.Lines(log).contains(QStringLiteral("3|(SQL-DB) - ") + text));
    QCOMPARE(rig.Table("airports"), QStringLiteral("OLD1 OLD2"));
    QCOMPARE(rig.Table("navaids"), QStringLiteral("OLDN"));
    QCOMPARE(rig.Table("waypoints"), QStringLiteral("OLDW"));
    // Said in a box too: the user waits for the end of Update DB.
    QCOMPARE(rig.prompt.shown.size(), 1);
    // Only the start of the box text is fixed; it may go on with further advice, as the
    // newUserPmdgAsShown rows show.
    QVERIFY2(rig.prompt.shown.at(0).text.startsWith(
                 QStringLiteral("No airport was read from the PMDG navigation data in %1, so the navigation "
                                "database was not updated. The navigation database in use, %2, stays as it was.")
                     .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(QDir::cleanPath(rig.Database())))),
             qPrintable(rig.prompt.shown.at(0).text));
}

void TestDlgSettingsNavdb::newUserPmdgAsShown_data()
{
    QTest::addColumn<bool>("pickPmdg");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("oldDatabase");

    // Rows: real PMDG data; an empty PMDG folder with and without a database in use; and no add-on
    // picked though a database exists.
    QTest::newRow("PMDG data") << true << "navdata/pmdg" << false;
    QTest::newRow("empty folder, no database yet") << true << "" << false;
    QTest::newRow("empty folder, database in use") << true << "" << true;
    QTest::newRow("no add-on picked, database in use") << false << "navdata/pmdg" << true;
}

// A new user ticks "Use Airac Cycle", picks PMDG (none is shown chosen before), types its folder,
// ticks "Use Database" and presses Update DB: the add-on shown chosen is the one stored and read; a
// rebuild that reads no airport says so in words, and the database in use stays.
void TestDlgSettingsNavdb::newUserPmdgAsShown()
{
    QFETCH(bool, pickPmdg);
    QFETCH(QString, fixture);
    QFETCH(bool, oldDatabase);
    // No preset settings, so the dialog opens with defaults, which the checks below expect to be
    // unticked and unchosen.
    SettingsRig rig;
    QVERIFY(QDir().mkpath(rig.WorkFolder()));
    const QString database = rig.WorkFolder() + QStringLiteral("/airac.dat");
    if (oldDatabase)
        QVERIFY(testsupport::WriteOldDatabase(database));
    const QString folder =
        fixture.isEmpty() ? rig.home.workingDirectory() + QStringLiteral("/pmdg") : testsupport::DataPath(fixture);
    QVERIFY(QDir().mkpath(folder));
    DlgSettings& dialog = rig.Open();
    // Shown and exposed so key and mouse events reach real widgets; the Navdata tab is made
    // current for the same reason.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    rig.Find<QTabWidget>(QStringLiteral("tabWidget"))->setCurrentWidget(rig.Find<QWidget>(QStringLiteral("tab_Navdata")));

    // Space on a checkable group box ticks it, as a click on its box does.
    auto* useAirac = rig.Find<QGroupBox>(QStringLiteral("groupBox_UseAirac"));
    QVERIFY(!useAirac->isChecked());
    QTest::keyClick(useAirac, Qt::Key_Space);
    QVERIFY(useAirac->isChecked());
    auto* pmdg = rig.Find<QAbstractButton>(QStringLiteral("radioButton_airac_pmdg"));
    auto* pmdgFolder = rig.Find<QLineEdit>(QStringLiteral("lineEdit_airac_path_pmdg"));
    // No radio button is chosen at first, and the PMDG folder field stays disabled until PMDG is
    // picked.
    for (const char* name : {"radioButton_airac_pmdg", "radioButton_airac_carenado", "radioButton_airac_aerosoft"})
        QVERIFY2(!rig.Find<QAbstractButton>(QLatin1String(name))->isChecked(), name);
    QVERIFY(!pmdgFolder->isEnabled());
    if (pickPmdg) {
        // On its circle: the button spans the row, its text only the start.
        QTest::mouseClick(pmdg, Qt::LeftButton, {}, QPoint(8, pmdg->height() / 2));
        QVERIFY(pmdg->isChecked());
        QVERIFY(pmdgFolder->isEnabled());
        // The folder is typed key by key, so the line edit receives the same key events as from a
        // user.
        QTest::keyClicks(pmdgFolder, folder);
    }
    auto* useDb = rig.Find<QGroupBox>(QStringLiteral("groupBox_useDB"));
    QTest::keyClick(useDb, Qt::Key_Space);
    QVERIFY(useDb->isChecked());
    rig.prompt.answers << true;
    QTest::mouseClick(rig.Find<QAbstractButton>(QStringLiteral("pushButton_db_update")), Qt::LeftButton);
    // Waits up to 60 s for the rebuild, or its refusal, to end.
    QVERIFY(QTest::qWaitFor([&dialog] { return !dialog.IsBusy(); }, 60000));

    // The choice shown is the one stored, in nimbrava.ini and the profile (which gets what changed).
    for (const auto& [key, value] : {std::pair<QString, QString>{"airac/use", "true"},
                                     {"airac/pmdg", pickPmdg ? "true" : "false"},
                                     {"airac/carenado", "false"},
                                     {"airac/aerosoft", "false"},
                                     {"airac/pmdg_path", pickPmdg ? folder : QString()},
                                     {"airac/usedb", "true"}}) {
        QCOMPARE(rig.MainValue(key), value);
        // E.g. with pickPmdg false, airac/pmdg and airac/pmdg_path read "<missing>" in the
        // profile, while airac/use reads "true" in both files.
        QCOMPARE(rig.ProfileValue(key),
                 value == QLatin1String("false") || value.isEmpty() ? QStringLiteral("<missing>") : value);
    }
    QCOMPARE(rig.prompt.shown.size(), 1);
    const QString told = rig.prompt.shown.at(0).text;
    const QString inUse = QDir::toNativeSeparators(QDir::cleanPath(database));
    // Only real PMDG data gives success: the box says finished and the airports match a separate
    // reader of the folder.
    if (pickPmdg && !fixture.isEmpty()) {
        NavdataPMDG reader;
        reader.SetPath(folder + QStringLiteral("/"));
        QVERIFY(reader.LoadAirports(QString()));
        QVERIFY(!reader.Airports().isEmpty());
        QCOMPARE(told, kFinished);
        QCOMPARE(TableIdents(database, QStringLiteral("airports")).join(' '), Idents(reader, &NavdataBase::Airports));
        return;
    }
    QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Warning);
    // The closing sentence depends on whether a database existed: it is kept, or none was made and
    // the built-in airports are used.
    const QString kept = oldDatabase
                             ? QStringLiteral("The navigation database in use, %1, stays as it was.").arg(inUse)
                             : QStringLiteral("No navigation database was made (%1); Nimbrava goes on with its "
                                              "built-in airports.")
                                   .arg(inUse);
    // Two failure wordings, one for an empty PMDG folder and one for no add-on chosen; both end
    // with the kept-or-none sentence.
    if (pickPmdg) {
        QCOMPARE(told, QStringLiteral("No airport was read from the PMDG navigation data in %1, so the navigation "
                                      "database was not updated. %2\n\nCheck the folder under \"Use Airac Cycle\" "
                                      "and run Update DB again.")
                           .arg(QDir::toNativeSeparators(folder), kept));
    } else {
        QCOMPARE(told, QStringLiteral("No add-on is chosen under \"Use Airac Cycle\" (PMDG, Carenado or Aerosoft "
                                      "Airbus), so no navigation data was read. ") +
                           kept);
    }
    // The label must not claim success on any failure row.
    QCOMPARE(rig.Find<QLabel>(QStringLiteral("label_db_error"))->text().contains(kFinished), false);
    if (oldDatabase) {
        QCOMPARE(TableIdents(database, QStringLiteral("airports")).join(' '), QStringLiteral("OLD1 OLD2"));
        QCOMPARE(TableIdents(database, QStringLiteral("navaids")).join(' '), QStringLiteral("OLDN"));
    } else {
        // No database holding nothing is left for the next start.
        QVERIFY(!QFileInfo(database).exists() || QFileInfo(database).size() == 0);
    }
    // No .rebuild file is left behind in any row.
    QVERIFY(!QFileInfo::exists(database + QStringLiteral(".rebuild")));
}

void TestDlgSettingsNavdb::useDatabaseCheck_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("storedOn");

    // Rows: the user ticks Use Database on a path that opens or one that does not, or the setting
    // is already on at open with a path that cannot be opened.
    QTest::newRow("switched on, database opens") << true << false;
    QTest::newRow("switched on, cannot be opened") << false << false;
    QTest::newRow("stored on, cannot be opened") << false << true;
}

void TestDlgSettingsNavdb::useDatabaseCheck()
{
    QFETCH(bool, opens);
    QFETCH(bool, storedOn);
    SettingsRig rig({QStringLiteral("airac/usedb=") + Flag(storedOn)});
    const QString database = rig.WorkFolder() + QStringLiteral("/airac.dat");
    // A folder in the database file's place cannot be opened as one.
    QVERIFY(QDir().mkpath(opens ? rig.WorkFolder() : database));
    rig.Open();
    auto* group = rig.Find<QGroupBox>(QStringLiteral("groupBox_useDB"));
    auto* status = rig.Find<QLabel>(QStringLiteral("label_db_error"));
    // Only when the setting is stored off is the label empty at open; ticking the group then runs
    // the check.
    if (!storedOn) {
        QCOMPARE(status->text(), QString());
        group->setChecked(true);
    }
    if (opens) {
        QCOMPARE(status->text(), QStringLiteral("DB connected"));
    } else {
        // A DbManager on the same path fails in the same way, so its LastError is the text the
        // label must show.
        DbManager failing(database);
        QVERIFY(!failing.Open());
        QCOMPARE(status->text(), failing.LastError());
    }
    // Switching it off checks nothing.
    status->clear();
    group->setChecked(false);
    QCOMPARE(status->text(), QString());
}

QTEST_MAIN(TestDlgSettingsNavdb)
#include "tst_dlgsettings_navdb.moc"
