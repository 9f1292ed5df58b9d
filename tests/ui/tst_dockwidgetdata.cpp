/*
 * Tests the data dock by feeding it aircraft records and other values and reading back the text of
 * its child line edits and labels, found by object name. One dock inside a main window is built in
 * initTestCase and shared by most slots, so anything one slot writes stays visible to the next.
 * Slots that need an empty form or a known history build their own dock on the stack instead.
 * Data-driven slots pair a _data table with QFETCH and QTEST, and the rows hold the worked
 * expected strings for rounding, wrapping and unit choices.
 */
#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTime>
#include <QToolButton>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/temporaryhome.h"
#include "ui/dockwidgetdata.h"

using aviation::structs::AircraftData;
using aviation::weather::Wind;

namespace {

// Degree sign appended to expected wind and temperature strings, so the comparisons match the
// character the dock writes after each angle.
const QString kDegree = QString(QChar(0x00B0));

// Fixed record from which every expected string in aircraftFields is worked out; other slots copy
// it and change only the fields they probe.
AircraftData MakeAircraft()
{
    AircraftData data;
    data.title = L"Cessna Skyhawk";
    data.position.SetLatitude(50.0333);
    data.position.SetLongitude(8.5706);
    data.altitude = 3500;
    data.heightAboveGround = 2136;
    data.trueAirspeed = 112;
    data.groundSpeed = 104;
    data.heading = 250.0;
    data.groundTrack = 247.5;
    data.verticalSpeed = -500;
    // The variation is subtracted from true angles: heading 250.0 becomes 248.0 Mag and track
    // 247.5 becomes 245.5 Mag.
    data.magneticVariation = 2.0f;
    // At 10 km and above the dock writes whole kilometres with the fraction dropped, so 25.7 shows
    // as "25 km".
    data.visibility = 25.7f;
    // With the default weight unit, 2345.9 rounds to "2346 lbs".
    data.totalWeight = 2345.9f;
    // Direction 270 and speed 12 show as "270°/12kt"; minus the variation of 2 this gives 268°
    // Mag.
    data.wind = Wind(270.0, 12.0, 0.0, 0.0);
    data.outsideTemperature = -2.3f;
    data.simulatorTime = 1797163200; // 2026-12-13 12:00:00 UTC
    return data;
}

} // namespace

class TestDockWidgetData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void formAtStart();
    void aircraftFields();
    void weightInChosenUnit_data();
    void weightInChosenUnit();
    void visibility_data();
    void visibility();
    void angles_data();
    void angles();
    void landingRate_data();
    void landingRate();
    void simulatorValuesOutOfRange();
    void targetWindFollowsHold();
    void statusLines();
    void clearKeepsSimulatorTime();

private:
    // Created once in initTestCase and reused by every slot that has no dock of its own.
    QMainWindow* m_window = nullptr;
    DockWidgetData* m_dock = nullptr;

    // Returns null when no child has that name, and the caller's text() then crashes instead of
    // failing, so names must match the form exactly.
    QLineEdit* Edit(const char* name) { return m_dock->findChild<QLineEdit*>(QLatin1String(name)); }
    QLabel* Label(const char* name) { return m_dock->findChild<QLabel*>(QLatin1String(name)); }
};

void TestDockWidgetData::initTestCase()
{
    // The simulator's time is shown in local time; pin the zone.
    qputenv("TZ", "UTC");
    // tzset makes the C library read the TZ value just set, so the conversion behind the simulator
    // time field uses UTC.
    tzset();
    m_window = new QMainWindow;
    m_dock = new DockWidgetData(m_window);
    m_window->addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // The window has no parent, so its deletion is tied to the test object's destruction; the
    // dock, a child of the window, is destroyed with it.
    connect(this, &QObject::destroyed, m_window, &QObject::deleteLater);
}

