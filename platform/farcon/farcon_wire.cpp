/*
 * Packs server lists and farcon records into length-prefixed frames and unpacks them again. The
 * append functions add frames to the end of an output buffer, from which settleSent later drops
 * what has been sent. Incoming bytes go through FrameReader, which cuts the stream into bodies;
 * decodeServers and decodeMessage then read a body through Cursor, which checks what is left
 * before each read. ReceivedMessage keeps a record together with its payload, and fixPointer must
 * set the record's pointer again whenever that payload has been replaced.
 */
#include "platform/farcon/farcon_wire.h"

#include <algorithm>
#include <cstring>

namespace Korvanta::Farcon::wire {

namespace {

// Low byte first whatever the machine's own order: 300 becomes 2C 01 00 00.
void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(std::uint8_t(value >> (8 * k)));
}

void putText(std::vector<std::uint8_t>& out, const std::string& text)
{
    // Cut before the length is written, so the two length bytes match the bytes that follow. The
    // cut counts bytes, not characters.
    const std::size_t n = std::min(text.size(), kMaxTextBytes);
    out.push_back(std::uint8_t(n));
    out.push_back(std::uint8_t(n >> 8));
    out.insert(out.end(), text.begin(), text.begin() + std::ptrdiff_t(n));
}

// Reads forward through a body it doesn't own, which must outlive it. Each read compares its need
// with m_size - m_at before moving, so m_at stays within m_size and the subtraction can't wrap.
// skip() makes no check: its caller must have compared n with left().
class Cursor {
public:
    Cursor(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    bool u32(std::uint32_t& value)
    {
        if (m_size - m_at < 4)
            return false;
        value = 0;
        for (int k = 0; k < 4; ++k)
            value |= std::uint32_t(m_bytes[m_at + std::size_t(k)]) << (8 * k);
        m_at += 4;
        return true;
    }
    bool i32(std::int32_t& value)
    {
        std::uint32_t raw = 0;
        if (!u32(raw))
            return false;
        value = std::int32_t(raw);
        return true;
    }
    bool text(std::string& value)
    {
        if (m_size - m_at < 2)
            return false;
        const std::size_t n = std::size_t(m_bytes[m_at]) | (std::size_t(m_bytes[m_at + 1]) << 8);
        m_at += 2;
        // putText never writes more than kMaxTextBytes, so a longer length is refused here, not
        // cut.
        if (n > kMaxTextBytes || m_size - m_at < n)
            return false;
        value.assign(reinterpret_cast<const char*>(m_bytes + m_at), n);
        // Texts travel as C strings: nothing after a NUL.
        value.resize(std::strlen(value.c_str()));
        // The position moves by the length on the wire, not by the shortened string. Otherwise the
        // next field would be read from the middle of this one.
        m_at += n;
        return true;
    }
    bool bytes(void* target, std::size_t n)
    {
        if (m_size - m_at < n)
            return false;
        std::memcpy(target, m_bytes + m_at, n);
        m_at += n;
        return true;
    }
    std::size_t left() const { return m_size - m_at; }
    const std::uint8_t* here() const { return m_bytes + m_at; }
    void skip(std::size_t n) { m_at += n; }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The body's length isn't known yet, so four zero bytes hold its place until endFrame. lengthAt is
// an index and not a pointer because out may move its storage as it grows.
void beginFrame(std::vector<std::uint8_t>& out, FrameKind kind, std::size_t& lengthAt)
{
    lengthAt = out.size();
    putU32(out, 0);
    out.push_back(std::uint8_t(kind));
}

void endFrame(std::vector<std::uint8_t>& out, std::size_t lengthAt)
{
    // Counts the body alone, without the five header bytes. A frame begun at 10 in a buffer now 18
    // long has a body of 18 - 10 - 5 = 3.
    const std::uint32_t length = std::uint32_t(out.size() - lengthAt - kFrameHeaderSize);
    for (int k = 0; k < 4; ++k)
        out[lengthAt + std::size_t(k)] = std::uint8_t(length >> (8 * k));
}

// A record's size is valid for its type: the fixed size where the type has
// one, else 16 up to the largest record.
bool sizeFits(std::int32_t type, std::int32_t size)
{
    const std::int32_t fixed = recordSizeOf(type);
    if (fixed != 0)
        return size == fixed;
    return size >= std::int32_t(sizeof(MessageHeader)) && size <= std::int32_t(sizeof(FileDataRecord));
}

// Texts end inside their fields; a block's length fits its data.
void sanitise(std::uint8_t* record)
{
    auto& header = *reinterpret_cast<MessageHeader*>(record);
    if (header.type == kTypeFileRequest) {
        auto& request = *reinterpret_cast<FileRequestRecord*>(record);
        request.path[kPathFieldSize - 1] = 0;
        request.secondPath[kPathFieldSize - 1] = 0;
    } else if (header.type == kTypeText) {
        reinterpret_cast<TextMessageRecord*>(record)->text[kTextFieldSize - 1] = 0;
    }
}

}  // namespace

ReceivedMessage& ReceivedMessage::operator=(const ReceivedMessage& other)
{
    if (this != &other) {
        std::memcpy(m_record, other.m_record, sizeof(m_record));
        m_payload = other.m_payload;
        // The copied record still points into the other message's payload, which may be freed
        // first.
        fixPointer();
    }
    return *this;
}

// Call it after each change to m_payload, since the vector may have moved its storage. Other
// record types are left alone: they have different fields at these places.
void ReceivedMessage::fixPointer()
{
    if (isAttributeMessageType(header().type)) {
        auto& record = *reinterpret_cast<AttributeMessageRecord*>(m_record);
        record.payload = m_payload.empty() ? nullptr : m_payload.data();
        record.length = std::int32_t(m_payload.size());
        record.padding = 0;
    }
}

bool ReceivedMessage::assign(const MessageHeader& message)
{
    // Bounds the copy below: no accepted size is larger than m_record. The caller's record must
    // really be message.size bytes long, since that many are read.
    if (!sizeFits(message.type, message.size))
        return false;
    // Clears what a longer, earlier record may have left behind the new one.
    std::memset(m_record, 0, sizeof(m_record));
    std::memcpy(m_record, &message, std::size_t(message.size));
    m_payload.clear();
    if (isAttributeMessageType(message.type)) {
        const auto& record = reinterpret_cast<const AttributeMessageRecord&>(message);
        // An empty payload may come with a null pointer; a positive length may not.
        if (record.length < 0 || record.length > kMaxPayloadBytes || (record.length > 0 && !record.payload))
            return false;
        m_payload.assign(record.payload, record.payload + record.length);
    }
    sanitise(m_record);
    fixPointer();
    return true;
}

void appendServersFrame(std::vector<std::uint8_t>& out, const WireServers& servers)
{
    std::size_t lengthAt = 0;
    beginFrame(out, FrameKind::servers, lengthAt);
    putText(out, servers.computerName);
    // Servers past the first 256 are left out, and the capped count is what gets written: for a
    // list of 300, both the count and the entries are 256.
    const std::size_t count = std::min(servers.servers.size(), kMaxServersPerFrame);
    putU32(out, std::uint32_t(count));
    for (std::size_t k = 0; k < count; ++k) {
        const WireServer& server = servers.servers[k];
        putU32(out, std::uint32_t(server.id));
        putU32(out, std::uint32_t(server.flags));
        putText(out, server.name);
        putText(out, server.cat);
        putText(out, server.cid);
        putText(out, server.pid);
    }
    endFrame(out, lengthAt);
}

bool appendMessageFrame(std::vector<std::uint8_t>& out, const MessageHeader& message)
{
    // This check and the payload check come before beginFrame, so a refused record can't leave
    // half a frame in out.
    if (!sizeFits(message.type, message.size))
        return false;
    const bool attributes = isAttributeMessageType(message.type);
    const auto& record = reinterpret_cast<const AttributeMessageRecord&>(message);
    if (attributes && (record.length < 0 || record.length > kMaxPayloadBytes || (record.length > 0 && !record.payload)))
        return false;
    std::size_t lengthAt = 0;
    beginFrame(out, FrameKind::message, lengthAt);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&message);
    if (attributes) {
        // The pointer means nothing to the peer: the header, then the payload.
        out.insert(out.end(), bytes, bytes + sizeof(MessageHeader));
        // The header sent before this still gives the size of the whole attribute record, as
        // sizeFits expects at the other end; the payload's own length travels here.
        putU32(out, std::uint32_t(record.length));
        if (record.length > 0)
            out.insert(out.end(), record.payload, record.payload + record.length);
    } else {
        out.insert(out.end(), bytes, bytes + message.size);
    }
    endFrame(out, lengthAt);
    return true;
}

bool decodeServers(const std::uint8_t* body, std::size_t size, WireServers& out)
{
    Cursor in(body, size);
    // Starts from an empty list. After a false return, out may hold the entries read so far, so
    // use it only on true.
    out = WireServers();
    std::uint32_t count = 0;
    if (!in.text(out.computerName) || !in.u32(count) || count > kMaxServersPerFrame)
        return false;
    for (std::uint32_t k = 0; k < count; ++k) {
        WireServer server;
        if (!in.i32(server.id) || !in.i32(server.flags) || !in.text(server.name) || !in.text(server.cat) ||
            !in.text(server.cid) || !in.text(server.pid))
            return false;
        // One id that isn't positive refuses the whole list.
        if (server.id <= 0)
            return false;
        out.servers.push_back(std::move(server));
    }
    // Bytes left over mean the body doesn't match its count, so it is refused.
    return in.left() == 0;
}

bool decodeMessage(const std::uint8_t* body, std::size_t size, ReceivedMessage& out)
{
    Cursor in(body, size);
    MessageHeader header;
    if (!in.bytes(&header, sizeof(header)) || !sizeFits(header.type, header.size))
        return false;
    std::memset(out.m_record, 0, sizeof(out.m_record));
    std::memcpy(out.m_record, &header, sizeof(header));
    out.m_payload.clear();
    if (isAttributeMessageType(header.type)) {
        std::uint32_t length = 0;
        // The payload must fill the rest of the body exactly, neither short nor with bytes to
        // spare.
        if (!in.u32(length) || length > std::uint32_t(kMaxPayloadBytes) || in.left() != length)
            return false;
        out.m_payload.assign(in.here(), in.here() + length);
    } else {
        // Can't wrap: sizeFits has already refused sizes below a header. A keep-alive is a header
        // alone, so its rest is 0.
        const std::size_t rest = std::size_t(header.size) - sizeof(header);
        if (in.left() != rest || !in.bytes(out.m_record + sizeof(header), rest))
            return false;
        if (header.type == kTypeFileData && reinterpret_cast<FileDataRecord*>(out.m_record)->length > kFileBlockSize)
            return false;
    }
    sanitise(out.m_record);
    out.fixPointer();
    return true;
}

void FrameReader::append(const std::uint8_t* bytes, std::size_t size)
{
    // Used bytes are dropped here and not in next(), because the body next() returned points into
    // m_bytes. Anything still needed from that body must be used or copied before append.
    if (m_start > 0 && m_start == m_bytes.size()) {
        m_bytes.clear();
        // Moving the tail pays only once more than 64 KiB is used and that is over half the
        // buffer. With 70000 used of 100000, 30000 bytes move; with 70000 of 200000, nothing moves
        // yet.
        m_start = 0;
    } else if (m_start > 65536 && m_start * 2 > m_bytes.size()) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(m_start));
        m_start = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

bool settleSent(std::vector<std::uint8_t>& out, std::size_t& sent, std::size_t maxBacklog)
{
    // sent is an offset into out and must not exceed its size. Whenever bytes are dropped it goes
    // back to 0, so the caller's offset and buffer stay in step.
    if (sent == out.size()) {
        out.clear();
        // Waiting for more than 1 MiB of sent bytes avoids moving the backlog after each small
        // send.
        sent = 0;
    } else if (sent > (std::size_t(1) << 20)) {
        out.erase(out.begin(), out.begin() + std::ptrdiff_t(sent));
        sent = 0;
    }
    return out.size() - sent <= maxBacklog;
}

FrameReader::Result FrameReader::next(FrameKind& kind, const std::uint8_t*& body, std::size_t& size)
{
    const std::size_t have = m_bytes.size() - m_start;
    if (have < kFrameHeaderSize)
        return Result::needMore;
    const std::uint8_t* at = m_bytes.data() + m_start;
    const std::size_t length =
        std::size_t(at[0]) | (std::size_t(at[1]) << 8) | (std::size_t(at[2]) << 16) | (std::size_t(at[3]) << 24);
    // Judged from the header alone, so an impossible length is refused at once instead of
    // gathering bytes for it. Nothing is consumed on bad: a further call meets the same header,
    // and the stream can't be resumed past it.
    if (length > kMaxFrameBody ||
        (at[4] != std::uint8_t(FrameKind::servers) && at[4] != std::uint8_t(FrameKind::message)))
        return Result::bad;
    // m_start stays on the header, so the next call starts this frame again once more bytes have
    // come.
    if (have - kFrameHeaderSize < length)
        return Result::needMore;
    kind = FrameKind(at[4]);
    body = at + kFrameHeaderSize;
    size = length;
    m_start += kFrameHeaderSize + length;
    return Result::frame;
}

}  // namespace Korvanta::Farcon::wire
