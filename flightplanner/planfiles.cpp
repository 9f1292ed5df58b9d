// The simulators' plan files: FS2004 and FSX/Prepar3D .pln, X-Plane .fms, the Aerosoft Airbus
// route and the PMDG wind file. Their bytes are the same on every machine: CR LF line ends, "." in
// numbers, UTF-8 for the XML plan and the Western Windows code page for the others.

#include "flightplanner/planfiles.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "aviation/grib.h"
#include "aviation/griblayer.h"
#include "flightplanner/plannerservices.h"
#include "flightplanner/plantotals.h"
#include "navdata/navdatabase.h"
#include "navdata/qwaypoint.h"
#include "services/windowstext.h"
#include "weather/choosereport.h"

PlanFiles::PlanFiles(PlannerServices* services, PlannerOutput output)
    : m_services(services), m_output(std::move(output))
{
}

namespace {

const QChar kDegreeSign(0x00B0);
const QLatin1String kLineEnd("\r\n");

// Every ident and name a file gets passes here: some navigation data pad them to their columns
// ("WUR  ", "FRANKFURT MAIN          "), and a file carries the text alone.
QString Bare(const QString& text)
{
    return text.trimmed();
}

// Control characters would start new lines or keys in a line-based file.
QString Field(const QString& text)
{
    QString field;
    field.reserve(text.size());
    for (const QChar c : Bare(text)) {
        if (c.category() != QChar::Other_Control) {
            field += c;
        }
    }
    return field;
}

QString Upper(const QString& text)
{
    return Field(text).toUpper();
}

// "%g": six significant digits, trailing zeros dropped.
QString General(double value)
{
    return QString::number(value, 'g', 6);
}

// The text of an XML element or attribute value.
QString XmlEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : Bare(text)) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1String("&amp;");
            break;
        case '<':
            escaped += QLatin1String("&lt;");
            break;
        case '>':
            escaped += QLatin1String("&gt;");
            break;
        case '"':
            escaped += QLatin1String("&quot;");
            break;
        case '\t':
        case '\n':
        case '\r':
            escaped += QStringLiteral("&#%1;").arg(c.unicode());
            break;
        default:
            // XML 1.0 has no way to carry the other control characters.
            if (c.category() != QChar::Other_Control) {
                escaped += c;
            }
        }
    }
    return escaped;
}

QWaypoint AirportPoint(const QAirport& airport)
{
    return QWaypoint(airport);
}

// The point's ICAO region as the navigation data gives it: one or two letters or digits. Anything
// else a source keeps there (the built-in list keeps the country's name) is no region; empty then.
QString Region(const QWaypoint& point)
{
    const QString region = Bare(point.region).toUpper();
    if (region.isEmpty() || region.size() > 2) {
        return QString();
    }
    for (const QChar c : region) {
        if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))) {
            return QString();
        }
    }
    return region;
}

// FS2004 knows airports, VORs (its radio stations with a frequency: DMEs, TACANs and ILSs too),
// NDBs and intersections; a point of no known kind is an intersection, never an airport.
char Fs9TypeLetter(WaypointKind kind)
{
    switch (kind) {
    case WaypointKind::Airport:
        return 'A';
    case WaypointKind::Vor:
    case WaypointKind::VorDme:
    case WaypointKind::Dme:
    case WaypointKind::Ils:
    case WaypointKind::IlsDme:
    case WaypointKind::OtherNavaid:
        return 'V';
    case WaypointKind::Ndb:
        return 'N';
    default:
        return 'I';
    }
}

int XPlaneTypeCode(WaypointKind kind)
{
    switch (kind) {
    case WaypointKind::Airport:
        return 1;
    case WaypointKind::Vor:
    case WaypointKind::VorDme:
        return 3;
    case WaypointKind::Ndb:
        return 2;
    case WaypointKind::Fix:
    case WaypointKind::OtherNavaid:
        return 11;
    default:
        return 0;
    }
}

// Half up, whatever the sign.
long long RoundHalfUp(double value)
{
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<long long>(std::floor(value + 0.5));
}

const int kWindLevelsLow[] = {6000, 9000, 12000, 18000, 24000};
const int kWindLevelsHigh[] = {30000, 34000, 39000, 44000, 49000};
// A level's temperature that the upper air does not give.
constexpr short kNoTemperature = -99;

enum class Written { Ok, NotOpened, NotWritten };

// Writes the whole file aside and puts it in place; error is the file's own text on failure.
Written WriteWhole(const QString& fileName, const QByteArray& bytes, QString& error)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return Written::NotOpened;
    }
    // The buffer's last block reaches the disk only here: a short write at commit would pass.
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        error = file.errorString();
        file.cancelWriting();
        return Written::NotWritten;
    }
    return Written::Ok;
}