void TestDockWidgetData::formAtStart()
{
    // A fresh dock, so the fields are seen before any slot has written them; it is a stack object
    // and is destroyed at the end of this slot.
    DockWidgetData dock(m_window);
    QCOMPARE(dock.windowTitle(), QStringLiteral("Data"));
    QCOMPARE(dock.allowedAreas(), Qt::AllDockWidgetAreas);
    QVERIFY(dock.widget());
    // Each listed field must exist, be read-only and start empty; the name is the failure message,
    // so a renamed or missing field is reported by name.
    for (const char* name :
         {"lineEdit_acname",      "lineEdit_lat",          "lineEdit_lon",        "lineEdit_alt",
          "lineEdit_height",      "lineEdit_tas",          "lineEdit_gs",         "lineEdit_hdg",
          "lineEdit_groundtrack", "lineEdit_vs",           "lineEdit_mag_var",    "lineEdit_visibility",
          "lineEdit_weight",      "lineEdit_wind",         "lineEdit_temp",       "lineEdit_landingrate",
          "lineEdit_timeFS",      "lineEdit_flightStatus", "lineEdit_flightTime", "lineEdit_dwc_wind"}) {
        auto* edit = dock.findChild<QLineEdit*>(QLatin1String(name));
        QVERIFY2(edit, name);
        QVERIFY2(edit->isReadOnly(), name);
        QVERIFY2(edit->text().isEmpty(), name);
    }
    QCOMPARE(dock.findChild<QLabel*>(QStringLiteral("label_info1"))->text(), QStringLiteral("Weather not downloaded"));
    QCOMPARE(dock.findChild<QLabel*>(QStringLiteral("label_weatherupdateinterval"))->text(),
             QStringLiteral("Weather update in 0 sec"));
    QCOMPARE(dock.findChild<QLabel*>(QStringLiteral("label_sim_interface_info"))->text(),
             QStringLiteral("Sim/Server not found"));
    QVERIFY(dock.findChild<QLabel*>(QStringLiteral("label_info_jobs"))->text().isEmpty());
    QCOMPARE(dock.findChild<QLineEdit*>(QStringLiteral("lineEdit_timeFS"))->toolTip(),
             QStringLiteral("yyyy.MM.dd hh:mm:ss UTC"));

    auto* restart = dock.findChild<QToolButton*>(QStringLiteral("toolButton_recRestart"));
    QVERIFY(restart);
    // The button is reachable both by object name and through GetRecorderRestartButton, and both
    // must give the same pointer.
    QCOMPARE(dock.GetRecorderRestartButton(), restart);
    QCOMPARE(restart->toolTip(), QStringLiteral("restart flight recorder"));
    QVERIFY(!restart->icon().isNull());
}

