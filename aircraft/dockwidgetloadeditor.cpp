/*
 * Keeps the last fuel and payload set on it, for its header's getters to return; the settings
 * given to the constructor are not used.
 */
#include "aircraft/dockwidgetloadeditor.h"

#include "services/job.h"

DockWidgetLoadeditor::DockWidgetLoadeditor(Settings*, QWidget* parent) : QDockWidget(parent)
{
}

DockWidgetLoadeditor::~DockWidgetLoadeditor() = default;

void DockWidgetLoadeditor::SetFuel(const aviation::structs::AircraftFuel& fuel)
{
    m_fuel = fuel;
}

void DockWidgetLoadeditor::SetPayload(const aviation::structs::AircraftPayload& payload)
{
    m_payload = payload;
}

void DockWidgetLoadeditor::SetAircraftData(aviation::structs::AircraftData&)
{
}
