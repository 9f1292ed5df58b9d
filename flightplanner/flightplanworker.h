#pragma once

#include <QChar>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

#include "aviation/aircraft.h"
#include "flightplanner/leftout.h"
#include "flightplanner/legcalculator.h"
#include "flightplanner/planfiles.h"
#include "flightplanner/routeresolver.h"
#include "flightplanner/routesources.h"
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

// The planner's engine, a facade over its parts: the route resolver (lookups, the nearest-to-
// previous rule, the leg limit), the route sources (route texts, built routes, procedures, imports),
// the plan files and the leg calculator. It holds the airport and navaid lists, the plan it
// calculated last and the jobs. It lives on the GUI thread and every operation runs to its end
// inside its caller (a weather lookup may spin a nested event loop while it downloads), except the
// jobs: a calculation (its lookups and legs) or a route's winds or METARs, whose work runs on the
// engine's job thread, their results coming back to the GUI thread. It reaches the rest of the program only
// through its services.
class FlightplanWorker : public QObject
{
    Q_OBJECT

public:
    // The argument of BuildRoute; the route menu carries it as its actions' "Type" property.
    using RouteType = RouteSources::RouteType;
    static constexpr RouteType RouteDirectGps = RouteSources::RouteDirectGps;
    static constexpr RouteType RouteVorToVor = RouteSources::RouteVorToVor;
    static constexpr RouteType RouteAirways = RouteSources::RouteAirways;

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
    // The fixes and navaids of the active source read on the job thread, behind the jobs queued
    // before, when the source can read them there and holds none yet: a route's first lookup then
    // finds them in memory instead of the window reading them.
    void StartLoadPoints();
    // Runs read on the job thread, behind the jobs queued before it, then done on the engine's
    // thread; done is dropped with the engine. For a source's reads away from the window.
    void StartRead(std::function<void()> read, std::function<void()> done);
    // Fills the waypoint list with the fixes, then the navaids of the active source, loading them
    // when the source holds none. False without a source or without navaids.
    bool LoadWaypointsAndNavaids();

    // The airport, fix and navaid lookups (RouteResolver): the airport with its runways (false
    // without), the record the chain filled, every fix, navaid and airport of the ident.
    bool FindAirport(const QString& ident, QAirport& out);
    QAirport FindAirport(const QString& ident);
    bool FindWaypoint(const QString& ident, QList<QWaypoint>& out);

    // The route sources (RouteSources): a route text appended to the plan, a typed route between
    // the plan's airports, whether a text is a route of the user's own.
    bool ParseRouteText(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);
    bool RouteBetweenAirports(const QString& text, QFlightplan& plan, LeftOutList* leftOut = nullptr);
    static bool IsOwnRoute(const QString& text, const QFlightplan& plan);

    // The nearest-to-previous rule and the leg limit every route source goes through (RouteResolver).
    using RoutePoint = RouteResolver::RoutePoint;
    LeftOutList ResolveRoute(const QVector<RoutePoint>& points, QFlightplan& plan);
    LeftOutList ResolvePlanPoints(QFlightplan& plan);
    QVector<QWaypoint> Candidates(const QString& ident, const QStation* reference, bool withAirport);
    static const QStation* PointBefore(const QFlightplan& plan, int index);
    static double LegLimit(double routeLength);
    bool AcceptLeg(const QStation& previous, const QWaypoint& point, double routeLength, LeftOutList* leftOut);
    bool AcceptInsertedPoint(const QFlightplan& plan, int index, const QWaypoint& point, LeftOutList* leftOut);
    static constexpr double kMinimumLegLimit = RouteResolver::kMinimumLegLimit;
    static constexpr double kPositionTolerance = RouteResolver::kPositionTolerance;
    // Direct GPS keeps the plan, VOR to VOR replaces its points, Airways builds nothing (RouteSources).
    bool BuildRoute(int routeType, QFlightplan& plan);

    // What the VOR search and the leg calculation measure with between two points: distance in
    // nautical miles and initial true course in degrees; the great circle of the records unless
    // set. The great circle cannot land on a search limit or a whole leg time exactly, so tests
    // that need one put in their own.
    using Measure = RouteMeasures::Measure;
    // An empty function puts the great circle back.
    void SetRouteMeasures(Measure distance, Measure course);

