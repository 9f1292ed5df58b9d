/*
 * Runs FlightplanExport end to end against fakes. FakePlannerServices supplies settings and
 * navigation data to a real FlightplanWorker, FakePrompt records each file chooser, question and
 * message and hands back scripted paths and answers in order, and ScriptedRunner passes the export
 * form to onDialog instead of showing it. Each test ticks boxes, runs the export on a sample plan,
 * then checks the files in a temporary folder, the prompts recorded and the folders kept in
 * Settings. Run returns the files to be sent to the simulator. init rebuilds every object before
 * each slot, so no state passes between tests.
 */
#include <QtTest>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QPushButton>

#include <memory>

#include "flightplanner/flightplanworker.h"
#include "navdata/navdatapmdg.h"
#include "plannerui/flightplanexport.h"
#include "services/settings.h"
#include "support/fakeplannerservices.h"
#include "support/fakeprompt.h"
#include "support/sampleplans.h"
#include "support/scriptedrunner.h"
#include "support/testdata.h"
#include "support/textfile.h"

using testsupport::FakePrompt;

namespace {

// Texts the export must show word for word: the save dialog title, the filter shared by the first
// two plan formats and the question asked before a plan is sent.
const QString kSaveTitle = QStringLiteral("Save Flight plan");
const QString kPlnFilter = QStringLiteral("FSX/P3D  flight plan (*.pln)");
const QString kQuestion = QStringLiteral("Would you like to send the flight plan to FS?");

// The object names of the export form's boxes.
const QString kP3d = QStringLiteral("checkBox_P3D");
const QString kFsx = QStringLiteral("checkBox_FSX");
const QString kXPlane = QStringLiteral("checkBox_xplane");
const QString kFs2004 = QStringLiteral("checkBox_FS2004");
const QString kWind = QStringLiteral("checkBox_exportPMDGWind");
const QString kAerosoft = QStringLiteral("checkBox_aerosoftAirbusFP");

} // namespace

class TestPlanExport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void form();
    void withoutWorker();
    void cancelledExportWritesNothing();
    void cancelledSaveDialog_data();
    void cancelledSaveDialog();
    void foldersStoredOnceWritten();
    void namesDifferPerFormat_data();
    void namesDifferPerFormat();
    void paddedNavigationData_data();
    void paddedNavigationData();
    void planWithoutAirportsRefused_data();
    void planWithoutAirportsRefused();
    void failedWriteShown_data();
    void failedWriteShown();
    void loadQuestion_data();
    void loadQuestion();
    void windFile_data();
    void windFile();
    void windFileWithoutFolder_data();
    void windFileWithoutFolder();
    void windFileSaysWhatIsMissing_data();
    void windFileSaysWhatIsMissing();
    void aerosoft_data();
    void aerosoft();
    void importedBack_data();
    void importedBack();

private:
    // Ticks the boxes and answers the form with OK.
    void Tick(const QStringList& boxes);
    QStringList Run();
    // A path in the fresh temporary folder, as a user would pick it in a save dialog.
    QString Chosen(const QString& name) const { return m_folder->filePath(name); }

    std::unique_ptr<testsupport::FakePlannerServices> m_services;
    std::unique_ptr<FlightplanWorker> m_worker;
    // Collects the plans the worker hands on after calculating; importedBack counts them after an
    // import.
    std::unique_ptr<testsupport::CalculatedPlans> m_calculated;
    std::unique_ptr<QTemporaryDir> m_folder;
    FakePrompt m_prompt;
    testsupport::ScriptedRunner m_runner;
    // Points into m_services, so it is set again whenever the services are replaced.
    Settings* m_settings = nullptr;
};

void TestPlanExport::init()
{
    // CalculatedPlans is built on the worker and the worker on the services, so the old ones are
    // dropped in that order before the services are replaced.
    m_calculated.reset();
    m_worker.reset();
    m_services = std::make_unique<testsupport::FakePlannerServices>();
    m_worker = std::make_unique<FlightplanWorker>(m_services.get(), nullptr);
    m_calculated = std::make_unique<testsupport::CalculatedPlans>(*m_worker);
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_settings = m_services->settings.get();
    // Prompt and runner are reset by value, which clears their recorded calls and any scripted
    // answers a previous slot left unused.
    m_prompt = FakePrompt();
    m_runner = testsupport::ScriptedRunner();
}

void TestPlanExport::Tick(const QStringList& boxes)
{
    // findChild returns null for a name the form lacks, so each name passed must be an object name
    // of a box in the export form.
    m_runner.onDialog = [boxes](QDialog& dialog) {
        for (const QString& name : boxes) {
            dialog.findChild<QCheckBox*>(name)->setChecked(true);
        }
        // Accepting the form lets the export go on to its save dialogs and files.
        return int(QDialog::Accepted);
    };
}

QStringList TestPlanExport::Run()
{
    // Each export built here reads the current settings, prompt and runner, so anything set on
    // them beforehand takes effect.
    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    // The sample plan runs from EDDF to EDDM, which gives the proposed file names such as
    // EDDFEDDM.pln.
    return exporter.Run(testsupport::TwoAirportsPlan());
}

