#pragma once

#include <QDialog>
#include <QList>
#include <memory>

#include "navdata/qwaypoint.h"

namespace Ui {
class Dialog_waypoint;
}

// Lets the user pick one of the waypoints that share an ident, showing each one's name, type,
// position and distance from the waypoint before it in the route.
class DialogWaypoint : public QDialog
{
    Q_OBJECT

public:
    explicit DialogWaypoint(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~DialogWaypoint() override;

    // Distances are shown from this waypoint; none while it has no ident.
    void SetReference(const QWaypoint& reference);
    // Replaces the candidates; the first becomes current.
    void SetWaypoints(const QList<QWaypoint>& waypoints);
    // The current candidate, or a default waypoint when there is none.
    QWaypoint SelectedWaypoint() const;

public slots:
    void onCurrentIndexChanged(int index);

private:
    std::unique_ptr<Ui::Dialog_waypoint> m_ui;
    QList<QWaypoint> m_waypoints;
    QWaypoint m_reference;
};
