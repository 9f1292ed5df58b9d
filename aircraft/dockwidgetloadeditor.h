#pragma once

#include <QDockWidget>
#include <QString>

#include "aviation/aircraft.h"

class Settings;
struct Job;

// Stand-in for the fuel and payload editor dock until the load editor exists: it keeps the fuel and
// payload it is given and hands them back. The load editor's own dock replaces this file.
class DockWidgetLoadeditor : public QDockWidget
{
    Q_OBJECT

public:
    DockWidgetLoadeditor(Settings* settings, QWidget* parent);
    ~DockWidgetLoadeditor() override;

    void SetFuel(const aviation::structs::AircraftFuel& fuel);
    void SetPayload(const aviation::structs::AircraftPayload& payload);
    aviation::structs::AircraftFuel GetFuel() const { return m_fuel; }
    aviation::structs::AircraftPayload GetPayload() const { return m_payload; }
    void SetAircraftData(aviation::structs::AircraftData& data);

signals:
    void sigDebugstring(QString text, int level);
    void sigConnectWorkerNewJob(const Job& job);

private:
    aviation::structs::AircraftFuel m_fuel;
    aviation::structs::AircraftPayload m_payload;
};
