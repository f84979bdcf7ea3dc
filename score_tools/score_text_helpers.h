#pragma once
// Helpers shared by everything that handles text in a score: font
// descriptions read from packets, the default text style of a packet,
// page-text metadata kinds and text styles, lyric syllables, shortened names,
// the voices of a voice filter, and two packet helpers. Free functions without
// state; any thread.

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// "Style ID" codes.
inline constexpr std::int32_t kStyleNone = ENUM_STYLE_ID_NONE;
inline constexpr std::int32_t kStyleTitle = ENUM_STYLE_ID_TITLE;
inline constexpr std::int32_t kStyleSubtitle = ENUM_STYLE_ID_SUBTITLE;
inline constexpr std::int32_t kStyleDedication = ENUM_STYLE_ID_DEDICATION;
inline constexpr std::int32_t kStyleCredit = ENUM_STYLE_ID_CREDIT;
inline constexpr std::int32_t kStylePartName = ENUM_STYLE_ID_PART_NAME;
inline constexpr std::int32_t kStyleCopyright = ENUM_STYLE_ID_COPYRIGHT;
inline constexpr std::int32_t kStyleDate = ENUM_STYLE_ID_DATE;
inline constexpr std::int32_t kStyleMeasureNumbers = ENUM_STYLE_ID_MEASURE_NUMBERS;
inline constexpr std::int32_t kStylePageNumbers = ENUM_STYLE_ID_PAGE_NUMBERS;
inline constexpr std::int32_t kStyleText = ENUM_STYLE_ID_TEXT;
inline constexpr std::int32_t kStyleLyrics = ENUM_STYLE_ID_LYRICS;
inline constexpr std::int32_t kStyleTempoMarkings = ENUM_STYLE_ID_TEMPO_MARKINGS;
inline constexpr std::int32_t kStyleInstrumentChanges = ENUM_STYLE_ID_INSTRUMENT_CHANGES;
inline constexpr std::int32_t kStyleEndingNumbers = ENUM_STYLE_ID_ENDING_NUMBERS;
inline constexpr std::int32_t kStyleRehearsal = ENUM_STYLE_ID_REHEARSAL;
inline constexpr std::int32_t kStyleExpressions = ENUM_STYLE_ID_EXPRESSIONS;
inline constexpr std::int32_t kStyleFlowDirections = ENUM_STYLE_ID_FLOW_DIRECTIONS;
inline constexpr std::int32_t kStyleTabNumbers = ENUM_STYLE_ID_TAB_NUMBERS;
inline constexpr std::int32_t kStyleGliss = ENUM_STYLE_ID_GLISS;

// "Metadata ID" codes.
inline constexpr std::int32_t kMetadataNone = ENUM_METADATA_ID_NONE;
inline constexpr std::int32_t kMetadataTitle = ENUM_METADATA_ID_TITLE;
inline constexpr std::int32_t kMetadataSubtitle = ENUM_METADATA_ID_SUBTITLE;
inline constexpr std::int32_t kMetadataCredit = ENUM_METADATA_ID_CREDIT;
inline constexpr std::int32_t kMetadataDedication = ENUM_METADATA_ID_DEDICATION;
inline constexpr std::int32_t kMetadataCopyright = ENUM_METADATA_ID_COPYRIGHT;
inline constexpr std::int32_t kMetadataDate = ENUM_METADATA_ID_DATE;
inline constexpr std::int32_t kMetadataPageNumber = ENUM_METADATA_ID_PAGE_NUMBER;
inline constexpr std::int32_t kMetadataPartName = ENUM_METADATA_ID_PART_NAME;

// "Font family", "Font variant", "Font size", "Font bold old", "Font italic
// old"; an absent property leaves its member as it was.
void readFontFromPacket(Canvas_fontspec& fontspec, const Core_packet& packet);

// The fonts of the text styles in a packet list, for a staff space (the
// styles' sizes are given for a space of 5). Every "Text style" packet with
// the style id fills the font in list order, so later packets win; members
// that no packet carries keep the caller's values. False when none matched.
bool styleFontspecFromList(std::uint32_t style_id, float staff_space, const Core_packet_list& styles,
                           Canvas_fontspec& font);

std::int32_t metadataToStyleId(std::int32_t metadata_id);
std::int32_t styleIdToMetadata(std::int32_t style_id);

// Page text, Rehearsal, Text and Lyric packets.
bool packetHasTextStyle(const Core_packet& packet);
// The stored "Style ID" when the packet has one, else the style its type
// (and, for an Expression, its definition) implies.
std::int32_t defaultStyleIdForPacket(const Core_packet& packet);

// For a "Lyric" packet: the syllable without its trailing run of blanks,
// underscores and hyphens into "Lyric text" (removed when empty), the number
// of underscores into "Melisma count", whether a hyphen ends it into "Word
// continues". Other packets are left alone.
void setLyricFromText(Core_packet& packet, const ustring& text);

// A name shortened for a narrow display by dropping vowels and digits. The
// result may hold max + 1 characters (stored names rely on it).
ustring abbreviateName(const ustring& text, std::size_t max);

// The voice numbers (1..8) an "Apply to voice" code selects on a staff.
void voiceListForFilter(std::int32_t code, std::int32_t staff, std::vector<std::uint8_t>& voices);

// False for Marker width, End marker, System break, Link to next measure and Rest.
bool isItemPacketType(const Core_packet& packet);

// A new "Use instrument" packet whose "Track refs" holds the one reference.
void makeUseInstrumentPacket(Core_packet& packet, std::int32_t track_reference);
