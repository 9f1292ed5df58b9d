/*
 * Draws the cloud values the controller sends as a grid of coloured squares, asked for on a timer
 * while the request box is checked. Each tick asks for a picture at the range and tilt dials.
 * Values given to setCloudsRGB recolour the cells and turn the view to the aircraft heading.
 * PicturesAvailable is checked before every start and request: when no picture can be had, it
 * stops the timer and shows the controller's reason, and OnConnected starts the timer again.
 */
#include "ui/widgetradar.h"

#include <QBrush>
#include <QCheckBox>
#include <QDebug>
#include <QEvent>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>

#include "aviation/aircraft.h"
#include "core/controller.h"
#include "ui_widgetradar.h"

namespace {
constexpr double kSceneSize = 400.0;
} // namespace

WidgetRadar::WidgetRadar(QWidget* parent, Controller* controller)
    : QWidget(parent), ui(new Ui::WidgetRadar), m_scene(new QGraphicsScene(this)), m_controller(controller),
      m_stateLabel(nullptr)
{
    ui->setupUi(this);
    // Over the picture, unturned by the view's heading turns.
    m_stateLabel = new QLabel(ui->graphicsView->viewport());
    m_stateLabel->setObjectName(QStringLiteral("label_state"));
    m_stateLabel->setAlignment(Qt::AlignCenter);
    m_stateLabel->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    m_stateLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The layout fills the viewport, so the centred label sits in the middle of the picture.
    auto* overlay = new QVBoxLayout(ui->graphicsView->viewport());
    overlay->addWidget(m_stateLabel);
    m_stateLabel->hide();
    m_scene->setSceneRect(0, 0, kSceneSize, kSceneSize);
    ui->graphicsView->setScene(m_scene);
    const double cellWidth = m_scene->width() / kGridSize;
    const double cellHeight = m_scene->height() / kGridSize;

    // The view starts half turned; setCloudsRGB adds its heading turn on top of this and later
    // takes back only its own turn.
    ui->graphicsView->rotate(180);

    const int side = static_cast<int>(cellWidth);
    for (int y = 0; y < kGridSize; ++y) {
        for (int x = 0; x < kGridSize; ++x) {
            QGraphicsRectItem* cell = m_scene->addRect(0, 0, side, side);
            cell->setPos(x * cellWidth, y * cellHeight);
            m_cells[y][x] = cell;
        }
    }

    connect(ui->checkBox_refreshClouds, &QCheckBox::clicked, this, &WidgetRadar::OnSetTimer);
    connect(&m_timer, &QTimer::timeout, this, &WidgetRadar::OnRefreshClouds);
    if (m_controller) {
        connect(m_controller, &Controller::sigIsConnected, this, &WidgetRadar::OnConnected);
    }
    // The value labels show their dials from the start, not only once a dial has moved.
    ui->label_valueRange->setNum(ui->dial_range->value());
    ui->label_valueTilt->setNum(ui->dial_tilt->value());
}

WidgetRadar::~WidgetRadar()
{
    m_timer.stop();
    // ui is a plain owned pointer, freed here; the scene, label and layout go with their Qt
    // parents.
    delete ui;
}

QGraphicsView* WidgetRadar::GetView() const
{
    return ui->graphicsView;
}

// Values 0 to 12 run from dark to bright green (10 gives 0,200,0). Values 13 to 25 run to yellow
// (20 gives 200,255,0). Higher values are red with blue equal to the value (26 gives 255,0,26).
QColor WidgetRadar::CellColor(unsigned char value)
{
    const int v = value;
    if (v <= 12) {
        return QColor(0, 20 * v, 0);
    }
    if (v <= 25) {
        return QColor(10 * v, 255, 0);
    }
    return QColor(255, 0, v);
}

