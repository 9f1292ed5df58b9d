#include <QtTest>

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dockwidgetloadeditor.h"
#include "aircraftui/progressbar.h"
#include "aircraftui/sliderwidgetload.h"
#include "fsinterface/connectworkerjob.h"
#include "services/job.h"
#include "services/settings.h"
#include "support/barmouse.h"
#include "support/fakeprompt.h"
#include "support/loadprofiles.h"
#include "support/programsettings.h"
#include "support/temporaryhome.h"
#include "support/textfile.h"

using aviation::structs::AircraftFuel;
using aviation::structs::AircraftFuelTank;
using aviation::structs::AircraftPayload;
using aviation::structs::AircraftPayloadStation;
using testsupport::LoadProfile;

namespace {

struct Tank
{
    double level;
    double capacity;
    unsigned id;
    QString name;
};

AircraftFuel Fuel(const QList<Tank>& tanks, double weightPerGallon)
{
    AircraftFuel fuel;
    for (const Tank& tank : tanks) {
        fuel.AddTank(AircraftFuelTank(tank.level, tank.capacity, tank.id, tank.name.toStdWString()));
    }
    fuel.SetWeightPerGallon(weightPerGallon);
    return fuel;
}

// The simulator's answer: the stations' names and weights (lbs), no maximum or type.
AircraftPayload Payload(const QList<QPair<QString, float>>& stations)
{
    AircraftPayload payload;
    for (const auto& station : stations) {
        payload.AddStation(AircraftPayloadStation(station.first.toStdWString(), station.second, 0.0f, 0));
    }
    return payload;
}

QList<double> Levels(const AircraftFuel& fuel)
{
    QList<double> levels;
    for (const AircraftFuelTank& tank : fuel.GetTanks()) {
        levels << tank.level;
    }
    return levels;
}

QList<float> Weights(const AircraftPayload& payload)
{
    QList<float> weights;
    for (const AircraftPayloadStation& station : payload.GetStations()) {
        weights << station.weight;
    }
    return weights;
}

QList<int> BarValues(const QList<SliderWidgetLoad*>& sliders)
{
    QList<int> values;
    for (SliderWidgetLoad* slider : sliders) {
        values << slider->GetBar()->value();
    }
    return values;
}

// Economy cabins of 2000 and 1000 lbs, a business cabin of 700 lbs, 175 lbs per passenger.
LoadProfile AirlinerProfile(int paxWeight = 175, bool paxAsWeight = false)
{
    LoadProfile profile =
        testsupport::MakeLoadProfile(QStringLiteral("A320.cfg"), QStringLiteral("Airbus"), QStringLiteral("A320"),
                                     {QStringLiteral("Airbus A320 Nimbrava")}, 90000.0f, 170000.0f);
    profile.record.paxAsWeight = paxAsWeight ? 1 : 0;
    profile.record.paxWeight = paxWeight;
    testsupport::AddStation(profile, QStringLiteral("Business"), 700.0f, 4);
    testsupport::AddStation(profile, QStringLiteral("Economy front"), 2000.0f, 3);
    testsupport::AddStation(profile, QStringLiteral("Economy rear"), 1000.0f, 3);
    return profile;
}

// A dock on its own with the settings of a fresh home, its jobs and log lines recorded, its
// warning boxes answered by a fake prompt.
struct DockRig
{
    DockRig() : settings(testsupport::ProgramSettings()) {}

    bool Write(const QList<LoadProfile>& profiles) const
    {
        return testsupport::WriteLoadProfiles(settings->getAircraftFilesFolder(), profiles);
    }

    DockWidgetLoadeditor& Open()
    {
        dock = std::make_unique<DockWidgetLoadeditor>(settings.get(), nullptr);
        dock->SetPromptSource([this] { return &prompt; });
        QObject::connect(dock.get(), &DockWidgetLoadeditor::sigConnectWorkerNewJob, dock.get(), [this](const Job& job) {
            jobs << QStringLiteral("%1 %2").arg(job.getId()).arg(job.getName());
            // The set jobs' own values; with the other jobs, what the dock shows at that moment.
            const auto* fuel = job.getPayload<FuelPayload>();
            const auto* payload = job.getPayload<LoadPayload>();
            if (job.getId() == JobSetFuel)
                QVERIFY(fuel && fuel->fuel);
            if (job.getId() == JobSetPayload)
                QVERIFY(payload && payload->payload);
            fuelAtJob << (fuel && fuel->fuel ? *fuel->fuel : dock->GetFuel());
            payloadAtJob << (payload && payload->payload ? *payload->payload : dock->GetPayload());
        });
        QObject::connect(
            dock.get(), &DockWidgetLoadeditor::sigDebugstring, dock.get(),
            [this](const QString& text, int level) { log << QStringLiteral("%1 %2").arg(level).arg(text); });
        return *dock;
    }

    void Fly(const QString& title)
    {
        aviation::structs::AircraftData data;
        data.title = title.toStdWString();
        dock->SetAircraftData(data);
    }

    // The dock flying the airliner, its economy cabins loaded as the simulator reports them.
    DockWidgetLoadeditor& FlyAirliner(float front, float rear)
    {
        [&] { QVERIFY(Write({AirlinerProfile()})); }();
        Open();
        Fly(QStringLiteral("Airbus A320 Nimbrava"));
        dock->SetPayload(Payload({{QStringLiteral("Business"), 0.0f},
                                  {QStringLiteral("Economy front"), front},
                                  {QStringLiteral("Economy rear"), rear}}));
        return *dock;
    }

    template <typename T> T* Child(const char* name) const { return dock->findChild<T*>(QLatin1String(name)); }
    QString Field(const char* name) const { return Child<QLineEdit>(name)->text(); }

