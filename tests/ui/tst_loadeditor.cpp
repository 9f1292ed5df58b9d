// The load editor as a user meets it: a program with a profile for the simulator's aircraft in its
// work folder connects, the user opens View > Windows > Loadeditor, drags a tank bar and a station
// bar and presses "Set FS"; the simulator then holds the new fuel and payload and shows the text.
// A profile made in the aircraft editor while the program runs is offered at once.

#include <QtTest>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>

#include "aircraft/aircraftconfigstore.h"
#include "aircraftui/dockwidgetloadeditor.h"
#include "aircraftui/mainwindowaircraftconfig.h"
#include "aircraftui/progressbar.h"
#include "aircraftui/sliderwidgetload.h"
#include "core/controller.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "plannerui/mainwidgetflightplanner.h"
#include "platform/debugoutput.h"
#include "platform/fsuipc/fsuipclink.h"
#include "platform/fsuipc/sim/simulatedfsuipc.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "support/barmouse.h"
#include "support/bridgepeer.h"
#include "support/controllerrig.h"
#include "support/loadprofiles.h"
#include "support/nowaitfactory.h"
#include "ui/nimbravaview.h"
#include "windowstart.h"

using testsupport::BridgePeer;

namespace {

const QString kTitle = QStringLiteral("Cessna 172 Skyhawk");
const QString kShownText = QStringLiteral("Set Fuel and Payload");

// A simulator flying the peer's Cessna with "Left Main" and "Right Main" (40 gal each at 50 %,
// 6 lbs/gal) and the stations "Pilot" (170 lbs) and "Rear Cargo" (40 lbs), each reached through
// one of the program's interfaces, and what it holds after the program wrote to it.
class Simulator
{
public:
    virtual ~Simulator() = default;
    virtual int InterfaceType() const = 0;
    // Before the program starts.
    virtual void Configure(WindowStart&) {}
    // After the program started, before it connects.
    virtual void Attach(Controller&) {}
    // Lets the aircraft reach the connected program.
    virtual bool Fly(Controller& controller) = 0;
    // Left and right tank in percent.
    virtual QList<double> Levels() const = 0;
    virtual QList<double> Weights() const = 0;
    virtual QStringList Texts() const = 0;
};

class Bridge : public Simulator
{
public:
    int InterfaceType() const override { return 4; }

    void Configure(WindowStart& rig) override
    {
        m_udpPort = BridgePeer::FreeUdpPort();
        m_peer.SetUdpPort(m_udpPort);
        rig.SetIni(QStringLiteral("interface/ip"), QStringLiteral("127.0.0.1"));
        rig.SetIni(QStringLiteral("interface/port"), m_peer.port());
        rig.SetIni(QStringLiteral("interface/myip"), QStringLiteral("127.0.0.1"));
    }

    bool Fly(Controller&) override
    {
        // The bridge sends the aircraft to the port it named once the program has asked for it.
        return m_peer.isListening() && m_udpPort != 0 &&
               QTest::qWaitFor([this] { return !m_peer.UdpClientAddress().isEmpty(); }, 20000) &&
               m_peer.SendAircraftDatagram(QHostAddress::LocalHost, m_udpPort);
    }

    QList<double> Levels() const override
    {
        QList<double> levels;
        for (const aviation::structs::AircraftFuelTank& tank : m_peer.Fuel().GetTanks())
            levels << tank.level;
        return levels;
    }

    QList<double> Weights() const override
    {
        QList<double> weights;
        for (const aviation::structs::AircraftPayloadStation& station : m_peer.Payload().GetStations())
            weights << station.weight;
        return weights;
    }

    QStringList Texts() const override
    {
        QStringList texts;
        for (const BridgeMessage& message : m_peer.Received(20))
            texts << QString::fromStdString(message.GetDataString());
        return texts;
    }

private:
    BridgePeer m_peer;
    quint16 m_udpPort = 0;
};

class Fsuipc : public Simulator
{
public:
    // Level words of the left and right main tank; the capacity follows each.
    static constexpr std::uint32_t kLeftMain = 0x0B7C;
    static constexpr std::uint32_t kRightMain = 0x0B94;
    static constexpr double kFull = 8388608.0;
    // Station weights (doubles) every 48 bytes, their names 32 bytes further on.
    static constexpr std::uint32_t kStations = 0x1400;

