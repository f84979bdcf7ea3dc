#pragma once
// The pairing secret of the network transport and the proofs made with it
// (HMAC-SHA256). Every announcement and every connection proves the secret
// before anything else it carries is read.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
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

// An announcement: "FCN1", the instance, the TCP port (little-endian), the
// proof of the preceding bytes.
inline constexpr std::size_t kAnnouncementSize = 4 + kInstanceSize + 2 + kProofSize;
std::array<std::uint8_t, kAnnouncementSize> makeAnnouncement(const Secret& secret, const Instance& instance,
                                                             std::uint16_t port);
// False (nothing read) unless the datagram is an announcement proving the secret.
bool readAnnouncement(const Secret& secret, const std::uint8_t* bytes, std::size_t size, Instance& instance,
                      std::uint16_t& port);

// A connection's hello: "FCH1", the instance, a fresh nonce.
inline constexpr std::size_t kHelloSize = 4 + kInstanceSize + kNonceSize;
std::array<std::uint8_t, kHelloSize> makeHello(const Instance& instance, const Nonce& nonce);
bool readHello(const std::uint8_t* bytes, Instance& instance, Nonce& nonce);
// The proof one side sends after the peer's hello: over the peer's nonce,
// its own nonce and its own instance.
Proof connectionProof(const Secret& secret, const Nonce& peerNonce, const Nonce& ownNonce, const Instance& own);

}  // namespace Korvanta::Farcon::pairing