    testsupport::TemporaryHome home;
    std::unique_ptr<Settings> settings;
    testsupport::FakePrompt prompt;
    std::unique_ptr<DockWidgetLoadeditor> dock;
    QStringList jobs;
    QList<AircraftFuel> fuelAtJob;
    QList<AircraftPayload> payloadAtJob;
    QStringList log;
};

const QStringList kRequests{QStringLiteral("10 Loadeditor request payload"),
                            QStringLiteral("7 Loadeditor request fuel")};
const QStringList kSets{QStringLiteral("8 Loadeditor set fuel"), QStringLiteral("9 Loadeditor set payload"),
                        QStringLiteral("33 Set Fuel and Payload")};

} // namespace

class TestDockWidgetLoadeditor : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void aircraftChange_data();
    void aircraftChange();
    void listReadAgain();
    void refusedListTold();
    void fuelUnits_data();
    void fuelUnits();
    void fuelBarToMaximum();
    void otherTankCount();
    void crossWeightColour_data();
    void crossWeightColour();
    void passengerCounters();
    void payloadInKilograms();
    void profileWithPassengersAsWeight();
    void buttons_data();
    void buttons();
    void noPassengerWeight_data();
    void noPassengerWeight();
    void barsWithoutMaximum_data();
    void barsWithoutMaximum();
    void profileWithoutLimits();
    void passengerCounterByMaxima_data();
    void passengerCounterByMaxima();
    void passengerCounterFollowsBars_data();
    void passengerCounterFollowsBars();
    void weightsAddUp_data();
    void weightsAddUp();
    void overloadShownAsReported();
    void payloadWithoutStationsOfAProfile_data();
    void payloadWithoutStationsOfAProfile();
    void shownProfileReadAgain_data();
    void shownProfileReadAgain();
};

void TestDockWidgetLoadeditor::construction()
{
    DockRig rig;
    DockWidgetLoadeditor& dock = rig.Open();
    QCOMPARE(dock.windowTitle(), QStringLiteral("Loadeditor"));
    QCOMPARE(dock.allowedAreas(), Qt::AllDockWidgetAreas);
    QCOMPARE(dock.widget()->objectName(), QStringLiteral("Form_LoadEditor"));
    QVERIFY(!rig.Child<QCheckBox>("checkBox_fuel_as_weight")->isChecked());
    QCOMPARE(rig.Child<QLineEdit>("lineEdit_aircraft")->placeholderText(), QStringLiteral("Aircraft"));
    QCOMPARE(rig.Child<QLineEdit>("lineEdit_aircraftvariations")->placeholderText(), QStringLiteral("Variations"));
    QStringList buttons;
    for (const char* name :
         {"pushButton_refresh", "pushButton_accept", "pushButton_accept_close", "pushButton_cancel"}) {
        buttons << rig.Child<QPushButton>(name)->text();
    }
    QCOMPARE(buttons, (QStringList{"Refresh", "Set FS", "Set FS and Close", "Cancel/Close"}));
    QVERIFY(dock.GetFuelSliders().isEmpty());
    QVERIFY(dock.GetPayloadSliders().isEmpty());
    QVERIFY(rig.jobs.isEmpty());
}

void TestDockWidgetLoadeditor::aircraftChange_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<QString>("line");

    QTest::newRow("assigned") << "Cessna 172 Skyhawk" << kRequests << 0 << "1 Aircraftconfig loaded ";
    QTest::newRow("unassigned") << "Unlisted Jet" << QStringList() << 0 << QString();
    QTest::newRow("listed, file missing")
        << "Airbus A320 Nimbrava" << QStringList() << 1 << "3 Aircraftconfig not found ";
}

void TestDockWidgetLoadeditor::aircraftChange()
{
    QFETCH(QString, title);
    QFETCH(QStringList, jobs);
    QFETCH(int, boxes);
    QFETCH(QString, line);
    DockRig rig;
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile(), AirlinerProfile()}));
    QVERIFY(QFile::remove(rig.settings->getAircraftFilesFolder() + QStringLiteral("A320.cfg")));
    rig.Open();

    // The same aircraft again neither requests nor warns a second time.
    rig.Fly(title);
    rig.Fly(title);
    QCOMPARE(rig.jobs, jobs);
    QCOMPARE(rig.prompt.shown.size(), boxes);
    if (boxes > 0) {
        QCOMPARE(rig.prompt.shown.first().icon, UserPrompt::Icon::Warning);
        QCOMPARE(rig.prompt.shown.first().title, QStringLiteral("Aircraftconfig Load error"));
        QCOMPARE(rig.prompt.shown.first().text, QStringLiteral("Aircraftconfig not found"));
    }
    if (line.isEmpty()) {
        QVERIFY(rig.log.isEmpty());
        QCOMPARE(rig.Field("lineEdit_aircraft"), QString());
    } else {
        QCOMPARE(rig.log.size(), 1);
        QVERIFY2(rig.log.first().startsWith(line), qPrintable(rig.log.first()));
        QVERIFY(rig.log.first().endsWith(QStringLiteral("aircraftfiles/") + (boxes ? "A320.cfg" : "C172.cfg")));
    }
    if (jobs.isEmpty()) {
        return;
    }
    // A loaded profile shows its name, the simulator's title and its weights.
    QCOMPARE(rig.Field("lineEdit_aircraft"), QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(rig.Field("lineEdit_aircraftvariations"), title);
    QCOMPARE(rig.Field("lineEdit_emptyweight"), QStringLiteral("1691 lbs"));
    QCOMPARE(rig.Field("lineEdit_max_takoff_weight"), QStringLiteral("2550 lbs"));
    QCOMPARE(rig.Field("lineEdit_max_land_weight"), QStringLiteral("2550 lbs"));
    QCOMPARE(rig.Field("lineEdit_crossweight"), QStringLiteral("1691 lbs"));
}

void TestDockWidgetLoadeditor::listReadAgain()
{
    DockRig rig;
    QVERIFY(rig.Write({}));
    DockWidgetLoadeditor& dock = rig.Open();

    // Assigned after the dock read the list: unknown until it reads the list again.
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    QVERIFY(rig.jobs.isEmpty());
    dock.LoadAircraftList();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(rig.jobs, kRequests);
}