void WidgetRadar::OnSetTimer()
{
    // When no picture can be had, checking the box does not start the timer, and the reason stays
    // shown until OnConnected tries again.
    if (ui->checkBox_refreshClouds->isChecked()) {
        if (PicturesAvailable()) {
            m_timer.start(kRefreshMs);
        }
    } else {
        m_timer.stop();
        m_stateLabel->hide();
    }
}

void WidgetRadar::OnRefreshClouds()
{
    if (m_controller && PicturesAvailable()) {
        m_controller->OnRequestCloudsRGB(ui->dial_range->value(), ui->dial_tilt->value());
    }
}

void WidgetRadar::OnConnected()
{
    // After PicturesAvailable has stopped the timer, a new connection starts it again if the box
    // is still checked.
    if (ui->checkBox_refreshClouds->isChecked() && !m_timer.isActive() && PicturesAvailable()) {
        m_timer.start(kRefreshMs);
    }
}

bool WidgetRadar::PicturesAvailable()
{
    // No controller gives an empty reason, so this counts as available; OnRefreshClouds still
    // sends nothing then.
    const QString reason = m_controller ? m_controller->CloudPicturesUnavailable() : QString();
    if (reason.isEmpty()) {
        m_stateLabel->hide();
        return true;
    }
    // Asking again every 2 s would only log the same failure: the requests wait for a connection.
    m_timer.stop();
    m_stateLabel->setText(reason);
    m_stateLabel->show();
    return false;
}

QString WidgetRadar::GetStateText() const
{
    return m_stateLabel->isHidden() ? QString() : m_stateLabel->text();
}

void WidgetRadar::setCloudsRGB(std::vector<unsigned char>& cloudsRGB)
{
    // Takes back the last heading turn first, so the turns do not add up over updates.
    ui->graphicsView->rotate(-m_headingTurn);
    m_clouds = cloudsRGB;

    // Fewer values than cells leave the other cells with their earlier colours, and extra values
    // are ignored. Value i fills row i / kGridSize, column i % kGridSize.
    const std::size_t cells = std::min<std::size_t>(m_clouds.size(), kGridSize * kGridSize);
    int maxValue = 0;
    for (std::size_t i = 0; i < cells; ++i) {
        const unsigned char value = m_clouds[i];
        const QColor color = CellColor(value);
        QGraphicsRectItem* cell = m_cells[i / kGridSize][i % kGridSize];
        cell->setBrush(QBrush(color, Qt::SolidPattern));
        cell->setPen(QPen(color));
        maxValue = std::max(maxValue, int(value));
    }
    m_maxValue = maxValue;

    // Heading 90 gives a turn of 90, heading 0 a turn of 180, and heading 270 a turn of -90.
    m_headingTurn = 180.0 - CurrentHeading();
    ui->graphicsView->rotate(m_headingTurn);
    qDebug().noquote() << QStringLiteral("max RGB:%1").arg(maxValue);
}

void WidgetRadar::changeEvent(QEvent* event)
{
    // A new translator was installed: the form's own texts follow it, while the value labels keep
    // the dials' values they show.
    if (event->type() == QEvent::LanguageChange) {
        const QString range = ui->label_valueRange->text();
        const QString tilt = ui->label_valueTilt->text();
        ui->retranslateUi(this);
        ui->label_valueRange->setText(range);
        ui->label_valueTilt->setText(tilt);
    }
    QWidget::changeEvent(event);
}

void WidgetRadar::closeEvent(QCloseEvent* event)
{
    // A closed radar asks for nothing: the requests end with the window and start again only
    // when "request" is checked anew.
    m_timer.stop();
    // setChecked emits no clicked signal, so OnSetTimer does not run; the timer is stopped above
    // instead.
    ui->checkBox_refreshClouds->setChecked(false);
    m_stateLabel->hide();
    QWidget::closeEvent(event);
}

double WidgetRadar::CurrentHeading() const
{
    // Without a controller, the picture is turned as for heading 0.
    return m_controller ? m_controller->GetAircraftData().heading : 0.0;
}
