#pragma once

#include <QString>

class QFlightplan;
class QProcedure;
class QWaypoint;

// How long an ident, a name or a title of a plan from outside may be: far longer than any real
// one, short enough that the route box and the log lay it out at once (a word of a megabyte held
// the window for minutes). Every door a plan comes in by refuses what goes beyond, in words.
class PlanTextLimit
{
public:
    static constexpr int kMaxLength = 256;

    static bool Fits(const QString& text) { return text.size() <= kMaxLength; }
    // "the ident of point 2 is 1048576 characters long, longer than any real one (at most 256)";
    // what is named first. The text itself is not quoted: it may be anything.
    static QString TooLong(const QString& what, int length);
    // Why the plan cannot be taken: its first text beyond the limit; empty when all fit. Points
    // are counted from 1.
    static QString Check(const QFlightplan& plan);
    static QString Check(const QWaypoint& point, int number);
    // The same for a procedure: its name, runway and legs.
    static QString Check(const QProcedure& procedure);
    // A text as a message names it: whole when it fits, else its first characters, "..." and its
    // length.
    static QString Shown(const QString& text);
};
