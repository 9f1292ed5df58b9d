#pragma once

#include <QString>
#include <QVector>
#include <cstdint>

#include "navdata/qprocedure.h"
#include "navdata/qrunway.h"
#include "navdata/qstation.h"

namespace aviation::weather {
class Station;
}

// An airport with its runways and the procedures last read for it.
class QAirport : public QStation
{
public:
    QAirport() = default;
    QAirport(const QString& name, const QString& ident, const QString& region, double lat, double lon, int elevation,
             std::int16_t longestRunway);
    explicit QAirport(const QString& ident);
    // Identifier, name, country, elevation and position of the station; no runways.
    explicit QAirport(const aviation::weather::Station& station);
    QAirport(const QAirport& other) = default;
    QAirport& operator=(const QAirport& other) = default;
    ~QAirport() override;

    void AddRunway(const QRunway& runway);

    QVector<QRunway> runways;
    QVector<QProcedure> procedures;
    std::int16_t longestRunway = 0;
    // The METAR the vector map placed here (tooltip).
    QString metarText;
    // Field 6 of a Carenado/Aerosoft airport line; not kept in the database.
    int auxValue = 0;
};
