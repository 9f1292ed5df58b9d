/*
 * Checks the weather radar window: its 64 by 64 grid of scene cells, the colour each cloud value
 * gets, the turn of the view by the aircraft heading, the dials and their labels, and the refresh
 * checkbox that starts a 2000 ms request timer. Most cases build a WidgetRadar with no controller
 * and feed it pictures through setCloudsRGB. Later cases go through a controller rig or a full
 * window start with a simulated simulator, so that a cloud job passes through the connection
 * worker and reaches the radar. Those cases queue a disconnect and let the workers settle before
 * the simulator goes away.
 */
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QDial>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>

#include <memory>
#include <vector>

#include "core/controller.h"
#include "core/controllertestseam.h"
#include "fsinterface/connectworker.h"
#include "fsinterface/connectworkerjob.h"
#include "platform/debugoutput.h"
#include "platform/simconnect/simulatedsimulator.h"
#include "services/settings.h"
#include "support/controllerrig.h"
#include "support/nowaitfactory.h"
#include "ui/widgetradar.h"
#include "windowstart.h"

namespace {

// The 400-unit scene split into 64 cells gives 6.25 units per cell. Items are 6 by 6, so each cell
// leaves a 0.25 gap, and cell 17 starts at 17 × 6.25 = 106.25.
constexpr double kCell = 400.0 / 64;

// A quiet program start; the rig keeps every server address on loopback.
QByteArray Ini(const QByteArray& more = QByteArray())
{
    // The extra ini text is appended after the quiet start, so its sections come after the
    // defaults.
    return testsupport::QuietStart() + more;
}

// The radar with the aircraft's heading set by the test.
class HeadingRadar : public WidgetRadar
{
public:
    // Both constructor arguments are null: no parent and no controller, so the radar can never
    // send a request.
    HeadingRadar() : WidgetRadar(nullptr, nullptr) {}
    double heading = 0.0;

protected:
    // The radar reads the heading through this override, so each picture is turned by whatever the
    // test stored last.
    double CurrentHeading() const override { return heading; }
};

WidgetRadar* OpenRadar()
{
    // Scans every top-level widget, shown or hidden, and returns the first radar found. It returns
    // null only while no radar has been created, which lets tests tell "never opened" from
    // "closed".
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* radar = qobject_cast<WidgetRadar*>(widget)) {
            return radar;
        }
    }
    return nullptr;
}

QColor BrushOf(const WidgetRadar& radar, int x, int y)
{
    // GetCell returns a pointer and it is used unchecked, so x and y must stay within 0 to 63.
    return radar.GetCell(x, y)->brush().color();
}

// Clouds in bands of 16 rows: light green, yellow, magenta, then clear with one storm cell in the
// lower right.
std::vector<unsigned char> BandedGrid()
{
    // Row-major picture: the byte for cell (x, y) sits at y * 64 + x. Rows 48 to 63 stay 0.
    std::vector<unsigned char> grid(64 * 64, 0);
    for (int y = 0; y < 48; ++y) {
        // Rows 0-15 get 6, rows 16-31 get 20 and rows 32-47 get 100. The colour tests expect
        // (0,120,0), (200,255,0) and (255,0,100) for these values.
        const unsigned char value = y < 16 ? 6 : (y < 32 ? 20 : 100);
        for (int x = 0; x < 64; ++x) {
            grid[y * 64 + x] = value;
        }
    }
    // 54 * 64 + 54 = 3510, the single 255 cell inside the clear band.
    grid[54 * 64 + 54] = 255;
    return grid;
}

// The end of the last cloud-state job among the connection worker's ends (empty when none).
QList<QVariant> LastCloudJob(const QSignalSpy& finished)
{
    // Walks from the newest end back, because later tests queue several jobs. Field 0 is the job
    // type, and the tests read fields 1 and 2 as the job's text and number.
    for (int i = finished.count() - 1; i >= 0; --i) {
        if (finished.at(i).at(0).toInt() == JobGetCloudsRGB) {
            return finished.at(i);
        }
    }
    return {};
}