void TestPlanExport::form()
{
    QStringList unchecked;
    bool fs2020Enabled = true;
    QString fs2020Tip;
    m_runner.onDialog = [&](QDialog& dialog) {
        // Collects the text of every box left unchecked, so the list matches only if all boxes
        // start unchecked.
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            if (!box->isChecked()) {
                unchecked << box->text();
            }
        }
        QCheckBox* fs2020 = dialog.findChild<QCheckBox*>(QStringLiteral("checkBox_fs2020"));
        fs2020Enabled = fs2020->isEnabled();
        fs2020Tip = fs2020->toolTip();
        return int(QDialog::Accepted);
    };
    // Accepted with nothing ticked, the export opens no file chooser and returns nothing to send.
    QVERIFY(Run().isEmpty());
    QCOMPARE(m_runner.dialogTitles, QStringList{QStringLiteral("Select Export")});
    QCOMPARE(unchecked, (QStringList{"PMDG/Aerosoft Wind", "Prepar3D", "FSX", "FS2004", "FS2020", "XPlane",
                                     "Aerosoft Airbus"}));
    // No FS2020 writer exists: the box says so and cannot be ticked.
    QVERIFY(!fs2020Enabled);
    QVERIFY(fs2020Tip.contains(QStringLiteral("FS2020")));
    QVERIFY(m_prompt.choosers.isEmpty());
}

void TestPlanExport::withoutWorker()
{
    Tick({kP3d});
    m_prompt.paths = QStringList{Chosen("plan.pln")};
    // Without a worker the export stops before it shows the form or any chooser.
    FlightplanExport exporter(nullptr, *m_settings, m_prompt, m_runner, nullptr);
    QVERIFY(exporter.Run(testsupport::TwoAirportsPlan()).isEmpty());
    QCOMPARE(m_runner.dialogs, 0);
    QVERIFY(m_prompt.choosers.isEmpty());
}

void TestPlanExport::cancelledExportWritesNothing()
{
    m_settings->setPathSim(m_folder->path());
    m_settings->setPathExportAerosoftAirbusFp(m_folder->path());
    QDir().mkpath(m_folder->filePath(QStringLiteral("PMDG/WX")));
    // Every box is ticked but the form is rejected, so no chooser, message or file may follow.
    m_runner.onDialog = [](QDialog& dialog) {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
            box->setChecked(true);
        }
        return int(QDialog::Rejected);
    };
    // Paths are scripted, yet none of them may be asked for.
    m_prompt.paths = QStringList{Chosen("a.pln"), Chosen("b.pln"), Chosen("c.fms"), Chosen("d.pln")};
    QVERIFY(Run().isEmpty());
    QVERIFY(m_prompt.choosers.isEmpty());
    QVERIFY(m_prompt.shown.isEmpty());
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("PMDG/WX"))).entryList(QDir::Files), QStringList());
}

void TestPlanExport::cancelledSaveDialog_data()
{
    QTest::addColumn<int>("cancelled");
    QTest::addColumn<QStringList>("written");

    // Each row names the save dialog answered with an empty path. Files from earlier dialogs stay
    // and nothing later is written: row 1 writes p3d.pln only, after two dialogs; row 4 cancels
    // none, so all four plans and the .flp file are written.
    const QStringList all{"p3d.pln", "fsx.pln", "xplane.fms", "fs9.pln"};
    QTest::newRow("the first") << 0 << QStringList();
    QTest::newRow("the second") << 1 << QStringList(all.mid(0, 1));
    QTest::newRow("the fourth") << 3 << QStringList(all.mid(0, 3));
    QTest::newRow("none") << 4 << (QStringList(all) << "EDDFEDDM.flp");
}

