/*
 * Tests that drive the weather search dialog through a full window and controller. Rig starts the
 * program through WindowStart, puts airports and METARs into the controller's weather store, and
 * opens dialogs from the menu action. Each test fills the spin boxes and line edits, clicks
 * Search, and waits for the Search button to come back on, which marks the end of a search. The
 * worker's sigFinishedJob arguments show the criteria text the dialog sent. Other tests check the
 * listed lines, visibility read by meaning, results reaching every open dialog, deletion on close
 * and the context menu's airport entry.
 */
#include <QtTest>

#include <QAction>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

#include "aviation/position.h"
#include "aviation/station.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "services/settings.h"
#include "support/fixedclock.h"
#include "support/testdata.h"
#include "ui/dlgweathersearch.h"
#include "ui/mystatusbar.h"
#include "weather/weatherworker.h"
#include "weather/weatherwrapper.h"
#include "windowstart.h"

using aviation::weather::Station;

namespace {

// A window and controller with five airports and the METARs of search_metars.txt in the stores.
struct Rig : WindowStart
{
    // The base class is built first, then clock, and only then does the body call Open, so the
    // fixed clock exists before the window and controller start.
    Rig() : clock(2026, 12, 13, 12, 30) { WindowStart::Open(); }

    // Loads a METAR file of the test data with the airports its lines name.
    void LoadMetarFile(const QString& name, const QList<QPair<QString, aviation::Position>>& airports)
    {
        // Each airport becomes a Station with empty second and third strings, and the stations go
        // into the store before Initialize parses the file as a METAR section.
        WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(controller);
        for (const auto& airport : airports) {
            weather->AddAirport(Station(airport.first.toStdWString(), L"", L"", 100, airport.second));
        }
        // Whether duplicate METARs are dropped follows the weather source set in the program's
        // settings.
        weather->Initialize(QString::fromUtf8(testsupport::ReadData(name)), WeatherWrapper::SectionKind::Metar,
                            WeatherWrapper::DropsDuplicateMetars(settings->getWeatherSource()));
    }

    // Loads ui/search_metars.txt with five named airports; the names turn up in the context menu,
    // as in "Airport EDDF, Frankfurt".
    void LoadMetars()
    {
        WeatherWrapper* weather = ControllerTestAccess::GetWeatherWrapper(controller);
        const QList<QPair<QString, aviation::Position>> airports{{"EDDF", {50.033, 8.571}},
                                                                 {"EDDM", {48.354, 11.786}},
                                                                 {"EGLL", {51.471, -0.461}},
                                                                 {"LFPG", {49.010, 2.548}},
                                                                 {"EDDH", {53.630, 9.988}}};
        // Indexed in step with airports, so the two lists must keep the same order and length.
        const QStringList names{"Frankfurt", "Muenchen", "London Heathrow", "Paris CDG", "Hamburg"};
        for (int i = 0; i < airports.size(); ++i) {
            weather->AddAirport(
                Station(airports[i].first.toStdWString(), names[i].toStdWString(), L"", 100, airports[i].second));
        }
        weather->Initialize(QString::fromUtf8(testsupport::ReadData(QStringLiteral("ui/search_metars.txt"))),
                            WeatherWrapper::SectionKind::Metar,
                            WeatherWrapper::DropsDuplicateMetars(settings->getWeatherSource()));
    }

    // Opens a dialog through the Tools menu's entry and returns the newest one.
    DlgWeatherSearch* Open()
    {
        // Snapshot before the trigger: the new dialog is the one child missing from it, and
        // nullptr comes back if the action created none.
        const QList<DlgWeatherSearch*> before = view->findChildren<DlgWeatherSearch*>();
        view->FindAction(QStringLiteral("action_weatheSearch"))->trigger();
        for (DlgWeatherSearch* dialog : view->findChildren<DlgWeatherSearch*>()) {
            if (!before.contains(dialog)) {
                return dialog;
            }
        }
        return nullptr;
    }