void TestDockWidgetLoadeditor::refusedListTold()
{
    DockRig rig;
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    const QString list = AircraftConfigStore::ListPath(rig.settings->getAircraftFilesFolder());
    const QByteArray good = testsupport::ReadFile(list);
    // A typed value the list reader refuses.
    testsupport::WriteTextFile(list, {"[C172]", "filename=@Variant(\\0\\0\\0\\x7f)"});
    DockWidgetLoadeditor& dock = rig.Open();
    dock.show();
    // Read when the dock was built, before its log line could reach anyone: the window reads the
    // list again once it has connected the dock, and the refusal is told.
    QVERIFY(rig.log.isEmpty());
    dock.LoadAircraftList();
    QCOMPARE(rig.log.size(), 1);
    QVERIFY2(rig.log.first().startsWith(QStringLiteral("3 (Loadeditor) - The aircraft list ") + list),
             qPrintable(rig.log.first()));
    QLineEdit* aircraft = rig.Child<QLineEdit>("lineEdit_aircraft");
    QCOMPARE(aircraft->placeholderText(), QStringLiteral("The aircraft list cannot be read"));
    QVERIFY(aircraft->toolTip().contains(list));
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    QVERIFY(rig.jobs.isEmpty());

    // The user mends the file and presses Refresh: the list is read again and the profile shown.
    QFile file(list);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(good), qint64(good.size()));
    file.close();
    rig.Child<QPushButton>("pushButton_refresh")->click();
    QCOMPARE(rig.jobs, kRequests);
    QCOMPARE(aircraft->text(), QStringLiteral("Cessna 172 Skyhawk"));
    QCOMPARE(aircraft->placeholderText(), QStringLiteral("Aircraft"));
    QCOMPARE(rig.log.size(), 2);
}

void TestDockWidgetLoadeditor::shownProfileReadAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<QString>("cargoMaximum");

    // Unchanged, the bars keep what the user set in them.
    QTest::newRow("profile unchanged") << "none" << true << QStringList() << "120";
    QTest::newRow("station maximum changed") << "maximum" << true << kRequests << "200";
    QTest::newRow("title now assigned to another profile") << "reassigned" << true << kRequests << "150";
    // Hidden, the dock hears of no answers: the next aircraft data load it.
    QTest::newRow("changed while hidden") << "maximum" << false << QStringList() << "200";
}

void TestDockWidgetLoadeditor::shownProfileReadAgain()
{
    QFETCH(QString, change);
    QFETCH(bool, shown);
    QFETCH(QStringList, jobs);
    QFETCH(QString, cargoMaximum);
    DockRig rig;
    const QString title = QStringLiteral("Cessna 172 Skyhawk");
    LoadProfile cessna = testsupport::PeerCessnaProfile();
    QVERIFY(rig.Write({cessna}));
    DockWidgetLoadeditor& dock = rig.Open();
    dock.show();
    rig.Fly(title);
    const AircraftPayload answer = Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 40.0f}});
    dock.SetPayload(answer);
    dock.GetPayloadSliders().last()->OnSliderValueChanged(100);
    SliderWidgetLoad* before = dock.GetPayloadSliders().last();
    if (!shown) {
        dock.hide();
    }
    rig.jobs.clear();

    if (change == QLatin1String("maximum")) {
        cessna.record.payload = AircraftPayload();
        testsupport::AddStation(cessna, QStringLiteral("Pilot"), 300.0f, 1);
        testsupport::AddStation(cessna, QStringLiteral("Rear Cargo"), 200.0f, 5);
        QVERIFY(rig.Write({cessna}));
    } else if (change == QLatin1String("reassigned")) {
        LoadProfile floats = testsupport::MakeLoadProfile(QStringLiteral("C172F.cfg"), QStringLiteral("Cessna"),
                                                          QStringLiteral("172 Floats"), {title}, 1800.0f, 2550.0f);
        testsupport::AddStation(floats, QStringLiteral("Pilot"), 300.0f, 1);
        testsupport::AddStation(floats, QStringLiteral("Rear Cargo"), 150.0f, 5);
        cessna.titles.clear();
        QVERIFY(rig.Write({floats, cessna}));
    }
    dock.LoadAircraftList();
    QCOMPARE(rig.jobs, jobs);
    if (change == QLatin1String("none")) {
        QCOMPARE(dock.GetPayloadSliders().last(), before);
        QCOMPARE(Weights(dock.GetPayload()), (QList<float>{170.0f, 100.0f}));
    }
    if (!shown) {
        dock.show();
        rig.Fly(title);
        QCOMPARE(rig.jobs, kRequests);
    }
    dock.SetPayload(answer);
    QCOMPARE(QString::number(dock.GetPayloadSliders().last()->GetBar()->maximum()), cargoMaximum);
}

void TestDockWidgetLoadeditor::fuelUnits_data()
{
    QTest::addColumn<bool>("asWeight");
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<int>("unitsVolume");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("fuelField");

    // 1000 gal at 50 % with 6.7 lbs/gal: 500 gal, 3350 lbs, 1519.5 kg, 1892.7 l; values are rounded
    // to the unit shown, a maximum is the whole part of the tank's.
    QTest::newRow("weight in kg") << true << 2 << 1 << "Center %v kg" << 1520 << 3039 << "1520 kg";
    QTest::newRow("weight in lbs") << true << 1 << 2 << "Center %v lbs" << 3350 << 6700 << "3350 lbs";
    QTest::newRow("unticked, litres") << false << 2 << 2 << "Center %v l" << 1893 << 3785 << "1520 kg";
    QTest::newRow("unticked, gallons") << false << 2 << 1 << "Center %v gal" << 500 << 1000 << "1520 kg";
}

