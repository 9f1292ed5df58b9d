// The bridge client's operations: one request frame each and the answer rule that fits it.
#include "fsinterface/fsinterfacetcpclient.h"

#include <QDateTime>
#include <QFile>

#include "aviation/aircraft.h"
#include "aviation/wind.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/newweather.h"
#include "services/xplaneweather.h"
#include "services/xplanewindlayer.h"

namespace {

// The data length is taken from the container's size rather than from a terminating zero, so
// callers can pass raw bytes or text.
BridgeMessage Text(std::uint8_t command, std::uint8_t msgId, const QByteArray& bytes)
{
    return BridgeMessage(command, msgId, bytes.constData(), bytes.size());
}

BridgeMessage Text(std::uint8_t command, std::uint8_t msgId, const std::string& bytes)
{
    return BridgeMessage(command, msgId, bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// Files beyond the frame's length field cannot be sent at all.
bool Frameable(qint64 size)
{
    // A negative size counts as unframeable too.
    return size >= 0 && size <= BridgeMessage::kMaxDataLength;
}

} // namespace

int FsInterfaceTcpClient::Exchange(const BridgeMessage& request, AnswerRule rule, BridgeMessage* answer)
{
    // A frame that could not be written in time, or a lost connection while reading, gives TimeOut
    // whatever the rule.
    if (SendMessage(request) == 0) {
        return TimeOut;
    }
    BridgeMessage received;
    const ReadResult read = ReadAnswer(received);
    if (read == ReadResult::Lost) {
        return TimeOut;
    }
    switch (rule) {
    // The frame, if one came, is still taken off the stream by ReadAnswer, so it is not mistaken
    // for the answer to the next request.
    case AnswerRule::Awaited:
        return NoError;
    case AnswerRule::Required:
        return read == ReadResult::Frame ? NoError : TimeOut;
    case AnswerRule::Data:
        if (read == ReadResult::NoAnswer) {
            return TimeOut;
        }
        break;
    case AnswerRule::DataSilenceTolerated:
        // With silence tolerated, the exchange ends in AnswerToOtherMessage rather than TimeOut,
        // and answer is not written.
        break; // the empty message matches no request id below
    }
    // A frame with another id has already been consumed, so a stale answer does not stay in the
    // stream.
    if (received.GetMsgId() != request.GetMsgId()) {
        return AnswerToOtherMessage;
    }
    // answer is written only for command 7 with a matching id. A refusal gives RequestRefused; any
    // other command with the same id gives TimeOut.
    if (received.GetCommand() == Answer) {
        if (answer) {
            *answer = received;
        }
        return NoError;
    }
    return received.GetCommand() == Refused ? RequestRefused : TimeOut;
}

int FsInterfaceTcpClient::GetAircraftData(aviation::structs::AircraftData& data)
{
    BridgeMessage answer;
    const int code = Exchange(BridgeMessage(Request, 2, "Request Aircraft data"), AnswerRule::Data, &answer);
    if (code != NoError) {
        return code;
    }
    // CAIRCRAFT::FromString decodes the answer's text, and data is replaced only after a
    // successful exchange.
    data = CAIRCRAFT::FromString(answer);
    // Bridges that know only the gross weight: use it for the limits they leave empty.
    if (data.maxGrossWeight > 0) {
        if (data.maxTakeOffWeight == 0) {
            data.maxTakeOffWeight = data.maxGrossWeight;
        }
        if (data.maxRampWeight == 0) {
            data.maxRampWeight = data.maxGrossWeight;
        }
    }
    return NoError;
}

int FsInterfaceTcpClient::GetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    BridgeMessage answer;
    const int code = Exchange(BridgeMessage(Request, 3, "Request Aircraft fuel"), AnswerRule::Data, &answer);
    if (code == NoError) {
        // fuel stays untouched unless the exchange returned NoError.
        fuel = answer.ToAircraftFuel();
    }
    return code;
}

int FsInterfaceTcpClient::GetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    BridgeMessage answer;
    const int code = Exchange(BridgeMessage(Request, 4, "Request Aircraft payload"), AnswerRule::Data, &answer);
    if (code == NoError) {
        payload = answer.ToAircraftPayload();
    }
    return code;
}

int FsInterfaceTcpClient::GetSimDateTime(QDateTime& dateTime)
{
    BridgeMessage answer;
    const int code = Exchange(BridgeMessage(Request, 23, "Request DateTime from FS"), AnswerRule::Data, &answer);
    if (code == NoError) {
        // The answer is read as seconds since the Unix epoch.
        dateTime = QDateTime::fromSecsSinceEpoch(answer.ToDateTime());
    }
    return code;
}

int FsInterfaceTcpClient::GetRadios(aviation::structs::RadioFrequencys& radios)
{
    BridgeMessage answer;
    // Silence here yields AnswerToOtherMessage and leaves radios unchanged.
    const int code =
        Exchange(BridgeMessage(Request, 18, "Request Radio Data"), AnswerRule::DataSilenceTolerated, &answer);
    if (code == NoError) {
        radios = answer.ToRadioFrequencys();
    }
    return code;
}

