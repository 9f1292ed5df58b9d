#include "map/graphicviewmap.h"

#include "aviation/metar.h"

// Nothing above the base map is drawn yet: no window shows a route, flight, airports or weather on
// this map so far. These keep the map interface whole until then.

void GraphicViewMap::DrawRoute(QFlightplan /*plan*/, QColor /*colour*/, double /*width*/, bool /*centre*/) {}

void GraphicViewMap::ShowFlight(Flight /*flight*/) {}

void GraphicViewMap::ShowAirports(QVector<QAirport> /*airports*/, QPen /*pen*/) {}

void GraphicViewMap::ShowNavaids(QVector<QWaypoint> /*navaids*/, QPen /*pen*/) {}

void GraphicViewMap::SetAircraftPosition(aviation::structs::AircraftData& /*data*/, QPen /*pen*/, bool /*centre*/) {}

void GraphicViewMap::DrawWinds(QFlightplan /*plan*/) {}

void GraphicViewMap::DrawClouds(QList<QWaypoint> /*points*/) {}

void GraphicViewMap::CenterOn(QStation /*station*/) {}

void GraphicViewMap::SetMetars(std::vector<aviation::weather::Metar> /*metars*/) {}

void GraphicViewMap::UpdateVisibleLabels() {}
