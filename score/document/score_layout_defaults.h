#pragma once
// The values a new "Layout control" packet is filled with, the two device
// layouts ("iPad", "iPhone") with their page texts, the named layout that a
// score can be opened with, and a layout's glyph set. An enumeration value
// that is no code of its enumeration raises the packet error.
// Document thread.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/document/score_document.h"
#include "text/ustring.h"

#include <cstdint>

// A4 in points, and the letter sizes the letter-sizes flag chooses by part count.
inline constexpr float kA4PageWidth = 595.2756f;
inline constexpr float kA4PageHeight = 841.88983f;
inline constexpr float kLetterPageWidth = 612.0f;
inline constexpr float kLetterPageHeight = 792.0f;
inline constexpr float kLegalPageHeight = 1008.0f;
inline constexpr float kTabloidPageWidth = 792.0f;
inline constexpr float kTabloidPageHeight = 1224.0f;

// The named layout applyNamedLayout knows.
inline constexpr ustring_view kLeadsheetLayoutName = u"leadsheet";

// A full layout ("Full Score") for part_count parts, or a parts layout
// ("Parts"): spacing, page size, margins, measure numbers, system titles,
// brackets and barlines.
void setDefaultLayoutProperties(Core_packet& packet, std::uint32_t part_count, bool letter_sizes, bool parts_layout);
// Appends a "Layout control" and four "Page text" packets (title, subtitle,
// composer, page number) of a device layout.
void makeIpadLayout(Core_packet_list& packets);
void makeIphoneLayout(Core_packet_list& packets);
// With "leadsheet" (exactly), sets the jazz glyph set, four measures a
// system and the system titles in the first two "Layout control" packets;
// any other name changes nothing.
void applyNamedLayout(Score_document& document, ustring_view layout_name);
// "Glyphset ID"; 1 ("Default") when absent.
std::int32_t getGlyphsetId(const Core_packet& layout_control);
