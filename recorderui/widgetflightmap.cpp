/*
 * Hosts a GraphicViewMap, built here without settings, in the form's grid and passes its log text
 * on as this widget's sigDebugString. ShowFlight turns a Flight into a MapTrack through TrackOf
 * and hands it to the map; closing only hides the window.
 */
#include "recorderui/widgetflightmap.h"

#include <QCloseEvent>
#include <QGridLayout>

#include "map/graphicviewmap.h"
#include "ui_widgetflightmap.h"

WidgetFlightMap::WidgetFlightMap(QWidget* parent) : QWidget(parent), m_ui(std::make_unique<Ui_WidgetFlightMap>())
{
    m_ui->setupUi(this);
    // The map needs no settings here: it draws no winds.
    graphicsView_map = new GraphicViewMap(this, nullptr);
    graphicsView_map->setObjectName(QStringLiteral("graphicsView_map"));
    m_ui->gridLayout->addWidget(graphicsView_map, 0, 0);
    connect(graphicsView_map, &GraphicViewMap::sigDebugString, this, &WidgetFlightMap::sigDebugString);
}

WidgetFlightMap::~WidgetFlightMap() = default;

void WidgetFlightMap::Init()
{
    graphicsView_map->InitMap();
}

void WidgetFlightMap::ShowFlight(Flight fl)
{
    graphicsView_map->ShowFlight(TrackOf(fl));
}

// Keeps the positions' order and only their latitude and longitude; a flight without positions
// gives a track with no points.
MapTrack WidgetFlightMap::TrackOf(const Flight& flight)
{
    MapTrack track;
    track.from = flight.dep;
    track.to = flight.dest;
    track.points.reserve(flight.positions.size());
    for (const FlightPosition& position : flight.positions) {
        track.points.append({position.lat, position.lon});
    }
    return track;
}

void WidgetFlightMap::closeEvent(QCloseEvent* event)
{
    hide();
    event->ignore();
}