void TestDockWidgetLoadeditor::fuelUnits()
{
    QFETCH(bool, asWeight);
    QFETCH(int, unitsWeight);
    QFETCH(int, unitsVolume);
    QFETCH(QString, format);
    QFETCH(int, value);
    QFETCH(int, maximum);
    QFETCH(QString, fuelField);
    DockRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    rig.settings->setUnitsVolume(unitsVolume);
    DockWidgetLoadeditor& dock = rig.Open();

    // Fuel needs no profile: the first answer builds the bars.
    dock.SetFuel(Fuel({{50.0, 1000.0, 4, QStringLiteral("Center")}}, 6.7));
    QCheckBox* asWeightBox = rig.Child<QCheckBox>("checkBox_fuel_as_weight");
    asWeightBox->click();
    if (!asWeight) {
        asWeightBox->click();
    }

    QCOMPARE(dock.GetFuelSliders().size(), 1);
    SliderWidgetLoad* slider = dock.GetFuelSliders().first();
    QCOMPARE(slider->objectName(), QStringLiteral("Center"));
    QCOMPARE(slider->property("FuelID").toInt(), 4);
    QCOMPARE(slider->GetBar()->format(), format);
    QCOMPARE(slider->GetBar()->value(), value);
    QCOMPARE(slider->GetBar()->maximum(), maximum);
    QCOMPARE(dock.GetFuelTotal(), 3350);
    QCOMPARE(rig.Field("lineEdit_fuelTotal"), fuelField);
    QCOMPARE(dock.GetFuel().GetWeightPerGallon(), 6.7);

    // A later answer shows in the same units.
    dock.SetFuel(Fuel({{25.0, 1000.0, 4, QStringLiteral("Center")}}, 6.7));
    QCOMPARE(dock.GetFuelSliders().first(), slider);
    QCOMPARE(slider->GetBar()->format(), format);
    QCOMPARE(slider->GetBar()->value(), value / 2);
    QCOMPARE(dock.GetFuelTotal(), 1675);
}

void TestDockWidgetLoadeditor::fuelBarToMaximum()
{
    DockRig rig;
    DockWidgetLoadeditor& dock = rig.Open();
    dock.SetFuel(Fuel({{50.0, 40.0, 3, QStringLiteral("Left Main")},
                       {25.0, 40.0, 3, QStringLiteral("Left Aux")},
                       {50.0, 40.0, 7, QStringLiteral("Right Main")}},
                      6.0));
    QCOMPARE(dock.GetFuelTotal(), 300);
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));

    // Clicked at the right end of its bar: the tank and every tank of its id are full.
    ProgressBar* bar = dock.GetFuelSliders().first()->GetBar();
    testsupport::ClickBar(bar, 200);
    QCOMPARE(bar->value(), 40);
    QCOMPARE(Levels(dock.GetFuel()), (QList<double>{100.0, 100.0, 50.0}));
    QCOMPARE(BarValues(dock.GetFuelSliders()), (QList<int>{40, 40, 20}));
    QCOMPARE(dock.GetFuelTotal(), 600);
    QCOMPARE(rig.Field("lineEdit_fuelTotal"), QStringLiteral("600 lbs"));
}

void TestDockWidgetLoadeditor::otherTankCount()
{
    DockRig rig;
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetFuel(
        Fuel({{50.0, 40.0, 3, QStringLiteral("Left Main")}, {50.0, 40.0, 7, QStringLiteral("Right Main")}}, 6.0));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 40.0f}}));
    QCOMPARE(dock.GetFuelTotal(), 240);
    QCOMPARE(dock.GetPayloadTotal(), 210);

    // Answers that do not fit the bars are kept and set nothing.
    dock.SetFuel(Fuel({{100.0, 40.0, 3, QStringLiteral("Left Main")},
                       {100.0, 40.0, 7, QStringLiteral("Right Main")},
                       {100.0, 10.0, 4, QStringLiteral("Center")}},
                      6.0));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 300.0f}}));
    QCOMPARE(dock.GetFuelSliders().size(), 2);
    QCOMPARE(BarValues(dock.GetFuelSliders()), (QList<int>{20, 20}));
    QCOMPARE(BarValues(dock.GetPayloadSliders()), (QList<int>{170, 40}));
    QCOMPARE(dock.GetFuelTotal(), 240);
    QCOMPARE(dock.GetPayloadTotal(), 210);
    QCOMPARE(dock.GetFuel().GetTanks().size(), std::size_t(3));
    QCOMPARE(dock.GetPayload().GetStationCount(), 1);
}

void TestDockWidgetLoadeditor::crossWeightColour_data()
{
    QTest::addColumn<float>("pilot");
    QTest::addColumn<QString>("cross");
    QTest::addColumn<QColor>("colour");
    // 1691 lbs empty, 120 lbs of fuel, 2550 lbs at take-off.
    QTest::newRow("at the limit") << 739.0f << "2550 lbs" << QColor(Qt::black);
    QTest::newRow("one pound above") << 740.0f << "2551 lbs" << QColor(Qt::red);
}

void TestDockWidgetLoadeditor::crossWeightColour()
{
    QFETCH(float, pilot);
    QFETCH(QString, cross);
    QFETCH(QColor, colour);
    LoadProfile profile = testsupport::PeerCessnaProfile();
    profile.record.payload = AircraftPayload();
    testsupport::AddStation(profile, QStringLiteral("Pilot"), 1000.0f, 1);
    DockRig rig;
    QVERIFY(rig.Write({profile}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetFuel(Fuel({{50.0, 40.0, 3, QStringLiteral("Left Main")}}, 6.0));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), pilot}}));

    QCOMPARE(dock.GetCrossWeight(), cross.split(' ').first().toInt());
    QCOMPARE(rig.Field("lineEdit_crossweight"), cross);
    QLineEdit* field = rig.Child<QLineEdit>("lineEdit_crossweight");
    field->ensurePolished();
    QCOMPARE(field->palette().color(QPalette::Text), colour);
}

