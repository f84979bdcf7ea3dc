#pragma once
// Random track identities. Any thread.

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t kUuidBytes = 16;

// A random version-4 UUID (RFC 4122), kUuidBytes bytes.
std::vector<std::uint8_t> makeRandomUuid();
