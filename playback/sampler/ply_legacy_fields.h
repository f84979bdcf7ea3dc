#pragma once
// What the files of the legacy sound library share: their text fields,
// little-endian numbers read as 0 when the file has ended, the dynamic
// symbols, and the limits on what a damaged file may claim. Internal to the
// legacy loader.

#include "core/core_byte_reader.h"
#include "text/ustring.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Longest legacy file other than a sample bank read into memory.
inline constexpr std::size_t kMaxLegacyFileBytes = 16u << 20;
// A text field: the bytes up to and including a line feed, at most this many.
inline constexpr std::size_t kLegacyTextFieldBytes = 63;
// Counts read from the files, beyond which a file counts as damaged.
inline constexpr std::uint32_t kMaxLegacyEnvelopes = 1u << 16;
inline constexpr std::int32_t kMaxLegacyEnvelopePoints = 1 << 12;
inline constexpr std::int32_t kMaxLegacySoundSetParts = 1 << 10;
inline constexpr std::uint32_t kMaxLegacyRefParts = 1000;
// Point 33 of a dynamics envelope is read: a shorter one counts as missing.
inline constexpr std::size_t kLegacyDynamicsPoints = 34;
inline constexpr std::uint32_t kLegacyFallbackDynamics = 245;
// Deviants reading deviants: how deep, and how many of their records one walk
// may read (records may fan out into further deviants without a cycle).
inline constexpr std::size_t kMaxLegacyDeviantDepth = 8;
inline constexpr std::uint32_t kMaxLegacyDeviantRecords = 1u << 20;
// Rules store ids of the envelopes of "envelopes.env".
inline constexpr std::uint32_t kLegacyEnvelopeIdOffset = 1000;
inline constexpr std::uint32_t kMaxLegacyEnvelopeId = 0xF0000000u;

namespace legacy_fields {

// The next text field, trimmed of white space; empty when nothing is left.
std::string readText(Core_byte_reader& in);
// The same, ASCII letters lower-cased.
std::string readLowerText(Core_byte_reader& in);
std::string lowerAscii(std::string text);

std::uint8_t u8Or0(Core_byte_reader& in);
std::uint32_t u32Or0(Core_byte_reader& in);

// A file, or a link to one: no folder, pipe or device.
bool isRegularFile(const ustring& path);
// The file's bytes, at most kMaxLegacyFileBytes; false (nothing logged) when
// it cannot be opened or read, or is longer.
bool readFileBytes(const ustring& path, std::vector<std::uint8_t>& out);

// Symbols 0..33 step through the levels 2..13 in thirds.
struct Dynamic_symbol {
    std::int32_t level = 1;
    std::int32_t step = 0;  // -1, 0 or +1
};
Dynamic_symbol decodeLegacyDynamic(std::uint32_t symbol);
std::int32_t legacyDynamicLow(std::uint32_t symbol);
std::int32_t legacyDynamicHigh(std::uint32_t symbol);
// The symbol that stands exactly for a level from 3 to 13; 0 otherwise.
std::uint32_t legacyDynamicPointIndex(std::int32_t level);

// A decimal number of a file name, false when it does not fit.
bool parseDecimal(const std::string& digits, std::uint32_t& out);

}  // namespace legacy_fields