    testsupport::FixedClock clock;
};

// Finds a child by object name and returns nullptr when no child of that type has the name.
template <typename T> T* Child(QWidget* dialog, const char* name)
{
    return dialog->findChild<T*>(QLatin1String(name));
}

QPushButton* SearchButton(QWidget* dialog)
{
    return Child<QPushButton>(dialog, "pushButton_searchWeather");
}

// Types a number into a spin box as the user does: select what it shows, type the digits.
void TypeNumber(QWidget* dialog, const char* name, int value)
{
    // Ctrl+A selects the shown text so the typed digits replace it. Typed input goes through the
    // box's own input handling, unlike setValue.
    auto* box = Child<QSpinBox>(dialog, name);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QString::number(value));
    QCOMPARE(box->value(), value);
}

QStringList Listed(QWidget* dialog)
{
    // Item texts in the list's own order; the callers sort them where order is not under test.
    QStringList texts;
    QListWidget* list = Child<QListWidget>(dialog, "listWidget_metars");
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

// The dialog whose context menu is answered by the test.
class RecordingDialog : public DlgWeatherSearch
{
public:
    using DlgWeatherSearch::DlgWeatherSearch;
    // Action texts of every menu shown, accumulated across calls until the test clears them.
    QStringList offered;
    // Counts ExecMenu calls, so a call that never builds a menu can be told apart from one that
    // shows an empty menu.
    int shown = 0;

protected:
    // Records the menu instead of running it, so no popup blocks the test.
    void ExecMenu(QMenu& menu, const QPoint&) override
    {
        ++shown;
        for (QAction* action : menu.actions()) {
            offered << action->text();
        }
    }
};

} // namespace

class TestWeatherSearch : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void criteriaText_data();
    void criteriaText();
    void rangesStayConsistent_data();
    void rangesStayConsistent();
    void resultsListed_data();
    void resultsListed();
    void visibilityByMeaning_data();
    void visibilityByMeaning();
    void searchFillsEveryOpenDialog();
    void closingDeletesTheDialog_data();
    void closingDeletesTheDialog();
    void contextMenu();
};

// Built with no controller, to check the form's starting state on its own: wind 5 to 10 kt and
// visibility 500 to 10000 m.
void TestWeatherSearch::form()
{
    DlgWeatherSearch dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Nimbrava - Weather Search"));
    QCOMPARE(dialog.size(), QSize(440, 449));
    QCOMPARE(dialog.GetMinWindSpeed(), 5);
    QCOMPARE(dialog.GetMaxWindSpeed(), 10);
    QCOMPARE(dialog.GetMinVisibility(), 500);
    QCOMPARE(dialog.GetMaxVisibility(), 10000);
    QCOMPARE(dialog.GetWeather(), QString());
    QCOMPARE(dialog.GetIcao(), QString());
    auto* maxVisibility = Child<QSpinBox>(&dialog, "spinBox_maxVisibility");
    QCOMPARE(maxVisibility->maximum(), 30000);
    QCOMPARE(maxVisibility->singleStep(), 50);
    QCOMPARE(maxVisibility->suffix(), QStringLiteral(" m"));
    QCOMPARE(Child<QSpinBox>(&dialog, "spinBox_minWindSpeed")->suffix(), QStringLiteral(" kt"));
    QVERIFY(SearchButton(&dialog)->isDefault());
    QCOMPARE(Child<QLineEdit>(&dialog, "lineEdit_weather")->placeholderText(), QStringLiteral("e.g. SHRA TS VCTS"));
    QCOMPARE(Child<QDialogButtonBox>(&dialog, "buttonBox")->standardButtons(), QDialogButtonBox::Close);
}