void TestPlanExport::cancelledSaveDialog()
{
    QFETCH(int, cancelled);
    QFETCH(QStringList, written);
    m_settings->setPathSim(m_folder->path());
    m_settings->setPathExportAerosoftAirbusFp(m_folder->path());
    m_settings->setPathFlightplanP3D(QStringLiteral("/p3d"));
    m_settings->setPathFlightplanFSX(QStringLiteral("/fsx"));
    m_settings->setPathFlightplanXPlane(QStringLiteral("/xp"));
    m_settings->setPathFlightplanFS9(QStringLiteral("/fs9"));
    QDir().mkpath(m_folder->filePath(QStringLiteral("PMDG/WX")));
    Tick({kWind, kP3d, kFsx, kFs2004, kXPlane, kAerosoft});
    const QStringList names{"p3d.pln", "fsx.pln", "xplane.fms", "fs9.pln"};
    for (int i = 0; i < names.size(); ++i) {
        // An empty path stands for a cancelled save dialog.
        m_prompt.paths << (i == cancelled ? QString() : Chosen(names.at(i)));
    }

    QVERIFY(Run().isEmpty());
    QStringList files = QDir(m_folder->path()).entryList(QDir::Files);
    QStringList expected = written;
    files.sort();
    expected.sort();
    QCOMPARE(files, expected);
    // The wind file is written only when no save dialog was cancelled.
    QCOMPARE(QFileInfo::exists(m_folder->filePath(QStringLiteral("PMDG/WX/EDDFEDDM.wx"))), cancelled == 4);

    // The save dialogs in their fixed order, each proposing the idents below its own folder.
    const QList<QStringList> dialogs{{"/p3d/EDDFEDDM.pln", kPlnFilter},
                                     {"/fsx/EDDFEDDM_FSX.pln", kPlnFilter},
                                     {"/xp/EDDFEDDM.fms", "XPlane  flight plan (*.fms)"},
                                     {"/fs9/EDDFEDDM_FS9.pln", "FS2004  flight plan (*.pln)"}};
    // The dialogs stop at the cancelled one, so there are cancelled + 1 of them, at most 4.
    QCOMPARE(m_prompt.choosers.size(), qMin(cancelled + 1, 4));
    for (int i = 0; i < m_prompt.choosers.size(); ++i) {
        const FakePrompt::Chosen& chooser = m_prompt.choosers.at(i);
        QCOMPARE(int(chooser.chooser), int(FakePrompt::Chooser::SaveFile));
        QCOMPARE(chooser.title, kSaveTitle);
        // Each dialog proposes its configured folder joined with the idents, the format's suffix
        // and its extension.
        QCOMPARE((QStringList{chooser.folder, chooser.filter}), dialogs.at(i));
    }
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestPlanExport::foldersStoredOnceWritten()
{
    // The chosen folders are remembered; one that is missing is made and the plan written there.
    Tick({kP3d, kFsx, kXPlane, kFs2004});
    // Two of the chosen paths lie in folders that do not exist yet, one of them two levels deep.
    const QString missing = m_folder->filePath(QStringLiteral("missing"));
    m_prompt.paths = QStringList{missing + QStringLiteral("/a.pln"), Chosen("b.pln"), Chosen("c.fms"),
                                 missing + QStringLiteral("/deeper/d.pln")};
    Run();
    // Each format stores the folder of the path chosen for it, not the file.
    QCOMPARE(m_settings->getPathFlightplanP3D(), missing);
    QCOMPARE(m_settings->getPathFlightplanFSX(), m_folder->path());
    QCOMPARE(m_settings->getPathFlightplanXPlane(), m_folder->path());
    QCOMPARE(m_settings->getPathFlightplanFS9(), missing + QStringLiteral("/deeper"));
    // Every chosen path exists afterwards, so the missing folders were made.
    for (const QString& file : m_prompt.paths) {
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    }
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestPlanExport::failedWriteShown_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    // A file where a folder should be: neither the folder nor the plan in it can be made.
    for (const QString& box : {kP3d, kFsx, kXPlane, kFs2004}) {
        // The plan lies below a path taken by a file: its folder cannot be made, and the reason
        // begins with "the folder".
        QTest::addRow("%s, folder blocked", qPrintable(box)) << box << "blocked/plan.pln" << "the folder";
        // The plan path is an existing folder: some reason must follow, but its wording is not
        // checked, since an empty prefix matches any text.
        QTest::addRow("%s, file name taken by a folder", qPrintable(box)) << box << "taken" << "";
    }
}

void TestPlanExport::failedWriteShown()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    QFETCH(QString, reason);
    const QString before = m_folder->filePath(QStringLiteral("before"));
    // Every format's folder starts at one value, so any folder stored after the failure would show
    // as a change.
    for (auto setFolder : {&Settings::setPathFlightplanP3D, &Settings::setPathFlightplanFSX,
                           &Settings::setPathFlightplanFS9, &Settings::setPathFlightplanXPlane}) {
        (m_settings->*setFolder)(before);
    }
    // A connected simulator that would load the plan.
    m_settings->setSimulatorId(box == kP3d ? SimulatorId::P3dV4 : SimulatorId::Fsx);
    // A file named blocked and a folder named taken, for the two kinds of row.
    QVERIFY(QFile(Chosen("blocked")).open(QIODevice::WriteOnly));
    QVERIFY(QDir().mkpath(Chosen("taken")));
    Tick({box});
    const QString file = Chosen(name);
    m_prompt.paths = QStringList{file};
    QVERIFY(Run().isEmpty());
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(int(m_prompt.shown.first().icon), int(UserPrompt::Icon::Critical));
    QCOMPARE(m_prompt.shown.first().title, QStringLiteral("Nimbrava - Flightplan"));
    // The file and, after it, why.
    const QString text = m_prompt.shown.first().text;
    const QString head = QStringLiteral("Can not create flight plan ") + QDir::toNativeSeparators(file) +
                         QStringLiteral(": ");
    // The message must be longer than its head, so a reason is always given.
    QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
    QVERIFY2(text.mid(head.size()).startsWith(reason), qPrintable(text));
    // A plan not written is not offered to the simulator, and its folder is not proposed again.
    QVERIFY(m_prompt.questions.isEmpty());
    for (auto folder : {&Settings::getPathFlightplanP3D, &Settings::getPathFlightplanFSX,
                        &Settings::getPathFlightplanFS9, &Settings::getPathFlightplanXPlane}) {
        QCOMPARE((m_settings->*folder)(), before);
    }
}

