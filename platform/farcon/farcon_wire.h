#pragma once
// The frames the farcon transports carry between processes: a 32-bit body
// length, a kind byte, the body. Everything read here is untrusted: every
// length is checked before use and texts are cut at their fields.

#include "platform/farcon/farcon.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Korvanta::Farcon::wire {

enum class FrameKind : std::uint8_t { servers = 1, message = 2 };

inline constexpr std::size_t kFrameHeaderSize = 5;
inline constexpr std::size_t kMaxTextBytes = 1024;
inline constexpr std::size_t kMaxServersPerFrame = 256;
inline constexpr std::size_t kMaxFrameBody = sizeof(FileDataRecord) + 4 + std::size_t(kMaxPayloadBytes);

struct WireServer {
    std::int32_t id = 0;
    std::int32_t flags = 0;
    std::string name, cat, cid, pid;
    bool operator==(const WireServer&) const = default;
};

struct WireServers {
    std::string computerName;
    std::vector<WireServer> servers;
};

// A message as received: its record in aligned storage and its payload, to
// which an attribute record's pointer points.
class ReceivedMessage {
public:
    ReceivedMessage() = default;
    ReceivedMessage(const ReceivedMessage& other) { *this = other; }
    ReceivedMessage& operator=(const ReceivedMessage& other);
    const MessageHeader& header() const { return *reinterpret_cast<const MessageHeader*>(m_record); }
    MessageHeader& header() { return *reinterpret_cast<MessageHeader*>(m_record); }
    const std::vector<std::uint8_t>& payload() const { return m_payload; }
    // Copies a record handed to the library; false for a malformed one.
    bool assign(const MessageHeader& message);

private:
    friend bool decodeMessage(const std::uint8_t*, std::size_t, ReceivedMessage&);
    void fixPointer();
    alignas(8) std::uint8_t m_record[sizeof(FileDataRecord)] = {};
    std::vector<std::uint8_t> m_payload;
};

void appendServersFrame(std::vector<std::uint8_t>& out, const WireServers& servers);
// False (nothing appended) for a record whose size or payload is not valid.
bool appendMessageFrame(std::vector<std::uint8_t>& out, const MessageHeader& message);

bool decodeServers(const std::uint8_t* body, std::size_t size, WireServers& out);
bool decodeMessage(const std::uint8_t* body, std::size_t size, ReceivedMessage& out);

// After sending: the sent bytes of `out` dropped (all at once when none are
// left, else in large steps); false when more than `maxBacklog` stay unsent.
bool settleSent(std::vector<std::uint8_t>& out, std::size_t& sent, std::size_t maxBacklog);

// Gathers bytes from a stream into whole frames.
class FrameReader {
public:
    void append(const std::uint8_t* bytes, std::size_t size);
    enum class Result : std::uint8_t { frame, needMore, bad };
    // The next whole frame; its body stays valid until the next call.
    Result next(FrameKind& kind, const std::uint8_t*& body, std::size_t& size);
    std::size_t buffered() const { return m_bytes.size() - m_start; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_start = 0;
};

}  // namespace Korvanta::Farcon::wire