void TestWeatherSearch::criteriaText_data()
{
    QTest::addColumn<int>("minWind");
    QTest::addColumn<int>("maxWind");
    QTest::addColumn<int>("minVisibility");
    QTest::addColumn<int>("maxVisibility");
    QTest::addColumn<QString>("typedWeather");
    QTest::addColumn<QString>("typedIcao");
    QTest::addColumn<QString>("criteria");

    // The criteria text is min wind;max wind;min visibility;max visibility;weather;ICAO. The
    // weather is upper-cased and the ICAO prefix stays as typed, e.g. "eg" stays "eg" while
    // "+tsra" becomes "+TSRA".
    QTest::newRow("start values") << 5 << 10 << 500 << 10000 << "shra ts"
                                  << "ED"
                                  << "5;10;500;10000;SHRA TS;ED";
    QTest::newRow("prefix as typed, codes upper-cased") << 20 << 45 << 0 << 30000 << "+tsra"
                                                        << "eg"
                                                        << "20;45;0;30000;+TSRA;eg";
    // A ';' typed in either field is dropped, so "RA;SN" becomes "RASN" and the six fields still
    // split cleanly.
    QTest::newRow("typed separators never reach the text") << 5 << 10 << 500 << 10000 << "RA;SN"
                                                           << "E;D"
                                                           << "5;10;500;10000;RASN;ED";
    // Empty fields leave two trailing separators: "5;200;250;9000;;".
    QTest::newRow("empty fields") << 5 << 200 << 250 << 9000 << ""
                                  << ""
                                  << "5;200;250;9000;;";
}

void TestWeatherSearch::criteriaText()
{
    QFETCH(int, minWind);
    QFETCH(int, maxWind);
    QFETCH(int, minVisibility);
    QFETCH(int, maxVisibility);
    QFETCH(QString, typedWeather);
    QFETCH(QString, typedIcao);
    QFETCH(QString, criteria);

    Rig rig;
    DlgWeatherSearch* dialog = rig.Open();
    QVERIFY(dialog);
    // Each maximum is set before its minimum. A minimum above the current maximum would push the
    // maximum up, e.g. min 20 against max 10 in the second row.
    Child<QSpinBox>(dialog, "spinBox_maxWindSpeed")->setValue(maxWind);
    Child<QSpinBox>(dialog, "spinBox_minWindSpeed")->setValue(minWind);
    Child<QSpinBox>(dialog, "spinBox_maxVisibility")->setValue(maxVisibility);
    Child<QSpinBox>(dialog, "spinBox_minVisibility")->setValue(minVisibility);
    QTest::keyClicks(Child<QLineEdit>(dialog, "lineEdit_weather"), typedWeather);
    QTest::keyClicks(Child<QLineEdit>(dialog, "lineEdit_icao"), typedIcao);

    // The spy is attached before the click, so the single job this search starts is counted.
    QSignalSpy finished(ControllerTestAccess::GetWeatherWorker(rig.controller), &WeatherWorker::sigFinishedJob);
    QTest::mouseClick(SearchButton(dialog), Qt::LeftButton);
    // The button goes off as soon as the search starts and comes back on only when it finishes.
    QVERIFY(!SearchButton(dialog)->isEnabled());
    QTRY_COMPARE(finished.count(), 1);
    // The first argument is compared with the number the worker reports for this job, and the
    // second with the criteria text.
    QCOMPARE(finished.at(0).at(0).toInt(), 16);
    QCOMPARE(finished.at(0).at(1).toString(), criteria);
    QTRY_VERIFY(SearchButton(dialog)->isEnabled());
}