void TestPlanExport::loadQuestion_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<SimulatorId>("simulatorId");
    QTest::addColumn<bool>("asked");

    for (int id : {4, 5, 6}) {
        // Simulator ids 4, 5 and 6 all make the kP3d box ask.
        QTest::addRow("Prepar3D, simulator %d", id) << kP3d << SimulatorIdFromInt(id) << true;
    }
    QTest::newRow("Prepar3D, FSX connected") << kP3d << SimulatorId::Fsx << false;
    QTest::newRow("Prepar3D, not connected") << kP3d << SimulatorId::None << false;
    QTest::newRow("FSX, FSX connected") << kFsx << SimulatorId::Fsx << true;
    QTest::newRow("FSX, Prepar3D connected") << kFsx << SimulatorId::P3dV4 << false;
    // The kXPlane and kFs2004 boxes never ask, whatever simulator is set.
    QTest::newRow("X-Plane never asks") << kXPlane << SimulatorId::P3dV4 << false;
    QTest::newRow("FS2004 never asks") << kFs2004 << SimulatorId::Fsx << false;
}

void TestPlanExport::loadQuestion()
{
    QFETCH(QString, box);
    QFETCH(SimulatorId, simulatorId);
    QFETCH(bool, asked);
    m_settings->setSimulatorId(simulatorId);
    const QString file = Chosen("plan.pln");
    // Each row runs once answering no and once yes; the prompt is reset between runs so questions
    // do not pile up.
    for (bool yes : {false, true}) {
        m_prompt = FakePrompt();
        m_prompt.answers = QList<bool>{yes};
        m_prompt.paths = QStringList{file};
        Tick({box});
        const QStringList send = Run();
        // The plan is written whatever the answer.
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(m_prompt.questions, asked ? QStringList{kQuestion} : QStringList());
        // Only a yes to a question actually asked returns the file for sending.
        QCOMPARE(send, asked && yes ? QStringList{file} : QStringList());
    }
}

void TestPlanExport::windFile_data()
{
    // "{folder}" is a fresh folder. "prepare": "folder" makes the wind folder, "file" puts a file
    // where its "PMDG" folder belongs, "taken" puts a folder where the wind file belongs.
    // "reason": the start of the reason in the box.
    QTest::addColumn<QString>("simFolder");
    QTest::addColumn<QString>("exportFolder");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<QString>("windFolder");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason");

    QTest::newRow("below the simulator folder")
        << "{folder}" << "" << "folder" << "{folder}/PMDG/WX" << true << "";
    QTest::newRow("below the simulator folder, default kept")
        << "{folder}" << "{ FS } /PMDG" << "folder" << "{folder}/PMDG/WX" << true << "";
    QTest::newRow("PMDG folder made") << "{folder}" << "" << "" << "{folder}/PMDG/WX" << true << "";
    QTest::newRow("own export folder made") << "{folder}" << "{folder}/own" << "" << "{folder}/own" << true << "";
    // A set export folder is made when missing and takes the file directly, without PMDG/WX below
    // it, even when no simulator folder is set.
    QTest::newRow("own export folder without simulator folder")
        << "" << "{folder}/own" << "" << "{folder}/own" << true << "";
    // A file where the PMDG folder belongs stops the wind folder from being made; the reason
    // begins with "the folder".
    QTest::newRow("PMDG folder blocked by a file")
        << "{folder}" << "" << "file" << "{folder}/PMDG/WX" << false << "the folder";
    QTest::newRow("wind file name taken by a folder") << "{folder}"
                                                      << ""
                                                      << "taken"
                                                      << "{folder}/PMDG/WX" << false << "";
}

void TestPlanExport::windFile()
{
    QFETCH(QString, simFolder);
    QFETCH(QString, exportFolder);
    QFETCH(QString, prepare);
    QFETCH(QString, windFolder);
    QFETCH(bool, written);
    QFETCH(QString, reason);
    // Replaces each "{folder}" with the temporary folder; other text, such as the export value of
    // the default-kept row, passes unchanged.
    const auto expand = [this](QString text) { return text.replace(QStringLiteral("{folder}"), m_folder->path()); };
    m_settings->setPathSim(expand(simFolder));
    // An empty export folder sends the wind file to PMDG/WX below the simulator folder, and so
    // does the default-kept row's value; a folder of its own takes the file directly.
    m_settings->setPathExportPmdg(expand(exportFolder));
    const QString windFile = expand(windFolder) + QStringLiteral("/EDDFEDDM.wx");
    if (prepare == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(expand(windFolder)));
    } else if (prepare == QLatin1String("file")) {
        // A file named PMDG stops the PMDG/WX folder from being made.
        QVERIFY(QFile(m_folder->filePath(QStringLiteral("PMDG"))).open(QIODevice::WriteOnly));
    } else if (prepare == QLatin1String("taken")) {
        // A folder at the wind file's own path.
        QVERIFY(QDir().mkpath(windFile));
    }
    Tick({kWind});
    QVERIFY(Run().isEmpty());
    // isFile is false for the folder of the taken row, so that row must show a message.
    QCOMPARE(QFileInfo(windFile).isFile(), written);
    QCOMPARE(m_prompt.shown.size(), written ? 0 : 1);
    if (!m_prompt.shown.isEmpty()) {
        const QString text = m_prompt.shown.first().text;
        const QString head =
            QStringLiteral("Can not create wind file ") + QDir::toNativeSeparators(windFile) + QStringLiteral(": ");
        QVERIFY2(text.startsWith(head) && text.size() > head.size(), qPrintable(text));
        QVERIFY2(text.mid(head.size()).startsWith(reason), qPrintable(text));
        QCOMPARE(m_prompt.shown.first().title, QStringLiteral("Nimbrava - Flightplan"));
    }
    // Where a folder can be found, the wind file opens no chooser.
    QVERIFY(m_prompt.choosers.isEmpty());
}

