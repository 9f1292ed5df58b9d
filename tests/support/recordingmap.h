#pragma once

#include <QColor>
#include <QList>
#include <QPen>
#include <QString>
#include <QVector>
#include <QWidget>

#include <vector>

#include "map/mapbase.h"

namespace testsupport {

// A map that draws nothing and records every call the planner window makes, with its arguments,
// so that tests see which map was asked for what. It stands in for either kind of map.
class RecordingMap : public QWidget, public MapBase
{
    Q_OBJECT

public:
    struct Call
    {
        // The operation's name: "InitMap", "DrawRoute", "ShowAirports", "ShowNavaids",
        // "SetAircraftPosition", "DrawWinds", "DrawClouds", "CenterOn", "SetMetars",
        // "UpdateVisibleLabels", "Recenter", "onShowAirports", "ShowFlight", "ShowArea".
        QString name;
        QFlightplan plan;
        QColor colour;
        double width = 0.0;
        bool centre = false;
        QPen pen;
        QList<QWaypoint> points;
        QVector<QAirport> airports;
        double lat = 0.0;
        double lon = 0.0;
        // How many METARs SetMetars was handed.
        int metars = 0;
        // The area of ShowArea, degrees.
        double south = 0.0;
        double west = 0.0;
        double north = 0.0;
        double east = 0.0;
    };

    explicit RecordingMap(QWidget* parent = nullptr);

    void InitMap() override;
    void DrawRoute(QFlightplan plan, QColor colour, double width, bool centre) override;
    void ShowFlight(MapTrack track) override;
    void ShowAirports(QVector<QAirport> airports, QPen pen) override;
    // Keeps the navaids as the vector map does, so that their count grows.
    void ShowNavaids(QVector<QWaypoint> navaids, QPen pen) override;
    void SetAircraftPosition(aviation::structs::AircraftData& data, QPen pen, bool centre) override;
    void DrawWinds(QFlightplan plan) override;
    void DrawClouds(QList<QWaypoint> points) override;
    void CenterOn(QStation station) override;
    void SetMetars(aviation::weather::MetarList metars) override;
    void UpdateVisibleLabels() override;
    void Recenter(double lat, double lon) override;
    void onShowAirports() override;
    void ShowArea(double south, double west, double north, double east) override;

    // The calls of that name, in order.
    QList<Call> Calls(const QString& name) const;
    QStringList Names() const;
    void Clear() { calls.clear(); }

    QList<Call> calls;
};

} // namespace testsupport
