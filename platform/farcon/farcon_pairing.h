#pragma once
// The pairing secret of the network transport and the proofs made with it.
// Every announcement proves the secret (HMAC-SHA256) before anything else it
// carries is read; every connection proves it over a transcript of both
// ends, and draws the keys that seal its frames from the same transcript.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace Korvanta::Farcon::pairing {

inline constexpr std::size_t kSecretSize = 32;
inline constexpr std::size_t kProofSize = 32;
inline constexpr std::size_t kInstanceSize = 16;
inline constexpr std::size_t kNonceSize = 32;
using Secret = std::array<std::uint8_t, kSecretSize>;
using Proof = std::array<std::uint8_t, kProofSize>;
using Instance = std::array<std::uint8_t, kInstanceSize>;
using Nonce = std::array<std::uint8_t, kNonceSize>;

// <config home>/Scrivo Music/farcon-pairing.key
std::filesystem::path secretPath();

// Reads the secret: a regular file (not a link) of this user, readable by
// nobody else, of exactly 32 bytes. When the file is missing it is made with
// mode 0600 from 32 random bytes (its folder made owner-only). False with
// error set otherwise; the secret is never written anywhere else.
bool loadOrCreateSecret(const std::filesystem::path& path, Secret& secret, std::string& error);

bool randomBytes(std::uint8_t* out, std::size_t size);
Proof prove(const Secret& secret, const std::uint8_t* bytes, std::size_t size);
// In constant time.
bool sameProof(const Proof& a, const std::uint8_t* b);

inline constexpr std::size_t kAnnouncementNonceSize = 16;
using AnnouncementNonce = std::array<std::uint8_t, kAnnouncementNonceSize>;

struct Announcement {
    Instance instance{};
    std::uint16_t port = 0;
    // IPv4, host order: where the sender listens and sends from.
    std::uint32_t address = 0;
    // Milliseconds since the epoch on the sender's clock.
    std::int64_t timeMs = 0;
    AnnouncementNonce nonce{};
};

// An announcement: "FCN2", the instance, the TCP port (little-endian), the
// address (network order), the time (little-endian), a fresh nonce, then the
// proof of the preceding bytes.
inline constexpr std::size_t kAnnouncementSize = 4 + kInstanceSize + 2 + 4 + 8 + kAnnouncementNonceSize + kProofSize;
// The announcement's nonce is drawn here; false without a random source.
bool makeAnnouncement(const Secret& secret, Announcement& announcement,
                      std::array<std::uint8_t, kAnnouncementSize>& datagram);
// False (nothing read) unless the datagram is an announcement proving the secret.
bool readAnnouncement(const Secret& secret, const std::uint8_t* bytes, std::size_t size, Announcement& out);

// Takes each announcement once, within a short window of this computer's
// clock, and only from the address it names. Called with the manager's lock
// held.
class AnnouncementGate {
public:
    static constexpr std::int64_t kWindowMs = 10000;
    // Nonces remembered at most; past it new announcements are refused until
    // old ones leave the window.
    static constexpr std::size_t kMaxRemembered = 4096;
    bool admit(const Announcement& announcement, std::uint32_t sourceAddress, std::int64_t nowMs);

private:
    std::map<AnnouncementNonce, std::int64_t> m_seen;
};

// A connection's hello: "FCH2", the instance, a fresh nonce.
inline constexpr std::size_t kHelloSize = 4 + kInstanceSize + kNonceSize;
std::array<std::uint8_t, kHelloSize> makeHello(const Instance& instance, const Nonce& nonce);
bool readHello(const std::uint8_t* bytes, Instance& instance, Nonce& nonce);

// Who opened the connection (initiator) and who accepted it.
enum class Role : std::uint8_t { initiator, responder };

// What both ends of a connection have seen once the hellos crossed.
struct Transcript {
    Instance initiator{};
    Instance responder{};
    Nonce initiatorNonce{};
    Nonce responderNonce{};
};

inline constexpr std::size_t kSessionKeySize = 32;
using SessionKey = std::array<std::uint8_t, kSessionKeySize>;

// Drawn from the secret and the whole transcript (HKDF-SHA256): the proof
// each role sends, and a key for each direction.
struct Session {
    Proof initiatorProof{};
    Proof responderProof{};
    SessionKey initiatorToResponder{};
    SessionKey responderToInitiator{};
    const Proof& proofOf(Role role) const { return role == Role::initiator ? initiatorProof : responderProof; }
    const SessionKey& sendKey(Role own) const
    {
        return own == Role::initiator ? initiatorToResponder : responderToInitiator;
    }
    const SessionKey& receiveKey(Role own) const
    {
        return own == Role::initiator ? responderToInitiator : initiatorToResponder;
    }
};
bool deriveSession(const Secret& secret, const Transcript& transcript, Session& session);

}  // namespace Korvanta::Farcon::pairing
