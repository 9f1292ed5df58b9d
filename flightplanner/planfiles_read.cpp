// Plan files read back: the FSX/Prepar3D XML plan and the FS2004 INI plan. They come from anywhere,
// so they are read bounded, in one pass, and a damaged file ends as "not read".

#include "flightplanner/planfiles.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include "navdata/plantextlimit.h"
#include "navdata/qwaypoint.h"
#include "services/windowstext.h"

namespace {

const QLatin1String kFlightPlanElement("FlightPlan.FlightPlan");
// Elements within elements a plan file may hold: its own are five deep.
constexpr int kMaxElementDepth = 64;

QAirport AirportAt(const QString& ident, const QString& name, const QWaypoint& position)
{
    return QAirport(name, ident, QString(), position.lat, position.lon, position.elevation, 0);
}

WaypointKind FsxType(const QString& text)
{
    if (text == QLatin1String("Airport")) {
        return WaypointKind::Airport;
    }
    if (text == QLatin1String("VOR")) {
        return WaypointKind::Vor;
    }
    if (text == QLatin1String("NDB")) {
        return WaypointKind::Ndb;
    }
    if (text == QLatin1String("Intersection")) {
        return WaypointKind::Fix;
    }
    if (text == QLatin1String("User")) {
        return WaypointKind::User;
    }
    return WaypointKind::Unknown;
}

// The keys of the "[flightplan]" section, read line by line: an FS2004 value keeps its double
// quotes and commas, which an INI reader would take as quoting and lists. The last of a repeated
// key holds.
QHash<QString, QString> Fs9Keys(const QString& text)
{
    QHash<QString, QString> keys;
    bool inSection = false;
    int start = 0;
    while (start <= text.size()) {
        int end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r')) {
            ++end;
        }
        const QString line = text.mid(start, end - start).trimmed();
        start = end + 1;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed() == QLatin1String("flightplan");
            continue;
        }
        const int equals = line.indexOf(QLatin1Char('='));
        if (inSection && equals > 0) {
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
        }
    }
    return keys;
}

// A value's items at its commas, trimmed.
QStringList Items(const QString& value)
{
    QStringList items = value.split(QLatin1Char(','));
    for (QString& item : items) {
        item = item.trimmed();
    }
    return items;
}

// Position text from three items.
QString Position(const QStringList& items, int first)
{
    return items.mid(first, 3).join(QStringLiteral(", "));
}

WaypointKind Fs9Type(const QString& letter)
{
    if (letter == QLatin1String("A")) {
        return WaypointKind::Airport;
    }
    if (letter == QLatin1String("V")) {
        return WaypointKind::Vor;
    }
    if (letter == QLatin1String("N")) {
        return WaypointKind::Ndb;
    }
    return WaypointKind::Fix;
}

// An XML plan starts with its first tag, after a byte-order mark and blanks (the zero bytes of
// UTF-16 passed over); an FS2004 plan with its "[flightplan]" section or a comment.
bool LooksLikeXml(const QByteArray& bytes)
{
    int start = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        start = 3;
    } else if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        start = 2;
    }
    for (int i = start; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') {
            return c == '<';
        }
    }
    return false;
}

} // namespace

bool PlanFiles::ReadPlanBytes(QIODevice& device, QByteArray& bytes)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        return false;
    }
    // A file's size is known before it is read; a stream's only while it is read.
    bool tooLarge = !device.isSequential() && device.size() > kMaxPlanFileBytes;
    bytes.clear();
    while (!tooLarge) {
        const QByteArray chunk = device.read(64 * 1024);
        if (chunk.isEmpty()) {
            break;
        }
        bytes += chunk;
        tooLarge = bytes.size() > kMaxPlanFileBytes;
    }
    if (tooLarge) {
        bytes.clear();
        m_output.log(QStringLiteral("(Flightplanner) - flight plan refused: larger than %1 bytes")
                          .arg(kMaxPlanFileBytes),
                      3);
        return false;
    }
    return true;
}

bool PlanFiles::ReadPlanFile(const QString& fileName, QFlightplan& plan, QString& why)
{
    const QString shownName = QDir::toNativeSeparators(fileName);
    const auto refuse = [this, &why](const QString& text) {
        why = text;
        m_output.log(QStringLiteral("(Flightplanner) - ") + text, 3);
        return false;
    };
    QFile file(fileName);
    QByteArray bytes;
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(QStringLiteral("Can not read flight plan %1: %2").arg(shownName, file.errorString()));
    }
    if (!ReadPlanBytes(file, bytes)) {
        return refuse(QStringLiteral("Can not read flight plan %1: larger than %2 bytes or unreadable")
                          .arg(shownName)
                          .arg(kMaxPlanFileBytes));
    }
    file.close();

    // Each format goes to its own reader: the other's complaints about a file it cannot read would
    // stand in the log beside a plan that was read.
    QBuffer buffer(&bytes);
    m_readRefusal.clear();
    const bool read = LooksLikeXml(bytes) ? ReadFsxPln(buffer, plan) : ReadFs9Pln(buffer, plan);
    if (!read) {
        return refuse(m_readRefusal.isEmpty()
                          ? QStringLiteral("Wrong flight plan format: %1").arg(shownName)
                          : QStringLiteral("Can not read flight plan %1: %2").arg(shownName, m_readRefusal));
    }
    // A plan without a point would show nothing at all and pass for imported.
    if (plan.waypoints.isEmpty()) {
        return refuse(QStringLiteral("No waypoints in flight plan %1").arg(shownName));
    }
    why.clear();
    return true;
}

