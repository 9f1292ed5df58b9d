#include "map/quickwidgetmap.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>

#include "aviation/aircraft.h"
#include "aviation/position.h"
#include "platform/debugoutput.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"

namespace {

const QString kUserAgent = QStringLiteral("Nimbrava 3.0");

// Nearby airports closer than this get a marker; those up to the outer distance lose theirs.
const double kShowWithinNm = 1000.0;
const double kDropWithinNm = 1500.0;

void Debug(const QList<QQmlError>& errors)
{
    for (const QQmlError& error : errors) {
        platform::OutputDebugText(error.toString().toStdString());
    }
}

} // namespace

QuickWidgetMap::QuickWidgetMap(QWidget* parent, Settings* settings)
    : QuickWidgetMap(parent, settings, DefaultSource())
{
}

QuickWidgetMap::QuickWidgetMap(QWidget* parent, Settings* settings, const QUrl& source) : QQuickWidget(parent)
{
    nimbrava::InitNimbravaResources();
    SetSettings(settings);
    setObjectName(QStringLiteral("quickWidgetMap"));
    setResizeMode(QQuickWidget::SizeRootObjectToView);

    // The QML's diagnostics are the developer's, not the user's.
    engine()->setOutputWarningsToStandardError(false);
    connect(engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) { Debug(warnings); });

    // Everything the QML binds to is in place before it loads, so its first evaluation finds it
    // and the plug-in is built with the chosen servers.
    QQmlContext* context = rootContext();
    context->setContextProperty(QStringLiteral("osmUserAgent"), kUserAgent);
    context->setContextProperty(QStringLiteral("osmTileHost"),
                                settings != nullptr ? settings->getMapTileHost() : QString());
    context->setContextProperty(QStringLiteral("osmProviders"),
                                settings != nullptr ? settings->getMapProviders() : QString());
    context->setContextProperty(QStringLiteral("routeProvider"), &m_routeProvider);
    context->setContextProperty(QStringLiteral("markerWaypointModel"), &m_waypointMarkers);
    context->setContextProperty(QStringLiteral("markerAirportModel"), &m_airportMarkers);
    context->setContextProperty(QStringLiteral("markerAirportsModel"), &m_nearbyMarkers);

    setSource(source);
    if (status() == QQuickWidget::Error) {
        Debug(errors());
    }
    if (QQuickItem* root = rootObject()) {
        m_mapItem = root->objectName() == QLatin1String("map")
                        ? root
                        : root->findChild<QObject*>(QStringLiteral("map"), Qt::FindChildrenRecursively);
    }
    if (m_mapItem != nullptr) {
        connect(m_mapItem, SIGNAL(qmlCenterChanged(double, double)), this, SLOT(onCenterChanged(double, double)));
    }
}

QuickWidgetMap::~QuickWidgetMap()
{
    // The QML refers to the models: it goes before they do.
    setSource(QUrl());
}

QUrl QuickWidgetMap::DefaultSource()
{
    return QUrl(QStringLiteral("qrc:/files/osmmap.qml"));
}

void QuickWidgetMap::InitMap() {}

void QuickWidgetMap::ShowFlight(Flight /*flight*/) {}

void QuickWidgetMap::ShowNavaids(QVector<QWaypoint> /*navaids*/, QPen /*pen*/) {}

void QuickWidgetMap::DrawWinds(QFlightplan /*plan*/) {}

void QuickWidgetMap::DrawClouds(QList<QWaypoint> /*points*/) {}

void QuickWidgetMap::CenterOn(QStation /*station*/) {}

void QuickWidgetMap::SetMetars(std::vector<aviation::weather::Metar> /*metars*/) {}

void QuickWidgetMap::Recenter(double lat, double lon)
{
    if (m_mapItem != nullptr) {
        QMetaObject::invokeMethod(m_mapItem, "recenter", Q_ARG(QVariant, lat), Q_ARG(QVariant, lon));
    }
}

void QuickWidgetMap::SetAircraftPosition(aviation::structs::AircraftData& data, QPen /*pen*/, bool centre)
{
    const double lat = data.position.GetLatitude();
    const double lon = data.position.GetLongitude();
    if (centre) {
        Recenter(lat, lon);
    }
    if (m_mapItem != nullptr) {
        QMetaObject::invokeMethod(m_mapItem, "reposAircraft", Q_ARG(QVariant, lat), Q_ARG(QVariant, lon),
                                  Q_ARG(QVariant, data.heading));
    }
}

void QuickWidgetMap::ShowAirports(QVector<QAirport> airports, QPen /*pen*/)
{
    m_nearbyList = airports;
    m_nearbyMarkers.Clear();
    if (AirportsShown()) {
        onShowAirports();
    }
}

void QuickWidgetMap::DrawRoute(QFlightplan plan, QColor /*colour*/, double /*width*/, bool centre)
{
    m_waypointMarkers.Clear();
    m_airportMarkers.Clear();
    QVariantList path;
    for (const QWaypoint& waypoint : plan.waypoints) {
        const QGeoCoordinate position(waypoint.lat, waypoint.lon);
        path.append(QVariant::fromValue(position));
        const Marker marker(position, waypoint.ident, 0);
        if (waypoint.type == 1) {
            m_airportMarkers.AddMarker(marker);
        } else {
            m_waypointMarkers.AddMarker(marker);
        }
    }
    m_routeProvider.m_path = path;
    emit m_routeProvider.pathUpdated();
    if (centre && !plan.waypoints.isEmpty()) {
        Recenter(plan.waypoints.first().lat, plan.waypoints.first().lon);
    }
}

void QuickWidgetMap::onCenterChanged(double lat, double lon)
{
    m_centre = QGeoCoordinate(lat, lon);
    if (m_settings != nullptr) {
        m_settings->setMapLastPos(m_centre);
    }
    if (AirportsShown()) {
        onShowAirports();
    }
}

void QuickWidgetMap::onShowAirports()
{
    if (!AirportsShown()) {
        m_nearbyMarkers.Clear();
        return;
    }
    // Before the first reported centre no distance is known.
    if (!m_centre.isValid()) {
        return;
    }
    const double centreLat = m_centre.latitude();
    const double centreLon = m_centre.longitude();
    QVector<Marker> added;
    for (const QAirport& airport : qAsConst(m_nearbyList)) {
        const double distance = aviation::Position::Distance(centreLat, centreLon, airport.lat, airport.lon);
        if (distance < kShowWithinNm) {
            bool found = false;
            m_nearbyMarkers.FindMarker(airport.ident, found);
            if (!found) {
                const int heading = airport.runways.isEmpty() ? 0 : airport.runways.first().heading;
                added.append(Marker(QGeoCoordinate(airport.lat, airport.lon), airport.ident, heading));
            }
        } else if (distance < kDropWithinNm) {
            m_nearbyMarkers.RemoveMarker(airport.ident);
        }
    }
    m_nearbyMarkers.AddMarkers(added);
}

bool QuickWidgetMap::AirportsShown() const
{
    return m_settings != nullptr && m_settings->getMapAirports();
}