// The colour the view shows at the centre of a cell.
QColor PixelAtCell(QGraphicsView* view, const QImage& image, int x, int y)
{
    // Adding 3 lands inside the 6 by 6 rect of the cell. Cell (32, 8) gives scene point (203, 53).
    // mapFromScene applies the view's rotation, so the pixel read is where the cell really shows.
    const QPoint at = view->mapFromScene(QPointF(x * kCell + 3, y * kCell + 3));
    return image.pixelColor(at);
}

// A simulator that answers over SimConnect with the banded cloud picture, and a window set to
// reach it (not yet connected).
struct SimConnectStart
{
    SimConnectStart()
    {
        // Swallows platform debug output so the simulated connection does not flood the test log.
        platform::SetDebugOutputSink([](const std::string&) {});
        sim.SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 12, 30293}, {4, 5, 0, 0});
        sim.SetVariable("PLANE LATITUDE", 50.0);
        sim.SetVariable("PLANE LONGITUDE", 8.5);
        // The cloud state is set before the window opens, so any cloud request made after
        // connecting gets the banded picture.
        sim.SetCloudState(grid);
        start.SetIni(QStringLiteral("interface/interfacetype"), 2);
        start.SetIni(QStringLiteral("startup/clearwx"), false);
        // Opens the window without connecting. Each test installs its interface factory and
        // connects when it wants to.
        start.Open();
    }

    // As the first member, the grid exists before the constructor body hands it to the simulator
    // and is destroyed last.
    const std::vector<unsigned char> grid = BandedGrid();
    // Declared before the window: the simulator outlives the connection the window takes down.
    simconnect::SimulatedSimulator sim;
    // Destroyed first of all members, so the window goes down while the simulator still exists.
    WindowStart start;
};

} // namespace

class TestRadar : public QObject
{
    Q_OBJECT

private slots:
    void emptyGridBeforeFirstPicture();
    void colours_data();
    void colours();
    void drawnFromKnownGrid_data();
    void drawnFromKnownGrid();
    void cellOrder();
    void anyPictureSize_data();
    void anyPictureSize();
    void largestValueReported();
    void headingTurnsDoNotAddUp();
    void dialsAndLabels();
    void languageChange();
    void refreshRequestsCloudState();
    void closingStopsRequests();
    void openedOnceShownEachTime();
    void openRadarDoesNotKeepTheProgramRunning();
    void cloudStateReachesTheRadar();
    void withoutSimulatorSaysNotConnected();
};

void TestRadar::emptyGridBeforeFirstPicture()
{
    // Checks the state a radar has before any picture: its title, its size, a 400 by 400 scene and
    // one item per cell.
    WidgetRadar radar(nullptr, nullptr);
    QCOMPARE(radar.windowTitle(), QStringLiteral("WeatherRadar"));
    QCOMPARE(radar.size(), QSize(685, 528));
    QCOMPARE(radar.GetView()->scene()->sceneRect(), QRectF(0, 0, 400, 400));
    // 64 * 64 = 4096: the scene holds the cells and nothing else.
    QCOMPARE(radar.GetView()->scene()->items().size(), 64 * 64);
    QVERIFY(radar.GetClouds().empty());
    for (const QPoint& cell : {QPoint(0, 0), QPoint(63, 0), QPoint(17, 42), QPoint(63, 63)}) {
        QGraphicsRectItem* item = radar.GetCell(cell.x(), cell.y());
        QCOMPARE(item->rect(), QRectF(0, 0, 6, 6));
        QCOMPARE(item->pos(), QPointF(cell.x() * kCell, cell.y() * kCell));
        // Cells stay unfilled until a picture reaches them.
        QCOMPARE(item->brush().style(), Qt::NoBrush);
    }
    QCOMPARE(radar.GetView()->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::black));
    // While the view is disabled its background shows light grey instead of black.
    QCOMPARE(radar.GetView()->palette().color(QPalette::Disabled, QPalette::Base), QColor(240, 240, 240));
    // Constructed turned by 180 degrees.
    QCOMPARE(radar.GetView()->transform().map(QPointF(1, 0)), QPointF(-1, 0));
}