void TestDockWidgetLoadeditor::passengerCounters()
{
    DockRig rig;
    QVERIFY(rig.Write({AirlinerProfile()}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Airbus A320 Nimbrava"));
    dock.SetPayload(Payload({{QStringLiteral("Business"), 0.0f},
                             {QStringLiteral("Economy front"), 0.0f},
                             {QStringLiteral("Economy rear"), 0.0f}}));

    // Business first, then economy, each counting whole passengers of its cabins' maximum.
    const QList<QSpinBox*> counters = dock.GetPaxCounters();
    QCOMPARE(counters.size(), 2);
    QCOMPARE(counters[0]->prefix(), QStringLiteral("Buisness "));
    QCOMPARE(counters[0]->property("Typ").toInt(), 4);
    QCOMPARE(counters[0]->maximum(), 4);
    QSpinBox* economy = counters[1];
    QCOMPARE(economy->prefix(), QStringLiteral("Economy "));
    QCOMPARE(economy->suffix(), QStringLiteral(" Paxe"));
    QCOMPARE(economy->property("Typ").toInt(), 3);
    QCOMPARE(economy->property("PaxWeight").toInt(), 175);
    QCOMPARE(economy->minimum(), 0);
    QCOMPARE(economy->maximum(), 17);

    // Ten passengers spread over the economy cabins by their maxima.
    economy->setValue(10);
    QCOMPARE(Weights(dock.GetPayload()), (QList<float>{0.0f, 1167.0f, 583.0f}));
    QCOMPARE(BarValues(dock.GetPayloadSliders()), (QList<int>{0, 1167, 583}));
    QCOMPARE(dock.GetPayloadTotal(), 1750);

    // 1500 lbs in economy are 8.6 passengers, nearest 9: the counter follows the answer, the bars
    // stay as the simulator reports them, and "Set FS" right after it sends just that.
    const AircraftPayload answer = Payload({{QStringLiteral("Business"), 0.0f},
                                            {QStringLiteral("Economy front"), 1000.0f},
                                            {QStringLiteral("Economy rear"), 500.0f}});
    rig.jobs.clear();
    dock.SetPayload(answer);
    QCOMPARE(economy->value(), 9);
    QCOMPARE(Weights(dock.GetPayload()), (QList<float>{0.0f, 1000.0f, 500.0f}));
    QCOMPARE(BarValues(dock.GetPayloadSliders()), (QList<int>{0, 1000, 500}));
    QCOMPARE(dock.GetPayloadTotal(), 1500);
    QVERIFY(rig.jobs.isEmpty());
    rig.Child<QPushButton>("pushButton_accept")->click();
    QCOMPARE(Weights(rig.payloadAtJob.last()), (QList<float>{0.0f, 1000.0f, 500.0f}));
    // The stations carry the profile's maximum for the simulator.
    QCOMPARE(dock.GetPayload().GetStations()[1].maxWeight, 2000.0f);
}

void TestDockWidgetLoadeditor::payloadInKilograms()
{
    DockRig rig;
    rig.settings->setUnitsWeight(2);
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 0.0f}, {QStringLiteral("Rear Cargo"), 0.0f}}));
    SliderWidgetLoad* pilot = dock.GetPayloadSliders().first();
    QCOMPARE(pilot->GetUnit(), QStringLiteral("kg"));
    QCOMPARE(pilot->GetBar()->maximum(), 136);

    // The user sets the bar to 100 kg.
    pilot->OnSliderValueChanged(100);
    QVERIFY(std::fabs(dock.GetPayload().GetStations()[0].weight - 220.46f) < 0.01f);
    QCOMPARE(dock.GetPayloadTotal(), 220);
    QCOMPARE(rig.Field("lineEdit_payloadTotal"), QStringLiteral("100 kg"));
    QCOMPARE(rig.Field("lineEdit_emptyweight"), QStringLiteral("767 kg"));
}

void TestDockWidgetLoadeditor::profileWithPassengersAsWeight()
{
    DockRig rig;
    LoadProfile cargo = AirlinerProfile(175, true);
    cargo.file = QStringLiteral("A320F.cfg");
    cargo.type = QStringLiteral("A320F");
    cargo.titles = QStringList{QStringLiteral("Airbus A320 Freighter")};
    QVERIFY(rig.Write({AirlinerProfile(), cargo}));
    DockWidgetLoadeditor& dock = rig.Open();
    const AircraftPayload threeStations = Payload({{QStringLiteral("Business"), 0.0f},
                                                   {QStringLiteral("Economy front"), 0.0f},
                                                   {QStringLiteral("Economy rear"), 0.0f}});
    rig.Fly(QStringLiteral("Airbus A320 Nimbrava"));
    dock.SetPayload(threeStations);
    QCOMPARE(dock.GetPaxCounters().size(), 2);

    // The new aircraft's first answer builds its bars and no counters.
    rig.Fly(QStringLiteral("Airbus A320 Freighter"));
    QCOMPARE(rig.jobs, kRequests + kRequests);
    QVERIFY(dock.GetPayloadSliders().isEmpty());
    dock.SetPayload(threeStations);
    QCOMPARE(dock.GetPayloadSliders().size(), 3);
    QVERIFY(dock.GetPaxCounters().isEmpty());
    QVERIFY(dock.findChildren<QSpinBox*>().isEmpty());
    QCOMPARE(rig.Field("lineEdit_aircraft"), QStringLiteral("Airbus A320F"));
}

void TestDockWidgetLoadeditor::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<bool>("shown");
    QTest::newRow("Refresh") << "pushButton_refresh" << kRequests << true;
    QTest::newRow("Set FS") << "pushButton_accept" << kSets << true;
    QTest::newRow("Set FS and Close") << "pushButton_accept_close" << kSets << false;
    QTest::newRow("Cancel/Close") << "pushButton_cancel" << QStringList() << false;
}

