#pragma once

#include "navdata/navdatabase.h"

// The airport list compiled into the program (":/files/airports"); no fixes, no navaids.
class NavdataIntern : public NavdataBase
{
    Q_OBJECT

public:
    explicit NavdataIntern(QObject* parent = nullptr);
    ~NavdataIntern() override;

    // Replaces the airports with the built-in list; the file name is not used.
    bool LoadAirports(QString fileName) override;
    bool LoadAirportNames(QString fileName) override;
    bool LoadWaypoints(QString fileName) override;
    bool LoadNavaids(QString fileName) override;
    bool FindRunways(const QString& ident, QAirport& airport) override;
};
