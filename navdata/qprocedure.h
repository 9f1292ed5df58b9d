#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "navdata/qwaypoint.h"

// A departure, arrival or approach procedure parsed from one block of a procedure file.
class QProcedure
{
public:
    // Parses the block: its lines each followed by a line break; an empty text gives an empty procedure.
    explicit QProcedure(const QString& blockText = QString());

    // 0 none, 1 SID, 2 STAR, 3 FINAL.
    int kind = 0;
    QString name;
    QString text;
    // The runway served, or "ALL".
    QString runway;
    // Legs that carry a fix, in file order.
    QVector<QWaypoint> legs;
    // The idents of fix legs whose latitude or longitude does not read as a position; they are not
    // among the legs.
    QStringList unreadable;
};