void TestWeatherSearch::rangesStayConsistent_data()
{
    QTest::addColumn<QString>("changed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("other");
    QTest::addColumn<int>("otherBefore");
    QTest::addColumn<int>("otherAfter");

    // A minimum above its maximum lifts the maximum to minimum + 5 kt (100 gives 105). An equal
    // value leaves it alone. 200 expects 200, not 205.
    QTest::newRow("min wind above max") << "spinBox_minWindSpeed" << 100 << "spinBox_maxWindSpeed" << 10 << 105;
    QTest::newRow("min wind equal to max") << "spinBox_minWindSpeed" << 10 << "spinBox_maxWindSpeed" << 10 << 10;
    QTest::newRow("max wind kept in range") << "spinBox_minWindSpeed" << 200 << "spinBox_maxWindSpeed" << 10 << 200;
    // Visibility keeps a 500 m gap: a minimum of 10000 against a maximum of 5000 gives 10500.
    QTest::newRow("min visibility above max")
        << "spinBox_minVisibility" << 10000 << "spinBox_maxVisibility" << 5000 << 10500;
    // The rule works one way only: lowering a maximum below its minimum leaves the minimum as it
    // was.
    QTest::newRow("a maximum never moves the minimum")
        << "spinBox_maxWindSpeed" << 10 << "spinBox_minWindSpeed" << 50 << 50;
    QTest::newRow("nor does the visibility maximum")
        << "spinBox_maxVisibility" << 0 << "spinBox_minVisibility" << 500 << 500;
}

void TestWeatherSearch::rangesStayConsistent()
{
    QFETCH(QString, changed);
    QFETCH(int, value);
    QFETCH(QString, other);
    QFETCH(int, otherBefore);
    QFETCH(int, otherAfter);

    DlgWeatherSearch dialog(nullptr);
    auto* otherBox = dialog.findChild<QSpinBox*>(other);
    // Set without triggering the rule under test: a maximum is set before its minimum rises.
    otherBox->setValue(otherBefore);
    QCOMPARE(otherBox->value(), otherBefore);
    dialog.findChild<QSpinBox*>(changed)->setValue(value);
    QCOMPARE(otherBox->value(), otherAfter);
}

void TestWeatherSearch::resultsListed_data()
{
    QTest::addColumn<int>("maxWind");
    QTest::addColumn<QString>("weather");
    QTest::addColumn<QString>("icao");
    QTest::addColumn<QStringList>("stations");

    // The expected stations depend on the contents of search_metars.txt under the other criteria's
    // start values (min wind 5 kt, visibility 500 to 10000 m).
    QTest::newRow("wind and visibility") << 10 << ""
                                         << "" << QStringList{"EGLL", "LFPG"};
    QTest::newRow("weather codes") << 30 << "shra ts"
                                   << "" << QStringList{"EDDM"};
    QTest::newRow("icao prefix") << 30 << ""
                                 << "ED" << QStringList{"EDDF", "EDDH", "EDDM"};
    QTest::newRow("nothing matches") << 30 << ""
                                     << "ZZ" << QStringList();
}

void TestWeatherSearch::resultsListed()
{
    QFETCH(int, maxWind);
    QFETCH(QString, weather);
    QFETCH(QString, icao);
    QFETCH(QStringList, stations);

    Rig rig;
    rig.LoadMetars();
    QStringList expected;
    // Takes the expected lines straight from the data file, matching each line's first four
    // characters against the row's stations.
    for (const QString& line : QString::fromUtf8(testsupport::ReadData(QStringLiteral("ui/search_metars.txt")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (stations.contains(line.left(4))) {
            expected << line;
        }
    }
    // Checks that the file has one line per expected station, so a change to the data file cannot
    // silently shrink the comparison.
    QCOMPARE(expected.size(), stations.size());
    expected.sort();

    DlgWeatherSearch* dialog = rig.Open();
    Child<QSpinBox>(dialog, "spinBox_maxWindSpeed")->setValue(maxWind);
    QTest::keyClicks(Child<QLineEdit>(dialog, "lineEdit_weather"), weather);
    QTest::keyClicks(Child<QLineEdit>(dialog, "lineEdit_icao"), icao);
    // A previous list goes when a search starts.
    dialog->OnAddMetarsToList({QStringLiteral("old line")});
    QTest::mouseClick(SearchButton(dialog), Qt::LeftButton);
    QVERIFY(Listed(dialog).isEmpty());
    QTRY_VERIFY(SearchButton(dialog)->isEnabled());
    QStringList listed = Listed(dialog);
    listed.sort();
    // Both sides are sorted, since the order of results is not under test.
    QCOMPARE(listed, expected);
    // Said in words, and the window's bar, which counted the METARs through, is gone.
    QCOMPARE(dialog->GetResultText(), stations.isEmpty() ? QStringLiteral("No METAR matches the search.")
                                                         : QStringLiteral("%1 METAR(s) found.").arg(stations.size()));
    // The main window's progress bar must be hidden again once the search is done.
    QVERIFY(rig.view->GetStatusBar()->GetProgressBar()->isHidden());
}

// A report's visibility is searched by what it says: 9999 and CAVOK are 10 km or more, 10SM too,
// P6SM more than 6 SM (9657 m); //// says nothing and is never ruled out.
void TestWeatherSearch::visibilityByMeaning_data()
{
    QTest::addColumn<int>("minVisibility");
    QTest::addColumn<int>("maxVisibility");
    QTest::addColumn<QStringList>("stations");

    // These six stations fall in both the 10 to 30 km range and the up to 10 km range.
    const QStringList clear{"EDDF", "EGLL", "LFPG", "EDDK", "EDDL", "EDDS"};
    QTest::newRow("10 to 30 km: the six 9999, CAVOK, 10SM, P6SM")
        << 10000 << 30000 << clear + QStringList{"EDDM", "KBOS", "KJFK", "EHAM"};
    QTest::newRow("500 m to 9 km: not 10 km or more")
        << 500 << 9000 << QStringList{"EDDH", "EHAM"};
    // P6SM means more than 9657 m, so a 9000 to 9700 range may still hold it. EHAM is expected in
    // every row.
    QTest::newRow("9 to 9.7 km: only more than 6 SM may lie there") << 9000 << 9700 << QStringList{"KJFK", "EHAM"};
    QTest::newRow("up to 10 km: 10 km or more still reaches it")
        << 0 << 10000 << clear + QStringList{"EDDM", "KBOS", "KJFK", "EHAM", "EDDH"};
}

void TestWeatherSearch::visibilityByMeaning()
{
    QFETCH(int, minVisibility);
    QFETCH(int, maxVisibility);
    QFETCH(QStringList, stations);

    Rig rig;
    // Loads a file of its own with eleven airports, all unnamed, since this test only compares
    // station codes.
    rig.LoadMetarFile(QStringLiteral("ui/search_visibility.txt"),
                      {{"EDDF", {50.033, 8.571}},
                       {"EDDM", {48.354, 11.786}},
                       {"EGLL", {51.471, -0.461}},
                       {"LFPG", {49.010, 2.548}},
                       {"EDDH", {53.630, 9.988}},
                       {"EHAM", {52.308, 4.764}},
                       {"KJFK", {40.640, -73.779}},
                       {"KBOS", {42.364, -71.005}},
                       {"EDDK", {50.866, 7.143}},
                       {"EDDL", {51.289, 6.767}},
                       {"EDDS", {48.690, 9.222}}});
    DlgWeatherSearch* dialog = rig.Open();
    QVERIFY(dialog);
    // The dialog must be shown before keys are typed into its spin boxes.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    // The maximum first: a minimum above it would move it.
    TypeNumber(dialog, "spinBox_maxVisibility", maxVisibility);
    TypeNumber(dialog, "spinBox_minVisibility", minVisibility);
    QTest::mouseClick(SearchButton(dialog), Qt::LeftButton);
    QTRY_VERIFY(SearchButton(dialog)->isEnabled());
    QStringList listed;
    for (const QString& line : Listed(dialog)) {
        // Only the first four characters, the station, are compared, so the rest of each report
        // does not matter here.
        listed << line.left(4);
    }
    listed.sort();
    stations.sort();
    QCOMPARE(listed, stations);
}

// A search started in one dialog also fills every other open dialog and turns its Search button
// back on.
void TestWeatherSearch::searchFillsEveryOpenDialog()
{
    Rig rig;
    rig.LoadMetars();
    DlgWeatherSearch* first = rig.Open();
    DlgWeatherSearch* second = rig.Open();
    QVERIFY(first && second && first != second);
    QTest::keyClicks(Child<QLineEdit>(first, "lineEdit_icao"), QStringLiteral("LF"));
    // The other dialog is busy with a search of its own that has not run yet.
    SearchButton(second)->setEnabled(false);
    QTest::mouseClick(SearchButton(first), Qt::LeftButton);
    QTRY_VERIFY(SearchButton(first)->isEnabled());
    QTRY_VERIFY(SearchButton(second)->isEnabled());
    // Only one station in search_metars.txt starts with "LF".
    QCOMPARE(Listed(first).size(), 1);
    QCOMPARE(Listed(second), Listed(first));
}

void TestWeatherSearch::closingDeletesTheDialog_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window frame") << "frame";
    QTest::newRow("Close button") << "button";
    QTest::newRow("Esc") << "esc";
}

void TestWeatherSearch::closingDeletesTheDialog()
{
    QFETCH(QString, how);

    Rig rig;
    rig.LoadMetars();
    // A QPointer becomes null once the dialog is deleted, so the test can watch the deletion
    // without touching a dangling pointer.
    QPointer<DlgWeatherSearch> closing = rig.Open();
    DlgWeatherSearch* staying = rig.Open();
    QVERIFY(QTest::qWaitForWindowExposed(closing));
    // The dialog is not modal and its parent is the main window, so several can be open beside the
    // window.
    QVERIFY(!closing->isModal());
    QCOMPARE(closing->parentWidget(), static_cast<QWidget*>(rig.view.get()));
    if (how == QLatin1String("frame")) {
        QVERIFY(closing->close());
    } else if (how == QLatin1String("button")) {
        Child<QDialogButtonBox>(closing, "buttonBox")->button(QDialogButtonBox::Close)->click();
    } else {
        QTest::keyClick(closing, Qt::Key_Escape);
    }
    // Right after closing, the dialog still exists and is only hidden. It is deleted once events
    // run, which QTRY_VERIFY waits for.
    QVERIFY(closing);
    QVERIFY(closing->isHidden());
    QTRY_VERIFY(closing.isNull());

    // The remaining dialog still searches and gets its results.
    QTest::keyClicks(Child<QLineEdit>(staying, "lineEdit_icao"), QStringLiteral("EG"));
    QTest::mouseClick(SearchButton(staying), Qt::LeftButton);
    QTRY_VERIFY(SearchButton(staying)->isEnabled());
    QCOMPARE(Listed(staying).size(), 1);
    // Exactly one dialog is left under the window after the other was deleted.
    QCOMPARE(rig.view->findChildren<DlgWeatherSearch*>().size(), 1);
}

void TestWeatherSearch::contextMenu()
{
    Rig rig;
    rig.LoadMetars();
    // Built directly rather than through the menu, so the overridden ExecMenu is the one called.
    RecordingDialog dialog(rig.controller.get(), nullptr);
    dialog.OnAddMetarsToList({QStringLiteral("EDDF 131150Z 24012KT 8000 -RA BKN045 08/04 Q1012"),
                              QStringLiteral("ZZZZ 131150Z 24012KT 8000 -RA BKN045 08/04 Q1012")});
    QListWidget* list = Child<QListWidget>(&dialog, "listWidget_metars");

    // With no row selected there is nothing to offer, so no menu is shown and shown stays at 0.
    dialog.showContextMenu(QPoint(5, 5));
    QCOMPARE(dialog.shown, 0);

    list->setCurrentRow(0);
    dialog.showContextMenu(QPoint(5, 5));
    // The entry names the station of the selected line together with its airport name from the
    // store.
    QCOMPARE(dialog.offered, QStringList{QStringLiteral("Airport EDDF, Frankfurt")});

    dialog.offered.clear();
    list->setCurrentRow(1);
    dialog.showContextMenu(QPoint(5, 5));
    // ZZZZ is not in the store, so the name after the comma is empty.
    QCOMPARE(dialog.offered, QStringList{QStringLiteral("Airport ZZZZ, ")});
    // Two menus were shown: the call with no row selected showed none.
    QCOMPARE(dialog.shown, 2);
}

QTEST_MAIN(TestWeatherSearch)
#include "tst_weathersearch.moc"