// The log line of a plan file that was not written.
QString Failure(Written written, const QString& fileName)
{
    return (written == Written::NotOpened ? QStringLiteral("(Flight planner) - can not open file - ")
                                          : QStringLiteral("(Flight planner) - can not write file - ")) +
           fileName;
}

QByteArray Lines(const QStringList& lines)
{
    QString text;
    for (const QString& line : lines) {
        text += line + kLineEnd;
    }
    return EncodeWindows1252(text);
}

} // namespace

bool PlanFiles::WriteFs9Pln(const QFlightplan& plan, const QString& fileName)
{
    const QString departure = Field(plan.departure.ident);
    const QString destination = Field(plan.destination.ident);
    QStringList lines;
    lines << QStringLiteral("[flightplan]") << QStringLiteral("AppVersion=9.1.40901")
          << QStringLiteral("title= ") + departure + QStringLiteral(" to ") + destination
          << QStringLiteral("description=") + departure + QStringLiteral(", ") + destination
          << QStringLiteral("type=IFR") << QStringLiteral("routetype=1")
          << QStringLiteral("cruising_altitude=") + QString::number(plan.cruisingAltitude)
          << QStringLiteral("departure_id=") + departure + QStringLiteral(", ") +
                 FormatPlnPosition(AirportPoint(plan.departure), QLatin1Char('*'), true)
          << QStringLiteral("departure_position=1")
          << QStringLiteral("destination_id=") + destination + QStringLiteral(", ") +
                 FormatPlnPosition(AirportPoint(plan.destination), QLatin1Char('*'), true)
          << QStringLiteral("departure_name=") + Field(plan.departure.name)
          << QStringLiteral("destination_name=") + Field(plan.destination.name)
          << QStringLiteral("alternate_name=") + Field(plan.alternate.name);
    for (int i = 0; i < plan.waypoints.size(); ++i) {
        const QWaypoint& point = plan.waypoints.at(i);
        const QString ident = Field(point.ident);
        lines << QStringLiteral("waypoint.%1=").arg(i) + Region(point) + QStringLiteral(", ") + ident +
                     QStringLiteral(", ,") + ident +
                     QStringLiteral(", ") + QLatin1Char(Fs9TypeLetter(point.type)) + QStringLiteral(", ") +
                     FormatPlnPosition(point, QLatin1Char('*'), true);
    }
    QString error;
    const Written written = WriteWhole(fileName, Lines(lines), error);
    m_lastWriteError = error;
    if (written != Written::Ok) {
        m_output.log(Failure(written, fileName), 3);
        return false;
    }
    m_output.log(QStringLiteral("(Flight planner) - file written - ") + fileName, 1);
    return true;
}

bool PlanFiles::WriteFsxPln(const QFlightplan& plan, const QString& fileName)
{
    // Written by hand: the position texts go between their tags as they are, with the seconds'
    // double quote unescaped.
    QStringList lines;
    const auto element = [&lines](int level, const char* name, const QString& text) {
        lines << QString(level * 4, QLatin1Char(' ')) + QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') +
                     text + QLatin1String("</") + QLatin1String(name) + QLatin1Char('>');
    };
    const QString departure = XmlEscaped(plan.departure.ident);
    const QString destination = XmlEscaped(plan.destination.ident);
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")
          << QStringLiteral("<SimBase.Document Type=\"AceXML\" version=\"1,0\">");
    element(1, "Descr", QStringLiteral("AceXML Document"));
    lines << QStringLiteral("    <FlightPlan.FlightPlan>");
    element(2, "Title", departure + QStringLiteral(" to ") + destination);
    element(2, "FPType", QStringLiteral("IFR"));
    element(2, "RouteType", QStringLiteral("HighAlt"));
    element(2, "CruisingAlt", QString::number(plan.cruisingAltitude));
    element(2, "DepartureID", departure);
    element(2, "DepartureLLA", FormatPlnPosition(AirportPoint(plan.departure), kDegreeSign, false));
    element(2, "DestinationID", destination);
    element(2, "DestinationLLA", FormatPlnPosition(AirportPoint(plan.destination), kDegreeSign, false));
    element(2, "Descr", departure + QStringLiteral(", ") + destination);
    element(2, "DepartureName", XmlEscaped(plan.departure.name));
    element(2, "DestinationName", XmlEscaped(plan.destination.name));
    for (const QWaypoint& point : plan.waypoints) {
        const QString ident = XmlEscaped(point.ident);
        lines << QStringLiteral("        <ATCWaypoint id=\"") + ident + QStringLiteral("\">");
        element(3, "ATCWaypointType", XmlEscaped(point.TypeText()));
        element(3, "WorldPosition", FormatPlnPosition(point, kDegreeSign, false));
        lines << QStringLiteral("            <ICAO>");
        // A point without a known region has no region element, as the simulators' own airports.
        const QString region = Region(point);
        if (!region.isEmpty()) {
            element(4, "ICAORegion", region);
        }
        element(4, "ICAOIdent", ident);
        lines << QStringLiteral("            </ICAO>") << QStringLiteral("        </ATCWaypoint>");
    }
    lines << QStringLiteral("    </FlightPlan.FlightPlan>") << QStringLiteral("</SimBase.Document>");

    QString error;
    const Written written = WriteWhole(fileName, lines.join(kLineEnd).toUtf8(), error);
    m_lastWriteError = error;
    if (written != Written::Ok) {
        m_output.log(Failure(written, fileName), 3);
        return false;
    }
    m_output.log(QStringLiteral("(Flight planner) - file written - ") + fileName, 1);
    return true;
}

