#pragma once
// The sealed records a paired network connection carries once the handshake
// is done: a 32-bit length (little-endian), the bytes sealed with AES-256-GCM
// under the direction's key, and the 16-byte tag. The nonce is the count of
// records sent before in that direction and the length is authenticated with
// the bytes, so a record replayed, reordered, reflected, altered or cut ends
// the connection.

#include "platform/farcon/farcon_pairing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct evp_cipher_ctx_st;

namespace Korvanta::Farcon::channel {

inline constexpr std::size_t kRecordHeaderSize = 4;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kRecordOverhead = kRecordHeaderSize + kTagSize;
// Longer plain text is cut over several records.
inline constexpr std::size_t kMaxRecordBytes = std::size_t(64) << 10;

struct CipherDeleter {
    void operator()(evp_cipher_ctx_st* context) const;
};
using CipherContext = std::unique_ptr<evp_cipher_ctx_st, CipherDeleter>;

// One direction's sending end.
class Sealer {
public:
    // False when the cipher cannot be set up.
    bool start(const pairing::SessionKey& key);
    // Appends the bytes to `out` as records; false when the cipher fails or
    // the counter is spent (the connection must end).
    bool seal(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& out);

private:
    CipherContext m_context;
    std::uint64_t m_counter = 0;
};

// One direction's receiving end: gathers bytes from the stream into records.
class Opener {
public:
    bool start(const pairing::SessionKey& key);
    void append(const std::uint8_t* bytes, std::size_t size);
    enum class Result : std::uint8_t { record, needMore, bad };
    // Opens the next whole record, appending its bytes to `plain`; bad for a
    // record that does not open (nothing appended then).
    Result next(std::vector<std::uint8_t>& plain);

private:
    CipherContext m_context;
    std::uint64_t m_counter = 0;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_start = 0;
};

}  // namespace Korvanta::Farcon::channel
