#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "fsinterface/fsinterfacebase.h"
#include "fsinterface/fsinterfaceoperations.h"

class BridgeMessage;
class QTcpSocket;

// The simulator interface over the TCP bridge server that runs beside X-Plane (interface type 4):
// every operation is one request frame and, mostly, one answer frame, with blocking waits on the
// calling thread.
class FsInterfaceTcpClient : public FsInterfaceBase, public BridgeOperations
{
    Q_OBJECT

public:
    // Every wait (connect, write, answer) gives up after this long.
    static constexpr int kDefaultTimeoutMs = 5000;
    // An announced answer length above this ends the connection: no answer of ours is that big.
    static constexpr std::int64_t kMaxAnswerLength = 16 * 1024 * 1024;

    enum Command : std::uint8_t {
        Helo = 1,
        Cofs = 2,
        Writ = 5,
        Request = 6,
        Answer = 7,
        Refused = 8,
    };

    // What one framed read found.
    enum class ReadResult {
        Frame,
        // Nothing arrived before the deadline; the stream is still in step.
        NoAnswer,
        // The connection dropped, an answer stopped halfway or a frame header was broken; the
        // socket is closed since the stream cannot be trusted any more.
        Lost,
    };

    // What a buffer of received bytes starts with.
    enum class FrameStatus {
        Complete,
        NeedMore,
        // A header that is no header, or a negative or absurd length.
        Broken,
    };

    FsInterfaceTcpClient(const QString& host, std::uint16_t port, const QString& clientName, QObject* parent = nullptr);
    ~FsInterfaceTcpClient() override;

    int Connect() override;
    int Disconnect() override;
    int ClearWeather() override;
    int GetFsVersion(SimulatorId* simId, QString* simName) override;
    int GetInterfaceName(InterfaceType* interfaceId, QString* interfaceName) override;
    // The seconds are not sent; the bridge decides how long the text stays.
    int ShowText(std::string text, int seconds) override;
    int GetAircraftData(aviation::structs::AircraftData& data) override;
    int GetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int SetAircraftPayload(aviation::structs::AircraftPayload& payload) override;
    int GetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int SetAircraftFuel(aviation::structs::AircraftFuel& fuel) override;
    int GetSimDateTime(QDateTime& dateTime) override;
    // Simulator id 13 (X-Plane 12) gets the X-Plane 12 text.
    int SetXPlaneWeather(XPlaneWeather& weather, SimulatorId simId) override;
    int SetWeatherText(QString text) override;
    int SetNewWeather(NewWeather& weather) override;
    // Sends the file name only; the bridge knows its own themes folder.
    int SetWeatherTheme(std::string themePath) override;
    int SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers) override;
    int SetWindAtAircraft(aviation::weather::Wind& wind) override;
    int SetVisibility(int metres) override;
    int SetGlobalWindFile(QByteArray contents) override;
    int SetTurbulenceWindFile(QByteArray contents) override;
    int ActivateWeather() override;
    int GetRadios(aviation::structs::RadioFrequencys& radios) override;
    int SetRadios(aviation::structs::RadioFrequencys& radios) override;

    int SendFile(const std::string& path) override;
    int RequestConfigFile(QString& answer) override;
    int RequestString(QString& text) override;

    // The handshake and the simulator query of Connect.
    int ConnectToServer(const QString& host, std::uint16_t port);
    int IsFsConnected();

    // Bytes written (the whole frame), 0 when it could not be written in time.
    qint64 SendMessage(const BridgeMessage& message);
    // Exactly one whole frame; bytes after it stay for the next read.
    ReadResult ReadAnswer(BridgeMessage& message);
    // One frame for readReady; raw gets the frame's bytes. Its size, 0 when no frame came.
    qint64 ReadMessage(QByteArray& raw);

    // Takes the first whole frame off the front of buffer. Bytes before its "@" go to skipped.
    static FrameStatus TakeFrame(QByteArray& buffer, BridgeMessage& message, QByteArray& skipped);

    // The bridge's greeting data "CLIENTAPI=<version>": false when the text is not one key and value.
    static bool ReadGreeting(const std::string& data, QString& serverApiVersion);

    // The bridge's answer about its simulator, "<query>;<key>=<sim id>;<key>=<sim name>;<key>=<interface
    // id>;<key>=<interface name>".
    struct SimulatorAnswer
    {
        SimulatorId simId = SimulatorId::None;
        QString simName;
        InterfaceType interfaceId = InterfaceType::Automatic;
        QString interfaceName;
    };
    // False (answer untouched) when the text is not of that form.
    static bool ReadSimulatorAnswer(const std::string& data, SimulatorAnswer& answer);

    // Seam for tests: how long each wait may take (kDefaultTimeoutMs).
    void SetTimeout(int milliseconds);

private slots:
    void displayError(QAbstractSocket::SocketError socketError);
    void readReady();

private:
    enum class AnswerRule {
        // A data answer of command 7 with the request's id is needed.
        Data,
        // Some answer is needed; what it says is not looked at.
        Required,
        // As Data, but silence counts as an answer about another message (10), not a lost
        // connection: the radios.
        DataSilenceTolerated,
        // An answer is awaited but silence is fine.
        Awaited,
    };

    // Sends the request and applies the rule; a data answer lands in answer.
    int Exchange(const BridgeMessage& request, AnswerRule rule, BridgeMessage* answer = nullptr);
    qint64 WriteFrame(const std::string& frame);
    void DropConnection();
    void ReleaseSocket();
    void Log(const QString& text, int level);

    const QString m_clientApiVersion = QStringLiteral("3.3");
    QString m_host;
    std::uint16_t m_port = 0;
    QTcpSocket* m_socket = nullptr;
    QString m_simName;
    QString m_interfaceName;
    SimulatorId m_bridgeSimId = SimulatorId::None;
    InterfaceType m_interfaceId = InterfaceType::Automatic;
    QString m_serverApiVersion;
    QString m_clientName;

    int m_timeoutMs = kDefaultTimeoutMs;
    // Received bytes not yet taken as a frame.
    QByteArray m_received;
    QByteArray m_scratch;
};