void TestPlanExport::windFileWithoutFolder_data()
{
    // The answer to the question whether to choose a folder, and the folder chosen then ("" for a
    // cancelled chooser, "{folder}" a fresh folder).
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("No") << false << "";
    QTest::newRow("Yes, chooser cancelled") << true << "";
    QTest::newRow("Yes, a folder chosen") << true << "{folder}/wind";
}

// Neither the wind files' folder nor the simulator folder is set, as for a new user: the export
// ticked by clicks in the real form says which file it cannot write and where the folder is set,
// and offers to choose one, which is kept once the file is written there. The other files ticked
// are written either way.
void TestPlanExport::windFileWithoutFolder()
{
    QFETCH(bool, choose);
    QFETCH(QString, chosen);
    chosen.replace(QStringLiteral("{folder}"), m_folder->path());
    QCOMPARE(m_settings->getPmdgExportFolder(), QString());
    m_settings->setPathExportAerosoftAirbusFp(m_folder->path());
    // Clicks each box 8 pixels in from its left edge at half its height, then the OK button, so
    // the form's own handling sets the result.
    m_runner.onDialog = [](QDialog& dialog) {
        for (const QString& name : {kWind, kAerosoft}) {
            QCheckBox* box = dialog.findChild<QCheckBox*>(name);
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
        }
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // The runner returns whatever result the OK click left on the dialog.
        return dialog.result();
    };
    // First the answer to the folder question, then the path the folder chooser returns; after a
    // no the path is never asked for.
    m_prompt.answers << choose;
    m_prompt.paths << chosen;
    QVERIFY(Run().isEmpty());

    QCOMPARE(m_prompt.questions.size(), 1);
    QCOMPARE(m_prompt.questions.first(),
             QStringLiteral("No folder is set for the wind file EDDFEDDM.wx, so it can not be "
                            "written. The folder is set in the settings, tab \"Export/Flight Plan\", \"PMDG "
                            "Wind/Plans\"; while that is empty the wind file goes below the simulator folder (tab "
                            "\"General\", \"Path to Sim FSX/P3D/XPlane\"), in PMDG/WX.\n\nChoose a folder for the "
                            "wind file now? No leaves it unwritten."));
    // The folder chooser opens only after a yes.
    QCOMPARE(m_prompt.choosers.size(), choose ? 1 : 0);
    if (choose) {
        QCOMPARE(int(m_prompt.choosers.first().chooser), int(FakePrompt::Chooser::Folder));
        QCOMPARE(m_prompt.choosers.first().title, QStringLiteral("Select PMDG path"));
    }
    const QString windFile = chosen + QStringLiteral("/EDDFEDDM.wx");
    // The wind file exists only when a folder was chosen; a cancelled chooser leaves no file and
    // no stored folder.
    QCOMPARE(QFileInfo(windFile).isFile(), !chosen.isEmpty());
    // Remembered only once the file is in it.
    QCOMPARE(m_settings->getPmdgExportFolder(), chosen);
    if (!chosen.isEmpty()) {
        // The file begins with the departure's wind data line taken from the sample plan.
        QVERIFY(testsupport::ReadFile(windFile).startsWith("EDDF\t245@25(-4)\t"));
    }
    QStringList everything;
    QDirIterator files(m_folder->path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        everything << QDir(m_folder->path()).relativeFilePath(files.next());
    }
    everything.sort();
    // The .flp file is written whatever happens to the wind file, and nothing else lands in the
    // folder.
    QCOMPARE(everything,
             chosen.isEmpty() ? QStringList{"EDDFEDDM.flp"} : (QStringList{"EDDFEDDM.flp", "wind/EDDFEDDM.wx"}));
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestPlanExport::windFileSaysWhatIsMissing_data()
{
    QTest::addColumn<bool>("destinationUpperAir");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("text");

    QTest::newRow("part of the route without upper air")
        << false << true << "Wind file {file} written with 1 of 2 points:\nNo upper air at EDDM: left out.";
    QTest::newRow("no point with upper air")
        << false << false
        << "Can not create wind file {file}: the upper air in use gives no point of the plan all ten levels of the "
           "file (6000 to 49000 ft).\nNo upper air at EDDF, EDDM: left out.";
}

void TestPlanExport::windFileSaysWhatIsMissing()
{
    QFETCH(bool, destinationUpperAir);
    QFETCH(bool, written);
    QFETCH(QString, text);
    m_settings->setPathSim(m_folder->path());
    const QString windFile = m_folder->filePath(QStringLiteral("PMDG/WX/EDDFEDDM.wx"));
    QFlightplan plan = testsupport::TwoAirportsPlan();
    if (!destinationUpperAir) {
        // Clearing the last point's upper-air text leaves that point with no wind data.
        plan.waypoints.last().upperAirText.clear();
    }
    if (!written) {
        // Clearing the first point too leaves no point to write.
        plan.waypoints.first().upperAirText.clear();
    }
    Tick({kWind});
    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    QVERIFY(exporter.Run(plan).isEmpty());
    QCOMPARE(QFileInfo(windFile).isFile(), written);
    // Either way one message names the points left out: a warning when the file is written, a
    // critical message when it is not.
    QCOMPARE(m_prompt.shown.size(), 1);
    QCOMPARE(m_prompt.shown.first().text, QString(text).replace(QStringLiteral("{file}"), QDir::toNativeSeparators(windFile)));
    QCOMPARE(m_prompt.shown.first().icon, written ? UserPrompt::Icon::Warning : UserPrompt::Icon::Critical);
    if (written) {
        // EDDF's two lines alone.
        QCOMPARE(testsupport::ReadFile(windFile).count("\r\n"), 2);
        QVERIFY(testsupport::ReadFile(windFile).startsWith("EDDF\t245@25(-4)\t"));
    }
}

void TestPlanExport::aerosoft_data()
{
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QString>("departure");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    // The setting's own trailing "/" stays: the name holds "//".
    QTest::newRow("folder with a trailing slash") << "flp/" << "EDDF" << "flp/EDDFEDDM.flp" << "";
    // Dots and slashes in the departure ident do not reach the file name: "../../x" gives
    // XEDDM.flp inside the set folder.
    QTest::newRow("idents from outside") << "flp" << "../../x" << "flp/XEDDM.flp" << "";
    QTest::newRow("missing folder made") << "none/deeper" << "EDDF" << "none/deeper/EDDFEDDM.flp" << "";
    QTest::newRow("folder blocked by a file") << "blocked" << "EDDF" << "" << "the folder";
}

void TestPlanExport::aerosoft()
{
    QFETCH(QString, subFolder);
    QFETCH(QString, departure);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    QDir().mkpath(m_folder->filePath(QStringLiteral("flp")));
    // The blocked file is made in every row; only the row whose folder it is fails.
    QVERIFY(QFile(m_folder->filePath(QStringLiteral("blocked"))).open(QIODevice::WriteOnly));
    m_settings->setPathExportAerosoftAirbusFp(m_folder->filePath(subFolder));
    Tick({kAerosoft});
    QFlightplan plan = testsupport::TwoAirportsPlan();
    plan.departure.ident = departure;
    // Records the worker's debug lines so the logged path of the written file can be checked.
    QSignalSpy log(m_worker.get(), &FlightplanWorker::sigDebugString);
    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    QVERIFY(exporter.Run(plan).isEmpty());

    if (!file.isEmpty()) {
        QVERIFY(QFileInfo::exists(m_folder->filePath(file)));
        // Exactly one file is in that folder, so nothing else was written beside it.
        QCOMPARE(QDir(QFileInfo(m_folder->filePath(file)).path()).entryList(QDir::Files).size(), 1);
        // The logged path joins the setting as stored, a "/" and the file name, so a stored
        // trailing "/" shows up as "//".
        QCOMPARE(testsupport::LogLines(log).value(0),
                 QStringLiteral("1 (Flight planner) - file written - ") + m_folder->filePath(subFolder) +
                     QStringLiteral("/") + QFileInfo(file).fileName());
    }
    QCOMPARE(m_prompt.shown.size(), reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
        const QString text = m_prompt.shown.first().text;
        const QString head = QStringLiteral("Can not create Airbus FP ") +
                             QDir::toNativeSeparators(m_folder->filePath(subFolder) + QStringLiteral("/EDDFEDDM.flp")) +
                             QStringLiteral(": ");
        // The message names the path the setting gives, then the reason.
        QVERIFY2(text.startsWith(head + reason), qPrintable(text));
    }
    QVERIFY(m_prompt.choosers.isEmpty());
}

void TestPlanExport::importedBack_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QList<int>>("types");

    // The kinds 1, 2, 5, 8 and 1 are airport, VOR, NDB, fix and airport, per the WaypointKind
    // numbers.
    QTest::newRow("FSX") << kFsx << QList<int>{1, 2, 5, 8, 1};
    QTest::newRow("Prepar3D") << kP3d << QList<int>{1, 2, 5, 8, 1};
    // FS2004's letter "N" is an NDB's: every kind comes back as it went.
    QTest::newRow("FS2004") << kFs2004 << QList<int>{1, 2, 5, 8, 1};
}