void TestDockWidgetData::aircraftFields()
{
    AircraftData data = MakeAircraft();
    m_dock->SetAircraftData(data);
    QCOMPARE(Edit("lineEdit_acname")->text(), QStringLiteral("Cessna Skyhawk"));
    QCOMPARE(Edit("lineEdit_lat")->text(), QStringLiteral("50.0333"));
    QCOMPARE(Edit("lineEdit_lon")->text(), QStringLiteral("8.5706"));
    QCOMPARE(Edit("lineEdit_alt")->text(), QStringLiteral("3500"));
    QCOMPARE(Edit("lineEdit_height")->text(), QStringLiteral("2136"));
    QCOMPARE(Edit("lineEdit_tas")->text(), QStringLiteral("112"));
    QCOMPARE(Edit("lineEdit_gs")->text(), QStringLiteral("104"));
    QCOMPARE(Edit("lineEdit_hdg")->text(), QStringLiteral("250.0 T 248.0 Mag"));
    QCOMPARE(Edit("lineEdit_groundtrack")->text(), QStringLiteral("247.5 T 245.5 Mag"));
    QCOMPARE(Edit("lineEdit_vs")->text(), QStringLiteral("-500"));
    QCOMPARE(Edit("lineEdit_mag_var")->text(), QStringLiteral("2.0"));
    QCOMPARE(Edit("lineEdit_visibility")->text(), QStringLiteral("25 km"));
    QCOMPARE(Edit("lineEdit_weight")->text(), QStringLiteral("2346 lbs"));
    QCOMPARE(Edit("lineEdit_wind")->text(), "270" + kDegree + "/12kt  268" + kDegree + " Mag");
    QCOMPARE(Edit("lineEdit_temp")->text(), "-2.3" + kDegree);
    // The sample record sets neither onGround nor landingRate, and the landing rate field is
    // expected to stay empty.
    QCOMPARE(Edit("lineEdit_landingrate")->text(), QString());
    // This relies on the time zone pinned in initTestCase; under any other zone the shown time
    // would shift.
    QCOMPARE(Edit("lineEdit_timeFS")->text(), QStringLiteral("2026.12.13 12:00:00"));

    // Only the record's fields are written.
    m_dock->SetFlightStatus(QStringLiteral("Cruise"), Qt::green, Qt::black);
    // A second SetAircraftData must leave the flight status text, set just before, unchanged.
    m_dock->SetAircraftData(data);
    QCOMPARE(Edit("lineEdit_flightStatus")->text(), QStringLiteral("Cruise"));
}

void TestDockWidgetData::weightInChosenUnit_data()
{
    // The unit codes 1 and 2 are passed straight to setUnitsWeight; each row gives the text that
    // code produces.
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<QString>("shown");
    // 2345.9 lbs, 1064.08 kg: rounded, never cut.
    QTest::newRow("pounds") << 1 << "2346 lbs";
    QTest::newRow("kilograms") << 2 << "1064 kg";
}

void TestDockWidgetData::weightInChosenUnit()
{
    QFETCH(int, unitsWeight);
    QFETCH(QString, shown);
    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings = testsupport::ProgramSettings();
    settings->setUnitsWeight(unitsWeight);
    // The dock reads the chosen unit from these settings when SetAircraftData runs.
    m_dock->SetSettings(settings.get());
    AircraftData data = MakeAircraft();
    m_dock->SetAircraftData(data);
    // Detached before the unique_ptr frees the settings at the end of the slot, so the shared dock
    // never keeps a pointer to a deleted object for later slots; the weight text has already been
    // written.
    m_dock->SetSettings(nullptr);
    QCOMPARE(Edit("lineEdit_weight")->text(), shown);
    // Said to be the simulator's, beside the load editor's cross weight of the profile.
    QCOMPARE(m_dock->findChild<QLabel*>(QStringLiteral("label_13"))->text(), QStringLiteral("Weight (sim):"));
    QVERIFY(Edit("lineEdit_weight")->toolTip().contains(QStringLiteral("simulator reports")));
}

void TestDockWidgetData::visibility_data()
{
    // Rows cover the switch between metres and kilometres. Below 10 km the value is shown times
    // 1000 in metres, so 0.7 gives 700 m and not a value one lower from float error, and 9.75
    // gives 9750 m. From 10 km the whole kilometres are shown. Exactly 10000000 shows as
    // "unlimited", and anything above it goes back to kilometres.
    QTest::addColumn<float>("kilometres");
    QTest::addColumn<QString>("expected");
    QTest::newRow("half a kilometre") << 0.5f << "500 m";
    QTest::newRow("0.7 km, no float loss") << 0.7f << "700 m";
    QTest::newRow("9.75 km") << 9.75f << "9750 m";
    QTest::newRow("10 km") << 10.0f << "10 km";
    QTest::newRow("25.7 km truncated") << 25.7f << "25 km";
    QTest::newRow("unlimited") << 10000000.0f << "unlimited";
    QTest::newRow("just above unlimited") << 10000001.0f << "10000001 km";
}

