#pragma once

#include <QChar>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include "flightplanner/planneroutput.h"
#include "navdata/qflightplan.h"
#include "navdata/qwaypoint.h"

class PlannerServices;
class QIODevice;

namespace aviation::weather {
class GribLayer;
}

// The simulators' plan files: written whole for FS2004, FSX/Prepar3D, X-Plane and the Aerosoft
// Airbus with the PMDG wind file beside them, and the two .pln formats read back, bounded.
class PlanFiles
{
public:
    // The services are not owned and outlive the files; they name the navigation data's cycle.
    PlanFiles(PlannerServices* services, PlannerOutput output);

    // Coordinate texts of the plan files: hemisphere letter, degrees with the mark, minutes with
    // "'", seconds with a double quote; numbers read and written with "." whatever the locale.
    // Text that is missing or does not read counts as 0.
    static double DmsToDecimal(QString text, QChar degreeMark);
    // To the nearest second: 122.3 gives 122, 18 and 0, 8.999999 gives 9, 0 and 0. Pass the
    // magnitude of a coordinate.
    static QString DecimalToDms(double value, QChar degreeMark);
    // Latitude, longitude and altitude ("+429.00", "-12.00"), separated by "," or ", ".
    static QString FormatPlnPosition(const QWaypoint& waypoint, QChar degreeMark, bool spacedSeparator);
    // A point of type 0 at the position of such a text; the mark is the degree sign when the text
    // holds one, else "*".
    static QWaypoint ParseCoordinate(QString text);

    // Each file is written aside and put in place whole: false when it cannot be opened or fully
    // written (logged), and an earlier file of that name stays as it was.
    bool WriteFs9Pln(const QFlightplan& plan, const QString& fileName);
    bool WriteFsxPln(const QFlightplan& plan, const QString& fileName);
    bool WriteXPlaneFms(const QFlightplan& plan, const QString& fileName);
    bool WriteAerosoftFlp(const QFlightplan& plan, const QString& fileName);
    // The cycle of the navigation data in use ("2613") for the X-Plane file; empty when the data
    // names none.
    QString NavdataCycle() const;
    // What the wind file leaves out: its lines have a column for each of its ten levels, so a point
    // the upper air does not give all ten is not written at all.
    struct PmdgWindGaps
    {
        // Points without any upper air.
        QStringList withoutUpperAir;
        // Points with upper air that lacks levels of the file (below its lowest level, above its
        // highest), with those levels in feet.
        QVector<QPair<QString, QVector<int>>> withoutLevels;
        // Points written.
        int written = 0;
        bool IsEmpty() const { return withoutUpperAir.isEmpty() && withoutLevels.isEmpty(); }
        // The points and levels left out, in words, a line each; empty when none.
        QString Text() const;
    };
    // Wind and temperature at ten levels for every point the upper air gives them all, into
    // PmdgWindFileName; the folder must exist. Nothing is invented: the rest is left out and
    // named in gaps (and the log). No file at all, false, when no point has all ten levels.
    bool WritePmdgWindFile(const QFlightplan& plan, const QString& windFolder, PmdgWindGaps* gaps = nullptr);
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

    // A plan file read with the reader of its format (an XML file FSX/Prepar3D, any other
    // FS2004), its points as the file gives them. False, with why naming the file (logged), for a
    // file that cannot be read, is too large, is no plan, holds no point or holds an ident, a name
    // or a title longer than any real one.
    bool ReadPlanFile(const QString& fileName, QFlightplan& plan, QString& why);
    // Fill the plan from the file or device; false for a file that is no such plan, too large,
    // unreadable, or holds an ident, a name or a title longer than PlanTextLimit allows.
    bool ReadFsxPln(const QString& fileName, QFlightplan& plan);
    bool ReadFsxPln(QIODevice& device, QFlightplan& plan);
    bool ReadFs9Pln(const QString& fileName, QFlightplan& plan);
    bool ReadFs9Pln(QIODevice& device, QFlightplan& plan);
    // Plan files are small; a larger file is refused unread.
    static constexpr qint64 kMaxPlanFileBytes = 4 * 1024 * 1024;

private:
    // The whole device for a plan reader; false (logged) when it cannot be read or is too large.
    bool ReadPlanBytes(QIODevice& device, QByteArray& bytes);
    // A reader's refusal of a file it could read as its format: why goes to the log and to the
    // words of ReadPlanFile. Always false.
    bool RefuseRead(const QString& why);
    // Appends the point and logs it; false (refused) when a text of it is longer than any real one.
    bool TakePoint(const QWaypoint& point, QFlightplan& plan);
    // False (refused) when a text of the plan read is longer than any real one.
    bool TakesTexts(const QFlightplan& plan);

    PlannerServices* m_services;
    PlannerOutput m_output;
    QString m_lastWriteError;
    // Why the last reader refused a file it could read as its format (nested too deep, a text longer
    // than any real one); empty else.
    QString m_readRefusal;
};
