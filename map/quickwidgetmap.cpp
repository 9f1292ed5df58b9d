/*
 * Hosts the program's QML map in a Qt Quick widget and feeds it through context properties set
 * before loading: a route provider, three marker models and the tile server settings. Calls go to
 * QML functions by name on the item named "map", and its qmlCenterChanged signal drives saving the
 * position, probing again for missing tiles and refreshing the nearby airports. One network probe
 * checks that the tile server or provider list answers, and sets a text on the root item when it
 * does not.
 */
#include "map/quickwidgetmap.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlError>
#include <QQuickItem>

#include <cmath>

#include "aviation/aircraft.h"
#include "aviation/position.h"
#include "map/tileprobe.h"
#include "platform/debugoutput.h"
#include "resources/nimbravaresources.h"
#include "services/settings.h"
#include "services/transferbound.h"

namespace {

// Sent with the probe and also given to the QML as osmUserAgent.
const QString kUserAgent = QStringLiteral("Nimbrava 3.0");

// Nearby airports closer than this get a marker; those up to the outer distance lose theirs.
const double kShowWithinNm = 1000.0;
// An airport 1200 nm away loses its marker; one at 800 nm gains one if it has none.
const double kDropWithinNm = 1500.0;

// The plug-in's own list of map providers when map/providers names none.
const QString kDefaultProviders = QStringLiteral("http://maps-redirect.qt.io/osm/5.8/");
// The zoom level the QML map starts at.
const int kStartZoom = 8;
const int kProbeTimeoutMs = 20000;

// The slippy-map tile of a position at a zoom level, as "zoom/x/y.png".
QString TilePath(const QGeoCoordinate& centre, int zoom)
{
    // Tiles per side at this zoom: 256 at the start zoom of 8.
    const double tiles = std::pow(2.0, zoom);
    // Held to +-85 degrees so the tangent stays finite near the poles.
    const double latitude = qBound(-85.0, centre.latitude(), 85.0) * M_PI / 180.0;
    // Longitude 0 and latitude 0 at zoom 8 give x = floor(180/360*256) = 128 and y =
    // floor(0.5*256) = 128, so "8/128/128.png"; longitude 180 would give 256 and is capped at 255.
    const int x = qBound(0, static_cast<int>(std::floor((centre.longitude() + 180.0) / 360.0 * tiles)),
                         static_cast<int>(tiles) - 1);
    const int y = qBound(0, static_cast<int>(std::floor((1.0 - std::asinh(std::tan(latitude)) / M_PI) / 2.0 * tiles)),
                         static_cast<int>(tiles) - 1);
    return QStringLiteral("%1/%2/%3.png").arg(zoom).arg(x).arg(y);
}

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
    m_tileHost = settings != nullptr ? settings->getMapTileHost() : QString();
    m_providers = settings != nullptr ? settings->getMapProviders() : QString();
    context->setContextProperty(QStringLiteral("osmTileHost"), m_tileHost);
    context->setContextProperty(QStringLiteral("osmProviders"), m_providers);
    context->setContextProperty(QStringLiteral("routeProvider"), &m_routeProvider);
    context->setContextProperty(QStringLiteral("markerWaypointModel"), &m_waypointMarkers);
    context->setContextProperty(QStringLiteral("markerAirportModel"), &m_airportMarkers);
    context->setContextProperty(QStringLiteral("markerAirportsModel"), &m_nearbyMarkers);