void TestRadar::colours_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("colour");
    // The rows fit green = 20 × value for values up to 12, red = 10 × value with full green for 13
    // to 25, and (255, 0, value) from 26 up. 12 gives 240, 13 gives 130 and 26 gives (255,0,26).
    QTest::newRow("0") << 0 << QColor(0, 0, 0);
    QTest::newRow("12") << 12 << QColor(0, 240, 0);
    QTest::newRow("13") << 13 << QColor(130, 255, 0);
    QTest::newRow("25") << 25 << QColor(250, 255, 0);
    QTest::newRow("26") << 26 << QColor(255, 0, 26);
    QTest::newRow("255") << 255 << QColor(255, 0, 255);
}

void TestRadar::colours()
{
    QFETCH(int, value);
    QFETCH(QColor, colour);
    WidgetRadar radar(nullptr, nullptr);
    // A full 4096-byte picture of a single value, so every cell takes the same colour.
    std::vector<unsigned char> picture(4096, static_cast<unsigned char>(value));
    radar.setCloudsRGB(picture);
    for (const QPoint& cell : {QPoint(0, 0), QPoint(31, 7), QPoint(63, 63)}) {
        QGraphicsRectItem* item = radar.GetCell(cell.x(), cell.y());
        QCOMPARE(item->brush().style(), Qt::SolidPattern);
        QCOMPARE(item->brush().color(), colour);
        // The pen matches the brush, so no border of another colour shows around a cell.
        QCOMPARE(item->pen().color(), colour);
    }
}

void TestRadar::drawnFromKnownGrid_data()
{
    QTest::addColumn<double>("heading");
    QTest::newRow("north") << 0.0;
    QTest::newRow("east") << 90.0;
    QTest::newRow("south-west") << 225.0;
}

