/*
 * Builds, parses and frames bridge messages. The constructors copy text or bytes and set the
 * announced length to the data's own size. FromString reads the command, id and length from fixed
 * header offsets, takes the bytes after the header as data and keeps the length as read. ToString
 * writes the header back with zero-padded fields, but only when CanFrame accepts both lengths. A
 * message built empty, or from a frame that fails the checks, has command 0, id 0, length 0 and no
 * data.
 */
#include "fsinterface/bridgemessage.h"

#include <cstring>

#include "fsinterface/payloadtext.h"

namespace {

constexpr std::size_t kHeaderSize = 20;
// A frame under 15 bytes cannot hold the marker, the command and id fields and the start of the
// length field.
constexpr std::size_t kMinFrameSize = 15;

// A header field read like atoi over at most width bytes from offset.
long long HeaderField(const std::string& frame, std::size_t offset, std::size_t width)
{
    // A field past the frame's end reads 0, and substr keeps a field the frame cuts short: in a
    // 15-byte frame the length is read from its last four bytes.
    if (offset >= frame.size()) {
        return 0;
    }
    return payloadtext::ReadInt(frame.substr(offset, width));
}

std::string ZeroPadded(long long value, std::size_t width)
{
    // As "%0Ni": the sign first, zeros between sign and digits.
    const bool negative = value < 0;
    // At width 4, -5 gives "-005" and 12 gives "0012"; a value wider than the width is kept whole.
    std::string digits = payloadtext::Int(value);
    if (negative) {
        digits.erase(0, 1);
    }
    const std::size_t used = digits.size() + (negative ? 1 : 0);
    if (used < width) {
        digits.insert(0, width - used, '0');
    }
    return negative ? "-" + digits : digits;
}

} // namespace

BridgeMessage::BridgeMessage(std::uint8_t command, std::uint8_t msgId, const char* text)
    : m_command(command), m_msgId(msgId)
{
    if (text != nullptr) {
        // strlen stops at the first NUL, so any bytes after it are not copied.
        m_data.assign(text, std::strlen(text));
    }
    m_length = static_cast<std::int64_t>(m_data.size());
}

BridgeMessage::BridgeMessage(std::uint8_t command, std::uint8_t msgId, const char* bytes, std::int32_t count)
    : m_command(command), m_msgId(msgId)
{
    if (bytes != nullptr && count > 0) {
        m_data.assign(bytes, static_cast<std::size_t>(count));
    }
    m_length = static_cast<std::int64_t>(m_data.size());
}

BridgeMessage BridgeMessage::FromString(const std::string& frame)
{
    BridgeMessage message;
    if (frame.size() < kMinFrameSize || frame[0] != '@') {
        return message;
    }
    // Command at offset 1, id at 6 and length at 11, each read over its own width.
    message.m_command = static_cast<std::uint8_t>(HeaderField(frame, 1, 4));
    message.m_msgId = static_cast<std::uint8_t>(HeaderField(frame, 6, 4));
    message.m_length = HeaderField(frame, 11, 8);
    if (frame.size() > kHeaderSize) {
        message.m_data = frame.substr(kHeaderSize);
    }
    return message;
}

BridgeMessage BridgeMessage::FromReceived(const char* bytes, std::int32_t count)
{
    if (bytes == nullptr || count <= 0) {
        return BridgeMessage();
    }
    return FromString(std::string(bytes, static_cast<std::size_t>(count)));
}

const char* BridgeMessage::GetData(std::uint32_t& size) const
{
    size = static_cast<std::uint32_t>(m_data.size());
    return m_data.data();
}

std::string BridgeMessage::GetCommandName() const
{
    return GetCommandName(m_command);
}

std::string BridgeMessage::GetCommandName(std::uint8_t command)
{
    switch (command) {
    case 1:
        return "HELO";
    case 2:
        return "COFS";
    case 3:
        return "FSST";
    case 4:
        return "READ";
    case 5:
        return "WRIT";
    case 6:
        return "REQUEST";
    case 7:
        return "ANSW";
    case 9:
        return "QUIT";
    default:
        // Ids 8 and above 9 have no name.
        return "NCMD";
    }
}

bool BridgeMessage::CanFrame() const
{
    // A parsed frame may announce a negative length; it is sent back as it came.
    return m_length <= kMaxDataLength && m_length >= -9999999 &&
           static_cast<std::int64_t>(m_data.size()) <= kMaxDataLength;
}

std::string BridgeMessage::ToString() const
{
    if (!CanFrame()) {
        return std::string();
    }
    std::string frame;
    frame.reserve(kHeaderSize + m_data.size());
    frame += '@';
    // Command and id are single bytes, so padding to 4 always gives exactly four digits: 7 becomes
    // "0007".
    frame += ZeroPadded(m_command, 4);
    frame += ';';
    frame += ZeroPadded(m_msgId, 4);
    frame += ';';
    frame += ZeroPadded(m_length, 8);
    frame += ';';
    frame += m_data;
    return frame;
}