void TestDockWidgetLoadeditor::buttons()
{
    QFETCH(QString, button);
    QFETCH(QStringList, jobs);
    QFETCH(bool, shown);
    DockRig rig;
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    DockWidgetLoadeditor& dock = rig.Open();
    dock.show();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetFuel(
        Fuel({{50.0, 40.0, 3, QStringLiteral("Left Main")}, {50.0, 40.0, 7, QStringLiteral("Right Main")}}, 6.0));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 40.0f}}));
    // The user's edits before the click.
    dock.GetFuelSliders().first()->OnSliderValueChanged(10);
    dock.GetPayloadSliders().last()->OnSliderValueChanged(100);
    rig.jobs.clear();
    rig.fuelAtJob.clear();
    rig.payloadAtJob.clear();

    QTest::mouseClick(rig.Child<QPushButton>(button.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(rig.jobs, jobs);
    QCOMPARE(dock.isVisible(), shown);
    // The values shown at the click travel with the jobs, and they stay when the dock hides.
    for (int i = 0; i < rig.jobs.size(); ++i) {
        QCOMPARE(Levels(rig.fuelAtJob[i]), (QList<double>{25.0, 50.0}));
        QCOMPARE(Weights(rig.payloadAtJob[i]), (QList<float>{170.0f, 100.0f}));
    }
    QCOMPARE(Levels(dock.GetFuel()), (QList<double>{25.0, 50.0}));
    QCOMPARE(Weights(dock.GetPayload()), (QList<float>{170.0f, 100.0f}));
    QCOMPARE(dock.GetFuelSliders().first()->GetValue(), 10.0);
    QCOMPARE(dock.GetPayloadSliders().last()->GetValue(), 100.0);
}

void TestDockWidgetLoadeditor::noPassengerWeight_data()
{
    QTest::addColumn<int>("paxWeight");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -175;
}

void TestDockWidgetLoadeditor::noPassengerWeight()
{
    QFETCH(int, paxWeight);
    DockRig rig;
    QVERIFY(rig.Write({AirlinerProfile(paxWeight)}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Airbus A320 Nimbrava"));
    dock.SetPayload(Payload({{QStringLiteral("Business"), 100.0f},
                             {QStringLiteral("Economy front"), 1000.0f},
                             {QStringLiteral("Economy rear"), 500.0f}}));

    // No passengers to count: the cabins are set as weights.
    QVERIFY(dock.GetPaxCounters().isEmpty());
    QVERIFY(dock.findChildren<QSpinBox*>().isEmpty());
    QCOMPARE(Weights(dock.GetPayload()), (QList<float>{100.0f, 1000.0f, 500.0f}));
    QCOMPARE(dock.GetPayloadTotal(), 1600);
}

void TestDockWidgetLoadeditor::barsWithoutMaximum_data()
{
    QTest::addColumn<bool>("asWeight");
    QTest::addColumn<double>("emptyCapacity");
    QTest::addColumn<double>("weightPerGallon");
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<int>("fuelTotal");
    // The first bar pressed at a quarter: 10 of 40 gal, beside a tank of no capacity, which keeps
    // what the simulator reported.
    QTest::newRow("capacity 0") << false << 0.0 << 6.0 << QList<double>{25.0, 50.0} << 60;
    // Fuel as weight without a weight per gallon: no bar has a maximum, none can be set, and the
    // tanks keep their levels.
    QTest::newRow("weight per gallon 0") << true << 40.0 << 0.0 << QList<double>{50.0, 50.0} << 0;
}

void TestDockWidgetLoadeditor::barsWithoutMaximum()
{
    QFETCH(bool, asWeight);
    QFETCH(double, emptyCapacity);
    QFETCH(double, weightPerGallon);
    QFETCH(QList<double>, levels);
    QFETCH(int, fuelTotal);
    DockRig rig;
    DockWidgetLoadeditor& dock = rig.Open();
    if (asWeight) {
        rig.Child<QCheckBox>("checkBox_fuel_as_weight")->click();
    }
    dock.SetFuel(Fuel({{50.0, 40.0, 3, QStringLiteral("Left Main")}, {50.0, emptyCapacity, 7, QStringLiteral("Tip")}},
                      weightPerGallon));

    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));
    testsupport::ClickBar(dock.GetFuelSliders().first()->GetBar(), 50);

    for (double level : Levels(dock.GetFuel())) {
        QVERIFY(std::isfinite(level));
    }
    QCOMPARE(Levels(dock.GetFuel()), levels);
    QCOMPARE(dock.GetFuelTotal(), fuelTotal);
    QVERIFY(!rig.Field("lineEdit_fuelTotal").contains(QStringLiteral("nan")));
    // No bar runs the busy animation of a bar without range.
    for (SliderWidgetLoad* slider : dock.GetFuelSliders()) {
        QVERIFY(slider->GetBar()->maximum() > slider->GetBar()->minimum());
    }
    SliderWidgetLoad* tip = dock.GetFuelSliders().last();
    QVERIFY(!tip->HasLimit());
    QVERIFY(!tip->toolTip().isEmpty());
}

void TestDockWidgetLoadeditor::profileWithoutLimits()
{
    // As a folder scan leaves it: stations without maximum, no take-off or landing weight.
    LoadProfile scanned =
        testsupport::MakeLoadProfile(QStringLiteral("c172.cfg"), QStringLiteral("Cessna"), QStringLiteral("172"),
                                     {QStringLiteral("Cessna 172SP")}, 1680.0f, 0.0f);
    testsupport::AddStation(scanned, QStringLiteral("Pilot"), 0.0f, 0);
    testsupport::AddStation(scanned, QStringLiteral("Rear Cargo"), 0.0f, 0);
    DockRig rig;
    QVERIFY(rig.Write({scanned}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172SP"));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 40.0f}}));
    dock.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dock));

    QCOMPARE(rig.Field("lineEdit_max_takoff_weight"), QStringLiteral("no limit set"));
    QCOMPARE(rig.Field("lineEdit_max_land_weight"), QStringLiteral("no limit set"));
    QCOMPARE(rig.Field("lineEdit_crossweight"), QStringLiteral("1890 lbs"));
    QLineEdit* cross = rig.Child<QLineEdit>("lineEdit_crossweight");
    cross->ensurePolished();
    QCOMPARE(cross->palette().color(QPalette::Text), QColor(Qt::black));

    // Each bar says that it has no limit, shows the simulator's weight and is never busy.
    SliderWidgetLoad* pilot = dock.GetPayloadSliders().first();
    QVERIFY(!pilot->HasLimit());
    QVERIFY(pilot->GetBar()->maximum() > pilot->GetBar()->minimum());
    QCOMPARE(pilot->GetBar()->format(), QStringLiteral(" 170 lbs"));
    bool saysNoLimit = false;
    for (QLabel* label : pilot->findChildren<QLabel*>()) {
        saysNoLimit = saysNoLimit || label->text() == QLatin1String("no limit set");
    }
    QVERIFY(saysNoLimit);
    QVERIFY(pilot->toolTip().contains(QStringLiteral("aircraft editor")));

    // A click sets nothing; "Set FS" sends back what the simulator holds.
    testsupport::ClickBar(pilot->GetBar(), 10);
    rig.Child<QPushButton>("pushButton_accept")->click();
    QCOMPARE(Weights(rig.payloadAtJob.last()), (QList<float>{170.0f, 40.0f}));
}

void TestDockWidgetLoadeditor::passengerCounterByMaxima_data()
{
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<int>("passengers");
    QTest::addColumn<QList<int>>("bars");

    // Economy cabins of 2000 and 1000 lbs, 175 lbs a passenger; the whole units left over go to
    // the larger remainder.
    QTest::newRow("10 passengers") << 1 << 10 << QList<int>{1167, 583};
    // An even spread would put 1487.5 lbs into the 1000 lbs cabin.
    QTest::newRow("full") << 1 << 17 << QList<int>{1983, 992};
    QTest::newRow("full, in kg") << 2 << 17 << QList<int>{899, 450};
    QTest::newRow("none") << 1 << 0 << QList<int>{0, 0};
}

void TestDockWidgetLoadeditor::passengerCounterByMaxima()
{
    QFETCH(int, unitsWeight);
    QFETCH(int, passengers);
    QFETCH(QList<int>, bars);
    DockRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    DockWidgetLoadeditor& dock = rig.FlyAirliner(500.0f, 500.0f);
    QSpinBox* economy = dock.GetPaxCounters().last();
    economy->setValue(passengers);
    QCOMPARE(BarValues(dock.GetPayloadSliders()).mid(1), bars);

    // "Set FS" sends what the bars show, and no station above its maximum.
    rig.Child<QPushButton>("pushButton_accept")->click();
    const double perUnit = unitsWeight == 2 ? 1.0 / 0.453592 : 1.0;
    const std::vector<AircraftPayloadStation> sent = rig.payloadAtJob.last().GetStations();
    QCOMPARE(sent.size(), std::size_t(3));
    for (int i = 1; i < 3; ++i) {
        const AircraftPayloadStation& station = sent[std::size_t(i)];
        QVERIFY2(std::fabs(station.weight - bars[i - 1] * perUnit) < 0.01,
                 qPrintable(QStringLiteral("%1: %2").arg(i).arg(double(station.weight))));
        QVERIFY(station.weight <= station.maxWeight);
    }
}

void TestDockWidgetLoadeditor::passengerCounterFollowsBars_data()
{
    QTest::addColumn<int>("unitsWeight");
    QTest::newRow("pounds") << 1;
    QTest::newRow("kilograms") << 2;
}

// A bar the user sets changes its cabin's counter to the nearest whole count of passengers; the
// counter's own spread over the bars keeps the count it was given, also in kilograms.
void TestDockWidgetLoadeditor::passengerCounterFollowsBars()
{
    QFETCH(int, unitsWeight);
    DockRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    DockWidgetLoadeditor& dock = rig.FlyAirliner(0.0f, 0.0f);
    QSpinBox* business = dock.GetPaxCounters().first();
    QSpinBox* economy = dock.GetPaxCounters().last();
    const QList<SliderWidgetLoad*> bars = dock.GetPayloadSliders();
    const double unit = unitsWeight == 2 ? 0.453592 : 1.0;
    const auto set = [&](int bar, double pounds) { bars[bar]->OnSliderValueChanged(qRound(pounds * unit)); };

    // 700 lbs in the front cabin are four passengers of 175 lbs; 350 more in the rear, six.
    set(1, 700.0);
    QCOMPARE(economy->value(), 4);
    set(2, 350.0);
    QCOMPARE(economy->value(), 6);
    QCOMPARE(business->value(), 0);
    // 340 lbs are nearer two passengers than one.
    set(0, 340.0);
    QCOMPARE(business->value(), 2);
    QCOMPARE(economy->value(), 6);

    // The counter spreads eleven passengers; the bars then count eleven again.
    economy->setValue(11);
    QCOMPARE(economy->value(), 11);
    const std::vector<AircraftPayloadStation> stations = dock.GetPayload().GetStations();
    QVERIFY(std::fabs(stations[1].weight + stations[2].weight - 11 * 175.0) < 1.5);
    QCOMPARE(business->value(), 2);
    // Sent to the simulator and reported back as it was sent: still eleven.
    dock.SetPayload(dock.GetPayload());
    QCOMPARE(economy->value(), 11);
}

void TestDockWidgetLoadeditor::weightsAddUp_data()
{
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<float>("pilot");
    QTest::addColumn<double>("fuelLevel");
    QTest::addColumn<QStringList>("fields");

    // 1691 lbs empty (767.05 kg); 350 lbs of payload (158.76 kg); 40 gal at 6 lbs: 240 lbs a full
    // tank (108.86 kg). Each field rounded to the unit shown, and the cross weight their sum.
    QTest::newRow("kg, fractions above a half")
        << 2 << 350.0f << 100.0 << QStringList{"767 kg", "159 kg", "109 kg", "1035 kg"};
    // 233 lbs are 105.69 kg; 120 lbs of fuel 54.43 kg.
    QTest::newRow("kg, 233 lbs") << 2 << 233.0f << 50.0 << QStringList{"767 kg", "106 kg", "54 kg", "927 kg"};
    QTest::newRow("lbs") << 1 << 233.0f << 50.0 << QStringList{"1691 lbs", "233 lbs", "120 lbs", "2044 lbs"};
}

// The weights shown are rounded, never cut, and the cross weight is the sum of the three fields
// beside it as they are shown, with a label that says what it counts.
void TestDockWidgetLoadeditor::weightsAddUp()
{
    QFETCH(int, unitsWeight);
    QFETCH(float, pilot);
    QFETCH(double, fuelLevel);
    QFETCH(QStringList, fields);
    LoadProfile profile = testsupport::PeerCessnaProfile();
    profile.record.payload = AircraftPayload();
    testsupport::AddStation(profile, QStringLiteral("Pilot"), 1000.0f, 1);
    DockRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    QVERIFY(rig.Write({profile}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetFuel(Fuel({{fuelLevel, 40.0, 3, QStringLiteral("Left Main")}}, 6.0));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), pilot}}));
    QCOMPARE((QStringList{rig.Field("lineEdit_emptyweight"), rig.Field("lineEdit_payloadTotal"),
                          rig.Field("lineEdit_fuelTotal"), rig.Field("lineEdit_crossweight")}),
             fields);
    const QString label = rig.Child<QLabel>("label_crossweight")->text();
    QVERIFY2(label.contains(QStringLiteral("profile")), qPrintable(label));
    QVERIFY(rig.Child<QLabel>("label_crossweight")->toolTip().contains(QStringLiteral("simulator")));
}