void TestDockWidgetData::visibility()
{
    QFETCH(float, kilometres);
    QFETCH(QString, expected);
    AircraftData data = MakeAircraft();
    data.visibility = kilometres;
    m_dock->SetAircraftData(data);
    QCOMPARE(Edit("lineEdit_visibility")->text(), expected);
}

void TestDockWidgetData::angles_data()
{
    // Each row gives true heading, track, wind and variation and the three expected texts.
    // Magnetic values are true minus variation, wrapped into the circle; heading and track have
    // one decimal, while wind direction and speed are whole numbers.
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("track");
    QTest::addColumn<double>("windDirection");
    QTest::addColumn<double>("windSpeed");
    QTest::addColumn<float>("variation");
    QTest::addColumn<QString>("headingText");
    QTest::addColumn<QString>("trackText");
    QTest::addColumn<QString>("windText");
    // Track 5.0 minus 10 gives -5, which wraps to 355.0. Wind 359.7 rounds to 360, and minus 10
    // gives 350. Speed 12.5 rounds to 13kt.
    QTest::newRow("east variation, wrap below zero") << 90.0 << 5.0 << 359.7 << 12.5 << 10.0f << "90.0 T 80.0 Mag"
                                                     << "5.0 T 355.0 Mag"
                                                     << "360" + kDegree + "/13kt  350" + kDegree + " Mag";
    // A negative variation adds: 90 plus 3 gives 93.0, and wind 360 plus 3 gives 363, which shows
    // as 3°.
    QTest::newRow("west variation") << 90.0 << 5.0 << 359.7 << 12.5 << -3.0f << "90.0 T 93.0 Mag"
                                    << "5.0 T 8.0 Mag"
                                    << "360" + kDegree + "/13kt  3" + kDegree + " Mag";
    // 359.96 at one decimal shows as 360.0 and is not turned into 0.0, while a true 0.0 stays 0.0.
    QTest::newRow("no variation, rounding up to 360") << 359.96 << 0.0 << 359.7 << 12.5 << 0.0f << "360.0 T 360.0 Mag"
                                                      << "0.0 T 0.0 Mag"
                                                      << "360" + kDegree + "/13kt  360" + kDegree + " Mag";
    // Heading 350 plus 20 gives 370, which wraps to 10.0. Wind 355 plus 20 wraps to 15°, and 7.4
    // rounds to 7kt.
    QTest::newRow("wrap above 360") << 350.0 << 355.0 << 355.0 << 7.4 << -20.0f << "350.0 T 10.0 Mag"
                                    << "355.0 T 15.0 Mag"
                                    << "355" + kDegree + "/7kt  15" + kDegree + " Mag";
}

void TestDockWidgetData::angles()
{
    QFETCH(double, heading);
    QFETCH(double, track);
    QFETCH(double, windDirection);
    QFETCH(double, windSpeed);
    QFETCH(float, variation);
    AircraftData data = MakeAircraft();
    data.heading = heading;
    data.groundTrack = track;
    data.wind = Wind(windDirection, windSpeed, 0.0, 0.0);
    data.magneticVariation = variation;
    m_dock->SetAircraftData(data);
    QTEST(Edit("lineEdit_hdg")->text(), "headingText");
    QTEST(Edit("lineEdit_groundtrack")->text(), "trackText");
    QTEST(Edit("lineEdit_wind")->text(), "windText");
}

void TestDockWidgetData::landingRate_data()
{
    QTest::addColumn<bool>("onGround");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("expected");
    // The rate is shown only when the aircraft is on the ground and the rate is not zero.
    QTest::newRow("on the ground") << true << -180 << "-180 ft/min";
    QTest::newRow("in the air") << false << -180 << "";
    QTest::newRow("on the ground, no touchdown yet") << true << 0 << "";
}