void TestPlanExport::importedBack()
{
    QFETCH(QString, box);
    QFETCH(QList<int>, types);

    QFlightplan plan = testsupport::PacificPlan();
    // The plan is calculated first and the worker's last plan exported, so the export sees
    // calculated points.
    QVERIFY(m_worker->Calculate(plan, FlightplanWorker::Aircraft()));
    const QFlightplan calculated = m_worker->LastPlan();
    Tick({box});
    const QString path = Chosen(QStringLiteral("roundtrip.pln"));
    m_prompt.paths = QStringList{path};
    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    exporter.Run(calculated);
    QVERIFY(QFileInfo::exists(path));

    // The import calculates the plan it read and shows it.
    m_calculated->clear();
    // Earlier plans were cleared just before, so the single plan counted comes from this import;
    // Import must return 1 here.
    QCOMPARE(m_worker->Import(path, FlightplanWorker::Aircraft()), 1);
    QCOMPARE(m_calculated->size(), 1);
    const QFlightplan back = m_calculated->first();

    // Positions go out truncated to the second.
    const auto samePlace = [](const QStation& a, const QStation& b) {
        // One arc second, 1/3600 of a degree, in both latitude and longitude.
        return qAbs(a.lat - b.lat) <= 1.0 / 3600 && qAbs(a.lon - b.lon) <= 1.0 / 3600;
    };
    QCOMPARE(back.departure.ident, calculated.departure.ident);
    QVERIFY(samePlace(back.departure, calculated.departure));
    QCOMPARE(back.destination.ident, calculated.destination.ident);
    QVERIFY(samePlace(back.destination, calculated.destination));
    QCOMPARE(back.cruisingAltitude, calculated.cruisingAltitude);
    QCOMPARE(testsupport::Idents(back.waypoints), testsupport::Idents(calculated.waypoints));
    QCOMPARE(back.waypoints.size(), types.size());
    for (int i = 0; i < types.size(); ++i) {
        QVERIFY2(samePlace(back.waypoints.at(i), calculated.waypoints.at(i)), qPrintable(back.waypoints.at(i).ident));
        QCOMPARE(int(back.waypoints.at(i).type), types.at(i));
        // The calculated plan must already hold these kinds, so matching kinds after the import
        // show that each kind came back as it went out.
        QCOMPARE(int(calculated.waypoints.at(i).type), QList<int>({1, 2, 5, 8, 1}).at(i));
    }
}

