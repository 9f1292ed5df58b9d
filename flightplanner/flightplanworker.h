#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "aviation/aircraft.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"

class NavdataBase;
class PlannerServices;

// The planner's engine: copies the airports, fixes and navaids of the active navigation data,
// looks them up, turns route texts into plan points, builds direct and VOR-to-VOR routes and
// writes and reads the coordinate texts of the simulators' plan files. It lives on the GUI
// thread and every operation runs to its end inside its caller. It reaches the rest of the
// program only through its services.
class FlightplanWorker : public QObject
{
    Q_OBJECT

public:
    // The argument of BuildRoute; the route menu carries it as its actions' "Type" property.
    enum RouteType {
        RouteDirectGps = 0,
        RouteVorToVor = 1,
        RouteAirways = 2,
    };

    // The services are not owned and outlive the engine.
    FlightplanWorker(PlannerServices* services, QObject* parent);
    ~FlightplanWorker() override;

    // Fills the airport list from the active source (with the runways the source gives), or from
    // the weather-station airports when there is none. Always true.
    bool LoadAirports();
    // Fills the waypoint list with the fixes, then the navaids of the active source, loading them
    // when the source holds none. False without a source or without navaids.
    bool LoadWaypointsAndNavaids();

    // The airport with its runways: the active source first; an airport it holds without runways
    // is read again from the comma files of the configured Carenado or Aerosoft folder. False for
    // an airport without runways, even when the record was filled. Without a source, the
    // weather-station airports.
    bool FindAirport(const QString& ident, QAirport& out);
    // The same lookup; the record the chain filled, a default one when nothing was found.
    QAirport FindAirport(const QString& ident);
    // Every fix, every navaid and the airport with that ident, appended in that order.
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out);

    // Appends the points of a route text (idents separated by blanks, or two joined by "-") to
    // the plan; the first and last may be airports. False for fewer than two tokens, the plan
    // then unchanged.
    bool ParseRouteText(const QString& text, QFlightplan& plan);
    // Direct GPS keeps the plan; VOR to VOR replaces its points by departure, VOR stations and
    // destination (false when there are no navaids to load); Airways builds nothing (false).
    bool BuildRoute(int routeType, QFlightplan& plan);

    // What the VOR search measures with between two points: distance in nautical miles and
    // initial true course in degrees; the great circle of the records unless set. The great
    // circle cannot land on a search limit exactly, so tests that need one put in their own.
    using Measure = std::function<double(const QStation& from, const QStation& to)>;
    // An empty function puts the great circle back.
    void SetRouteMeasures(Measure distance, Measure course);

    // Coordinate texts of the plan files: hemisphere letter, degrees with the mark, minutes with
    // "'", seconds with a double quote; numbers read and written with "." whatever the locale.
    // Text that is missing or does not read counts as 0.
    static double DmsToDecimal(QString text, QChar degreeMark);
    // Truncates: 122.3 gives 122, 17 and 59 seconds. Pass the magnitude of a coordinate.
    static QString DecimalToDms(double value, QChar degreeMark);
    // Latitude, longitude and altitude ("+429.00", "-12.00"), separated by "," or ", ".
    static QString FormatPlnPosition(const QWaypoint& waypoint, QChar degreeMark, bool spacedSeparator);
    // A point of type 0 at the position of such a text; the mark is the degree sign when the text
    // holds one, else "*".
    static QWaypoint ParseCoordinate(QString text);

    // The airports and the fixes followed by the navaids of the navigation data.
    QVector<QAirport> airports;
    QVector<QWaypoint> waypoints;
    // The profile the leg calculation works with.
    aviation::structs::Aircraft aircraft;
    // The last plan the leg calculation finished.
    QFlightplan flightplan;

signals:
    void sigProgressBar(qlonglong value, qlonglong maximum, QString text);
    void sigDebugString(QString text, int level);

private slots:
    void OnProgressBar(qlonglong value, qlonglong maximum, QString text);
    void OnDebugString(QString text, int level);

private:
    // The single-result fix lookup; the list form's first hit when a source does not offer it.
    static bool FindFix(NavdataBase& navdata, const QString& ident, QWaypoint& out);
    // The second look at an airport held without runways; false when no folder is configured.
    bool FindAirportWithRunways(const QString& ident, QAirport& out);

    PlannerServices* m_services;
    Measure m_distance;
    Measure m_course;
};
