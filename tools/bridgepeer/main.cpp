// A bridge on this machine without X-Plane: answers Nimbrava's bridge client on 127.0.0.1, prints
// every frame it receives, flies a small aircraft west and, once asked for its UDP port, sends the
// aircraft to the client as datagrams every second.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTimer>

#include <cstdio>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "support/bridgepeer.h"

namespace {

constexpr int kShownBytes = 160;

QByteArray Printable(const std::string& data)
{
    QByteArray shown;
    for (std::size_t i = 0; i < data.size() && shown.size() < kShownBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(data[i]);
        shown.append(c >= 32 && c < 127 ? char(c) : '.');
    }
    if (data.size() > static_cast<std::size_t>(kShownBytes)) {
        shown.append(QByteArray(" ... (") + QByteArray::number(qulonglong(data.size())) + " bytes)");
    }
    return shown;
}

void Print(const QByteArray& line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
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
    parser.addOptions({portOption, udpOption, simOption, apiOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    bool udpOk = false;
    const uint udpPort = parser.value(udpOption).toUInt(&udpOk);
    if (!portOk || port > 65535 || !udpOk || udpPort == 0 || udpPort > 65535) {
        std::fprintf(stderr, "bad port\n");
        return 2;
    }

    testsupport::BridgePeer peer(static_cast<quint16>(port));
    if (!peer.isListening()) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    const int simId = parser.value(simOption).toInt();
    peer.SetSimulator(simId, simId == 13 ? QStringLiteral("X-Plane 12") : QStringLiteral("X-Plane 11"), 4,
                      QStringLiteral("Nimbrava Bridge peer"));
    peer.SetServerApi(parser.value(apiOption));
    peer.SetUdpPort(static_cast<quint16>(udpPort));
    peer.SetObserver([](const BridgeMessage& message) {
        Print(QByteArray("<- ") + QByteArray::fromStdString(message.GetCommandName()) + ' ' +
              QByteArray::number(message.GetMsgId()) + ' ' + Printable(message.GetDataString()));
    });
    Print(QByteArray("Bridge peer listening on 127.0.0.1:") + QByteArray::number(peer.port()));

    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&peer, udpPort] {
        aviation::structs::AircraftData aircraft = peer.Aircraft();
        aircraft.position.Move(aircraft.heading, aircraft.groundSpeed / 3600.0);
        aircraft.simulatorTime += 1;
        peer.SetAircraft(aircraft);
        peer.SetSimTime(aircraft.simulatorTime);
        // Datagrams go only where the client asked for them.
        const QHostAddress client(peer.UdpClientAddress());
        if (!client.isNull()) {
            peer.SendAircraftDatagram(client, static_cast<quint16>(udpPort));
        }
    });
    clock.start(1000);
    return app.exec();
}
