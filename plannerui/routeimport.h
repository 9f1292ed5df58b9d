#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "aviation/aircraft.h"

#include "flightplanner/leftout.h"

class FlightplanWorker;
class ModalRunner;
class QFlightplan;
class QWidget;
class RouteFactoryBase;
class RouteFPD;
class Settings;
class UserPrompt;

// The planner's ways to take a whole route from outside: a simulator plan file, a route pasted
// from the RouteFinder site and a search of the flight-plan database. Each ends by handing a plan
// to the engine's calculation job, which hands it back to the window when its weather lookups are
// done. Dialogs go through the runner, boxes and file choosers through the prompt. GUI thread only.
class RouteImport
{
public:
    // The file chooser's filter: both cases of both extensions, in Qt's form.
    static const QString kImportFilter;
    // The search asks the service for at most this many plans.
    static constexpr int kSearchLimit = 10;

    // Nothing is owned; all of it outlives the import. Without a worker nothing is imported; the
    // plans it brings are calculated with the aircraft.
    RouteImport(FlightplanWorker* worker, const aviation::structs::Aircraft& aircraft, Settings& settings,
                UserPrompt& prompt, ModalRunner& runner, QWidget* parent);

    // Asks for a plan file starting in the remembered folder, remembers the chosen file's folder
    // (even when the file cannot be read) and imports it: the engine's job calculates the plan and
    // hands it back to the window.
    // A file it cannot read is reported. True when a plan was imported.
    bool ImportFile();

    // Asks for a pasted RouteFinder text. On OK the plan is replaced by the points of the text,
    // resolved against the navigation data (first and last become departure and destination when
    // they are airports; no cruise altitude), and calculated. False when the user cancelled or the
    // text held no waypoint line (said in a box); the plan is then unchanged.
    bool PasteRouteFinder(QFlightplan& plan);

    enum class SearchEnd {
        // An airport of fewer than four characters; nothing was asked.
        MissingAirport,
        // The provider could not search; it reported why.
        Failed,
        // The service knows no plan between the airports.
        NoneFound,
        // The user cancelled the choice, or pressed OK without choosing a row.
        NotChosen,
        // The chosen plan (or, when none carried the row's id, the plan as it was) went to the calculation.
        Calculated,
    };
    // Sends the search between the airports, in capitals, to the provider, whose sigFlightplans
    // brings the plans to TakeSearchResult. message receives the texts of the window's message
    // line, log the lines of its log. False when nothing was sent (an airport is missing, said on
    // the message line, or the provider is still busy).
    bool StartSearch(RouteFPD& provider, const QString& departure, const QString& destination,
                     const std::function<void(const QString& text)>& message,
                     const std::function<void(const QString& text, int level)>& log);
    // Takes the search's end and lets the user choose one of the plans found, which replaces the
    // plan with its points resolved and its airports placed (FlightplanWorker::ResolvePlanPoints)
    // and goes to the calculation.
    SearchEnd TakeSearchResult(const RouteFactoryBase& provider, int result, const QList<QFlightplan>& plans,
                               QFlightplan& plan);

    // A box naming the points a route source left out and why; none without.
    static void ReportLeftOut(UserPrompt& prompt, const LeftOutList& leftOut);

private:
    FlightplanWorker* m_worker;
    const aviation::structs::Aircraft& m_aircraft;
    Settings& m_settings;
    UserPrompt& m_prompt;
    ModalRunner& m_runner;
    QWidget* m_parent;
};
