#pragma once

#include <QString>
#include <QVector>

// A point a route source named that did not go into the plan, and why.
struct LeftOut
{
    enum class Why {
        // No fix, navaid or airport of the navigation data has the ident.
        NotFound,
        // Its leg from the point before would leave the route's region.
        TooFar,
        // Longer than any ident (PlanTextLimit); the ident holds it as a message shows it.
        TooLong,
    };
    QString ident;
    Why why = Why::NotFound;

    bool operator==(const LeftOut& other) const { return ident == other.ident && why == other.why; }
};

using LeftOutList = QVector<LeftOut>;

// The text of the box that names every point left out of a route and why; empty for none.
QString LeftOutText(const LeftOutList& leftOut);