    Fsuipc() : m_sim(std::make_shared<platform::fsuipc::SimulatedFsuipc>())
    {
        platform::fsuipc::SetBackend(m_sim);
        m_sim->SetText(0x3D00, kTitle.toStdString(), 256);
        for (std::uint32_t tank : {kLeftMain, kRightMain}) {
            m_sim->SetI32(tank, static_cast<std::int32_t>(kFull / 2));
            m_sim->SetI32(tank + 4, 40);
        }
        m_sim->SetU16(0x0AF4, 6 * 256);
        m_sim->SetI32(0x13FC, 2);
        m_sim->SetDouble(kStations, 170.0);
        m_sim->SetText(kStations + 32, "Pilot", 16);
        m_sim->SetDouble(kStations + 48, 40.0);
        m_sim->SetText(kStations + 48 + 32, "Rear Cargo", 16);
    }
    ~Fsuipc() override { platform::fsuipc::SetBackend(nullptr); }

    int InterfaceType() const override { return 1; }

    bool Fly(Controller& controller) override
    {
        // The one-second tick asks for the aircraft.
        ControllerTestAccess::OnTimerOneSecond(&controller);
        return testsupport::SettleWorkers(controller);
    }

    QList<double> Levels() const override
    {
        return {m_sim->GetI32(kLeftMain) / kFull * 100.0, m_sim->GetI32(kRightMain) / kFull * 100.0};
    }

    QList<double> Weights() const override { return {m_sim->GetDouble(kStations), m_sim->GetDouble(kStations + 48)}; }

    QStringList Texts() const override
    {
        const std::vector<std::uint8_t> area = m_sim->GetBytes(0x3380, 128);
        return {QString::fromLatin1(reinterpret_cast<const char*>(area.data()))};
    }

private:
    std::shared_ptr<platform::fsuipc::SimulatedFsuipc> m_sim;
};

class SimConnect : public Simulator
{
public:
    SimConnect()
    {
        platform::SetDebugOutputSink([](const std::string&) {});
        m_sim.SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 12, 30293}, {4, 5, 0, 0});
        m_sim.SetTextVariable("TITLE", kTitle.toStdString());
        for (const char* tank : {"LEFT MAIN", "RIGHT MAIN"}) {
            m_sim.SetVariable(std::string("FUEL TANK ") + tank + " CAPACITY", 40.0);
            m_sim.SetVariable(std::string("FUEL TANK ") + tank + " LEVEL", 0.5);
        }
        m_sim.SetVariable("FUEL WEIGHT PER GALLON", 6.0);
        m_sim.SetVariable("PAYLOAD STATION COUNT", 2);
        m_sim.SetTextVariable("PAYLOAD STATION NAME:1", "Pilot");
        m_sim.SetVariable("PAYLOAD STATION WEIGHT:1", 170.0);
        m_sim.SetTextVariable("PAYLOAD STATION NAME:2", "Rear Cargo");
        m_sim.SetVariable("PAYLOAD STATION WEIGHT:2", 40.0);
    }
    ~SimConnect() override { platform::SetDebugOutputSink(nullptr); }

    int InterfaceType() const override { return 2; }

    void Attach(Controller& controller) override
    {
        ControllerTestAccess::GetConnectWorker(&controller)->SetInterfaceFactory(&m_factory);
    }

    bool Fly(Controller& controller) override
    {
        ControllerTestAccess::OnTimerOneSecond(&controller);
        return testsupport::SettleWorkers(controller);
    }

    QList<double> Levels() const override
    {
        return {m_sim.Variable("FUEL TANK LEFT MAIN LEVEL") * 100.0,
                m_sim.Variable("FUEL TANK RIGHT MAIN LEVEL") * 100.0};
    }

    QList<double> Weights() const override
    {
        return {m_sim.Variable("PAYLOAD STATION WEIGHT:1"), m_sim.Variable("PAYLOAD STATION WEIGHT:2")};
    }

    QStringList Texts() const override
    {
        QStringList texts;
        for (const auto& text : m_sim.Texts())
            texts << QString::fromStdString(text.text);
        return texts;
    }

