#pragma once
// Internal to the rules reader: the readings of attribute values. Each
// answers false, leaving out as it was, when the text holds no valid value.

#include "text/ustring.h"

#include <cstdint>

namespace rules_values {

// An unsigned decimal at the start (blanks skipped); text after it ignored.
// A value beyond 32 bits is invalid.
bool readInteger(ustring_view text, std::uint32_t& out);
// A signed decimal at the start, valid only within [low, high].
bool readBoundedInteger(ustring_view text, std::int32_t low, std::int32_t high, std::int32_t& out);
// A decimal floating-point number at the start (blanks skipped).
bool readNumber(ustring_view text, double& out);
bool readSingle(ustring_view text, float& out);
// A pitch name ("c4" is middle C) as its 16-bit code.
bool readPitch(ustring_view text, std::uint32_t& out);
// Exactly "true" or "false".
bool readTrueFalse(ustring_view text, std::uint32_t& out);
// A number within [0, 127], truncated toward zero.
bool readMidiByte(ustring_view text, std::uint32_t& out);

}  // namespace rules_values