    // A qrc file loads at once, so the status and root object can be checked right after.
    setSource(source);
    if (status() == QQuickWidget::Error) {
        Debug(errors());
    }
    // The root may be the map itself or hold it deeper down; either way it is found by the object
    // name "map".
    if (QQuickItem* root = rootObject()) {
        m_mapItem = root->objectName() == QLatin1String("map")
                        ? root
                        : root->findChild<QObject*>(QStringLiteral("map"), Qt::FindChildrenRecursively);
    }
    if (m_mapItem != nullptr) {
        // String-based, since the signal is declared in QML and unknown to the compiler.
        connect(m_mapItem, SIGNAL(qmlCenterChanged(double, double)), this, SLOT(onCenterChanged(double, double)));
        // Without settings (tests of the models only) nothing is asked of any server.
        if (settings != nullptr) {
            // Created only here, so without a map item or settings ProbeTiles returns at once.
            m_network = new QNetworkAccessManager(this);
            ProbeTiles();
        }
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

// These calls leave the online map unchanged.
void QuickWidgetMap::ShowFlight(MapTrack /*track*/) {}

void QuickWidgetMap::ShowNavaids(QVector<QWaypoint> /*navaids*/, QPen /*pen*/) {}

void QuickWidgetMap::DrawWinds(QFlightplan /*plan*/) {}

void QuickWidgetMap::DrawClouds(QList<QWaypoint> /*points*/) {}

void QuickWidgetMap::CenterOn(QStation /*station*/) {}

void QuickWidgetMap::SetMetars(aviation::weather::MetarList /*metars*/) {}

// Calls the QML function recenter by name; without a map item nothing moves.
void QuickWidgetMap::Recenter(double lat, double lon)
{
    if (m_mapItem != nullptr) {
        QMetaObject::invokeMethod(m_mapItem, "recenter", Q_ARG(QVariant, lat), Q_ARG(QVariant, lon));
    }
}

void QuickWidgetMap::ShowArea(double south, double west, double north, double east)
{
    if (m_mapItem != nullptr) {
        QMetaObject::invokeMethod(m_mapItem, "showArea", Q_ARG(QVariant, south), Q_ARG(QVariant, west),
                                  Q_ARG(QVariant, north), Q_ARG(QVariant, east));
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
    // The list is kept for later centres; the markers are emptied so they are rebuilt from it.
    m_nearbyList = airports;
    m_nearbyMarkers.Clear();
    if (AirportsShown()) {
        onShowAirports();
    }
}

void QuickWidgetMap::DrawRoute(QFlightplan plan, QColor /*colour*/, double /*width*/, bool centre)
{
    // Both route models start empty, so a new route replaces the old.
    m_waypointMarkers.Clear();
    m_airportMarkers.Clear();
    QVariantList path;
    for (const QWaypoint& waypoint : plan.waypoints) {
        const QGeoCoordinate position(waypoint.lat, waypoint.lon);
        path.append(QVariant::fromValue(position));
        const Marker marker(position, waypoint.ident, 0);
        // Airports and other waypoints go to separate models.
        if (waypoint.type == WaypointKind::Airport) {
            m_airportMarkers.AddMarker(marker);
        } else {
            m_waypointMarkers.AddMarker(marker);
        }
    }
    // Written directly through friendship, then announced once for the whole path.
    m_routeProvider.m_path = path;
    emit m_routeProvider.pathUpdated();
    // An empty route still clears the markers and the line but moves nothing.
    if (centre && !plan.waypoints.isEmpty()) {
        Recenter(plan.waypoints.first().lat, plan.waypoints.first().lon);
    }
}

void QuickWidgetMap::ProbeTiles()
{
    // One probe at a time, and none without a network manager.
    if (m_network == nullptr || m_tileProbe != nullptr) {
        return;
    }
    const QGeoCoordinate centre = m_mapItem->property("center").value<QGeoCoordinate>();
    // With a tile server of the user's choice the probe is one of its tiles; else the plug-in's
    // provider list, which it reads before any tile.
    const QUrl url = m_tileHost.isEmpty()
                         ? QUrl((m_providers.isEmpty() ? kDefaultProviders : m_providers) + QStringLiteral("satellite"))
                         : QUrl(m_tileHost + TilePath(centre, kStartZoom));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Follows redirects, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_tileProbe = m_network->get(request);
    QNetworkReply* reply = m_tileProbe;
    // A server that trickles its tile would hold the probe, and every later one, for good.
    TransferBound::Arm(reply, TransferLimits{kProbeTimeoutMs, kProbeTimeoutMs});
    // The reply is captured by value, so the handler has it even after m_tileProbe is reset.
    connect(reply, &QNetworkReply::finished, this, [this, reply]() { OnTileProbeFinished(reply); });
}

void QuickWidgetMap::OnTileProbeFinished(QNetworkReply* reply)
{
    // Deleted once control returns to the event loop, so it can still be read below.
    reply->deleteLater();
    // Cleared first, so a later centre change may start a new probe.
    m_tileProbe = nullptr;
    const QByteArray body = reply->readAll();
    const bool tileServer = !m_tileHost.isEmpty();
    // Decided by tileprobe::Answered from the outcome, the body and whether a tile server is set.
    m_tilesMissing = !tileprobe::Answered(reply->error() == QNetworkReply::NoError, body, tileServer);
    QString text;
    if (m_tilesMissing) {
        const QUrl url = reply->request().url();
        // Host with its port, such as "localhost:8080", or just the host when the URL has none.
        const QString host = url.port() >= 0 ? url.host() + QLatin1Char(':') + QString::number(url.port()) : url.host();
        text = tileServer ? tr("No map tiles could be loaded: %1 did not send one. The tile server is the setting "
                               "map/tilehost (%2).")
                                .arg(host, m_tileHost)
                          : tr("No map tiles could be loaded: %1 did not answer. The setting map/tilehost can name "
                               "another tile server.")
                                .arg(host);
    }
    // An empty text clears a problem shown earlier.
    if (QQuickItem* root = rootObject()) {
        root->setProperty("tileProblem", text);
    }
}

void QuickWidgetMap::onCenterChanged(double lat, double lon)
{
    m_centre = QGeoCoordinate(lat, lon);
    // A server that came up since is found when the map moves.
    if (m_tilesMissing) {
        ProbeTiles();
    }
    if (m_settings != nullptr) {
        m_settings->setMapLastPos(m_centre);
    }
    // Markers near the new centre are added and those farther off removed.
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
                // The first runway's heading turns the marker; 0 when the airport has no runways.
                const int heading = airport.runways.isEmpty() ? 0 : airport.runways.first().heading;
                added.append(Marker(QGeoCoordinate(airport.lat, airport.lon), airport.ident, heading));
            }
        } else if (distance < kDropWithinNm) {
            m_nearbyMarkers.RemoveMarker(airport.ident);
        }
    }
    // New markers are appended after all removals of this pass.
    m_nearbyMarkers.AddMarkers(added);
}

bool QuickWidgetMap::AirportsShown() const
{
    // False without settings.
    return m_settings != nullptr && m_settings->getMapAirports();
}
