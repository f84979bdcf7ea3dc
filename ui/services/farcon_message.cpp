/*
 * Turns attribute sets into message payloads and back. The message type alone chooses binary or
 * JSON encoding and whether zlib is applied, through the same two helpers in both directions.
 * AttributeMessage encodes first and compresses second; decode() goes the other way, inflating
 * under a size limit before it parses.
 */
#include "ui/services/farcon_message.h"

#include "framework/portable/archiver.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace Korvanta::Farcon {

namespace {

using Core::Portable::Archiver;

// Types other than the two binary ones fall to JSON, so decode() checks the type before it asks
// for a format.
Archiver::Format formatOf(std::int32_t type)
{
    return type == kTypeBinaryMessage || type == kTypeZippedBinaryMessage ? Archiver::Format::kBinaryFormat
                                                                          : Archiver::Format::kJsonFormat;
}

bool zipped(std::int32_t type)
{
    return type == kTypeZippedJsonMessage || type == kTypeZippedBinaryMessage;
}

}  // namespace

MessageAttributes::MessageAttributes(const char* id)
{
    setId(id);
}

void MessageAttributes::setId(const char* id)
{
    getOrAdd("id")->setString(id);
}

bool MessageAttributes::decode(const MessageHeader& message, std::string& error)
{
    // The old attributes go before the checks, so a message that is refused does not leave the
    // previous set behind. The sender and receiver are by then the new message's.
    removeAll();
    sender = message.sender;
    receiver = message.receiver;
    // The cast below needs a full record behind the header, hence the exact size test beside the
    // type test.
    if (!isAttributeMessageType(message.type) || message.size != std::int32_t(sizeof(AttributeMessageRecord))) {
        error = "not an attribute message";
        return false;
    }
    const auto& record = reinterpret_cast<const AttributeMessageRecord&>(message);
    if (record.length <= 0 || record.payload == nullptr) {
        error = "no payload";
        return false;
    }
    // Declared outside the branch because bytes points into it until the parse is done.
    std::vector<std::uint8_t> inflated;
    const std::uint8_t* bytes = record.payload;
    std::size_t size = std::size_t(record.length);
    if (zipped(message.type)) {
        if (!inflateBounded(bytes, size, kMaxInflatedPayload, inflated, error))
            return false;
        bytes = inflated.data();
        size = inflated.size();
    }
    Core::IO::MemoryStream view(const_cast<std::uint8_t*>(bytes), std::int32_t(size));
    if (!Archiver(view, formatOf(message.type)).readAttributes(*this)) {
        error = "the payload is not a valid attribute set";
        return false;
    }
    return true;
}

bool inflateBounded(const std::uint8_t* bytes, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out,
                    std::string& error)
{
    out.clear();
    z_stream z{};
    if (inflateInit2(&z, 15) != Z_OK) {
        error = "inflate could not start";
        return false;
    }
    z.next_in = const_cast<Bytef*>(bytes);
    z.avail_in = uInt(std::min<std::size_t>(size, 0x7FFFFFFF));
    std::uint8_t chunk[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        result = inflate(&z, Z_NO_FLUSH);
        const std::size_t produced = sizeof(chunk) - z.avail_out;
        // Tested before the chunk is added, so out never grows past limit. With a limit of
        // 1048576, 64 full chunks of 16384 bytes pass and one byte more fails.
        if (out.size() + produced > limit) {
            inflateEnd(&z);
            out.clear();
            error = "the payload inflates beyond " + std::to_string(limit) + " bytes";
            return false;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (result == Z_BUF_ERROR && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // Truncated data ends the loop with Z_BUF_ERROR and corrupt data with another error; only a
    // complete stream whose checksum matches gives Z_STREAM_END.
    if (result != Z_STREAM_END) {
        out.clear();
        error = "the payload is not valid zlib data";
        return false;
    }
    return true;
}

bool deflateBytes(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out)
{
    // compressBound() gives the worst-case size. compress2() writes the real length back into
    // capacity, and the second resize() cuts out down to it.
    uLongf capacity = compressBound(uLong(size));
    out.resize(capacity);
    if (compress2(out.data(), &capacity, bytes, uLong(size), Z_DEFAULT_COMPRESSION) != Z_OK) {
        out.clear();
        return false;
    }
    out.resize(capacity);
    return true;
}

AttributeMessage::AttributeMessage(const MessageAttributes& attributes, std::int32_t type, std::int32_t capacityHint)
{
    m_record.header = makeHeader(type, attributes.sender, attributes.receiver);
    Core::IO::MemoryStream body(8192);
    if (capacityHint > 0)
        body.allocate(std::uint32_t(capacityHint));
    m_encoded = Archiver(body, formatOf(type)).writeAttributes(attributes);
    std::vector<std::uint8_t> bytes(body.data(), body.data() + body.getLength());
    if (m_encoded && zipped(type)) {
        std::vector<std::uint8_t> packed;
        m_encoded = deflateBytes(bytes.data(), bytes.size(), packed);
        bytes.swap(packed);
    }
    setPayload(m_encoded ? std::move(bytes) : std::vector<std::uint8_t>());
}

// The record holds a raw pointer into m_payload, so the two must change together. An empty payload
// becomes null with length 0, which decode() rejects.
void AttributeMessage::setPayload(std::vector<std::uint8_t> bytes)
{
    m_payload = std::move(bytes);
    m_record.payload = m_payload.empty() ? nullptr : m_payload.data();
    m_record.length = std::int32_t(m_payload.size());
}

}  // namespace Korvanta::Farcon