bool PlanFiles::ReadFsxPln(const QString& fileName, QFlightplan& plan)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return ReadFsxPln(file, plan);
}

bool PlanFiles::ReadFsxPln(QIODevice& device, QFlightplan& plan)
{
    QByteArray bytes;
    if (!ReadPlanBytes(device, bytes)) {
        return false;
    }
    QXmlStreamReader reader(bytes);
    m_output.log(QStringLiteral("Parse Flightplan"), 1);

    const auto failed = [this, &reader](bool beforeFirstToken) {
        qDebug().noquote() << "TabFlightplanner: XMLError - " + reader.errorString();
        if (beforeFirstToken) {
            m_output.log(QStringLiteral("(FlightplanWorker) - Flightplanner: XMLError - ") + reader.errorString(), 3);
        }
        return false;
    };
    // Elements open around the reader's place. A plan nests five deep; a file nesting far deeper is
    // no plan, and nothing below reads it by recursion, so that no depth can exhaust the stack.
    int depth = 0;
    bool tooDeep = false;
    const auto opened = [&depth, &tooDeep]() {
        tooDeep = tooDeep || ++depth > kMaxElementDepth;
        return !tooDeep;
    };
    // The text of the element whose start tag was just read, that of its children included, up to
    // its end tag; empty when it nests too deep.
    const auto text = [&reader, &depth, &opened]() {
        QString collected;
        const int outer = depth;
        while (depth >= outer && !reader.atEnd()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (!opened()) {
                    return QString();
                }
            } else if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
                collected += reader.text();
            }
        }
        return collected.trimmed();
    };
    const auto refuseDepth = [this]() {
        return RefuseRead(QStringLiteral("its elements nest deeper than %1 levels").arg(kMaxElementDepth));
    };

    bool inPlan = false;
    bool firstToken = true;
    QString departureId, departureName, destinationId, destinationName;
    QWaypoint departurePosition, destinationPosition;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError()) {
            return failed(firstToken);
        }
        // The reader reports a document start for any input; a foreign file fails after it.
        firstToken = firstToken && token == QXmlStreamReader::StartDocument;
        if (token == QXmlStreamReader::DTD) {
            // Entity declarations could make a small file expand without bound.
            m_output.log(QStringLiteral("(FlightplanWorker) - Flightplanner: a flight plan with a DTD is refused"), 3);
            return false;
        }
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) {
            continue;
        }
        if (!opened()) {
            return refuseDepth();
        }
        const QStringRef name = reader.name();
        qDebug().noquote() << "TabFlightplanner: XML Token - " + name.toString();
        if (!inPlan) {
            inPlan = name == kFlightPlanElement;
            continue;
        }
        if (name == QLatin1String("Title")) {
            plan.title = text();
        } else if (name == QLatin1String("FPType")) {
            plan.type = text();
        } else if (name == QLatin1String("RouteType")) {
            plan.routeType = text();
        } else if (name == QLatin1String("CruisingAlt")) {
            plan.cruisingAltitude = text().toInt();
        } else if (name == QLatin1String("DepartureID")) {
            departureId = text();
        } else if (name == QLatin1String("DepartureName")) {
            departureName = text();
        } else if (name == QLatin1String("DestinationID")) {
            destinationId = text();
        } else if (name == QLatin1String("DestinationName")) {
            destinationName = text();
        } else if (name == QLatin1String("DepartureLLA")) {
            departurePosition = ParseCoordinate(text());
        } else if (name == QLatin1String("DestinationLLA")) {
            destinationPosition = ParseCoordinate(text());
        } else if (name == QLatin1String("ATCWaypoint")) {
            WaypointKind type = WaypointKind::Unknown;
            // A point of the user's own may have no ICAO block: the id attribute names it then.
            const QString id = reader.attributes().value(QStringLiteral("id")).toString().trimmed();
            QString ident;
            bool identRead = false;
            QWaypoint position;
            const int outer = depth;
            while (!reader.atEnd() && !tooDeep) {
                const QXmlStreamReader::TokenType inner = reader.readNext();
                if (reader.hasError()) {
                    return failed(false);
                }
                if (inner == QXmlStreamReader::EndElement) {
                    if (--depth < outer) {
                        break;
                    }
                    continue;
                }
                if (inner != QXmlStreamReader::StartElement || !opened()) {
                    continue;
                }
                const QStringRef child = reader.name();
                if (child == QLatin1String("ATCWaypointType")) {
                    type = FsxType(text());
                } else if (child == QLatin1String("WorldPosition")) {
                    position = ParseCoordinate(text());
                } else if (child == QLatin1String("ICAOIdent")) {
                    ident = text();
                    identRead = true;
                }
            }
            if (tooDeep) {
                return refuseDepth();
            }
            if (reader.hasError()) {
                return failed(false);
            }
            if (reader.atEnd()) {
                break;
            }
            if (!identRead) {
                ident = id;
            }
            const QWaypoint point(type, QString(), ident, QString(), position.lat, position.lon, position.elevation,
                                  QString());
            if (!TakePoint(point, plan)) {
                return false;
            }
        }
        if (tooDeep) {
            return refuseDepth();
        }
        if (reader.hasError()) {
            return failed(false);
        }
    }
    if (reader.hasError()) {
        return failed(firstToken);
    }
    if (!inPlan) {
        m_output.log(QStringLiteral("(FlightplanWorker) - Flightplanner: no flight plan in the file"), 3);
        return false;
    }
    plan.departure = AirportAt(departureId, departureName, departurePosition);
    plan.destination = AirportAt(destinationId, destinationName, destinationPosition);
    return TakesTexts(plan);
}