// Reads real pixels from the grabbed viewport, so both the cell colours and the heading turn are
// checked as drawn.
void TestRadar::drawnFromKnownGrid()
{
    QFETCH(double, heading);
    HeadingRadar radar;
    radar.heading = heading;
    radar.show();
    // The window must be exposed before grab() returns painted pixels.
    QVERIFY(QTest::qWaitForWindowExposed(&radar));
    std::vector<unsigned char> grid = BandedGrid();
    radar.setCloudsRGB(grid);

    QGraphicsView* view = radar.GetView();
    // In all the view is turned by 360 degrees less the heading.
    QTransform expected;
    // Heading 90 gives a turn of 270 degrees, and heading 0 a full turn that maps points onto
    // themselves.
    expected.rotate(360.0 - heading);
    for (const QPointF& p : {QPointF(1, 0), QPointF(0, 1)}) {
        const QPointF got = view->transform().map(p);
        const QPointF want = expected.map(p);
        // Compared with a tolerance, since a rotation through sine and cosine leaves rounding
        // errors, for example near 0 for 90 degrees.
        QVERIFY2(qAbs(got.x() - want.x()) < 1e-9 && qAbs(got.y() - want.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1,%2").arg(got.x()).arg(got.y())));
    }

    const QImage image = view->viewport()->grab().toImage();
    // Cell (32, 8) is in the value-6 band: 6 × 20 gives green 120.
    QCOMPARE(PixelAtCell(view, image, 32, 8), QColor(0, 120, 0));
    QCOMPARE(PixelAtCell(view, image, 20, 20), QColor(200, 255, 0));
    QCOMPARE(PixelAtCell(view, image, 40, 40), QColor(255, 0, 100));
    // Cell (50, 50) is in the clear band: value 0 fills black, unlike the empty cells before any
    // picture.
    QCOMPARE(PixelAtCell(view, image, 50, 50), QColor(0, 0, 0));
    QCOMPARE(PixelAtCell(view, image, 54, 54), QColor(255, 0, 255));
}

void TestRadar::cellOrder()
{
    WidgetRadar radar(nullptr, nullptr);
    // 65 bytes cover row 0 and the first cell of row 1. This shows that byte 63 is (63, 0) and
    // byte 64 wraps to (0, 1).
    std::vector<unsigned char> picture(65, 0);
    picture[63] = 13;
    picture[64] = 25;
    radar.setCloudsRGB(picture);
    QCOMPARE(BrushOf(radar, 63, 0), QColor(130, 255, 0));
    QCOMPARE(BrushOf(radar, 0, 1), QColor(250, 255, 0));
    QCOMPARE(BrushOf(radar, 62, 0), QColor(0, 0, 0));
    // Cells the picture does not reach keep their earlier state, here unfilled, since no picture
    // came before.
    QCOMPARE(radar.GetCell(1, 1)->brush().style(), Qt::NoBrush);
}

void TestRadar::anyPictureSize_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("three bytes") << 3;
    QTest::newRow("one row and a half") << 96;
    QTest::newRow("64 x 64") << 4096;
    QTest::newRow("more than 64 x 64") << 5000;
}

void TestRadar::anyPictureSize()
{
    QFETCH(int, size);
    WidgetRadar radar(nullptr, nullptr);
    std::vector<unsigned char> first(4096, 12);
    // A first all-green picture makes the cells that the second one leaves alone recognisable.
    radar.setCloudsRGB(first);

    // Bytes past the grid are storms that must not show anywhere.
    std::vector<unsigned char> picture(static_cast<std::size_t>(size), 26);
    for (std::size_t i = 4096; i < picture.size(); ++i) {
        picture[i] = 255;
    }
    // In the picture every byte up to 4096 is a value-26 storm colour, and every byte past it is
    // 255.
    radar.setCloudsRGB(picture);
    // The radar keeps the whole picture, including any bytes past the grid.
    QCOMPARE(radar.GetClouds().size(), std::size_t(size));
    const int drawn = qMin(size, 4096);
    // The largest value counts only drawn bytes: at 5000 bytes it is 26, not 255, and an empty
    // picture gives 0.
    QCOMPARE(radar.GetMaxValue(), drawn > 0 ? 26 : 0);
    // For a 96-byte picture, cells 0 to 95 turn storm-coloured while 96 and 4095 keep the first
    // picture's green.
    for (int i : {0, 2, 3, 95, 96, 4095}) {
        const QColor want = i < drawn ? QColor(255, 0, 26) : QColor(0, 240, 0);
        QCOMPARE(BrushOf(radar, i % 64, i / 64), want);
    }
}

void TestRadar::largestValueReported()
{
    WidgetRadar radar(nullptr, nullptr);
    std::vector<unsigned char> picture{0, 200, 3, 100};
    // ignoreMessage also makes the test fail if this debug line is not printed during
    // setCloudsRGB.
    QTest::ignoreMessage(QtDebugMsg, "max RGB:200");
    radar.setCloudsRGB(picture);
    QCOMPARE(radar.GetMaxValue(), 200);
}

void TestRadar::headingTurnsDoNotAddUp()
{
    HeadingRadar radar;
    std::vector<unsigned char> picture(4096, 1);
    radar.heading = 90.0;
    radar.setCloudsRGB(picture);
    radar.heading = 270.0;
    radar.setCloudsRGB(picture);
    // If the turns added up, the second picture would not leave the view at 90 degrees. The turn
    // is set anew from each heading.
    const QPointF turned = radar.GetView()->transform().map(QPointF(1, 0));
    // 360 - 270 = 90 degrees: x turns into y.
    QVERIFY2(qAbs(turned.x()) < 1e-9 && qAbs(turned.y() - 1.0) < 1e-9,
             qPrintable(QStringLiteral("%1,%2").arg(turned.x()).arg(turned.y())));
}

void TestRadar::dialsAndLabels()
{
    WidgetRadar radar(nullptr, nullptr);
    // The widgets are found by object name, so renaming one in the form makes these pointers null.
    auto* range = radar.findChild<QDial*>(QStringLiteral("dial_range"));
    auto* tilt = radar.findChild<QDial*>(QStringLiteral("dial_tilt"));
    auto* rangeLabel = radar.findChild<QLabel*>(QStringLiteral("label_valueRange"));
    auto* tiltLabel = radar.findChild<QLabel*>(QStringLiteral("label_valueTilt"));
    QCOMPARE(range->value(), 50);
    QCOMPARE(range->maximum(), 200);
    QCOMPARE(tilt->value(), 50);
    QCOMPARE(tilt->minimum(), -5000);
    // The labels show their dials from the start.
    QCOMPARE(rangeLabel->text(), QStringLiteral("50"));
    QCOMPARE(tiltLabel->text(), QStringLiteral("50"));
    // The value labels follow the dials as soon as their values change, with no further call.
    range->setValue(120);
    tilt->setValue(-300);
    QCOMPARE(rangeLabel->text(), QStringLiteral("120"));
    QCOMPARE(tiltLabel->text(), QStringLiteral("-300"));
}

void TestRadar::languageChange()
{
    WidgetRadar radar(nullptr, nullptr);
    radar.findChild<QDial*>(QStringLiteral("dial_range"))->setValue(120);
    auto* rangeTitle = radar.findChild<QLabel*>(QStringLiteral("label_range"));
    auto* request = radar.findChild<QCheckBox*>(QStringLiteral("checkBox_refreshClouds"));
    // Stale texts make it visible whether the language change really set the texts again.
    rangeTitle->setText(QStringLiteral("stale"));
    request->setText(QStringLiteral("stale"));
    radar.setWindowTitle(QStringLiteral("stale"));

    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers the event at once, so the texts can be checked on the next line.
    QCoreApplication::sendEvent(&radar, &change);
    QCOMPARE(rangeTitle->text(), QStringLiteral("Range"));
    QCOMPARE(request->text(), QStringLiteral("request"));
    QCOMPARE(radar.windowTitle(), QStringLiteral("WeatherRadar"));
    // The value labels keep the dials' values.
    QCOMPARE(radar.findChild<QLabel*>(QStringLiteral("label_valueRange"))->text(), QStringLiteral("120"));
    QCOMPARE(radar.findChild<QLabel*>(QStringLiteral("label_valueTilt"))->text(), QStringLiteral("50"));
}

void TestRadar::refreshRequestsCloudState()
{
    platform::SetDebugOutputSink([](const std::string&) {});
    simconnect::SimulatedSimulator sim;
    sim.SetApplication("Lockheed Martin Prepar3D v4", {4, 5, 12, 30293}, {4, 5, 0, 0});
    const std::vector<unsigned char> grid = BandedGrid();
    sim.SetCloudState(grid);
    // The rig starts a controller from this ini, with the interface type the simulator answers on.
    testsupport::ControllerRig rig(Ini("[interface]\ninterfacetype=2\n"));
    testsupport::NoWaitFactory factory;
    // The factory must be installed before ConnectNow, so the connection uses it.
    ControllerTestAccess::GetConnectWorker(rig.controller)->SetInterfaceFactory(&factory);
    QVERIFY(testsupport::ConnectNow(*rig.controller));

    WidgetRadar radar(nullptr, rig.controller);
    radar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radar));
    auto* request = radar.findChild<QCheckBox*>(QStringLiteral("checkBox_refreshClouds"));
    QVERIFY(!request->isChecked());
    QVERIFY(!radar.GetRefreshTimer().isActive());

    // Each click toggles the checkbox, and the timer runs exactly while it is checked.
    request->click();
    QVERIFY(radar.GetRefreshTimer().isActive());
    QCOMPARE(radar.GetRefreshTimer().interval(), 2000);
    // While connected no state text is shown.
    QCOMPARE(radar.GetStateText(), QString());
    request->click();
    QVERIFY(!radar.GetRefreshTimer().isActive());
    request->click();
    QVERIFY(radar.GetRefreshTimer().isActive());
    // Stopped again, so that only the tick below asks for a picture.
    request->click();

    // The spy is made after the toggling, and LastCloudJob picks the newest cloud job among the
    // ends it records.
    QSignalSpy finished(ControllerTestAccess::GetConnectWorker(rig.controller), &ConnectWorker::sigJobFinish);
    radar.findChild<QDial*>(QStringLiteral("dial_range"))->setValue(120);
    radar.findChild<QDial*>(QStringLiteral("dial_tilt"))->setValue(-300);
    radar.OnRefreshClouds();
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
    // The job text carries the dial values as range:tilt, here 120 and -300.
    QCOMPARE(LastCloudJob(finished).value(1).toString(), QStringLiteral("120:-300"));
    QCOMPARE(LastCloudJob(finished).value(2).toInt(), 20);

    // The connection is taken down while the simulator still exists. The worker is started so that
    // it runs the queued job.
    ControllerTestAccess::GetConnectWorker(rig.controller)->AddJob(Job(JobDisconnect, QStringLiteral("Disconnect")));
    ControllerTestAccess::GetConnectWorker(rig.controller)->start();
    QVERIFY(testsupport::SettleWorkers(*rig.controller));
}

