// Cutting whole bridge frames out of a TCP byte stream.
#include "fsinterface/fsinterfacetcpclient.h"

#include "fsinterface/bridgemessage.h"

namespace {

constexpr int kHeaderSize = 20;

// A header field must be all digits: anything else means the stream is out of step, and a
// negative length ("-0000001") is no length at all.
bool Digits(const QByteArray& header, int offset, int width, qint64& value)
{
    value = 0;
    for (int i = offset; i < offset + width; ++i) {
        const char c = header.at(i);
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

FsInterfaceTcpClient::FrameStatus FsInterfaceTcpClient::TakeFrame(QByteArray& buffer, BridgeMessage& message,
                                                                  QByteArray& skipped)
{
    skipped.clear();
    const int start = buffer.indexOf('@');
    if (start < 0) {
        skipped = buffer;
        buffer.clear();
        return FrameStatus::NeedMore;
    }
    if (start > 0) {
        skipped = buffer.left(start);
        buffer.remove(0, start);
    }
    if (buffer.size() < kHeaderSize) {
        return FrameStatus::NeedMore;
    }
    qint64 command = 0;
    qint64 msgId = 0;
    qint64 length = 0;
    if (buffer.at(5) != ';' || buffer.at(10) != ';' || buffer.at(19) != ';' || !Digits(buffer, 1, 4, command) ||
        !Digits(buffer, 6, 4, msgId) || !Digits(buffer, 11, 8, length) || length > kMaxAnswerLength) {
        return FrameStatus::Broken;
    }
    // The length is only compared with what arrived, never used to reserve memory.
    if (buffer.size() - kHeaderSize < length) {
        return FrameStatus::NeedMore;
    }
    const int frameSize = kHeaderSize + static_cast<int>(length);
    message = BridgeMessage::FromString(std::string(buffer.constData(), static_cast<std::size_t>(frameSize)));
    buffer.remove(0, frameSize);
    return FrameStatus::Complete;
}
