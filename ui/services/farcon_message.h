#pragma once
// Attribute sets carried by farcon attribute messages ('JM', 'UB', 'ZM',
// 'ZB'): JSON text or binary JSON, plain or zlib-compressed.

#include "framework/io/memory_stream.h"
#include "framework/portable/attributes.h"
#include "platform/farcon/farcon.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Korvanta::Farcon {

// The most bytes a received compressed payload may inflate to.
inline constexpr std::size_t kMaxInflatedPayload = std::size_t(1) << 20;

class MessageAttributes : public Core::Portable::Attributes {
public:
    MessageAttributes() = default;
    explicit MessageAttributes(const char* id);

    std::int32_t sender = 0;
    std::int32_t receiver = 0;

    // Null when absent.
    const char* id() const { return getString("id"); }
    void setId(const char* id);
    const char* url() const { return getString("url"); }
    const char* src() const { return getString("src"); }

    // Clears the set, copies the ids and reads the payload. False with
    // error set when the payload could not be read whole.
    bool decode(const MessageHeader& message, std::string& error);
};

// Inflates zlib data (15-bit window) into out; false with error set when the
// data is corrupt, truncated, or would exceed limit bytes.
bool inflateBounded(const std::uint8_t* bytes, std::size_t size, std::size_t limit, std::vector<std::uint8_t>& out,
                    std::string& error);
bool deflateBytes(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out);

// An attribute message record with the buffer its payload pointer points into.
class AttributeMessage {
public:
    // The set encoded for type ('UB' and 'ZB' binary JSON, else JSON text).
    AttributeMessage(const MessageAttributes& attributes, std::int32_t type, std::int32_t capacityHint = 0);
    AttributeMessage(const AttributeMessage&) = delete;
    AttributeMessage& operator=(const AttributeMessage&) = delete;

    const MessageHeader& header() const { return m_record.header; }
    MessageHeader& header() { return m_record.header; }
    const AttributeMessageRecord& record() const { return m_record; }
    const std::vector<std::uint8_t>& payload() const { return m_payload; }
    // False when encoding failed (the payload is then empty).
    bool encoded() const { return m_encoded; }

private:
    void setPayload(std::vector<std::uint8_t> bytes);
    AttributeMessageRecord m_record;
    std::vector<std::uint8_t> m_payload;
    bool m_encoded = true;
};

}  // namespace Korvanta::Farcon