QString PlanFiles::NavdataCycle() const
{
    const NavdataBase* navdata = m_services ? m_services->GetNavdata() : nullptr;
    const QString cycle = navdata ? navdata->AiracCycle().trimmed() : QString();
    // Year and number of the cycle, four digits: anything else would be no cycle to X-Plane.
    if (cycle.size() != 4 || !std::all_of(cycle.cbegin(), cycle.cend(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        })) {
        return QString();
    }
    return cycle;
}

bool PlanFiles::WriteXPlaneFms(const QFlightplan& plan, const QString& fileName)
{
    const QString departure = Field(plan.departure.ident);
    const QString destination = Field(plan.destination.ident);
    QStringList lines;
    lines << QStringLiteral("I") << QStringLiteral("1100 Version");
    // The cycle of the navigation data in use; without one the file names none.
    const QString cycle = NavdataCycle();
    if (!cycle.isEmpty()) {
        lines << QStringLiteral("CYCLE ") + cycle;
    }
    lines << QStringLiteral("ADEP ") + departure << QStringLiteral("ADES ") + destination
          << QStringLiteral("NUMENR ") + QString::number(plan.waypoints.size());
    for (const QWaypoint& point : plan.waypoints) {
        const QString ident = Field(point.ident);
        QString via = QStringLiteral("DRCT");
        if (point.type == WaypointKind::Airport && ident == departure) {
            via = QStringLiteral("ADEP");
        }
        if (point.type == WaypointKind::Airport && ident == destination) {
            via = QStringLiteral("ADES");
        }
        lines << QString::number(XPlaneTypeCode(point.type)) + QLatin1Char(' ') + ident + QLatin1Char(' ') + via +
                     QLatin1Char(' ') + QString::number(point.elevation) + QLatin1Char(' ') + General(point.lat) +
                     QLatin1Char(' ') + General(point.lon);
    }
    QString error;
    const Written written = WriteWhole(fileName, Lines(lines), error);
    m_lastWriteError = error;
    if (written != Written::Ok) {
        m_output.log(Failure(written, fileName), 3);
        return false;
    }
    return true;
}

bool PlanFiles::WriteAerosoftFlp(const QFlightplan& plan, const QString& fileName)
{
    QStringList lines;
    // A runway is named with its airport ("EDDF25C"); none chosen leaves the key empty.
    const auto runway = [](const QAirport& airport, const QString& designator) {
        return Upper(designator).isEmpty() ? QString() : Upper(airport.ident) + Upper(designator);
    };
    lines << QStringLiteral("[CoRte]") << QStringLiteral("ArptDep=") + Upper(plan.departure.ident)
          << QStringLiteral("ArptArr=") + Upper(plan.destination.ident)
          << QStringLiteral("RwyDep=") + runway(plan.departure, plan.departureRunway)
          << QStringLiteral("RwyArr=") + runway(plan.destination, plan.destinationRunway)
          << QStringLiteral("RwyArrFinal=") << QStringLiteral("SID=")
          << QStringLiteral("STAR=") << QStringLiteral("APPR_Trans=");
    int number = 0;
    for (const QWaypoint& point : plan.waypoints) {
        if (point.type == WaypointKind::Airport) {
            continue;
        }
        ++number;
        lines << QStringLiteral("DctWpt%1=%2").arg(number).arg(Upper(point.ident))
              << QStringLiteral("DctWpt%1Coordinates=%2,%3").arg(number).arg(General(point.lat), General(point.lon));
    }
    lines << QStringLiteral("Notes=Nimbrava Flight");
    QString error;
    const Written written = WriteWhole(fileName, Lines(lines), error);
    m_lastWriteError = error;
    if (written != Written::Ok) {
        m_output.log(QStringLiteral("(Flight planner) - ") + error, 3);
        return false;
    }
    m_output.log(QStringLiteral("(Flight planner) - file written - ") + fileName, 1);
    return true;
}