void TestPlanExport::namesDifferPerFormat_data()
{
    QTest::addColumn<bool>("foldersExist");
    QTest::newRow("one folder for all") << true;
    // A save dialog over a missing folder opens in the folder chosen last: the name alone differs.
    QTest::newRow("configured folders missing") << false;
}

void TestPlanExport::namesDifferPerFormat()
{
    QFETCH(bool, foldersExist);
    // In the missing row every format is set to a folder that does not exist.
    const QString folder = foldersExist ? m_folder->path() : m_folder->filePath(QStringLiteral("missing"));
    for (auto setFolder : {&Settings::setPathFlightplanP3D, &Settings::setPathFlightplanFSX,
                           &Settings::setPathFlightplanFS9, &Settings::setPathFlightplanXPlane}) {
        (m_settings->*setFolder)(folder);
    }
    Tick({kP3d, kFsx, kFs2004, kXPlane});
    // The user takes every name as proposed, in the folder the dialog opened in.
    const QStringList names{"EDDFEDDM.pln", "EDDFEDDM_FSX.pln", "EDDFEDDM.fms", "EDDFEDDM_FS9.pln"};
    for (const QString& name : names) {
        m_prompt.paths << Chosen(name);
    }

    QVERIFY(Run().isEmpty());
    QStringList proposed;
    for (const FakePrompt::Chosen& chooser : qAsConst(m_prompt.choosers)) {
        // Each proposal lies in the configured folder, even when that folder is missing.
        QCOMPARE(QFileInfo(chooser.folder).path(), folder);
        proposed << QFileInfo(chooser.folder).fileName();
    }
    // The names differ per format, so four plans can share one folder without overwriting each
    // other.
    QCOMPARE(proposed, names);
    QStringList files = QDir(m_folder->path()).entryList(QDir::Files);
    QStringList expected = names;
    files.sort();
    expected.sort();
    // All four files end up in the temporary folder, where the scripted paths point.
    QCOMPARE(files, expected);
    QVERIFY(m_prompt.shown.isEmpty());
}

void TestPlanExport::paddedNavigationData_data()
{
    // The file of each format and what it must hold of the plan's padded idents and names.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("holds");

    const QStringList xml{"<ATCWaypoint id=\"FFM\">", "<ICAOIdent>FFM</ICAOIdent>", "<ICAOIdent>TAU</ICAOIdent>",
                          "<DepartureName>FRANKFURT MAIN</DepartureName>",
                          "<DestinationName>MUENCHEN</DestinationName>"};
    QTest::newRow("Prepar3D") << kP3d << "p3d.pln" << xml;
    QTest::newRow("FSX") << kFsx << "fsx.pln" << xml;
    QTest::newRow("FS2004") << kFs2004 << "fs9.pln"
                            << QStringList{", FFM, ,FFM, V, ", ", TAU, ,TAU, V, ", "departure_name=FRANKFURT MAIN\r\n",
                                           "destination_name=MUENCHEN\r\n"};
    QTest::newRow("X-Plane") << kXPlane << "xp.fms" << QStringList{"\r\n3 FFM DRCT ", "\r\n3 TAU DRCT "};
    // A three-letter ident takes two tabs, as one of four letters would not.
    QTest::newRow("PMDG wind") << kWind << "PMDG/WX/EDDFEDDM.wx" << QStringList{"\r\nFFM\t\t", "\r\nTAU\t\t"};
    QTest::newRow("Aerosoft Airbus") << kAerosoft << "EDDFEDDM.flp"
                                     << QStringList{"DctWpt1=FFM\r\n", "DctWpt2=TAU\r\n"};
}