void TestDockWidgetData::landingRate()
{
    QFETCH(bool, onGround);
    QFETCH(int, rate);
    AircraftData data = MakeAircraft();
    data.onGround = onGround ? 1 : 0;
    data.landingRate = rate;
    // The field is filled with stale text first, so the empty rows prove SetAircraftData clears it
    // and does not just leave it alone.
    Edit("lineEdit_landingrate")->setText(QStringLiteral("stale"));
    m_dock->SetAircraftData(data);
    QTEST(Edit("lineEdit_landingrate")->text(), "expected");
}

void TestDockWidgetData::simulatorValuesOutOfRange()
{
    // Values a broken record can carry must neither hang the window nor overflow.
    AircraftData data = MakeAircraft();
    data.heading = std::numeric_limits<double>::infinity();
    data.groundTrack = std::numeric_limits<double>::quiet_NaN();
    data.wind = Wind(1e30, 1e30, 0.0, 0.0);
    data.totalWeight = std::numeric_limits<float>::quiet_NaN();
    data.visibility = 1e30f;
    m_dock->SetAircraftData(data);
    // A NaN weight is written as 0 lbs.
    QCOMPARE(Edit("lineEdit_weight")->text(), QStringLiteral("0 lbs"));
    // A visibility of 1e30 is clamped to the largest int and shown in kilometres, because it is
    // above the unlimited value.
    QCOMPARE(Edit("lineEdit_visibility")->text(), QStringLiteral("2147483647 km"));
    // Only the prefix is checked; the infinite heading is written as "inf" before the T.
    QVERIFY(Edit("lineEdit_hdg")->text().startsWith(QStringLiteral("inf T")));
}

void TestDockWidgetData::targetWindFollowsHold()
{
    DockWidgetData dock(m_window);
    auto* field = dock.findChild<QLineEdit*>(QStringLiteral("lineEdit_dwc_wind"));
    const Wind wind(254.0, 13.5, 0.0, 0.0);

    // Before SetDirectWindControl has released the hold, a Wind value writes nothing.
    dock.SetTargetWind(wind);
    QVERIFY(field->text().isEmpty());

    // An empty message with false releases the hold. After that, values are written as
    // direction/speed with only the decimals they need, so 254 and 13.5 give "254°/13.5kt" and
    // 1.25 and 0.1 keep their fractions.
    dock.SetDirectWindControl(QString(), false);
    dock.SetTargetWind(wind);
    QCOMPARE(field->text(), "254" + kDegree + "/13.5kt");
    dock.SetTargetWind(Wind(1.25, 0.1, 0.0, 0.0));
    QCOMPARE(field->text(), "1.25" + kDegree + "/0.1kt");

    // Holding with true writes the message into the field, and later Wind values leave it
    // unchanged.
    dock.SetDirectWindControl(QStringLiteral("is not available for FS2020"), true);
    QCOMPARE(field->text(), QStringLiteral("is not available for FS2020"));
    dock.SetTargetWind(wind);
    QCOMPARE(field->text(), QStringLiteral("is not available for FS2020"));

    // The text form writes whatever the hold.
    dock.SetTargetWind(QStringLiteral("(3000):270.0/20.0"));
    QCOMPARE(field->text(), QStringLiteral("(3000):270.0/20.0"));
    dock.SetTargetWindTooltip(QStringLiteral("layers"));
    QCOMPARE(field->toolTip(), QStringLiteral("layers"));

    // Releasing again empties the field, and the next Wind value is written once more.
    dock.SetDirectWindControl(QString(), false);
    QVERIFY(field->text().isEmpty());
    dock.SetTargetWind(wind);
    QCOMPARE(field->text(), "254" + kDegree + "/13.5kt");
}