bool PlanFiles::ReadFs9Pln(const QString& fileName, QFlightplan& plan)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    return ReadFs9Pln(file, plan);
}

bool PlanFiles::ReadFs9Pln(QIODevice& device, QFlightplan& plan)
{
    QByteArray bytes;
    if (!ReadPlanBytes(device, bytes)) {
        return false;
    }
    const auto* file = qobject_cast<QFile*>(&device);
    qDebug().noquote() << "Reading FS9 Flightplan from " + (file ? file->fileName() : QString());
    const QHash<QString, QString> keys = Fs9Keys(DecodeWindowsText(bytes));

    plan.title = keys.value(QStringLiteral("title"));
    plan.type = keys.value(QStringLiteral("type"));
    plan.routeType = keys.value(QStringLiteral("routetype"));
    plan.cruisingAltitude = keys.value(QStringLiteral("cruising_altitude")).toInt();

    const auto airport = [this, &keys](const char* idKey, const char* nameKey, QAirport& out) {
        const QStringList id = Items(keys.value(QLatin1String(idKey)));
        if (id.size() < 4) {
            m_output.log(QStringLiteral("(Flightplanner) - Not FS9 flight plan"), 3);
            return false;
        }
        out = AirportAt(id.at(0), keys.value(QLatin1String(nameKey)), ParseCoordinate(Position(id, 1)));
        return true;
    };
    if (!airport("departure_id", "departure_name", plan.departure) ||
        !airport("destination_id", "destination_name", plan.destination)) {
        return false;
    }

    for (int n = 0;; ++n) {
        const auto found = keys.constFind(QStringLiteral("waypoint.%1").arg(n));
        if (found == keys.constEnd()) {
            break;
        }
        QStringList items = Items(found.value());
        // FS2004 ends its lines with a comma; the program's own files do not.
        if (items.size() > 1 && items.last().isEmpty()) {
            items.removeLast();
        }
        const int count = items.size();
        if (count < 4) {
            m_output.log(QStringLiteral("(FlightPlanner) - can not explode waypoint: ") +
                             PlanTextLimit::Shown(found.value()),
                         3);
            break;
        }
        const QString letter = items.at(count - 4);
        const QWaypoint position = ParseCoordinate(Position(items, count - 3));
        // A line of the type and position alone names no point.
        const QString ident = count > 4 ? items.at(count - 5) : QString();
        const WaypointKind type = Fs9Type(letter);
        const int altitude = type == WaypointKind::Airport ? position.elevation : plan.cruisingAltitude;
        if (!TakePoint(QWaypoint(type, ident, ident, QString(), position.lat, position.lon, altitude, QString()),
                       plan)) {
            return false;
        }
    }
    return TakesTexts(plan);
}

bool PlanFiles::RefuseRead(const QString& why)
{
    m_readRefusal = why;
    m_output.log(QStringLiteral("(Flightplanner) - flight plan refused: ") + why, 3);
    return false;
}

bool PlanFiles::TakePoint(const QWaypoint& point, QFlightplan& plan)
{
    // Checked before the point is logged: the log would lay out a text of any length.
    const QString why = PlanTextLimit::Check(point, plan.waypoints.size() + 1);
    if (!why.isEmpty()) {
        return RefuseRead(why);
    }
    m_output.log(QStringLiteral("Waypoint: ") + point.ident, 1);
    plan.waypoints.append(point);
    return true;
}

bool PlanFiles::TakesTexts(const QFlightplan& plan)
{
    const QString why = PlanTextLimit::Check(plan);
    return why.isEmpty() || RefuseRead(why);
}
