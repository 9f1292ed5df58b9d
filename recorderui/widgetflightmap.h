#pragma once

#include <QWidget>

#include <memory>

#include "map/maptrack.h"
#include "recorder/flight.h"

class GraphicViewMap;
class Ui_WidgetFlightMap;

// A small window that shows one recorded flight on the vector world map. Closing only hides it,
// so the next flight shown reuses the map with its base layers already drawn. GUI thread only.
class WidgetFlightMap : public QWidget
{
    Q_OBJECT

public:
    explicit WidgetFlightMap(QWidget* parent = nullptr);
    ~WidgetFlightMap() override;

    // Draws the base layers, reporting each through sigDebugString; call it once the signal is
    // connected, so that a missing shape file reaches the log.
    void Init();

    GraphicViewMap* GetMap() const { return graphicsView_map; }
    // The flight's places and its airports as the map draws them.
    static MapTrack TrackOf(const Flight& flight);

signals:
    void sigDebugString(QString text, int level);

public slots:
    // Replaces the track shown before; an empty record leaves the map without a track.
    void ShowFlight(Flight fl);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<Ui_WidgetFlightMap> m_ui;
    GraphicViewMap* graphicsView_map = nullptr;
};