void TestDockWidgetData::statusLines()
{
    m_dock->SetSimInterfaceInfo(QStringLiteral("<b>X-Plane 12</b> - Bridge"));
    // The markup comes back unchanged as text.
    QCOMPARE(Label("label_sim_interface_info")->text(), QStringLiteral("<b>X-Plane 12</b> - Bridge"));
    // Names from the simulator side are shown as they are, never as markup.
    QCOMPARE(Label("label_sim_interface_info")->textFormat(), Qt::PlainText);
    m_dock->SetInfo(QStringLiteral("Weather download in 95s"));
    QCOMPARE(Label("label_info1")->text(), QStringLiteral("Weather download in 95s"));
    m_dock->SetWeatherUpdateInfo(QStringLiteral("Weather update in 540s / 50NM"));
    QCOMPARE(Label("label_weatherupdateinterval")->text(), QStringLiteral("Weather update in 540s / 50NM"));
    m_dock->SetUpperAirInfo(QStringLiteral("Upper air of 2026-12-13 18:00 UTC (own address), checked 18:15 UTC"));
    QCOMPARE(Label("label_upperair")->text(),
             QStringLiteral("Upper air of 2026-12-13 18:00 UTC (own address), checked 18:15 UTC"));
    QCOMPARE(Label("label_upperair")->textFormat(), Qt::PlainText);
    // The count is written after a "Jobs: " prefix.
    m_dock->SetJobCount(3);
    QCOMPARE(Label("label_info_jobs")->text(), QStringLiteral("Jobs: 3"));
    m_dock->SetFlightTime(QTime(1, 2, 3));
    // The flight time is written as hh:mm:ss with leading zeros.
    QCOMPARE(Edit("lineEdit_flightTime")->text(), QStringLiteral("01:02:03"));
    m_dock->SetFlightStatus(QStringLiteral("Taxi"), Qt::yellow, Qt::black);
    QCOMPARE(Edit("lineEdit_flightStatus")->text(), QStringLiteral("Taxi"));
}

void TestDockWidgetData::clearKeepsSimulatorTime()
{
    // A fresh dock, so the loop over all its line edits sees only what this slot wrote.
    DockWidgetData dock(m_window);
    AircraftData data = MakeAircraft();
    data.onGround = 1;
    data.landingRate = -120;
    dock.SetAircraftData(data);
    dock.SetDirectWindControl(QString(), false);
    dock.SetTargetWind(Wind(254.0, 13.5, 0.0, 0.0));
    dock.SetTargetWindTooltip(QStringLiteral("layers"));
    dock.SetSimInterfaceInfo(QStringLiteral("Prepar3D v5 - SimConnect"));
    dock.SetInfo(QStringLiteral("info"));
    dock.SetWeatherUpdateInfo(QStringLiteral("update"));
    dock.SetJobCount(2);
    dock.SetFlightStatus(QStringLiteral("Parked"), Qt::white, Qt::black);
    dock.SetFlightTime(QTime(0, 10, 0));

    // ClearData must empty every line edit except the simulator time, as well as the target wind
    // tooltip and the four status labels.
    dock.ClearData();
    for (QLineEdit* edit : dock.findChildren<QLineEdit*>()) {
        if (edit->objectName() == QLatin1String("lineEdit_timeFS")) {
            QCOMPARE(edit->text(), QStringLiteral("2026.12.13 12:00:00"));
        } else {
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        }
    }
    QVERIFY(dock.findChild<QLineEdit*>(QStringLiteral("lineEdit_dwc_wind"))->toolTip().isEmpty());
    for (const char* name :
         {"label_info1", "label_info_jobs", "label_weatherupdateinterval", "label_sim_interface_info"}) {
        QVERIFY2(dock.findChild<QLabel*>(QLatin1String(name))->text().isEmpty(), name);
    }

    // The release of the target wind survives the clearing.
    dock.SetTargetWind(Wind(254.0, 13.5, 0.0, 0.0));
    QCOMPARE(dock.findChild<QLineEdit*>(QStringLiteral("lineEdit_dwc_wind"))->text(), "254" + kDegree + "/13.5kt");
}

QTEST_MAIN(TestDockWidgetData)
#include "tst_dockwidgetdata.moc"
