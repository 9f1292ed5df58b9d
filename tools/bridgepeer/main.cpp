// A bridge on this machine without X-Plane: answers Nimbrava's bridge client on 127.0.0.1, prints
// every frame it receives, flies a small aircraft west (or, with --flight, a whole flight from
// stand to stand) and, once asked for its UDP port, sends the aircraft to the client as datagrams
// every second.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QHostAddress>
#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <unistd.h>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "support/bridgepeer.h"

namespace {

// Default cut-off for a printed frame; the help text of --whole quotes the same number.
constexpr int kShownBytes = 160;

// whole: every byte, so that the wind layers at the end of a frame show.
QByteArray Printable(const std::string& data, bool whole)
{
    // With whole, the limit equals the frame's size, so the loop copies every byte and the tail
    // below is never added. Without it, a 500-byte frame shows 160 characters followed by " ...
    // (500 bytes)".
    const int shownBytes = whole ? static_cast<int>(data.size()) : kShownBytes;
    QByteArray shown;
    for (std::size_t i = 0; i < data.size() && shown.size() < shownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        // Bytes outside printable ASCII (32 to 126) become '.', so binary fields and line breaks
        // inside a frame keep each frame on one output line.
        shown.append(c >= 32 && c < 127 ? char(c) : '.');
    }
    if (data.size() > static_cast<std::size_t>(shownBytes)) {
        shown.append(QByteArray(" ... (") + QByteArray::number(qulonglong(data.size())) + " bytes)");
    }
    return shown;
}

void Print(const QByteArray& line)
{
    // Flushing after each line makes every frame appear as it arrives even when the output goes to
    // a pipe or file, where stdout would otherwise be block-buffered.
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

// A whole number within the range, or nothing.
std::optional<int> WholeNumber(const QString& text, int lowest, int highest)
{
    bool ok = false;
    // toInt fails on empty text and on fractions such as "9000.5". Both bounds are inclusive: with
    // 1 and 100, "100" passes and "101" gives nothing.
    const int feet = text.toInt(&ok);
    if (!ok || feet < lowest || feet > highest)
        return std::nullopt;
    return feet;
}

// The stages named in the list (as the peer prints them, any case), or nothing when one is unknown.
std::optional<std::set<testsupport::FlightProfile::Stage>> StagesNamed(const QString& list)
{
    // A set, so a stage named twice pauses only once. An empty list, which is what an unset option
    // gives, yields an empty set rather than nothing, meaning no pauses.
    std::set<testsupport::FlightProfile::Stage> stages;
    for (const QString& name : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        // Linear search: the index counts up until its StageName matches the trimmed name in any
        // case. Reaching StageCount means no stage has that name.
        int stage = 0;
        while (stage < testsupport::FlightProfile::StageCount &&
               name.trimmed().compare(QLatin1String(testsupport::FlightProfile::StageName(
                                          testsupport::FlightProfile::Stage(stage))),
                                      Qt::CaseInsensitive) != 0)
            ++stage;
        if (stage == testsupport::FlightProfile::StageCount)
            return std::nullopt;
        stages.insert(testsupport::FlightProfile::Stage(stage));
    }
    return stages;
}

QByteArray StageLine(testsupport::FlightProfile::Stage stage, const aviation::structs::AircraftData& aircraft)
{
    QByteArray line = QByteArray("Flight: ") + testsupport::FlightProfile::StageName(stage);
    // Altitude is added only in the air, so the taxi and parked stages print just their name.
    if (!aircraft.onGround)
        line += " at " + QByteArray::number(aircraft.altitude) + " ft";
    return line;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nimbrava-bridgepeer"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A loopback bridge peer for Nimbrava (interface type 4)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port on 127.0.0.1 (0: any free)."),
                                        QStringLiteral("port"), QStringLiteral("1234"));
    const QCommandLineOption udpOption(QStringLiteral("udp-port"), QStringLiteral("UDP port announced to the client."),
                                       QStringLiteral("port"), QStringLiteral("49005"));
    const QCommandLineOption simOption(QStringLiteral("sim-id"),
                                       QStringLiteral("Simulator id to report: 8 X-Plane 11, 13 X-Plane 12."),
                                       QStringLiteral("id"), QStringLiteral("13"));
    const QCommandLineOption apiOption(QStringLiteral("api"), QStringLiteral("Server API version to greet with."),
                                       QStringLiteral("version"), QStringLiteral("3.3"));
    const QCommandLineOption flightOption(
        QStringLiteral("flight"),
        QStringLiteral("Fly a whole flight from stand to stand (taxi, take-off, climb, cruise, descent, landing, "
                       "taxi to the stand), from the moment Nimbrava asks for the datagrams."));
    const QCommandLineOption elevationOption(QStringLiteral("field-elevation"),
                                             QStringLiteral("Elevation of both airports of the flight (ft)."),
                                             QStringLiteral("feet"), QStringLiteral("0"));
    const QCommandLineOption cruiseOption(QStringLiteral("cruise"),
                                          QStringLiteral("Cruise altitude of the flight (ft), at least 1,000 ft "
                                                         "above the field."),
                                          QStringLiteral("feet"), QStringLiteral("9000"));
    const QCommandLineOption paceOption(QStringLiteral("pace"),
                                        QStringLiteral("Seconds of the flight flown per second (1 to 100)."),
                                        QStringLiteral("seconds"), QStringLiteral("1"));
    const QCommandLineOption holdUdpOption(
        QStringLiteral("hold-udp-answer"),
        QStringLiteral("Answer each request for the UDP port only after this many milliseconds (0 to 60000), as a "
                       "busy bridge does."),
        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption pauseOption(
        QStringLiteral("pause-at"),
        QStringLiteral("With --flight, pause at the first record of each stage named (comma-separated, e.g. "
                       "Parked,Cruise), as a simulator paused there: the aircraft stays, its datagrams going on, until "
                       "a line comes on the standard input. Each line lets one pause go on, one that came before at "
                       "once; the end of the input lets every pause go on."),
        QStringLiteral("stages"));
    const QCommandLineOption atOption(
        QStringLiteral("at"),
        QStringLiteral("Where the drifting aircraft starts: latitude, longitude (degrees) and altitude (ft), e.g. "
                       "31.3282,35.3886,-766 over the Dead Sea's field; over Frankfurt when not given."),
        QStringLiteral("lat,lon,feet"));
    const QCommandLineOption wholeOption(QStringLiteral("whole"),
                                         QStringLiteral("Print every message whole, not only its first %1 bytes.")
                                             .arg(kShownBytes));
    parser.addOptions({portOption, udpOption, simOption, apiOption, flightOption, elevationOption, cruiseOption,
                       paceOption, holdUdpOption, pauseOption, atOption, wholeOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool udpOk = false;
    const uint udpPort = parser.value(udpOption).toUInt(&udpOk);
    // The TCP port may be 0, but the UDP port may not, because datagrams are sent to it as given.
    if (!portOk || port > 65535 || !udpOk || udpPort == 0 || udpPort > 65535) {
        std::fprintf(stderr, "bad port\n");
        return 2;
    }

    const std::optional<int> elevation = WholeNumber(parser.value(elevationOption), -1500, 15000);
    const std::optional<int> cruise = WholeNumber(parser.value(cruiseOption), -500, 60000);
    const std::optional<int> pace = WholeNumber(parser.value(paceOption), 1, 100);
    // The cruise must clear the field by 1000 ft: a field at 5000 ft needs --cruise 6000 or more.
    if (!elevation || !cruise || !pace || *cruise < *elevation + 1000) {
        std::fprintf(stderr, "bad flight: the field elevation lies between -1500 and 15000 ft, the cruise at least "
                             "1000 ft above it and at most 60000 ft, the pace between 1 and 100\n");
        return 2;
    }
    const bool flying = parser.isSet(flightOption);
    const bool whole = parser.isSet(wholeOption);
    const std::optional<int> holdUdp = WholeNumber(parser.value(holdUdpOption), 0, 60000);
    if (!holdUdp) {
        std::fprintf(stderr, "bad hold: 0 to 60000 ms\n");
        return 2;
    }
    // An unset --pause-at gives an empty string and so an empty set, which is valid and disables
    // the input notifier below.
    const std::optional<std::set<testsupport::FlightProfile::Stage>> pauses = StagesNamed(parser.value(pauseOption));
    if (!pauses) {
        std::fprintf(stderr, "bad flight: the pauses are stages as the flight prints them, e.g. Parked,Cruise\n");
        return 2;
    }

    testsupport::BridgePeer peer(static_cast<quint16>(port));
    if (!peer.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    if (parser.isSet(atOption)) {
        const QStringList parts = parser.value(atOption).split(QLatin1Char(','));
        bool latOk = false;
        bool lonOk = false;
        const double latitude = parts.value(0).toDouble(&latOk);
        const double longitude = parts.value(1).toDouble(&lonOk);
        const std::optional<int> altitude = WholeNumber(parts.value(2), -1500, 60000);
        if (parts.size() != 3 || !latOk || !lonOk || std::fabs(latitude) > 90.0 || std::fabs(longitude) > 180.0 ||
            !altitude) {
            std::fprintf(stderr, "bad --at: latitude,longitude,feet (-90..90, -180..180, -1500..60000)\n");
            return 2;
        }
        // Read, change, write back: only position and altitude change, and the other fields of the
        // peer's aircraft stay.
        aviation::structs::AircraftData aircraft = peer.Aircraft();
        aircraft.position = aviation::Position(latitude, longitude);
        aircraft.altitude = *altitude;
        peer.SetAircraft(aircraft);
    }
    // Any id other than the one mapped to SimulatorId::XPlane12 is reported with the other name
    // string.
    const SimulatorId simId = SimulatorIdFromInt(parser.value(simOption).toInt());
    peer.SetSimulator(simId,
                      simId == SimulatorId::XPlane12 ? QStringLiteral("X-Plane 12") : QStringLiteral("X-Plane 11"),
                      InterfaceType::Bridge, QStringLiteral("Nimbrava Bridge peer"));
    peer.SetServerApi(parser.value(apiOption));
    peer.SetUdpPort(static_cast<quint16>(udpPort));
    // The request for the UDP port (message id 25).
    if (*holdUdp > 0) {
        peer.SetLateAnswerDelay(*holdUdp);
        peer.ScriptFault(25, testsupport::BridgePeer::Fault::Late, -1);
    }
    // Every frame the peer receives is printed as "<-", its command name, its message id and its
    // data, cut to kShownBytes unless --whole is given.
    peer.SetObserver([whole](const BridgeMessage& message) {
        Print(QByteArray("<- ") + QByteArray::fromStdString(message.GetCommandName()) + ' ' +
              QByteArray::number(message.GetMsgId()) + ' ' + Printable(message.GetDataString(), whole));
    });

    QByteArray flightLine;
    if (flying) {
        testsupport::FlightProfile profile = testsupport::FlightProfile::AtPilotsPace(*elevation, *cruise);
        // The flight's clock starts at the current wall-clock time in whole seconds.
        profile.startTime = static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch());
        std::vector<testsupport::FlightProfile::Record> records = profile.Records();
        // The weather around it and the aircraft's weights as the drifting aircraft has them.
        const aviation::structs::AircraftData details = testsupport::BridgePeer::DefaultAircraft();
        // Each record takes the default aircraft's weather, variation, airline, type and weights.
        // Fuel flow is zeroed while the engine is off, and the landing light is on only while
        // airborne.
        for (testsupport::FlightProfile::Record& record : records) {
            aviation::structs::AircraftData& data = record.data;
            data.wind = details.wind;
            data.visibility = details.visibility;
            data.outsideTemperature = details.outsideTemperature;
            data.magneticVariation = details.magneticVariation;
            data.atcAirline = details.atcAirline;
            data.atcType = details.atcType;
            data.emptyWeight = details.emptyWeight;
            data.maxGrossWeight = details.maxGrossWeight;
            data.totalWeight = details.totalWeight;
            data.fuelFlow = data.engineOff ? 0.0f : details.fuelFlow;
            data.landingLight = data.onGround ? 0 : 1;
        }
        // The record count is printed as the flight's length in seconds.
        flightLine = "Flight: " + QByteArray::number(qulonglong(records.size())) +
                     " s from stand to stand at a field of " + QByteArray::number(*elevation) + " ft, cruising at " +
                     QByteArray::number(*cruise) + " ft; it begins when Nimbrava asks for the datagrams";
        peer.SetFlight(records);
    }

    // Announced only now: a client that connects on this line must find the flight already set up.
    Print(QByteArray("Bridge peer listening on 127.0.0.1:") + QByteArray::number(peer.port()));
    if (!flightLine.isEmpty())
        Print(flightLine);

    // Each line on the standard input lets one pause go on; its end lets all of them.
    int linesToGoOn = 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    // Standard input is read only when a flight has at least one pause; otherwise lines typed
    // there are ignored.
    input.setEnabled(flying && !pauses->empty());
    QObject::connect(&input, &QSocketNotifier::activated, [&input, &linesToGoOn] {
        char text[256];
        // A read of up to 256 bytes may hold several lines; each newline in it adds one release,
        // so three lines in one chunk release three pauses.
        const ssize_t got = ::read(STDIN_FILENO, text, sizeof text);
        // Nothing more comes after the end: a notifier left on would fire without end.
        if (got <= 0) {
            input.setEnabled(false);
            // This overwrites any count gathered so far with StageCount, which releases that many
            // further pauses.
            linesToGoOn = testsupport::FlightProfile::StageCount;
        }
        for (ssize_t i = 0; i < got; ++i)
            linesToGoOn += text[i] == '\n' ? 1 : 0;
    });

    // The flight goes on only while Nimbrava is connected and takes the datagrams; where it was held
    // is said once, on the simulator's clock.
    auto flyOn = [&peer, &linesToGoOn, pauses = *pauses, stage = testsupport::FlightProfile::StageCount, held = true,
                  paused = false]() mutable {
        // With no UDP client or no open connection, the flight does not advance. Returning false
        // also keeps the timer from sending a datagram.
        if (peer.UdpClientAddress().isEmpty() || peer.OpenConnections() == 0) {
            // The held line is printed only on the change from flying to held, and not before the
            // first stage or after the end, when stage equals StageCount.
            if (!held && stage != testsupport::FlightProfile::StageCount)
                Print("Flight: held at simulator time " + QByteArray::number(peer.Aircraft().simulatorTime));
            held = true;
            return false;
        }
        held = false;
        // Paused, the aircraft stays where it is and its datagrams go on.
        if (paused) {
            if (linesToGoOn == 0)
                return true;
            --linesToGoOn;
            paused = false;
            Print("Flight: goes on");
        }
        // Each call advances the flight by one record and returns that record's stage, or
        // StageCount once the flight is over.
        const testsupport::FlightProfile::Stage now = peer.FlyOn();
        if (now != stage) {
            stage = now;
            Print(now == testsupport::FlightProfile::StageCount ? QByteArray("Flight: over, parked at the stand")
                                                                : StageLine(now, peer.Aircraft()));
            // Pauses are checked only when the stage changes, so each named stage pauses at its
            // first record and not again while it lasts.
            if (pauses.count(now) != 0) {
                paused = true;
                Print(QByteArray("Flight: paused at ") + testsupport::FlightProfile::StageName(now) +
                      "; a line on the standard input lets it go on");
            }
        }
        return true;
    };

    QTimer clock;
    // flyOn is captured by copy, so its held, stage and paused state lives in this lambda's copy
    // for the rest of the run.
    QObject::connect(&clock, &QTimer::timeout, [&peer, udpPort, flying, flyOn]() mutable {
        if (flying) {
            if (!flyOn())
                return;
        } else {
            // Without a flight the aircraft drifts west at its speed.
            aviation::structs::AircraftData aircraft = peer.Aircraft();
            // Each tick moves the aircraft by one second's distance at its ground speed, for
            // example 0.1 for a ground speed of 360. With a faster pace, ticks come more often, so
            // the drift speeds up in wall time too.
            aircraft.position.Move(aircraft.heading, aircraft.groundSpeed / 3600.0);
            aircraft.simulatorTime += 1;
            peer.SetAircraft(aircraft);
            peer.SetSimTime(aircraft.simulatorTime);
        }
        // Datagrams go only where the client asked for them.
        const QHostAddress client(peer.UdpClientAddress());
        // An empty address string gives a null QHostAddress, so nothing is sent until the client
        // has asked for the datagrams.
        if (!client.isNull()) {
            peer.SendAircraftDatagram(client, static_cast<quint16>(udpPort));
        }
    });
    // Integer division: pace 3 gives a 333 ms tick and pace 100 a 10 ms tick, while each tick
    // still counts as one simulated second.
    clock.start(1000 / *pace);
    return app.exec();
}
