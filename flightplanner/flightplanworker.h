#pragma once

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "aviation/aircraft.h"
#include "flightplanner/leftout.h"
#include "navdata/qairport.h"
#include "navdata/qflightplan.h"
#include "navdata/qprocedure.h"
#include "navdata/qwaypoint.h"

class NavdataBase;
class PlannerServices;
class QIODevice;
class QThread;

namespace aviation::weather {
class Grib;
class GribLayer;
class Metar;
} // namespace aviation::weather

// The planner's engine: copies the airports, fixes and navaids of the active navigation data,
// looks them up, turns route texts into plan points, builds direct and VOR-to-VOR routes,
// calculates the legs of a plan with the weather, reads SIDs and STARs and puts a SID into a
// plan, and writes and reads the simulators' plan files. It lives on the
// GUI thread and every operation runs to its end inside its caller (a weather lookup may spin a
// nested event loop while it downloads), except the jobs: a calculation or a route's winds or METARs whose
// weather lookups run on the engine's job thread, their results coming back to the GUI thread.
// It reaches the rest of the program only through its services.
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

    // Fills the airport list from the active source (with the runways the source keeps apart), or
    // from the weather-station airports when there is none. Always true.
    bool LoadAirports();
    // LoadAirports with the runways read on the job thread, so that the window goes on answering
    // while a large database is read: the list is replaced when they are in, and sigAirportsLoaded
    // follows (at once when the source keeps no runways apart). A later load replaces one under way.
    void StartLoadAirports();
    bool AirportsLoading() const { return m_airportsLoading; }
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
    // the plan, resolved by ResolveRoute; the first and last may be airports. False for fewer than
    // two tokens, the plan then unchanged. The idents left out, and why, into leftOut.
    bool ParseRouteText(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);

    // A typed route between the plan's departure and destination replaces the plan's points: the
    // text's first and last idents are the airports when they name airports; otherwise the plan's
    // own airports are put before and after the text's points. False when that leaves fewer than
    // two idents (the plan unchanged).
    bool RouteBetweenAirports(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);
    // Whether a route text names any point besides the plan's two airports: a route of the user's
    // own, which no route type may replace.
    static bool IsOwnRoute(const QString& text, const QFlightplan& plan);

    // One point of a route source: its ident alone, as typed, or with the point the source gives
    // for it (position, type, name, altitude).
    struct RoutePoint
    {
        QString ident;
        bool hasPosition = false;
        QWaypoint given;
    };
    // The one rule by which every route source becomes plan points, since idents repeat around the
    // world. An ident alone becomes the first of its Candidates, the one nearest to the route's
    // previous point (the plan's departure, or its last point, for the first); at either end of the
    // route the airport of that ident comes first and becomes the plan's departure or destination.
    // A point with a position becomes the fix, navaid or (at an end) airport of that ident at that
    // position, or stays as the source gives it when there is none. A point whose leg from the
    // previous one breaks the leg limit (AcceptLeg) is left out. The points are appended to the
    // plan; the idents left out are returned with why.
    LeftOutList ResolveRoute(const QVector<RoutePoint>& points, QFlightplan& plan);
    // The plan's own points, each with the position it holds, resolved again by that rule; then the
    // departure and destination, when the plan names none or holds no position for one, come from
    // the first and last points when those are airports, or from the airport lookup.
    LeftOutList ResolvePlanPoints(QFlightplan& plan);
    // Every fix and navaid of the ident (and its airport when asked), the nearest to the reference
    // first; in the order of the navigation data without one, or between points as far away.
    QVector<QWaypoint> Candidates(const QString& ident, const QStation* reference, bool withAirport);
    // The point before the one put in at index of the plan's points, from which candidates are
    // measured and whose leg the limit bounds: the point above, else the departure when it has a
    // position, else none.
    static const QStation* PointBefore(const QFlightplan& plan, int index);
    // The leg limit of a route between two ends: three times their great-circle distance, at least
    // kMinimumLegLimit.
    static double LegLimit(double routeLength);
    // Whether a point may follow the one before it on a route of that length: false (the refusal
    // logged, the ident added to leftOut) when the leg is longer than LegLimit.
    bool AcceptLeg(const QStation& previous, const QWaypoint& point, double routeLength, LeftOutList* leftOut);
    // The same rule for a point the user puts into the plan's points at index (waypoint table, map):
    // the leg from PointBefore, on the route from the plan's first to its last point.
    bool AcceptInsertedPoint(const QFlightplan& plan, int index, const QWaypoint& point, LeftOutList* leftOut);
    // Nautical miles: a leg up to this long is never refused, so that a round trip (whose route
    // measures 0) keeps its points.
    static constexpr double kMinimumLegLimit = 250.0;
    // Nautical miles between a source's position and the point of the navigation data it names.
    static constexpr double kPositionTolerance = 5.0;
    // Direct GPS keeps the plan; VOR to VOR replaces its points by departure, VOR stations and
    // destination (false, the plan unchanged, when the source holds no navaids, loaded or not);
    // Airways builds nothing (false).
    bool BuildRoute(int routeType, QFlightplan& plan);

    // What the VOR search and the leg calculation measure with between two points: distance in
    // nautical miles and initial true course in degrees; the great circle of the records unless
    // set. The great circle cannot land on a search limit or a whole leg time exactly, so tests
    // that need one put in their own.
    using Measure = std::function<double(const QStation& from, const QStation& to)>;
    // An empty function puts the great circle back.
    void SetRouteMeasures(Measure distance, Measure course);

    // What a calculation may take over from the plan the engine calculated last.
    enum class Reuse {
        // Everything is looked up and calculated again.
        Nothing,
        // After an edit: the weather of every point that is where and as high as it was, and the
        // legs between two such points that follow each other as they did, are kept.
        UnchangedPoints,
    };
    // Checks the plan's cruise level (CheckCruiseLevel), sets every point's altitude
    // (SetAltitudes), attaches the weather at those altitudes to every point (wind speed -1 where
    // no report answers: no wind shown, the leg flown in calm air) and computes each leg's course,
    // distance, heading, ground speed, time and fuel (pounds; -1 when the profile has no fuel flow),
    // kept on the point where the leg ends; a leg the wind triangle cannot fly keeps -1 in true
    // airspeed, heading, ground speed, time and fuel. The finished plan is written back into plan,
    // copied into flightplan and handed out by sigFlightplanCalculated. False for a plan without
    // points, or while a calculation or route lookup already runs (the plan unchanged); false too
    // when the plan has no cruise level, the plan then handed out by sigFlightplanNotCalculated.
    bool Calculate(QFlightplan& plan, Reuse reuse = Reuse::Nothing);
    // Calculate as a job: the plan is prepared here, its weather looked up on the job thread and
    // its legs calculated back here; the plan is then kept and handed out by sigFlightplanCalculated
    // as Calculate does, and sigJobEnded(true) follows. False, nothing started, where Calculate refuses.
    bool StartCalculation(QFlightplan plan, Reuse reuse = Reuse::Nothing);
    // The cruise level a calculation flies: a level above the profile's maximum altitude (0: none
    // set) is capped to the profile's cruise level (or that maximum), and a plan with points between
    // its airports but no cruise level above the departure's field elevation takes the profile's
    // cruise level; each change is said in a line. False, with a line naming the missing level,
    // when neither gives one.
    bool CheckCruiseLevel(QFlightplan& plan, int departureElevation);
    // The leg and weather values of a calculation taken off the points: none is shown or summed.
    static void ClearCalculation(QVector<QWaypoint>& points);
    // GetRouteWinds as a job: sigRouteWinds with the points, then sigJobEnded(true).
    bool StartRouteWinds(QList<QWaypoint> waypoints);
    // GetRouteMetars as a job: sigRouteMetars with the points, then sigJobEnded(true).
    bool StartRouteMetars(QList<QWaypoint> waypoints);
    // Ends the running job at once: whatever it still finds is dropped, the kept plan stays as it
    // was, a line says so and sigJobEnded(false) follows. Nothing without a job.
    void CancelJob();
    bool JobRunning() const { return m_runningJob != 0; }
    // Stops the job thread, waiting for a lookup under way; whatever the job found is dropped. For
    // the end of the program, before the services go.
    void StopJobs();
    // The nearest METAR's text on every point (weather source 1), or the upper-air wind at every
    // point's altitude (wind speed -1 where no upper-air report answers). False at the first point
    // without a METAR, the points before it filled, and while a calculation or route lookup already
    // runs.
    bool GetRouteMetars(QList<QWaypoint>& waypoints);
    bool GetRouteWinds(QList<QWaypoint>& waypoints);

    // The airport's SIDs or STARs from the procedure file of the active navigation data, replacing
    // its procedure list. False without a source or a readable file; the airport is then unchanged.
    bool ReadSIDs(const QString& ident, QAirport& airport);
    bool ReadSTARs(const QString& ident, QAirport& airport);
    // Replaces the plan's legs of the procedure's kind: a SID's legs follow the first point that
    // belongs to no SID; any other kind only removes its legs. An empty plan is first seeded with
    // its departure and destination. A leg without a readable position is left out, and so is one
    // that breaks the leg limit (AcceptLeg), each with a line naming the procedure and the point.
    // Always true.
    bool InsertProcedure(QFlightplan& plan, const QProcedure& procedure);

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

    // The simulators' plan files. Each file is written aside and put in place whole: false when it
    // cannot be opened or fully written (logged), and an earlier file of that name stays as it was.
    bool WriteFs9Pln(const QFlightplan& plan, const QString& fileName);
    bool WriteFsxPln(const QFlightplan& plan, const QString& fileName);
    bool WriteXPlaneFms(const QFlightplan& plan, const QString& fileName);
    bool WriteAerosoftFlp(const QFlightplan& plan, const QString& fileName);
    // The cycle of the navigation data in use ("2613") for the X-Plane file; empty when the data
    // names none.
    QString NavdataCycle() const;
    // Wind and temperature at ten levels for every point, into PmdgWindFileName; the folder must
    // exist.
    bool WritePmdgWindFile(const QFlightplan& plan, const QString& windFolder);
    static QString PmdgWindFileName(const QFlightplan& plan, const QString& windFolder);
    // Why the last of these writers failed, in the file's own words; empty after a success.
    QString LastWriteError() const { return m_lastWriteError; }
    // One level of the wind file, "270@35(-56)": direction and speed rounded half up.
    static QString PmdgWindGroup(const aviation::weather::GribLayer& layer);
    // The part of a file name made of the plan's departure and destination: their A-Z and 0-9 in
    // capitals, so that idents from outside cannot lead elsewhere.
    static QString FileNameIdents(const QFlightplan& plan);
    // The same for one ident.
    static QString FileNameIdent(const QString& ident);

    // Reads a plan file with the reader of its format (an XML file FSX/Prepar3D, any other FS2004),
    // resolves its points (ResolvePlanPoints, the idents left out into leftOut) and calculates the
    // plan read: 1, else 0.
    int Import(const QString& fileName, LeftOutList* leftOut = nullptr);
    // Import with the calculation as a job (StartCalculation): 1 once a plan was read, its
    // calculation started; sigFlightplanCalculated hands the plan out when the job ends.
    int StartImport(const QString& fileName, LeftOutList* leftOut = nullptr);
    // Why the last Import read no plan, naming the file; empty after a plan was read.
    QString LastImportError() const { return m_importError; }
    // Fill the plan from the file or device; false for a file that is no such plan, too large or
    // unreadable.
    bool ReadFsxPln(const QString& fileName, QFlightplan& plan);
    bool ReadFsxPln(QIODevice& device, QFlightplan& plan);
    bool ReadFs9Pln(const QString& fileName, QFlightplan& plan);
    bool ReadFs9Pln(QIODevice& device, QFlightplan& plan);
    // Plan files are small; a larger file is refused unread.
    static constexpr qint64 kMaxPlanFileBytes = 4 * 1024 * 1024;

    // The airports and the fixes followed by the navaids of the navigation data.
    QVector<QAirport> airports;
    QVector<QWaypoint> waypoints;
    // The profile the leg calculation works with: cruise speed as true airspeed, fuel flow in
    // pounds per hour, cruise and maximum altitude.
    aviation::structs::Aircraft aircraft;
    // The last plan the leg calculation finished.
    QFlightplan flightplan;
    // A profile's name as the planner lists it: manufacturer and type; empty for a record of none.
    static QString ProfileName(const aviation::structs::Aircraft& aircraft);