void TestRadar::closingStopsRequests()
{
    // Without a controller nothing holds the requests back.
    WidgetRadar radar(nullptr, nullptr);
    radar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radar));
    auto* request = radar.findChild<QCheckBox*>(QStringLiteral("checkBox_refreshClouds"));
    request->click();
    QVERIFY(radar.GetRefreshTimer().isActive());

    // Closing stops the timer and also unchecks the box, so showing the window again does not
    // resume requests.
    radar.close();
    QVERIFY(!radar.GetRefreshTimer().isActive());
    QVERIFY(!request->isChecked());
    // Shown again it asks for nothing until "request" is checked anew.
    radar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&radar));
    QVERIFY(!radar.GetRefreshTimer().isActive());
    request->click();
    QVERIFY(radar.GetRefreshTimer().isActive());
}

void TestRadar::openedOnceShownEachTime()
{
    WindowStart start;
    start.Open();
    // No radar exists until the controller's test function creates one.
    QCOMPARE(OpenRadar(), nullptr);
    start.controller->OnTestFunction();
    QPointer<WidgetRadar> radar = OpenRadar();
    QVERIFY(radar);
    QVERIFY(radar->isVisible());
    // The radar is its own top-level window with no parent.
    QCOMPARE(radar->parentWidget(), nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(radar));

    radar->close();
    QVERIFY(radar->isHidden());
    start.controller->OnTestFunction();
    // Opening it a second time shows the same object again rather than making a new one.
    QCOMPARE(OpenRadar(), radar.data());
    QCOMPARE(start.view->GetRadar(), radar.data());
    QVERIFY(radar->isVisible());

    // It goes with the program: the controller first, then the window that holds it.
    start.Close();
    QVERIFY(radar.isNull());
}