QString PlanFiles::FileNameIdents(const QFlightplan& plan)
{
    return FileNameIdent(plan.departure.ident) + FileNameIdent(plan.destination.ident);
}

QString PlanFiles::FileNameIdent(const QString& ident)
{
    QString kept;
    for (const QChar c : ident.toUpper()) {
        if ((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            kept += c;
        }
    }
    return kept;
}

QString PlanFiles::PmdgWindFileName(const QFlightplan& plan, const QString& windFolder)
{
    return windFolder + QLatin1Char('/') + FileNameIdents(plan) + QStringLiteral(".wx");
}

QString PlanFiles::PmdgWindGroup(const aviation::weather::GribLayer& layer)
{
    const aviation::weather::Wind wind = layer.GetWind();
    return QString::number(RoundHalfUp(wind.GetDirection())) + QLatin1Char('@') +
           QString::number(RoundHalfUp(wind.GetSpeed())) + QLatin1Char('(') + QString::number(layer.GetTemperature()) +
           QLatin1Char(')');
}

QString PlanFiles::PmdgWindGaps::Text() const
{
    QStringList lines;
    if (!withoutUpperAir.isEmpty()) {
        lines << QStringLiteral("No upper air at %1: left out.").arg(PlanTotals::Named(withoutUpperAir));
    }
    // The points of the same levels together: a file ending at 250 hPa lacks the same three
    // levels everywhere.
    QVector<QPair<QVector<int>, QStringList>> byLevels;
    for (const auto& point : withoutLevels) {
        auto same = std::find_if(byLevels.begin(), byLevels.end(),
                                 [&point](const QPair<QVector<int>, QStringList>& group) { return group.first == point.second; });
        if (same == byLevels.end()) {
            byLevels.append({point.second, {point.first}});
        } else {
            same->second << point.first;
        }
    }
    for (const auto& group : qAsConst(byLevels)) {
        QStringList levels;
        for (const int level : group.first) {
            levels << QStringLiteral("%1 ft").arg(level);
        }
        lines << QStringLiteral("No upper air at %1 (outside the levels of the upper air in use) at %2: left out, "
                                "the file has a column for every level.")
                     .arg(levels.join(QStringLiteral(", ")), PlanTotals::Named(group.second));
    }
    return lines.join(QLatin1Char('\n'));
}

bool PlanFiles::WritePmdgWindFile(const QFlightplan& plan, const QString& windFolder, PmdgWindGaps* gaps)
{
    const QString fileName = PmdgWindFileName(plan, windFolder);
    qDebug().noquote() << "Creating wind file: " + fileName;
    PmdgWindGaps found;
    QStringList lines;
    for (const QWaypoint& point : plan.waypoints) {
        const QString ident = Upper(point.ident);
        aviation::weather::Grib grib(point.upperAirText.toStdWString(), false);
        // Only the levels the upper air holds: none borrowed from the highest or lowest.
        QStringList groups;
        QVector<int> missing;
        for (const int* levels : {kWindLevelsLow, kWindLevelsHigh}) {
            for (const int level : std::vector<int>(levels, levels + 5)) {
                const std::optional<aviation::weather::GribLayer> layer = LevelWithinFile(grib, level);
                if (layer && layer->GetTemperature() != kNoTemperature) {
                    groups << PmdgWindGroup(*layer);
                } else {
                    missing << level;
                }
            }
        }
        if (missing.size() == 10) {
            found.withoutUpperAir << ident;
            continue;
        }
        if (!missing.isEmpty()) {
            found.withoutLevels.append({ident, missing});
            continue;
        }
        lines << ident + (ident.size() < 4 ? QStringLiteral("\t\t") : QStringLiteral("\t")) +
                     groups.mid(0, 5).join(QLatin1Char('\t'))
              << QStringLiteral("\t\t") + groups.mid(5).join(QLatin1Char('\t'));
        ++found.written;
    }
    if (gaps) {
        *gaps = found;
    }
    if (!found.IsEmpty()) {
        m_output.log(QStringLiteral("(Flight planner) - wind file %1: %2")
                          .arg(QDir::toNativeSeparators(fileName), found.Text().replace(QLatin1Char('\n'), QLatin1Char(' '))),
                      2);
    }
    if (found.written == 0) {
        // An empty file would stand for a route without wind; an earlier file stays as it was.
        m_lastWriteError = QStringLiteral("the upper air in use gives no point of the plan all ten levels of the file "
                                          "(6000 to 49000 ft)");
        return false;
    }
    QString error;
    const Written written = WriteWhole(fileName, Lines(lines), error);
    m_lastWriteError = error;
    return written == Written::Ok;
}