    // What a calculation may take over from the plan the engine calculated last.
    using Reuse = LegCalculator::Reuse;
    // The aircraft profile a calculation flies: cruise speed as true airspeed, fuel flow in pounds
    // per hour, cruise and maximum altitude.
    using Aircraft = aviation::structs::Aircraft;
    // Checks the plan's cruise level (CheckCruiseLevel), sets every point's altitude
    // (SetAltitudes), attaches the weather at those altitudes to every point (wind speed -1 where
    // no report answers: no wind shown, the leg flown in calm air) and computes each leg's course,
    // distance, heading, ground speed, time and fuel (pounds; -1 when the profile has no fuel flow)
    // and the wind and temperature it was flown in, kept on the point where the leg ends; a leg
    // longer than a piece is flown along its great circle in pieces, each in the course where it
    // lies and the weather where it begins (looked up there too); a leg the wind triangle cannot fly keeps -1 in true
    // airspeed, heading, ground speed, time and fuel. The finished plan is written back into plan,
    // kept (LastPlan) and handed out by sigFlightplanCalculated. False for a plan without
    // points, or while a calculation or route lookup already runs (the plan unchanged); false too
    // when the plan has no cruise level, the plan then handed out by sigFlightplanNotCalculated.
    bool Calculate(QFlightplan& plan, const Aircraft& aircraft, Reuse reuse = Reuse::Nothing);
    // Calculate as a job: the plan is prepared here, its weather looked up and its legs calculated
    // on the job thread; the plan is then kept and handed out here by sigFlightplanCalculated as
    // Calculate does, and sigJobEnded(true) follows. False, nothing started, where Calculate refuses.
    bool StartCalculation(QFlightplan plan, const Aircraft& aircraft, Reuse reuse = Reuse::Nothing);
    // The cruise level a calculation flies: a level above the profile's maximum altitude (0: none
    // set) is capped to the profile's cruise level (or that maximum), and a plan of two points or more
    // (a direct one too) without a cruise level above the field elevation of its departure, its
    // destination and every airport it flies over takes the profile's cruise level; each change is
    // said in a line. False, with a line naming the missing level and the field, when neither gives one.
    bool CheckCruiseLevel(QFlightplan& plan, const Aircraft& aircraft);
    // The leg and weather values of a calculation taken off the points: none is shown or summed.
    static void ClearCalculation(QVector<QWaypoint>& points);
    // GetRouteWinds as a job: sigRouteWinds with the points, then sigJobEnded(true).
    bool StartRouteWinds(QList<QWaypoint> waypoints);
    // The wind overlay's points at a level: 40 x 40 every half degree from 10 degrees south and
    // west of the centre (latitude outer), each with only its position, the level's altitude and
    // no wind (-1).
    static QList<QWaypoint> WindGrid(double centreLatitude, double centreLongitude, int altitude);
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

    // An airport's SIDs or STARs, a procedure's legs in a plan (RouteSources).
    bool ReadSIDs(const QString& ident, QAirport& airport);
    bool ReadSTARs(const QString& ident, QAirport& airport);
    bool InsertProcedure(QFlightplan& plan, const QProcedure& procedure);

    // The plan files' coordinate texts (PlanFiles).
    static double DmsToDecimal(QString text, QChar degreeMark);
    static QString DecimalToDms(double value, QChar degreeMark);
    static QString FormatPlnPosition(const QWaypoint& waypoint, QChar degreeMark, bool spacedSeparator);
    static QWaypoint ParseCoordinate(QString text);

    // The simulators' plan files (PlanFiles): each written aside and put in place whole, false
    // (logged) when it cannot be, an earlier file of that name then as it was.
    bool WriteFs9Pln(const QFlightplan& plan, const QString& fileName);
    bool WriteFsxPln(const QFlightplan& plan, const QString& fileName);
    bool WriteXPlaneFms(const QFlightplan& plan, const QString& fileName);
    bool WriteAerosoftFlp(const QFlightplan& plan, const QString& fileName);
    QString NavdataCycle() const;
    // Why a point that has weather has no upper air, in words that say where it is set; empty
    // when the services cannot tell.
    QString WhyNoUpperAir() const;
    // Only the points the upper air gives all ten levels; gaps names the rest (PlanFiles).
    bool WritePmdgWindFile(const QFlightplan& plan, const QString& windFolder, PlanFiles::PmdgWindGaps* gaps = nullptr);
    static QString PmdgWindFileName(const QFlightplan& plan, const QString& windFolder);
    // Why the last of these writers failed, in the file's own words; empty after a success.
    QString LastWriteError() const;
    static QString PmdgWindGroup(const aviation::weather::GribLayer& layer);
    static QString FileNameIdents(const QFlightplan& plan);
    static QString FileNameIdent(const QString& ident);