void TestRadar::openRadarDoesNotKeepTheProgramRunning()
{
    WindowStart start;
    NimbravaView& view = start.Open();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    start.controller->OnTestFunction();
    WidgetRadar* radar = OpenRadar();
    QVERIFY(radar);
    QVERIFY(radar->isVisible());

    // Closing the main window ends the program as it does without the radar; the radar goes with
    // the window.
    QVERIFY(ClosingEndsProgram(view));
}

void TestRadar::cloudStateReachesTheRadar()
{
    SimConnectStart simulator;
    const std::vector<unsigned char>& grid = simulator.grid;
    Controller& controller = *simulator.start.controller;
    testsupport::NoWaitFactory factory;
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(&controller);
    worker->SetInterfaceFactory(&factory);
    QVERIFY(testsupport::ConnectNow(controller));
    QCOMPARE(worker->GetInterfaceType(), InterfaceType::SimConnect);

    // Before the radar is open the picture goes nowhere.
    QSignalSpy finished(worker, &ConnectWorker::sigJobFinish);
    // With no radar open the job still runs and finishes, and its picture is simply dropped.
    controller.OnRequestCloudsRGB(60, 4000);
    QVERIFY(testsupport::SettleWorkers(controller));
    QCOMPARE(LastCloudJob(finished).value(2).toInt(), 20);
    QCOMPARE(OpenRadar(), nullptr);

    controller.OnTestFunction();
    WidgetRadar* radar = OpenRadar();
    QVERIFY(radar);
    // The dials are set to the same values as the earlier request, so the job text shows that they
    // reach the job.
    radar->findChild<QDial*>(QStringLiteral("dial_range"))->setValue(60);
    radar->findChild<QDial*>(QStringLiteral("dial_tilt"))->setValue(4000);
    radar->OnRefreshClouds();
    QVERIFY(testsupport::SettleWorkers(controller));
    QCOMPARE(LastCloudJob(finished).value(1).toString(), QStringLiteral("60:4000"));
    QCOMPARE(LastCloudJob(finished).value(2).toInt(), 20);
    // The radar holds exactly the simulator's picture, byte for byte.
    QCOMPARE(radar->GetClouds(), grid);
    QCOMPARE(BrushOf(*radar, 32, 8), QColor(0, 120, 0));
    QCOMPARE(BrushOf(*radar, 40, 40), QColor(255, 0, 100));
    QCOMPARE(BrushOf(*radar, 54, 54), QColor(255, 0, 255));
    // The storm cell at (54, 54) makes 255 the largest value.
    QCOMPARE(radar->GetMaxValue(), 255);

    worker->AddJob(Job(JobDisconnect, QStringLiteral("Disconnect")));
    worker->start();
    QVERIFY(testsupport::SettleWorkers(controller));
}