private:
    simconnect::SimulatedSimulator m_sim;
    testsupport::NoWaitFactory m_factory;
};

std::unique_ptr<Simulator> MakeSimulator(const QString& name)
{
    if (name == QLatin1String("bridge"))
        return std::make_unique<Bridge>();
    if (name == QLatin1String("FSUIPC"))
        return std::make_unique<Fsuipc>();
    return std::make_unique<SimConnect>();
}

QList<int> BarValues(const QList<SliderWidgetLoad*>& sliders)
{
    QList<int> values;
    for (SliderWidgetLoad* slider : sliders)
        values << slider->GetBar()->value();
    return values;
}

// The program started with the simulator and the load editor shown, connected, the aircraft
// reported once.
DockWidgetLoadeditor* FlyWithLoadEditor(WindowStart& rig, Simulator& sim)
{
    NimbravaView& view = *rig.view;
    if (!rig.WaitForStartStep())
        return nullptr;
    sim.Attach(*rig.controller);
    for (QAction* action : view.findChild<QMenu*>(QStringLiteral("menuWindows"))->actions()) {
        if (action->text() == QLatin1String("Loadeditor"))
            action->trigger();
    }
    DockWidgetLoadeditor* dock = view.GetDockWidgetLoadeditor();
    rig.controller->OnConnectClicked();
    if (!dock->isVisible() || !testsupport::SettleWorkers(*rig.controller) ||
        !ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected() || !sim.Fly(*rig.controller))
        return nullptr;
    return dock;
}

} // namespace

class TestLoadEditor : public QObject
{
    Q_OBJECT

private slots:
    void setFuelAndPayload_data();
    void setFuelAndPayload();
    void passengerCounterSetsWhatBarsShow();
    void profileFromEditorOfferedAtOnce();
    void refusedListReachesTheLog();
};

void TestLoadEditor::setFuelAndPayload_data()
{
    QTest::addColumn<QString>("simulator");
    QTest::newRow("bridge") << "bridge";
    QTest::newRow("FSUIPC") << "FSUIPC";
    QTest::newRow("SimConnect") << "SimConnect";
}

