#pragma once
// The text styles of a built-in glyph set kept apart from the set
// (core_shipped_part.h), so that a program that needs only them (an import
// hands them to the document) reads a few packets, not the whole set: beside
// the set's file X, X.styles holds its "Text style" packets, in order, with
// X.styles.chunk and X.styles.source.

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