    // Reads a plan file with the reader of its format (an XML file FSX/Prepar3D, any other FS2004),
    // resolves its points (ResolvePlanPoints, the idents left out into leftOut) and calculates the
    // plan read with the aircraft: 1, else 0.
    int Import(const QString& fileName, const Aircraft& aircraft, LeftOutList* leftOut = nullptr);
    // Import with the calculation as a job (StartCalculation): 1 once a plan was read, its
    // calculation started; sigFlightplanCalculated hands the plan out when the job ends.
    int StartImport(const QString& fileName, const Aircraft& aircraft, LeftOutList* leftOut = nullptr);
    // Why the last Import read no plan, naming the file; empty after a plan was read.
    QString LastImportError() const { return m_importError; }
    // The plan readers (PlanFiles): false for a file that is no such plan, too large or unreadable.
    bool ReadFsxPln(const QString& fileName, QFlightplan& plan);
    bool ReadFsxPln(QIODevice& device, QFlightplan& plan);
    bool ReadFs9Pln(const QString& fileName, QFlightplan& plan);
    bool ReadFs9Pln(QIODevice& device, QFlightplan& plan);
    static constexpr qint64 kMaxPlanFileBytes = PlanFiles::kMaxPlanFileBytes;

    // The airports of the navigation data (LoadAirports, StartLoadAirports).
    const QVector<QAirport>& Airports() const { return airports; }
    // The fixes followed by the navaids of the navigation data (LoadWaypointsAndNavaids).
    const QVector<QWaypoint>& Waypoints() const { return m_waypoints; }
    // The last plan a calculation finished; a calculation with Reuse takes over from it.
    const QFlightplan& LastPlan() const { return flightplan; }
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
    // Tests shorten the airport list to see the start refill it.
    friend struct FlightplanWorkerTestAccess;
    QVector<QAirport> airports;
    QFlightplan flightplan;
    // The airports to load, taken from the source (or the weather stations) here, and the reader
    // of the runways the source keeps apart (empty when it keeps none).
    QVector<QAirport> TakeAirports(std::function<bool(QVector<QAirport>&, QString&)>& runways);
    // The airports of a load replace the list; a failed runway read is named in the log.
    void PublishAirports(const QVector<QAirport>& list, bool runwaysRead, const QString& error);
    // True (with a log line) while a calculation or route lookup runs.
    bool WeatherRunRefused();
    // A route lookup on this thread, refused while another runs.
    bool RouteWeather(QList<QWaypoint>& waypoints, const LegCalculator::RouteFill& fill);
    using RouteSignal = void (FlightplanWorker::*)(QList<QWaypoint>, bool);
    // A route lookup as a job, its points handed to done on the engine's thread.
    void StartRouteJob(QList<QWaypoint> waypoints, LegCalculator::RouteFill fill, RouteSignal done);
    // The leg calculator's preparation; false (the plan handed out without legs) when the plan has
    // no cruise level.
    bool PrepareCalculation(QFlightplan& plan, const Aircraft& aircraft, Reuse reuse,
                            LegCalculator::Prepared& prepared);
    // The legs over the prepared points; the plan kept and handed out.
    void FinishCalculation(QFlightplan& plan, LegCalculator::Prepared& prepared, const Aircraft& aircraft);
    // A plan with its legs kept as the one calculated last, and handed out.
    void HandOut(const QFlightplan& plan, const LegCalculator::Prepared& prepared, const Aircraft& aircraft);
    // The plan the engine calculated last and the aircraft that flew it.
    LegCalculator::Kept KeptCalculation() const;
    // A plan refused for want of a cruise level, handed out without legs.
    void NotCalculated(const QFlightplan& plan, const QString& why);
    // A new job's number and cancel flag; the work runs on the job thread, started on first use.
    quint64 BeginJob(std::shared_ptr<std::atomic_bool>& cancel);
    void RunOnJobThread(std::function<void()> work);
    // On the engine's thread: the job's answer, unless it was cancelled meanwhile.
    void Deliver(quint64 job, std::function<void()> finish);
    void EndJob();
    // The log and progress of the engine's parts, handed on to this thread.
    PlannerOutput Output();
    // From the job thread the signals are posted to the engine's thread, so that every receiver
    // (a spy too) gets them there, in order. Progress from there is posted once at a time and the
    // latest step wins: a route of hundreds of points would otherwise leave a repaint of each bar
    // per point waiting for the window, all done in one go.
    void EmitProgress(qlonglong value, qlonglong maximum, const QString& text);

    struct PostedProgress
    {
        qlonglong value = 0;
        qlonglong maximum = 0;
        QString text;
        bool posted = false;
    };

    PlannerServices* m_services;
    QVector<QWaypoint> m_waypoints;
    // The latest progress of the job thread, waiting for the engine's thread.
    QMutex m_progressMutex;
    PostedProgress m_progress;
    QString m_importError;
    RouteMeasures m_measures;
    RouteResolver m_resolver;
    LegCalculator m_legs;
    PlanFiles m_files;
    RouteSources m_sources;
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
    // The weather's version when the kept plan's lookups began.
    quint64 m_keptWeatherVersion = 0;
};
