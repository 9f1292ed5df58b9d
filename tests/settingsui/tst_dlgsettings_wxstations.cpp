/*
 * Drives the settings dialog's weather-station page over a temporary simulator folder holding a
 * station list of 4-byte entries and a mapping file of records, and checks the result lines,
 * status label, tool buttons, message boxes and the bytes left on disk. WxRig writes both files,
 * opens the dialog and hands it an airport list that is fetched when an extend runs. Each click
 * waits until the dialog is no longer busy, since reads run beside the window. A read counts
 * entries, a search looks a code up, and an extend reads both files again, backs them up under the
 * clock's minute, then appends the airports the files lack.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>

#include "aviation/station.h"
#include "settingsui/settingsrig.h"
#include "support/fixedclock.h"
#include "support/latetickcounter.h"
#include "support/progresswatch.h"
#include "support/textfile.h"
#include "support/wxstationbytes.h"

using testsupport::ReadFile;
using testsupport::WxMappingBytes;

namespace {

// Text of the information box shown once an extend has written both files; extendTwoAirports
// compares it whole.
const QString kRestart = QStringLiteral("Please restart Nimbrava\nFSX: delete wxstationlist\n in Win7: "
                                        "/Users/Name/AppData/Roaming/Microsoft/FSX\nor "
                                        "/Users/Name/AppData/Roaming/Microsoft/FS9");

// One whole mapping record used as a known-good file body; tests join copies of it, or cut it with
// left() to get a record that ends early.
const QByteArray kEddf = WxMappingBytes("EDDF", 50.0333f, 8.5706f, 111.0f, "FRANKFURT");

// Latitude and longitude go unchanged into the Position, so west longitudes arrive negative; the
// expected bytes in extendTwoAirports show the extend turning them into values above 180 itself.
aviation::weather::Station Airport(const QString& icao, const QString& name, const QString& country, int feet,
                                   double latitude, double longitude)
{
    return aviation::weather::Station(icao.toStdWString(), name.toStdWString(), country.toStdWString(), feet,
                                      aviation::Position(latitude, longitude));
}

// The dialog over a simulator folder with its two weather-station files; airports as given.
struct WxRig : SettingsRig
{
    // The files are written before Open, so the dialog starts over them.
    WxRig(const QByteArray& list, const QByteArray& mapping)
        : SettingsRig({QStringLiteral("paths/sim={home}/sim")})
    {
        Write(ListFile(), list);
        Write(MappingFile(), mapping);
        Open();
        // The lambda returns airports by value each time it is called, so tests may fill airports
        // after the rig is built and still have them used by Extend.
        dialog->SetAirportSource([this] { return airports; });
    }

    // QVERIFY returns only from this helper: a failed write marks the test failed, but the
    // constructor still goes on to open the dialog.
    void Write(const QString& path, const QByteArray& bytes) { QVERIFY(home.writeFile(path, bytes)); }
    QString ListFile() const { return home.workingDirectory() + QStringLiteral("/sim/Weather/wxstationlist.bin"); }
    QString MappingFile() const { return home.workingDirectory() + QStringLiteral("/sim/Weather/wxmapping.bin"); }
    // Backups land in the work folder's Backups/ folder, not beside the simulator files; tests
    // pass the name with the clock's date and minute suffix.
    QString Backup(const QString& name) const { return WorkFolder() + QStringLiteral("Backups/") + name; }

    // A click, and the read it may start beside the dialog run to its end.
    void Click(const char* button)
    {
        Find<QAbstractButton>(QLatin1String(button))->click();
        // Waits up to 30000 ms; IsBusy covers a read started by the click, so the checks that
        // follow see its finished output.
        QVERIFY(QTest::qWaitFor([this] { return !dialog->IsBusy(); }, 30000));
    }
    void Read() { Click("pushButton_read_wxStations"); }
    void Extend() { Click("toolButton_addWxStationFile"); }
    QStringList Results() const
    {
        // SkipEmptyParts drops the trailing empty piece, so an empty text gives an empty list and
        // tests can take only new lines with mid(before).
        return Find<QPlainTextEdit>(QStringLiteral("plainTextEdit_weatherstation_result"))
            ->toPlainText()
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QString Status() const { return Find<QLabel>(QStringLiteral("label_wxstations_results"))->text(); }
    bool ToolsOn() const
    {
        // True only when both the search and the extend buttons are enabled; a failed read turns
        // them off.
        return Find<QWidget>(QStringLiteral("toolButton_searchICAO"))->isEnabled() &&
               Find<QWidget>(QStringLiteral("toolButton_addWxStationFile"))->isEnabled();
    }

    std::vector<aviation::weather::Station> airports;
};

} // namespace

// Each slot with a _data function runs once per row, and every run builds its own rig over fresh
// files.
class TestDlgSettingsWxStations : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void cancelDuringListRead();
    void readLeavesWindowFree();
    void search_data();
    void search();
    void extendTwoAirports();
    void secondExtend_data();
    void secondExtend();
    void extendAfterThePathChanged_data();
    void extendAfterThePathChanged();
    void cancelledReadBeforeExtendWritesNothing();
    void damagedFilesStayUnchanged_data();
    void damagedFilesStayUnchanged();
    void simulatorFolderMissing();
};

void TestDlgSettingsWxStations::read_data()
{
    // A list or mapping given as the single text "-" is written and then removed by read(),
    // standing for a file that does not exist.
    QTest::addColumn<QByteArray>("list"); // "-": no file
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("toolsOn");

    const QString reading = QStringLiteral("reading file wxmapping.bin... ");
    // Empty files count zero ids yet still enable the tools; the status keeps the text of the last
    // read step.
    QTest::newRow("empty files") << QByteArray() << QByteArray()
                                 << QStringList{"File: wxstationlist.bin, ids: 0", "File: wxmapping.bin, ids: 0"}
                                 << reading << true;
    // Eight list bytes make two 4-byte entries, and "ABC\0" is a three-letter code padded with a
    // zero byte.
    QTest::newRow("whole files") << QByteArray("EDDFABC\0", 8) << kEddf + kEddf
                                 << QStringList{"File: wxstationlist.bin, ids: 2", "File: wxmapping.bin, ids: 2"}
                                 << reading << true;
    // The short tail is shown as an entry; the cut record is named and not read.
    QTest::newRow("short tail and cut record")
        << QByteArray("EDDFKSFOED") << kEddf + kEddf.left(20)
        << QStringList{"File: wxstationlist.bin, ids: 3", "File: wxmapping.bin, record cut short at byte 26, not read",
                       "File: wxmapping.bin, ids: 1"}
        << reading << true;
    // A missing list stops the read before the mapping is opened: no result lines, and the tools
    // stay off.
    QTest::newRow("no station list") << QByteArray("-") << kEddf << QStringList()
                                     << "File wxstationlist is not readable" << false;
    // The list is read and reported before the mapping fails to open.
    QTest::newRow("no mapping") << QByteArray("EDDF") << QByteArray("-")
                                << QStringList{"File: wxstationlist.bin, ids: 1"}
                                << "File icao wxmapping.bin is not readable" << false;
}

void TestDlgSettingsWxStations::read()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, mapping);
    QFETCH(QStringList, results);
    QFETCH(QString, status);
    QFETCH(bool, toolsOn);
    WxRig rig(list, mapping);
    // The rig always writes both files, so the "-" marker files are deleted here rather than given
    // a special case in the constructor.
    for (const QString& file : {rig.ListFile(), rig.MappingFile()}) {
        if (testsupport::ReadFile(file) == "-") {
            QVERIFY(QFile::remove(file));
        }
    }
    // Before any read the status label holds its starting text.
    QCOMPARE(rig.Find<QLabel>(QStringLiteral("label_wxstations_results"))->text(), QStringLiteral("no results"));
    rig.Read();
    QCOMPARE(rig.Results(), results);
    QCOMPARE(rig.Status(), status);
    QCOMPARE(rig.ToolsOn(), toolsOn);
}

void TestDlgSettingsWxStations::cancelDuringListRead()
{
    QByteArray list;
    QByteArray mapping;
    // Entries K000 to K099 and 100 whole mapping records, enough progress steps for a cancel at
    // value 12.
    for (int i = 0; i < 100; ++i) {
        list += QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        mapping += kEddf;
    }
    WxRig rig(list, mapping);
    QString label;
    bool modal = false;
    testsupport::ProgressWatch watch([&](QProgressDialog& progress) {
        // Only the list's progress dialog is cancelled; the mapping read that follows runs to its
        // end, so its count stays 100.
        if (progress.labelText() != QLatin1String("Reading wxstations...")) {
            return;
        }
        label = progress.labelText();
        modal = progress.windowModality() == Qt::WindowModal;
        // The user presses Abort Copy as the bar shows the 12th entry.
        testsupport::OnProgressValue(progress, [&progress](int value) {
            if (value == 12) {
                testsupport::PressCancel(progress);
            }
        });
    });
    rig.Read();

    QCOMPARE(label, QStringLiteral("Reading wxstations..."));
    QVERIFY(modal);
    // The list count stops at the 12 entries read before the cancel, and the tools are still
    // enabled after a cancelled read.
    QCOMPARE(rig.Results(), (QStringList{"File: wxstationlist.bin, ids: 12", "File: wxmapping.bin, ids: 100"}));
    QVERIFY(rig.ToolsOn());
}

// The files are read beside the dialog: the click returns before the read's end, the window's loop
// never waits for the files, and OK, Cancel and a second read wait for the end.
void TestDlgSettingsWxStations::readLeavesWindowFree()
{
    QByteArray list;
    QByteArray mapping;
    // 20000 list entries (the codes repeat every 1000) and 5000 mapping records make a read long
    // enough that the calls below land while it still runs.
    for (int i = 0; i < 20000; ++i) {
        list += QStringLiteral("K%1").arg(i % 1000, 3, 10, QLatin1Char('0')).toLatin1();
    }
    for (int i = 0; i < 5000; ++i) {
        mapping += kEddf;
    }
    WxRig rig(list, mapping);
    QSignalSpy closed(rig.dialog.get(), &QDialog::finished);
    // A read of the whole files on the window's thread would be one gap as long as the read.
    testsupport::LateTickCounter ticks(1000);
    ticks.Start();
    rig.Find<QAbstractButton>(QStringLiteral("pushButton_read_wxStations"))->click();
    // The click has returned while the read runs; reject, accept and a second read call made now
    // must neither close the dialog nor start another read, as closed and the two result lines
    // show.
    QVERIFY(rig.dialog->IsBusy());
    rig.dialog->reject();
    rig.dialog->accept();
    rig.dialog->OnReadWXStations();
    QVERIFY(QTest::qWaitFor([&rig] { return !rig.dialog->IsBusy(); }, 60000));
    ticks.Stop();

    // No tick of the counter may come late; if one does, the message reports the longest gap.
    QVERIFY2(ticks.LateTicks() == 0, qPrintable(QStringLiteral("longest gap %1 ms").arg(ticks.LongestGapMs())));
    QCOMPARE(closed.count(), 0);
    QCOMPARE(rig.Results(), (QStringList{"File: wxstationlist.bin, ids: 20000", "File: wxmapping.bin, ids: 5000"}));
    QVERIFY(rig.ToolsOn());
    // The progress dialog is gone once the read ends.
    QVERIFY(!rig.dialog->findChild<QProgressDialog*>());
}

void TestDlgSettingsWxStations::search_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("results");

    // The key matches case-insensitively, and the first of the two EDDF records is reported, not
    // the one named SECOND.
    QTest::newRow("lower case, first of two")
        << "eddf"
        << QStringList{"ICAO: EDDF founded in wxmapping", "ICAO: EDDF, Name: FRANKFURT, Lat: 50.0333, Lon: 8.5706, Alt: 111"};
    // A stored longitude of 359.5 shows as -0.5, so values above 180 are shown minus 360; the %2
    // in the name comes out literally and is not filled by an arg().
    QTest::newRow("three letters west of Greenwich")
        << "ABC"
        << QStringList{"ICAO: ABC founded in wxmapping",
                       QStringLiteral("ICAO: ABC, Name: M\u00fcnchen %2, Lat: 47.5, Lon: -0.5, Alt: -2")};
    // Exactly 180 stays 180, so only values above it are turned west.
    QTest::newRow("on the date line") << "NFFN"
                                      << QStringList{"ICAO: NFFN founded in wxmapping",
                                                     "ICAO: NFFN, Name: NADI, Lat: -17.75, Lon: 180, Alt: 18"};
    // A missing code gives one line and no record line.
    QTest::newRow("not there") << "EGLL" << QStringList{"ICAO: EGLL not found"};
}

void TestDlgSettingsWxStations::search()
{
    QFETCH(QString, key);
    QFETCH(QStringList, results);
    // Two records share the code EDDF; ABC is stored as four bytes ending in a zero.
    WxRig rig(QByteArray("EDDF"),
              kEddf + WxMappingBytes("EDDF", 1.0f, 2.0f, 3.0f, "SECOND") +
                  WxMappingBytes(QByteArray("ABC\0", 4), 47.5f, 359.5f, -2.0f,
                                 QStringLiteral("M\u00fcnchen %2").toUtf8()) +
                  WxMappingBytes("NFFN", -17.75f, 180.0f, 18.0f, "NADI"));
    rig.Read();
    // The read's lines are counted first, so only the search's lines are compared.
    const int before = rig.Results().size();
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_searchICAO"))->setText(key);
    rig.Click("toolButton_searchICAO");
    QCOMPARE(rig.Results().mid(before), results);
    QCOMPARE(rig.Status(), QStringLiteral("done"));
}

void TestDlgSettingsWxStations::extendTwoAirports()
{
    // EDDF is already in both files, so only EGKK and ABC are added; the different EDDF name and
    // height given below leave the existing record as it was.
    WxRig rig(QByteArray("EDDF"), kEddf);
    rig.airports = {Airport(QStringLiteral("EDDF"), QStringLiteral("FRANKFURT MAIN"), QStringLiteral("Germany"), 364,
                            50.033333, 8.570556),
                    Airport(QStringLiteral("EGKK"), QStringLiteral("GATWICK"), QStringLiteral("United Kingdom"), 202,
                            51.148, -0.190278),
                    Airport(QStringLiteral("ABC"), QStringLiteral("M\u00fcnchen"), QStringLiteral("Deutschland"), 5,
                            47.5, -0.5)};
    // The fixed clock sets the minute that names both backups.
    testsupport::FixedClock clock(2026, 12, 15, 10, 30, 59);
    rig.Read();
    const int before = rig.Results().size();
    rig.Extend();

    const QString backups = rig.WorkFolder() + QStringLiteral("Backups/");
    // West longitudes plus 360 as singles; feet / 3.2808 to the nearest metre: 202 ft 61.57 m, 5 ft 1.52 m.
    const QByteArray egkk = WxMappingBytes("EGKK", 51.148f, static_cast<float>(-0.190278) + 360.0f, 62.0f,
                                           "GATWICK, United Kingdom");
    // ABC keeps a zero byte as its fourth character and gets a UTF-8 name joined as name, country;
    // its -0.5 longitude becomes 359.5, and 5 ft becomes 2 m.
    const QByteArray abc = WxMappingBytes(QByteArray("ABC\0", 4), 47.5f, 359.5f, 2.0f,
                                          QStringLiteral("M\u00fcnchen, Deutschland").toUtf8());
    // Compared as spaced hex so a mismatch shows which byte differs; new records follow the
    // existing one in airport order.
    QCOMPARE(ReadFile(rig.MappingFile()).toHex(' '), (kEddf + egkk + abc).toHex(' '));
    // List entries are appended in the same order, with the three-letter code padded to four
    // bytes.
    QCOMPARE(ReadFile(rig.ListFile()), QByteArray("EDDFEGKKABC\0", 12));
    // The backups hold the files as they were before the extend.
    QCOMPARE(ReadFile(rig.Backup(QStringLiteral("wxmapping.bin_20261215_1030"))), kEddf);
    QCOMPARE(ReadFile(rig.Backup(QStringLiteral("wxstationlist.bin_20261215_1030"))), QByteArray("EDDF"));
    // The files are read again before they are extended.
    QCOMPARE(rig.Results().mid(before),
             (QStringList{"File: wxstationlist.bin, ids: 1", "File: wxmapping.bin, ids: 1",
                          "backup file wxmapping.bin into " + backups, "backup file wxstationlist.bin into " + backups,
                          "modified file wxmapping.bin",
                          "adding wxmapping ICAO: EGKK, Name: GATWICK, United Kingdom, Lat: 51.148, Lon: 359.81, Alt: 62",
                          QStringLiteral("adding wxmapping ICAO: ABC, Name: M\u00fcnchen, Deutschland, Lat: 47.5, "
                                         "Lon: 359.5, Alt: 2"),
                          "modified file wxstationlist.bin", "adding wxStation ICAO: EGKK",
                          "adding wxStation ICAO: ABC"}));
    // The status label shows the last line written.
    QCOMPARE(rig.Status(), QStringLiteral("modified file wxstationlist.bin"));
    // Exactly one information box, shown after both files are written.
    QCOMPARE(rig.prompt.shown.size(), 1);
    QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Information);
    QCOMPARE(rig.prompt.shown.at(0).title, QStringLiteral("Nimbrava"));
    QCOMPARE(rig.prompt.shown.at(0).text, kRestart);
    // Found again by the search as written.
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_searchICAO"))->setText(QStringLiteral("abc"));
    rig.Click("toolButton_searchICAO");
    // Read back from the mapping, 359.5 shows as -0.5 again, so the search finds the record as it
    // was written.
    QCOMPARE(rig.Results().last(),
             QStringLiteral("ICAO: ABC, Name: M\u00fcnchen, Deutschland, Lat: 47.5, Lon: -0.5, Alt: 2"));
}

void TestDlgSettingsWxStations::secondExtend_data()
{
    QTest::addColumn<int>("secondsLater");
    QTest::addColumn<bool>("readAgain");
    QTest::addColumn<QStringList>("results");

    // The extend reads the files again first; the three-letter station reads back as "ABC\0"
    // and is still the same station.
    const QStringList read{"File: wxstationlist.bin, ids: 3", "File: wxmapping.bin, ids: 3"};
    // Thirty seconds later is the same minute, so the backup name is taken; the extend stops at
    // the mapping's backup, writes nothing and shows no second box.
    QTest::newRow("same minute") << 30 << false << read + QStringList{"can not backup file wxmapping.bin"};
    const QStringList nothingAdded{"backup file wxmapping.bin into {backups}",
                                   "backup file wxstationlist.bin into {backups}", "modified file wxmapping.bin",
                                   "modified file wxstationlist.bin"};
    // A minute later both backups are made and both files are rewritten, yet nothing is added,
    // since EGKK and the padded ABC are both found.
    QTest::newRow("a minute later") << 60 << false << read + nothingAdded;
    // A read before the extend only adds its own two count lines.
    QTest::newRow("a minute later, after a new read") << 60 << true << read + read + nothingAdded;
}

void TestDlgSettingsWxStations::secondExtend()
{
    QFETCH(int, secondsLater);
    QFETCH(bool, readAgain);
    QFETCH(QStringList, results);
    WxRig rig(QByteArray("EDDF"), kEddf);
    rig.airports = {Airport(QStringLiteral("EGKK"), QStringLiteral("GATWICK"), QStringLiteral("UK"), 202, 51.1, -0.2),
                    Airport(QStringLiteral("ABC"), QStringLiteral("FIELD"), QStringLiteral("UK"), 5, 47.5, -0.5)};
    testsupport::FixedClock clock(2026, 12, 15, 10, 30, 0);
    rig.Read();
    rig.Extend();
    const QByteArray list = ReadFile(rig.ListFile());
    const QByteArray mapping = ReadFile(rig.MappingFile());
    // Three 4-byte entries after the first extend: EDDF, EGKK and ABC with its zero byte.
    QCOMPARE(list.size(), 12);

    // The clock starts on a whole minute, so 30 seconds stays inside it and 60 moves to the next.
    clock.Set(clock.Now() + secondsLater);
    const int before = rig.Results().size();
    if (readAgain) {
        rig.Read();
    }
    rig.Extend();
    results.replaceInStrings(QStringLiteral("{backups}"), rig.WorkFolder() + QStringLiteral("Backups/"));
    QCOMPARE(rig.Results().mid(before), results);
    // Byte for byte equal either way: a refused extend writes nothing, and a later one rewrites
    // the same bytes.
    QCOMPARE(ReadFile(rig.ListFile()), list);
    QCOMPARE(ReadFile(rig.MappingFile()), mapping);
    // A second box appears only when the second extend wrote the files.
    QCOMPARE(rig.prompt.shown.size(), secondsLater < 60 ? 1 : 2);
}

void TestDlgSettingsWxStations::extendAfterThePathChanged_data()
{
    QTest::addColumn<QByteArray>("otherList"); // "-": no file
    QTest::addColumn<QByteArray>("otherMapping");
    QTest::addColumn<QByteArray>("listAfter");
    QTest::addColumn<QByteArray>("mappingAfter");

    // EGKK's west longitude is stored plus 360, as the extend writes it.
    const QByteArray egkk = WxMappingBytes("EGKK", 51.1f, -0.2f + 360.0f, 62.0f, "GATWICK, UK");
    // The other folder already knows EGKK but not EDDF: EDDF is added there, EGKK is not.
    QTest::newRow("other simulator's files") << QByteArray("EGKK") << egkk << QByteArray("EGKKEDDF")
                                             << egkk + WxMappingBytes("EDDF", 50.0333f, 8.5706f, 111.0f, "FRANKFURT, DE");
    // A folder with neither file: the extend writes nothing there and makes no backup.
    QTest::newRow("other folder without files") << QByteArray("-") << QByteArray("-") << QByteArray("-")
                                                << QByteArray("-");
}

void TestDlgSettingsWxStations::extendAfterThePathChanged()
{
    QFETCH(QByteArray, otherList);
    QFETCH(QByteArray, otherMapping);
    QFETCH(QByteArray, listAfter);
    QFETCH(QByteArray, mappingAfter);
    WxRig rig(QByteArray("EDDF"), kEddf);
    rig.airports = {Airport(QStringLiteral("EDDF"), QStringLiteral("FRANKFURT"), QStringLiteral("DE"), 364, 50.0333,
                            8.5706),
                    Airport(QStringLiteral("EGKK"), QStringLiteral("GATWICK"), QStringLiteral("UK"), 202, 51.1, -0.2)};
    testsupport::FixedClock clock(2026, 12, 15, 10, 30, 0);
    rig.Read();
    // The held lists are the first simulator's; the path now names another one.
    const QString other = rig.home.workingDirectory() + QStringLiteral("/other/Weather/");
    // Made for both rows, so in the row without files the only failure is the missing files.
    QVERIFY(QDir().mkpath(other));
    if (otherList != "-") {
        rig.Write(other + QStringLiteral("wxstationlist.bin"), otherList);
        rig.Write(other + QStringLiteral("wxmapping.bin"), otherMapping);
    }
    // The field is changed without saving; the extend takes its path from the field, while the
    // stored setting still names the first folder.
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_path_sim"))
        ->setText(rig.home.workingDirectory() + QStringLiteral("/other"));
    rig.Extend();

    // The first simulator's files are untouched.
    QCOMPARE(ReadFile(rig.ListFile()), QByteArray("EDDF"));
    QCOMPARE(ReadFile(rig.MappingFile()), kEddf);
    const auto after = [](const QString& path) {
        return QFileInfo::exists(path) ? ReadFile(path) : QByteArray("-");
    };
    QCOMPARE(after(other + QStringLiteral("wxstationlist.bin")), listAfter);
    QCOMPARE(after(other + QStringLiteral("wxmapping.bin")).toHex(' '), mappingAfter.toHex(' '));
    // With no list in the new folder the extend's own read fails, and it reports that nothing was
    // written instead of using the lists held from the first folder.
    if (otherList == "-") {
        QCOMPARE(rig.Status(), QStringLiteral("File wxstationlist is not readable"));
        QVERIFY(rig.Results().last().endsWith(QStringLiteral("were not read completely: nothing written")));
        QVERIFY(!QFileInfo::exists(rig.Backup(QStringLiteral("wxmapping.bin_20261215_1030"))));
        QVERIFY(!rig.ToolsOn());
    } else {
        // The backup is made from the other folder's list, so the extend worked on the new path
        // throughout.
        QCOMPARE(ReadFile(rig.Backup(QStringLiteral("wxstationlist.bin_20261215_1030"))), otherList);
    }
}

void TestDlgSettingsWxStations::cancelledReadBeforeExtendWritesNothing()
{
    QByteArray list;
    QByteArray mapping;
    // The same 100-entry files as cancelDuringListRead; K050 is the 51st entry, past the 12 read
    // before the cancel.
    for (int i = 0; i < 100; ++i) {
        list += QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        mapping += kEddf;
    }
    WxRig rig(list, mapping);
    rig.airports = {Airport(QStringLiteral("K050"), QStringLiteral("FIELD"), QStringLiteral("US"), 5, 40.0, -80.0)};
    testsupport::FixedClock clock(2026, 12, 15, 10, 30, 0);
    // This first read runs to its end; the watcher is set only afterwards, so it cancels the
    // extend's own read.
    rig.Read();
    // Abort Copy while the extend reads the list again: K050 was not seen, so nothing is added.
    testsupport::ProgressWatch watch([&](QProgressDialog& progress) {
        if (progress.labelText() != QLatin1String("Reading wxstations...")) {
            return;
        }
        testsupport::OnProgressValue(progress, [&progress](int value) {
            if (value == 12) {
                testsupport::PressCancel(progress);
            }
        });
    });
    rig.Extend();
    // A cancelled read inside the extend leaves both files byte for byte as they were.
    QCOMPARE(ReadFile(rig.ListFile()), list);
    QCOMPARE(ReadFile(rig.MappingFile()), mapping);
    QVERIFY(rig.Results().last().endsWith(QStringLiteral("were not read completely: nothing written")));
}

void TestDlgSettingsWxStations::damagedFilesStayUnchanged_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QByteArray>("mapping");
    QTest::addColumn<QString>("failure");

    // Six list bytes end two bytes into the second entry; a read counts the tail as an entry, but
    // an extend refuses to write.
    QTest::newRow("list ends inside an entry") << QByteArray("EDDFKS") << kEddf
                                               << "File wxstationlist.bin ends inside an entry: nothing written";
    // The mapping's second record is cut to 20 bytes.
    QTest::newRow("mapping ends inside a record") << QByteArray("EDDF") << kEddf + kEddf.left(20)
                                                  << "File wxmapping.bin ends inside a record: nothing written";
}

void TestDlgSettingsWxStations::damagedFilesStayUnchanged()
{
    QFETCH(QByteArray, list);
    QFETCH(QByteArray, mapping);
    QFETCH(QString, failure);
    WxRig rig(list, mapping);
    rig.airports = {Airport(QStringLiteral("EGKK"), QStringLiteral("GATWICK"), QStringLiteral("UK"), 202, 51.1, -0.2)};
    testsupport::FixedClock clock(2026, 12, 15, 10, 30, 0);
    rig.Read();
    rig.Extend();

    // Both files are left as they were, although EGKK is missing from them.
    QCOMPARE(ReadFile(rig.ListFile()), list);
    QCOMPARE(ReadFile(rig.MappingFile()), mapping);
    QCOMPARE(rig.Status(), failure);
    QCOMPARE(rig.prompt.shown.size(), 1);
    // The warning also says where the backups of both files are.
    QCOMPARE(rig.prompt.shown.at(0).icon, UserPrompt::Icon::Warning);
    QCOMPARE(rig.prompt.shown.at(0).text, failure + QStringLiteral("\nThe backups of both files are in ") +
                                              rig.WorkFolder() + QStringLiteral("Backups/"));
}

void TestDlgSettingsWxStations::simulatorFolderMissing()
{
    WxRig rig(QByteArray("EDDF"), kEddf);
    rig.Read();
    // The field names a folder that does not exist.
    rig.Find<QLineEdit>(QStringLiteral("lineEdit_path_sim"))
        ->setText(rig.home.workingDirectory() + QStringLiteral("/nowhere"));
    const int before = rig.Results().size();
    rig.Extend();
    QCOMPARE(rig.Status(), QStringLiteral("FS9/FSX Path is not readable"));
    // The extend stops at the path check, so no result line is added and no box is shown.
    QCOMPARE(rig.Results().size(), before);
    QVERIFY(rig.prompt.shown.isEmpty());
}

QTEST_MAIN(TestDlgSettingsWxStations)
#include "tst_dlgsettings_wxstations.moc"