void TestDockWidgetLoadeditor::overloadShownAsReported()
{
    DockRig rig;
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    // The simulator loaded the 120 lbs cargo station with 150 lbs.
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 150.0f}}));
    SliderWidgetLoad* cargo = dock.GetPayloadSliders().last();
    QCOMPARE(cargo->GetBar()->value(), 120);
    QCOMPARE(cargo->GetBar()->text(), QStringLiteral(" 150 lbs"));
    QCOMPARE(dock.GetPayloadTotal(), 320);
}

void TestDockWidgetLoadeditor::payloadWithoutStationsOfAProfile_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("unitsWeight");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("cross");
    // Pilot 170 lbs and a bag of 40 lbs: 210 lbs (95.25 kg); nothing else is known without a profile.
    QTest::newRow("no profile, lbs") << "Unlisted Jet" << 1 << "210 lbs" << "210 lbs";
    QTest::newRow("no profile, kg") << "Unlisted Jet" << 2 << "95 kg" << "95 kg";
    // The Cessna's profile without stations: no bars, the weight beside its empty weight.
    QTest::newRow("profile without stations") << "Cessna 172 Skyhawk" << 1 << "210 lbs" << "1901 lbs";
}

// The simulator's payload is shown when no profile gives bars for its stations, and the field says
// whose weight it is: never 0 lbs while the simulator carries a load.
void TestDockWidgetLoadeditor::payloadWithoutStationsOfAProfile()
{
    QFETCH(QString, title);
    QFETCH(int, unitsWeight);
    QFETCH(QString, payload);
    QFETCH(QString, cross);
    DockRig rig;
    rig.settings->setUnitsWeight(unitsWeight);
    LoadProfile cessna = testsupport::PeerCessnaProfile();
    cessna.record.payload = AircraftPayload();
    QVERIFY(rig.Write({cessna}));
    DockWidgetLoadeditor& dock = rig.Open();
    rig.Fly(title);
    const AircraftPayload reported = Payload({{QStringLiteral("Pilot"), 170.0f},
                                              {QStringLiteral("Copilot"), 0.0f},
                                              {QStringLiteral("Bag"), 40.0f}});
    dock.SetPayload(reported);
    QVERIFY(dock.GetPayloadSliders().isEmpty());
    QCOMPARE(dock.GetPayloadTotal(), 210);
    QCOMPARE(rig.Field("lineEdit_payloadTotal"), payload);
    QCOMPARE(rig.Field("lineEdit_crossweight"), cross);
    QVERIFY2(rig.Child<QLineEdit>("lineEdit_payloadTotal")->toolTip().contains(QStringLiteral("no aircraft profile")),
             qPrintable(rig.Child<QLineEdit>("lineEdit_payloadTotal")->toolTip()));
    // What it sends is what the simulator reported, unchanged.
    QCOMPARE(Weights(dock.GetPayload()), Weights(reported));

    // The next answer is the simulator's again.
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Bag"), 20.0f}}));
    QCOMPARE(dock.GetPayloadTotal(), 190);

    // An aircraft with a profile of stations: the bars' sum, and the field says nothing more.
    QVERIFY(rig.Write({testsupport::PeerCessnaProfile()}));
    rig.settings->setUnitsWeight(1);
    dock.LoadAircraftList();
    rig.Fly(QStringLiteral("Cessna 172 Skyhawk"));
    dock.SetPayload(Payload({{QStringLiteral("Pilot"), 170.0f}, {QStringLiteral("Rear Cargo"), 20.0f}}));
    QCOMPARE(dock.GetPayloadSliders().size(), 2);
    QCOMPARE(dock.GetPayloadTotal(), 190);
    QCOMPARE(rig.Child<QLineEdit>("lineEdit_payloadTotal")->toolTip(), QString());
}

QTEST_MAIN(TestDockWidgetLoadeditor)
#include "tst_dockwidgetloadeditor.moc"
