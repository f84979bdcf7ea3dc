#pragma once
// The text styles of a built-in glyph set kept apart from the set, so that a
// program that needs only them (an import hands them to the document) reads
// a few packets, not the whole set. Beside the set's file X the build writes
//   X.styles         the set's "Text style" packets, in order, as a packet list
//   X.styles.chunk   its binary copy (as for every shipped list)
//   X.styles.source  the size, modification time and CRC-32 of X they came from
// The copy is read only while X is what it was made from: the same size and
// time, or else the same bytes.

#include "core/core_packet_list.h"
#include "text/ustring.h"

#include <filesystem>

inline constexpr char kGlyphsetStylesSuffix[] = ".styles";
inline constexpr char kGlyphsetStylesSourceSuffix[] = ".styles.source";

// Build step: writes the three files beside the set's file. False with the
// reason when the set does not read whole or its styles do not read back
// equal.
bool writeGlyphsetStylesCopy(const std::filesystem::path& set_file, ustring& error);
// The set's "Text style" packets from the copy; false (nothing appended)
// when there is no copy or it does not belong to the set's file as it is now.
bool readGlyphsetStylesCopy(const std::filesystem::path& set_file, Core_packet_list& styles);