// "request" ticked with no simulator: the window says so and asks nothing until a connection is
// made; then the pictures come.
void TestRadar::withoutSimulatorSaysNotConnected()
{
    SimConnectStart simulator;
    const std::vector<unsigned char>& grid = simulator.grid;
    Controller& controller = *simulator.start.controller;
    ConnectWorker* worker = ControllerTestAccess::GetConnectWorker(&controller);
    // No interface factory is installed yet and no connection was made, so the radar opens while
    // disconnected.
    controller.OnTestFunction();
    WidgetRadar* radar = OpenRadar();
    QVERIFY(radar);
    QVERIFY(QTest::qWaitForWindowExposed(radar));
    auto* request = radar->findChild<QCheckBox*>(QStringLiteral("checkBox_refreshClouds"));
    auto* state = radar->findChild<QLabel*>(QStringLiteral("label_state"));

    request->click();
    QVERIFY(request->isChecked());
    QCOMPARE(radar->GetStateText(), QStringLiteral("not connected"));
    QVERIFY(state->isVisible());
    // Checking the box while disconnected shows the state text but does not start the timer.
    QVERIFY(!radar->GetRefreshTimer().isActive());
    // A tick that still comes asks nothing of the simulator.
    radar->OnRefreshClouds();
    // The tick adds no job, so the worker thread is never started.
    QCOMPARE(worker->GetJobCount(), 0);
    QVERIFY(!worker->isRunning());

    testsupport::NoWaitFactory factory;
    worker->SetInterfaceFactory(&factory);
    QSignalSpy finished(worker, &ConnectWorker::sigJobFinish);
    // Connecting is enough to start the timer again, because the box is still checked, and it
    // clears the state text.
    QVERIFY(testsupport::ConnectNow(controller));
    QVERIFY(radar->GetRefreshTimer().isActive());
    QCOMPARE(radar->GetStateText(), QString());
    QVERIFY(!state->isVisible());
    radar->OnRefreshClouds();
    // The radar's own tick keeps asking while connected, so the workers need not fall idle: wait
    // for the picture instead.
    QTRY_COMPARE_WITH_TIMEOUT(LastCloudJob(finished).value(2).toInt(), 20, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(radar->GetClouds(), grid, 20000);

    worker->AddJob(Job(JobDisconnect, QStringLiteral("Disconnect")));
    worker->start();
    QVERIFY(testsupport::SettleWorkers(controller));
    // The connection gone, the next tick says so again and stops.
    radar->OnRefreshClouds();
    QCOMPARE(radar->GetStateText(), QStringLiteral("not connected"));
    QVERIFY(!radar->GetRefreshTimer().isActive());
}

QTEST_MAIN(TestRadar)
#include "tst_radar.moc"