void TestPlanExport::paddedNavigationData()
{
    QFETCH(QString, box);
    QFETCH(QString, file);
    QFETCH(QStringList, holds);
    // PMDG's files pad idents and names to their columns, and the reader keeps the padding.
    NavdataPMDG pmdg;
    pmdg.SetPath(testsupport::DataPath(QStringLiteral("navdata/pmdg")) + QLatin1Char('/'));
    QVERIFY(pmdg.LoadAirports(QString()) && pmdg.LoadNavaids(QString()) && pmdg.LoadWaypoints(QString()));
    // The local reader is handed to the services, so the worker takes airports and route points
    // from this test data; it must outlive every worker call in this slot.
    m_services->navdata = &pmdg;
    m_worker->LoadAirports();
    QFlightplan plan;
    plan.cruisingAltitude = 35000;
    // The route text is turned into the plan's departure, destination and waypoints using the
    // loaded data.
    QVERIFY(m_worker->ParseRouteText(QStringLiteral("EDDF FFM TAU ANEKI EDDM"), plan));
    // The wind file writes the points the upper air gives.
    for (QWaypoint& point : plan.waypoints) {
        // Every point gets the first sample point's upper-air text.
        point.upperAirText = testsupport::TwoAirportsPlan().waypoints.first().upperAirText;
    }
    QCOMPARE(testsupport::Idents(plan.waypoints), (QStringList{"EDDF", "FFM", "TAU", "ANEKI", "EDDM"}));
    QStringList padded;
    for (const QStation& station : QVector<QStation>{plan.departure, plan.destination, plan.waypoints.at(1),
                                                      plan.waypoints.at(2)}) {
        for (const QString& text : {station.ident, station.name}) {
            if (text != text.trimmed()) {
                padded << text;
            }
        }
    }
    // Six of the eight idents and names are padded in the data, so the checks below really meet
    // padding.
    QCOMPARE(padded.size(), 6);

    m_settings->setPathSim(m_folder->path());
    m_settings->setPathExportAerosoftAirbusFp(m_folder->path());
    Tick({box});
    m_prompt.paths = QStringList{Chosen(file)};
    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    // The plan is exported as parsed, without a calculation.
    exporter.Run(plan);
    QVERIFY(m_prompt.shown.isEmpty());
    const QByteArray written = testsupport::ReadFile(Chosen(file));
    QVERIFY(!written.isEmpty());
    for (const QString& text : qAsConst(holds)) {
        QVERIFY2(written.contains(text.toUtf8()), qPrintable(text));
    }
    // The padding is two blanks at least wherever it stands.
    for (const QString& text : qAsConst(padded)) {
        // No trimmed text may be followed by two blanks in the file, so none of the padding is
        // carried into it.
        QVERIFY2(!written.contains(text.trimmed().toUtf8() + "  "), qPrintable(text));
    }
}

void TestPlanExport::planWithoutAirportsRefused_data()
{
    QTest::addColumn<bool>("departure");
    QTest::addColumn<bool>("destination");
    QTest::newRow("no departure") << false << true;
    QTest::newRow("no destination") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestPlanExport::planWithoutAirportsRefused()
{
    QFETCH(bool, departure);
    QFETCH(bool, destination);
    m_settings->setPathFlightplanP3D(m_folder->path());
    m_settings->setPathExportAerosoftAirbusFp(m_folder->path());
    Tick({kP3d, kAerosoft});
    m_prompt.paths = QStringList{Chosen("plan.pln")};
    QFlightplan plan = testsupport::TwoAirportsPlan();
    if (!departure) {
        // A default QAirport has an empty ident and counts as no airport.
        plan.departure = QAirport();
    }
    if (!destination) {
        plan.destination = QAirport();
    }

    FlightplanExport exporter(m_worker.get(), *m_settings, m_prompt, m_runner, nullptr);
    QVERIFY(exporter.Run(plan).isEmpty());
    // The plan is refused before the form is shown.
    QCOMPARE(m_runner.dialogs, 0);
    QVERIFY(m_prompt.choosers.isEmpty());
    QCOMPARE(m_prompt.shown.size(), 1);
    // A warning rather than a critical message.
    QCOMPARE(int(m_prompt.shown.first().icon), int(UserPrompt::Icon::Warning));
    QVERIFY(m_prompt.shown.first().text.contains(QStringLiteral("without a departure and a destination")));
    // Nothing at all is written.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files), QStringList());
}

QTEST_MAIN(TestPlanExport)
#include "tst_planexport.moc"
