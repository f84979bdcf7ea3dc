#pragma once
// Random track identities. Any thread.

#include "score_tools/score_channel.h"

#include <cstdint>
#include <vector>

// A random version-4 UUID (RFC 4122), kUuidBytes bytes.
std::vector<std::uint8_t> makeRandomUuid();