void TestLoadEditor::setFuelAndPayload()
{
    QFETCH(QString, simulator);
    // Declared first: the simulator outlives the connection the program takes down.
    std::unique_ptr<Simulator> sim = MakeSimulator(simulator);
    WindowStart rig;
    rig.SetIni(QStringLiteral("interface/interfacetype"), sim->InterfaceType());
    rig.SetIni(QStringLiteral("startup/clearwx"), false);
    sim->Configure(rig);
    // The profile lies in the work folder before the program starts, as a new user copies it there.
    QVERIFY(testsupport::WriteLoadProfiles(rig.home.workFolder() + QStringLiteral("aircraftfiles"),
                                           {testsupport::PeerCessnaProfile()}));
    NimbravaView& view = rig.Open();
    QVERIFY(rig.WaitForStartStep());
    sim->Attach(*rig.controller);

    QAction* toggle = nullptr;
    for (QAction* action : view.findChild<QMenu*>(QStringLiteral("menuWindows"))->actions()) {
        if (action->text() == QLatin1String("Loadeditor"))
            toggle = action;
    }
    QVERIFY(toggle);
    toggle->trigger();
    DockWidgetLoadeditor* dock = view.GetDockWidgetLoadeditor();
    QVERIFY(dock->isVisible());

    rig.controller->OnConnectClicked();
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QVERIFY(ControllerTestAccess::GetConnectWorker(rig.controller)->IsConnected());
    QVERIFY(sim->Fly(*rig.controller));

    // The profile's stations and the simulator's tanks, with what the simulator holds.
    QTRY_COMPARE_WITH_TIMEOUT(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 40}), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(BarValues(dock->GetFuelSliders()), (QList<int>{20, 20}), 20000);
    QCOMPARE(dock->GetPayloadSliders().last()->GetName(), QStringLiteral("Rear Cargo"));
    // Opening changed nothing: "Set FS" at once sends back what the simulator reported.
    QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("pushButton_accept")), Qt::LeftButton);
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QCOMPARE(sim->Levels(), (QList<double>{50.0, 50.0}));
    QCOMPARE(sim->Weights(), (QList<double>{170.0, 40.0}));

    // The left tank to a quarter (10 of 40 gal), the cargo to half (60 of 120 lbs).
    testsupport::ClickBar(dock->GetFuelSliders().first()->GetBar(), 50);
    testsupport::ClickBar(dock->GetPayloadSliders().last()->GetBar(), 100);
    QCOMPARE(BarValues(dock->GetFuelSliders()), (QList<int>{10, 20}));
    QCOMPARE(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 60}));
    QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("pushButton_accept")), Qt::LeftButton);
    QVERIFY(testsupport::SettleWorkers(*rig.controller));

    QCOMPARE(sim->Levels(), (QList<double>{25.0, 50.0}));
    QCOMPARE(sim->Weights(), (QList<double>{170.0, 60.0}));
    QVERIFY2(sim->Texts().contains(kShownText), qPrintable(sim->Texts().join(QLatin1Char('|'))));
    QVERIFY(dock->isVisible());
}

void TestLoadEditor::passengerCounterSetsWhatBarsShow()
{
    std::unique_ptr<Simulator> sim = MakeSimulator(QStringLiteral("bridge"));
    WindowStart rig;
    rig.SetIni(QStringLiteral("interface/interfacetype"), sim->InterfaceType());
    rig.SetIni(QStringLiteral("startup/clearwx"), false);
    sim->Configure(rig);
    // Both stations seat passengers: 300 and 120 lbs, 190 lbs a passenger.
    testsupport::LoadProfile cabin = testsupport::PeerCessnaProfile();
    cabin.record.paxAsWeight = 0;
    cabin.record.paxWeight = 190;
    cabin.record.payload = aviation::structs::AircraftPayload();
    testsupport::AddStation(cabin, QStringLiteral("Pilot"), 300.0f, 3);
    testsupport::AddStation(cabin, QStringLiteral("Rear Cargo"), 120.0f, 3);
    QVERIFY(testsupport::WriteLoadProfiles(rig.home.workFolder() + QStringLiteral("aircraftfiles"), {cabin}));
    rig.Open();
    DockWidgetLoadeditor* dock = FlyWithLoadEditor(rig, *sim);
    QVERIFY(dock);

    // 210 lbs on board count as one passenger; the bars stay as the simulator reports them, on
    // opening and on Refresh, and "Set FS" at once sends just that.
    QTRY_COMPARE_WITH_TIMEOUT(dock->GetPaxCounters().size(), 1, 20000);
    QSpinBox* counter = dock->GetPaxCounters().first();
    QCOMPARE(counter->maximum(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 40}), 20000);
    QCOMPARE(counter->value(), 1);
    QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("pushButton_refresh")), Qt::LeftButton);
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("pushButton_accept")), Qt::LeftButton);
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QTRY_COMPARE(sim->Weights(), (QList<double>{170.0, 40.0}));
    QCOMPARE(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 40}));

    // The user sets two passengers: 380 lbs, none of it above a station's maximum, and the
    // simulator gets what the bars show.
    counter->setValue(2);
    QCOMPARE(BarValues(dock->GetPayloadSliders()), (QList<int>{271, 109}));
    QTest::mouseClick(dock->findChild<QPushButton*>(QStringLiteral("pushButton_accept")), Qt::LeftButton);
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QTRY_COMPARE(sim->Weights(), (QList<double>{271.0, 109.0}));
}