signals:
    void sigProgressBar(qlonglong value, qlonglong maximum, QString text);
    void sigDebugString(QString text, int level);
    // A calculation finished (Calculate, StartCalculation, Import): the plan with its legs, for the
    // caller to show. Emitted on the engine's thread, before the job's sigJobEnded.
    void sigFlightplanCalculated(QFlightplan plan);
    // The points of StartRouteWinds with their winds; looked is GetRouteWinds's answer.
    void sigRouteWinds(QList<QWaypoint> waypoints, bool looked);
    // The points of StartRouteMetars with their METARs; looked is GetRouteMetars's answer.
    void sigRouteMetars(QList<QWaypoint> waypoints, bool looked);
    // A job ended: finished, or cancelled with nothing changed.
    void sigJobEnded(bool finished);
    // StartLoadAirports has filled the airport list.
    void sigAirportsLoaded();
    // A plan the engine would not calculate (no cruise level): its points without legs, for the
    // caller to show; why is the line the engine logged.
    void sigFlightplanNotCalculated(QFlightplan plan, QString why);

private slots:
    void OnProgressBar(qlonglong value, qlonglong maximum, QString text);
    void OnDebugString(QString text, int level);

private:
    // The airports to load, taken from the source (or the weather stations) here, and the reader
    // of the runways the source keeps apart (empty when it keeps none).
    QVector<QAirport> TakeAirports(std::function<bool(QVector<QAirport>&, QString&)>& runways);
    // The airports of a load replace the list; a failed runway read is named in the log.
    void PublishAirports(const QVector<QAirport>& list, bool runwaysRead, const QString& error);
    // Every fix, then every navaid of the ident; the single lookups when a source lists none.
    static QVector<QWaypoint> FixesAndNavaids(NavdataBase* navdata, const QString& ident, int& fixCount);
    // The airport of an ident at an end of a route: found by the lookup chain, or filled by a
    // source that holds it without runways.
    bool FindRouteAirport(const QString& ident, QAirport& out);
    // ResolveRoute from a given start (none: the first point needs none); typed points are logged
    // as found or not found and their end airports set the plan's departure and destination.
    LeftOutList ResolvePoints(const QVector<RoutePoint>& points, QFlightplan& plan, const QStation* start, bool typed);
    // The second look at an airport held without runways; false when no folder is configured.
    bool FindAirportWithRunways(const QString& ident, QAirport& out);
    // True (with a log line) while a calculation or route lookup runs.
    bool WeatherRunRefused();
    using RouteWeatherFill =
        std::function<void(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib)>;
    // Looks the weather up for every point and hands each answer to fill; false at the first point
    // without a METAR, or once cancel is set.
    bool RouteWeather(QList<QWaypoint>& waypoints, const RouteWeatherFill& fill);
    bool LookUpRoute(QList<QWaypoint>& waypoints, const RouteWeatherFill& fill, const std::atomic_bool* cancel);
    static void ClearWinds(QList<QWaypoint>& waypoints);
    static void FillWind(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib);
    static void FillMetar(QWaypoint& point, aviation::weather::Metar& metar, aviation::weather::Grib& grib);
    using RouteSignal = void (FlightplanWorker::*)(QList<QWaypoint>, bool);
    // A route lookup as a job, its points handed to done on the engine's thread.
    void StartRouteJob(QList<QWaypoint> waypoints, RouteWeatherFill fill, RouteSignal done);
    // The plan file read and its points resolved, as Import does before it calculates.
    bool ReadImport(const QString& fileName, QFlightplan& plan, LeftOutList* leftOut);
    // The plan's cruise level checked and its points at the altitudes of the calculation, with the
    // weather the reuse keeps; lookUp gets the points whose weather is to be looked up, keptAt for
    // every point the index of the same point in the kept plan (-1 for none). False (the plan
    // handed out without legs) when the plan has no cruise level.
    bool PrepareCalculation(QFlightplan& plan, Reuse reuse, QVector<QWaypoint>& points, QVector<int>& lookUp,
                            QVector<int>& keptAt);
    // The legs over the points with their weather; the plan kept and handed out.
    void FinishCalculation(QFlightplan& plan, QVector<QWaypoint>& points, const QVector<int>& keptAt);
    // A new job's number and cancel flag; the work runs on the job thread, started on first use.
    quint64 BeginJob(std::shared_ptr<std::atomic_bool>& cancel);
    void RunOnJobThread(std::function<void()> work);
    // On the engine's thread: the job's answer, unless it was cancelled meanwhile.
    void Deliver(quint64 job, std::function<void()> finish);
    void EndJob();
    // The altitudes of a calculation: the first and last point at the elevation of the airport of
    // their ident (0 for none), every other at the cruise altitude; points holds at least one.
    void SetAltitudes(QVector<QWaypoint>& points, int cruisingAltitude);
    // The weather pass of the calculation over the points of the indexes, at the altitudes they
    // hold, in place, each with reports of its own; false once cancel is set.
    bool AttachWeather(QVector<QWaypoint>& points, const QVector<int>& indexes,
                       const std::atomic_bool* cancel = nullptr);
    // From the job thread the signals are posted to the engine's thread, so that every receiver
    // (a spy too) gets them there, in order.
    void EmitProgress(qlonglong value, qlonglong maximum, const QString& text);
    // The legs of the calculation; points holds at least one. A leg between two points that follow
    // each other unchanged in the kept plan (keptAt) takes its values from there.
    void CalculateLegs(QVector<QWaypoint>& points, const QVector<int>& keptAt);
    // The whole device for a plan reader; false (logged) when it cannot be read or is too large.
    bool ReadPlanBytes(QIODevice& device, QByteArray& bytes);
    // Reads the keyword's blocks of the airport's procedure file into the airport.
    bool ReadProcedures(const QString& ident, const QString& keyword, QAirport& airport);

    PlannerServices* m_services;
    QString m_lastWriteError;
    QString m_importError;
    Measure m_distance;
    Measure m_course;
    // A calculation or route lookup is running: its weather lookup may spin a nested event loop.
    bool m_weatherRunning = false;
    QThread* m_jobThread = nullptr;
    // Lives on the job thread: the work is queued to it.
    QObject* m_jobContext = nullptr;
    quint64 m_jobSerial = 0;
    // The running job's number; 0 for none.
    quint64 m_runningJob = 0;
    std::shared_ptr<std::atomic_bool> m_jobCancel;
    // The number of the latest airport load; an older one's answer is dropped.
    quint64 m_airportLoad = 0;
    bool m_airportsLoading = false;
    // What the kept plan's legs were calculated with; a leg is taken over only when both are the same.
    int m_keptCruiseSpeed = 0;
    float m_keptFuelFlow = 0.0f;
};
