/*
 * Lists waypoints that share an ident in a combo box, one tab-joined entry each, and keeps them in
 * m_waypoints in the same order, so a combo index is also a list index. Each change of the current
 * entry fills the labels with that waypoint's details and, when the reference has an ident, its
 * distance from the reference. SetReference belongs before SetWaypoints: filling the combo makes
 * the first entry current and fills the labels right then.
 */
#include "plannerui/dialogwaypoint.h"

#include "ui_dialogwaypoint.h"

namespace {

// Six significant digits without trailing zeros: 12.5 stays 12.5.
QString Number(double value)
{
    // The 'g' format switches to an exponent for very small or large values: 0.00001 gives 1e-05.
    return QString::number(value, 'g', 6);
}

} // namespace

DialogWaypoint::DialogWaypoint(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_ui(std::make_unique<Ui::Dialog_waypoint>())
{
    m_ui->setupUi(this);
    m_ui->comboBox_waypoint->setMinimumContentsLength(80);
    connect(m_ui->comboBox_waypoint, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogWaypoint::onCurrentIndexChanged);
}

DialogWaypoint::~DialogWaypoint() = default;

void DialogWaypoint::SetReference(const QWaypoint& reference)
{
    m_reference = reference;
}

void DialogWaypoint::SetWaypoints(const QList<QWaypoint>& waypoints)
{
    m_waypoints = waypoints;
    // Clearing a filled combo reports index -1, which the slot ignores.
    m_ui->comboBox_waypoint->clear();
    // Joined piece by piece: a name holding "%1" must not take the place of a later field.
    for (const QWaypoint& waypoint : m_waypoints) {
        m_ui->comboBox_waypoint->addItem(waypoint.ident + QLatin1Char('\t') + waypoint.name + QLatin1Char('\t') +
                                         waypoint.frequency + QLatin1Char('\t') + Number(waypoint.lat) +
                                         QLatin1Char('/') + Number(waypoint.lon));
    }
}

QWaypoint DialogWaypoint::SelectedWaypoint() const
{
    const int index = m_ui->comboBox_waypoint->currentIndex();
    if (index < 0 || index >= m_waypoints.size()) {
        return QWaypoint();
    }
    return m_waypoints.at(index);
}

void DialogWaypoint::onCurrentIndexChanged(int index)
{
    // Also guards against the -1 the combo reports while it is empty.
    if (index < 0 || index >= m_waypoints.size()) {
        return;
    }
    const QWaypoint& waypoint = m_waypoints.at(index);
    m_ui->label_icao->setText(waypoint.ident);
    m_ui->label_name->setText(waypoint.name);
    m_ui->label_type->setText(waypoint.TypeText());
    // An empty reference ident clears the label, so no distance from an earlier reference stays
    // shown.
    if (m_reference.ident.isEmpty()) {
        m_ui->label_dist->clear();
    } else {
        m_ui->label_dist->setText(QStringLiteral("%1NM from %2")
                                      .arg(Number(m_reference.DistanceTo(waypoint)), m_reference.ident));
    }
    m_ui->label_latlon->setText(Number(waypoint.lat) + QLatin1Char('/') + Number(waypoint.lon));
}