void TestLoadEditor::profileFromEditorOfferedAtOnce()
{
    std::unique_ptr<Simulator> sim = MakeSimulator(QStringLiteral("FSUIPC"));
    WindowStart rig;
    rig.SetIni(QStringLiteral("interface/interfacetype"), sim->InterfaceType());
    rig.SetIni(QStringLiteral("startup/clearwx"), false);
    NimbravaView& view = rig.Open();
    DockWidgetLoadeditor* dock = FlyWithLoadEditor(rig, *sim);
    QVERIFY(dock);
    // No profile for the aircraft yet.
    QVERIFY(dock->GetPayloadSliders().isEmpty());

    // The user makes one in the aircraft editor and saves it under a new name.
    rig.controller->OnOpenAircraftEditor();
    auto* editor = view.findChild<MainWindowAircraftConfig*>();
    QVERIFY(editor);
    editor->SetAircraft(testsupport::PeerCessnaProfile().record);
    const QString profiles = rig.settings->getAircraftFilesFolder();
    rig.prompt.paths << profiles + QStringLiteral("cessna_172_skyhawk.cfg");
    editor->findChild<QAction*>(QStringLiteral("actionSave_As"))->trigger();

    // At once: the planner's aircraft list, the load editor and the assignment dialog offer it.
    auto* types = view.GetMainWidgetFlightplanner()->findChild<QComboBox*>(QStringLiteral("comboBox_aircraft_type"));
    QVERIFY2(types->findText(QStringLiteral("Cessna 172 Skyhawk")) >= 1, qPrintable(QString::number(types->count())));
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QTRY_COMPARE_WITH_TIMEOUT(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 40}), 20000);
    QCOMPARE(dock->findChild<QLineEdit*>(QStringLiteral("lineEdit_aircraft"))->text(),
             QStringLiteral("Cessna 172 Skyhawk"));
    QStringList assignable;
    rig.runner.onDialog = [&assignable](QDialog& dialog) {
        auto* configs = dialog.findChild<QListWidget*>(QStringLiteral("listWidget_configs"));
        for (int row = 0; configs && row < configs->count(); ++row)
            assignable << configs->item(row)->text();
        return int(QDialog::Rejected);
    };
    editor->findChild<QAction*>(QStringLiteral("actionAssign_Aircafts"))->trigger();
    QCOMPARE(assignable, QStringList{QStringLiteral("cessna_172_skyhawk")});

    // A larger cargo limit saved in the editor reaches the load editor's bar at once.
    auto* table = editor->findChild<QTableWidget*>(QStringLiteral("tableWidget_payload"));
    qobject_cast<QLineEdit*>(table->cellWidget(1, 2))->setText(QStringLiteral("200"));
    editor->findChild<QAction*>(QStringLiteral("actionSave"))->trigger();
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    QTRY_COMPARE_WITH_TIMEOUT(dock->GetPayloadSliders().last()->GetBar()->maximum(), 200, 20000);
    QCOMPARE(BarValues(dock->GetPayloadSliders()), (QList<int>{170, 40}));
    editor->close();
}

void TestLoadEditor::refusedListReachesTheLog()
{
    WindowStart rig;
    const QString folder = rig.home.workFolder() + QStringLiteral("aircraftfiles");
    QVERIFY(QDir().mkpath(folder));
    QFile list(AircraftConfigStore::ListPath(folder));
    QVERIFY(list.open(QIODevice::WriteOnly));
    list.write("[C172]\nfilename=@Variant(\\0\\0\\0\\x7f)\n");
    list.close();
    rig.Open();
    QVERIFY(rig.WaitForStartStep());
    // The load editor read the list before the log was connected; the line reaches it all the same.
    const QStringList lines = rig.LogLines().filter(QStringLiteral("(Loadeditor) - The aircraft list"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("Error: ")), qPrintable(lines.first()));
}

QTEST_MAIN(TestLoadEditor)
#include "tst_loadeditor.moc"
