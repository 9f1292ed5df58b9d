#pragma once

#include <QGeoCoordinate>
#include <QPointer>
#include <QQuickWidget>
#include <QUrl>
#include <QVector>

#include "map/mapbase.h"
#include "map/markermodel.h"
#include "map/routeprovider.h"

class QNetworkAccessManager;
class QNetworkReply;

// The online map: a tiled street map of the location module's plug-in in a Qt Quick view, with the
// own aircraft, the route and the airports near the centre drawn by the program's QML file.
class QuickWidgetMap : public QQuickWidget, public MapBase
{
    Q_OBJECT

public:
    QuickWidgetMap(QWidget* parent, Settings* settings);
    // Tests load another QML file here.
    QuickWidgetMap(QWidget* parent, Settings* settings, const QUrl& source);
    ~QuickWidgetMap() override;

    static QUrl DefaultSource();

    void InitMap() override;
    void DrawRoute(QFlightplan plan, QColor colour, double width, bool centre) override;
    void ShowFlight(MapTrack track) override;
    void ShowAirports(QVector<QAirport> airports, QPen pen) override;
    void ShowNavaids(QVector<QWaypoint> navaids, QPen pen) override;
    void SetAircraftPosition(aviation::structs::AircraftData& data, QPen pen, bool centre) override;
    void DrawWinds(QFlightplan plan) override;
    void DrawClouds(QList<QWaypoint> points) override;
    void CenterOn(QStation station) override;
    void SetMetars(aviation::weather::MetarList metars) override;

    void Recenter(double lat, double lon) override;
    void ShowArea(double south, double west, double north, double east) override;

public slots:
    void onCenterChanged(double lat, double lon);
    void onShowAirports() override;

protected:
    // Null when the QML did not load or has no "map".
    QObject* m_mapItem = nullptr;
    QGeoCoordinate m_centre;
    QVector<QAirport> m_nearbyList;
    RouteProvider m_routeProvider;
    MarkerModel m_waypointMarkers;
    MarkerModel m_airportMarkers;
    MarkerModel m_nearbyMarkers;
    // The request that checks the tile server; null when none is on its way.
    QPointer<QNetworkReply> m_tileProbe;

private:
    bool AirportsShown() const;
    // Asks the tile server for the tile under the centre, as the plug-in does; when none comes the
    // map shows a short text saying so (the plug-in itself reports nothing).
    void ProbeTiles();
    void OnTileProbeFinished(QNetworkReply* reply);

    QString m_tileHost;
    QString m_providers;
    QNetworkAccessManager* m_network = nullptr;
    bool m_tilesMissing = false;
};
