#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <functional>

#include "navdata/identindex.h"
#include "navdata/qairport.h"
#include "navdata/qwaypoint.h"

// The one interface to navigation data: airports, fixes and navaids of one source, with the
// in-memory lookups by identifier that the sources share.
class NavdataBase : public QObject
{
    Q_OBJECT

public:
    explicit NavdataBase(QObject* parent = nullptr);
    ~NavdataBase() override;

    virtual void SetWorkFolder(QString folder);
    virtual void SetPath(QString path);
    virtual QString Path();
    // An empty file name means the source's default file.
    virtual bool LoadAirports(QString fileName) = 0;
    virtual bool LoadAirportNames(QString fileName) = 0;
    virtual bool LoadWaypoints(QString fileName);
    virtual bool LoadNavaids(QString fileName);
    virtual QVector<QAirport> Airports();
    virtual QVector<QWaypoint> Waypoints();
    virtual QVector<QWaypoint> Navaids();
    // Lookups trim and upper-case the query and compare it with the trimmed stored identifier,
    // so a three-letter code stored with its padding blank is found. The in-memory lists are
    // indexed by identifier; a single lookup gives the first entry in list order.
    virtual bool FindAirport(const QString& ident, QAirport& out);
    virtual bool FindWaypoint(const QString& ident, QList<QWaypoint>& out);
    virtual bool FindWaypoint(const QString& ident, QWaypoint& out);
    virtual bool FindNavaid(const QString& ident, QList<QWaypoint>& out);
    virtual bool FindNavaid(const QString& ident, QWaypoint& out);
    virtual bool FindRunways(const QString& ident, QAirport& airport);

    // Appends to each airport of the list the runways the source keeps apart from its airports;
    // false with the reason when they cannot be read. It runs on whatever thread calls it and
    // reaches nothing of the source, so a large list can be filled away from the window.
    using RunwayReader = std::function<bool(QVector<QAirport>& airports, QString& error)>;
    // Empty for a source whose airports carry their runways already, or that has none.
    virtual RunwayReader Runways() const;

    // Reads the source's airports as its LoadAirports would, on whatever thread calls it and
    // reaching nothing of the source; false with the reason (which may be empty when it was told
    // already) when they cannot be read.
    using AirportReader = std::function<bool(QVector<QAirport>& airports, QString& error)>;
    // Empty for a source that reads its airports only itself.
    virtual AirportReader AirportsAway();
    // Takes the airports an AirportReader read, or tells why it read none, as LoadAirports would.
    virtual void AdoptAirports(const QVector<QAirport>& read, bool readOk, const QString& error);

    // Reads the source's fixes and navaids as its LoadWaypoints would, on whatever thread calls it
    // and reaching nothing of the source; false with the reason when they cannot be read.
    using PointReader = std::function<bool(QVector<QWaypoint>& fixes, QVector<QWaypoint>& navaids, QString& error)>;
    // Empty for a source that reads its points only when asked.
    virtual PointReader Points() const;
    // Takes the lists a PointReader read; a list the source holds already stays as it is.
    void AdoptPoints(const QVector<QWaypoint>& readFixes, const QVector<QWaypoint>& readNavaids);

    // The cycle the data name in their files ("2613"); empty when they name none.
    QString AiracCycle() const;

    // Appends the airports of a user file ("ident;name;country;elevation;lat;lon", "#" comments,
    // decimal commas allowed in the position); false when the file cannot be opened.
    bool ReadAdditionalAirports(const QString& fileName);

signals:
    void sigProgressBar(qint64 value, qint64 total, QString text);
    void sigDebugString(QString text, int level);

public slots:
    void onProgressBar(qint64 value, qint64 total, QString text);

protected:
    static QString NormalizedIdent(const QString& ident);
    // For a source that refills a list in place (same storage, same length): the lookups would
    // not see the change otherwise.
    void ListsChanged();

    QVector<QAirport> airports;
    QVector<QWaypoint> waypoints;
    QVector<QWaypoint> navaids;
    // Carries its own trailing "/"; file-based sources append file names directly.
    QString path;
    QString workFolder;
    QString airacCycle;
    QString airacValidity;

private:
    IdentIndex m_airportIndex;
    IdentIndex m_waypointIndex;
    IdentIndex m_navaidIndex;
};
