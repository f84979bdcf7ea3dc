#pragma once
// Random track identities. Any thread.

#include "score_tools/score_channel.h"

#include <cstdint>
#include <string_view>
#include <vector>

// A random version-4 UUID (RFC 4122), kUuidBytes bytes.
std::vector<std::uint8_t> makeRandomUuid();

// The 8-4-4-4-12 hex form ("0f8fad5b-d9cb-469f-a165-70867728950e", either
// letter case) into kUuidBytes bytes; false with out unchanged for any other
// text, braces included.
bool parseUuidText(std::string_view text, std::vector<std::uint8_t>& out);
