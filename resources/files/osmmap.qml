import QtQuick 2.3
import QtPositioning 5.12
import QtLocation 5.12

// The online map. Before this file loads, the program publishes the plug-in's values
// (osmUserAgent, osmTileHost, osmProviders) and the models (routeProvider, markerWaypointModel,
// markerAirportModel, markerAirportsModel).
Item {
    id: root
    width: 700
    height: 512

    property real centerLat: 45.5075693
    property real centerLon: 13.5824982
    // Set by the program when no tile could be loaded: what went wrong, in a few words.
    property string tileProblem: ""

    Plugin {
        id: mapPlugin
        name: "osm"
        PluginParameter {
            name: "osm.useragent"
            value: osmUserAgent
        }
        // An empty address keeps the plug-in's own server: the parameter then goes under a name the
        // plug-in does not know, since its mere presence switches the server.
        PluginParameter {
            name: osmTileHost !== "" ? "osm.mapping.custom.host" : "unused.tilehost"
            value: osmTileHost
        }
        PluginParameter {
            name: osmProviders !== "" ? "osm.mapping.providersrepository.address" : "unused.providers"
            value: osmProviders
        }
    }

    Map {
        id: map
        objectName: "map"
        anchors.fill: parent
        plugin: mapPlugin
        center: QtPositioning.coordinate(root.centerLat, root.centerLon)
        zoomLevel: 8

        signal qmlCenterChanged(double latitude, double longitude)

        property bool typeChosen: false

        // A map type cannot be named by its style in a binding; it is picked from the plug-in's list.
        function chooseMapType() {
            if (typeChosen || supportedMapTypes.length === 0) {
                return
            }
            var chosen = null
            for (var i = 0; i < supportedMapTypes.length; ++i) {
                if (chosen === null && supportedMapTypes[i].style === MapType.SatelliteMapDay) {
                    chosen = supportedMapTypes[i]
                }
            }
            for (var j = 0; j < supportedMapTypes.length; ++j) {
                if (supportedMapTypes[j].name === "Custom URL Map") {
                    chosen = supportedMapTypes[j]
                    break
                }
            }
            if (chosen !== null) {
                activeMapType = chosen
                typeChosen = true
            }
        }

        function reposAircraft(lat, lng, rot) {
            aircraft.coordinate = QtPositioning.coordinate(lat, lng)
            aircraftRotation.angle = rot
        }

        // Each changed part of the centre is reported on its own.
        function recenter(lat, lng) {
            center.latitude = lat
            center.longitude = lng
        }

        // The area between the corners, as large as the view allows; its middle in the middle even
        // while the map is not ready to fit it.
        function showArea(south, west, north, east) {
            recenter((south + north) / 2, (west + east) / 2)
            map.fitViewportToGeoShape(QtPositioning.rectangle(QtPositioning.coordinate(north, west),
                                                          QtPositioning.coordinate(south, east)), 20)
        }

        Component.onCompleted: chooseMapType()
        onSupportedMapTypesChanged: chooseMapType()
        onCenterChanged: qmlCenterChanged(center.latitude, center.longitude)

        MapQuickItem {
            id: aircraft
            objectName: "aircraft"
            coordinate: QtPositioning.coordinate(root.centerLat, root.centerLon)
            anchorPoint.x: aircraftImage.width / 2
            anchorPoint.y: aircraftImage.height / 2
            sourceItem: Image {
                id: aircraftImage
                source: "qrc:///images/airplane"
                width: 20
                height: 20
                transform: Rotation {
                    id: aircraftRotation
                    objectName: "aircraftRotation"
                    origin.x: aircraftImage.width / 2
                    origin.y: aircraftImage.height / 2
                    angle: 0
                }
            }
        }

        MapPolyline {
            objectName: "route"
            line.width: 2
            line.color: "red"
            path: routeProvider.path
        }

        MapItemView {
            model: markerWaypointModel
            delegate: MapQuickItem {
                coordinate: model.position
                anchorPoint.x: sourceItem.width / 2
                anchorPoint.y: sourceItem.height / 2
                sourceItem: Image {
                    source: "qrc:///images/waypoint"
                    sourceSize.width: 10
                    sourceSize.height: 10
                }
            }
        }

        MapItemView {
            model: markerAirportModel
            delegate: MapQuickItem {
                coordinate: model.position
                anchorPoint.x: sourceItem.width / 2
                anchorPoint.y: sourceItem.height / 2
                sourceItem: Image {
                    source: "qrc:///navi/airport"
                    sourceSize.width: 10
                    sourceSize.height: 10
                }
            }
        }

        MapItemView {
            model: markerAirportsModel
            delegate: MapQuickItem {
                objectName: "nearbyAirport"
                coordinate: model.position
                anchorPoint.x: sourceItem.width / 2
                anchorPoint.y: sourceItem.height / 2
                sourceItem: Column {
                    Image {
                        source: "qrc:///navi/airport"
                        width: 20
                        height: 20
                        rotation: model.heading - 90
                    }
                    // Identifiers come from the navigation data: never read as markup.
                    Text {
                        objectName: "nearbyAirportText"
                        text: model.text
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }

    // Above the map, so the route and the markers stay in sight on the empty background.
    Rectangle {
        objectName: "tileProblem"
        visible: root.tileProblem !== ""
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        height: tileProblemText.implicitHeight + 12
        radius: 4
        color: "#f0ffffff"
        border.color: "#808080"

        // The host comes from the settings: never read as markup.
        Text {
            id: tileProblemText
            objectName: "tileProblemText"
            anchors.fill: parent
            anchors.margins: 6
            text: root.tileProblem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }
    }
}