int FsInterfaceTcpClient::RequestString(QString& text)
{
    BridgeMessage answer;
    // text is both the request, sent as Latin-1 so other characters are replaced, and the place
    // for the reply. It is overwritten whatever the code, and on failure it gets the data of the
    // untouched default message.
    const int code = Exchange(Text(Request, 25, text.toLatin1()), AnswerRule::Data, &answer);
    const std::string data = answer.GetDataString();
    text = QString::fromLatin1(data.data(), static_cast<int>(data.size()));
    return code;
}

int FsInterfaceTcpClient::RequestConfigFile(QString& answer)
{
    answer.clear();
    // Only a failed send or a lost connection makes this fail; nothing from the answer is put into
    // answer.
    return Exchange(BridgeMessage(Request, 24, "get Nimbrava config file"), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::ClearWeather()
{
    // Any frame counts as the answer here, and silence gives TimeOut.
    return Exchange(BridgeMessage(Writ, 22, "Clear Wx"), AnswerRule::Required);
}

int FsInterfaceTcpClient::SetAircraftFuel(aviation::structs::AircraftFuel& fuel)
{
    return Exchange(BridgeMessage(Writ, fuel), AnswerRule::Required);
}

int FsInterfaceTcpClient::SetAircraftPayload(aviation::structs::AircraftPayload& payload)
{
    return Exchange(BridgeMessage(Writ, payload), AnswerRule::Required);
}

int FsInterfaceTcpClient::SetNewWeather(NewWeather& weather)
{
    return Exchange(BridgeMessage(Writ, weather), AnswerRule::Required);
}

int FsInterfaceTcpClient::SetWindAtAircraft(aviation::weather::Wind& wind)
{
    return Exchange(BridgeMessage(Writ, wind), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetXPlaneWeather(XPlaneWeather& weather, SimulatorId simId)
{
    // Id 28 carries the X-Plane 12 text and id 9 the others.
    return Exchange(BridgeMessage(Writ, simId == SimulatorId::XPlane12 ? 28 : 9, weather), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetXPlaneWind(const std::vector<XPlaneWindLayer>& layers)
{
    return Exchange(BridgeMessage(Writ, 13, layers), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetWeatherText(QString text)
{
    // Sent as UTF-8, unlike RequestString, which uses Latin-1.
    return Exchange(Text(Writ, 8, text.toUtf8()), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetVisibility(int metres)
{
    // The metres are sent as decimal text: 9999 becomes "9999".
    return Exchange(Text(Writ, 17, QByteArray::number(metres)), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetGlobalWindFile(QByteArray contents)
{
    return Exchange(Text(Writ, 14, contents), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetTurbulenceWindFile(QByteArray contents)
{
    return Exchange(Text(Writ, 15, contents), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::ActivateWeather()
{
    return Exchange(BridgeMessage(Writ, 16, "Activate Weather Xplane"), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetRadios(aviation::structs::RadioFrequencys& radios)
{
    return Exchange(Text(Writ, 18, BridgeMessage::FromRadioFrequencys(radios)), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::ShowText(std::string text, int seconds)
{
    Q_UNUSED(seconds)
    return Exchange(Text(Writ, 20, text), AnswerRule::Awaited);
}

int FsInterfaceTcpClient::SetWeatherTheme(std::string themePath)
{
    // Paths from either platform: the name follows the last separator of any kind.
    const std::size_t slash = themePath.find_last_of("/\\");
    // For example, "C:\themes/storm.xml" gives "storm.xml", and a path ending in a separator gives
    // an empty name.
    const std::string name = slash == std::string::npos ? themePath : themePath.substr(slash + 1);
    return Exchange(Text(Writ, 10, name), AnswerRule::Awaited);
}

// SendFile bypasses Exchange: a failed write gives FileNotSent, silence counts as success, and
// only a refusal with id 11 fails, with the bridge's reason logged.
int FsInterfaceTcpClient::SendFile(const std::string& path)
{
    QFile file(QString::fromLocal8Bit(path.data(), static_cast<int>(path.size())));
    if (!file.open(QIODevice::ReadOnly)) {
        Log(QStringLiteral("(Client) - no good file failed! "), 3);
        return FileNotOpened;
    }
    // The size is checked before readAll, so a file too big to frame is never loaded.
    if (!Frameable(file.size())) {
        Log(QStringLiteral("(Client) - file too large to send: %1 bytes").arg(file.size()), 3);
        return FileNotSent;
    }
    const QByteArray bytes = file.readAll();
    if (WriteFrame(Text(Writ, 11, bytes).ToString()) == 0) {
        return FileNotSent;
    }
    BridgeMessage answer;
    // A frame with another command or id is consumed and ignored.
    if (ReadAnswer(answer) == ReadResult::Lost) {
        return TimeOut;
    }
    if (answer.GetCommand() == Refused && answer.GetMsgId() == 11) {
        const std::string text = answer.GetDataString();
        Log(QStringLiteral("(Client) - ") + QString::fromLatin1(text.data(), static_cast<int>(text.size())), 3);
        return FileNotSent;
    }
    return NoError;
}
