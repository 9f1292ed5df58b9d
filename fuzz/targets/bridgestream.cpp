// The bridge client's TCP side: the received bytes cut into frames as they arrive in pieces, and
// every answer read as each request of the client reads it (and what is read sent back again).
#include <QDateTime>

#include "aviation/aircraft.h"
#include "fsinterface/bridgemessage.h"
#include "fsinterface/caircraft.h"
#include "fsinterface/fsinterfacetcpclient.h"
#include "fuzz/support/fuzzsupport.h"

namespace {

void ReadAnswers(const BridgeMessage& message)
{
    message.GetCommandName();
    message.ToString();
    CAIRCRAFT::FromString(message);
    const aviation::structs::AircraftFuel fuel = message.ToAircraftFuel();
    BridgeMessage(FsInterfaceTcpClient::Writ, fuel).ToString();
    const aviation::structs::AircraftPayload payload = message.ToAircraftPayload();
    BridgeMessage(FsInterfaceTcpClient::Writ, payload).ToString();
    const aviation::structs::RadioFrequencys radios = message.ToRadioFrequencys();
    BridgeMessage::FromRadioFrequencys(radios);
    QDateTime::fromSecsSinceEpoch(message.ToDateTime());
    QString version;
    FsInterfaceTcpClient::ReadGreeting(message.GetDataString(), version);
    FsInterfaceTcpClient::SimulatorAnswer simulator;
    FsInterfaceTcpClient::ReadSimulatorAnswer(message.GetDataString(), simulator);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    // The first byte says how the stream arrives: in pieces of 1 to 256 bytes.
    const int piece = data[0] + 1;
    const QByteArray stream = fuzzsupport::Bytes(data + 1, size - 1);
    QByteArray buffer;
    for (int offset = 0; offset < stream.size(); offset += piece) {
        buffer += stream.mid(offset, piece);
        for (;;) {
            BridgeMessage message;
            QByteArray skipped;
            const FsInterfaceTcpClient::FrameStatus status = FsInterfaceTcpClient::TakeFrame(buffer, message, skipped);
            if (status == FsInterfaceTcpClient::FrameStatus::Broken) {
                // The client drops the connection: nothing after this is read.
                return 0;
            }
            if (status == FsInterfaceTcpClient::FrameStatus::NeedMore) {
                break;
            }
            ReadAnswers(message);
        }
    }
    return 0;
}
