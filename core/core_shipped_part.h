#pragma once
// A part of a shipped file kept apart, so that a program that needs only it
// reads a few packets, not the whole file (a glyph set's text styles, the
// new-score template's master settings). Beside the file X the build writes
//   X<suffix>         the part's packets, in order, as a packet list
//   X<suffix>.chunk   its binary copy (as for every shipped list)
//   X<suffix>.source  the size, modification time and CRC-32 of X it came from
// The part is read only while X is what it was made from: the same size and
// time, or else the same bytes.

#include "core/core_packet_list.h"
#include "text/ustring.h"

#include <cstdint>
#include <filesystem>

// What a part was made from: the file's size and time, and its bytes' CRC.
struct Core_shipped_source {
    std::uint64_t size = 0;
    std::int64_t seconds = 0;
    std::int64_t nanoseconds = 0;
    std::uint32_t crc = 0;
};

// The file's size and time, taken before the file is read: a change while
// it is read gives it a later time, which sends readers to its bytes.
bool shippedSourceOf(const std::filesystem::path& file, Core_shipped_source& source);

// Build step: the three files beside file, the CRC of its bytes added to
// source. False with the reason when the part does not read back equal.
bool writeShippedPart(const std::filesystem::path& file, const char* suffix, Core_shipped_source source,
                      const Core_packet_list& part, ustring& error);
// The part's packets; false (nothing appended) when there is no copy, it
// does not belong to the file as it is now, or it reads with warnings.
bool readShippedPart(const std::filesystem::path& file, const char* suffix, Core_packet_list& part);
