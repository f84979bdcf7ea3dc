#pragma once
// Helpers shared by everything that handles text in a score: the order and
// validity of font descriptions, the default text style of a packet, page-text
// metadata kinds and text styles, lyric syllables, shortened names, the voices
// of a voice filter, and two packet helpers. Free functions without state;
// any thread.

#include "core/core_packet.h"
#include "score/records/canvas_fontspec.h"
#include "text/ustring.h"

#include <cstdint>
#include <vector>

// "Style ID" codes.
inline constexpr std::int32_t kStyleNone = 1;
inline constexpr std::int32_t kStyleTitle = 2;
inline constexpr std::int32_t kStyleSubtitle = 3;
inline constexpr std::int32_t kStyleDedication = 4;
inline constexpr std::int32_t kStyleCredit = 5;
inline constexpr std::int32_t kStylePartName = 6;
inline constexpr std::int32_t kStyleCopyright = 7;
inline constexpr std::int32_t kStyleDate = 8;
inline constexpr std::int32_t kStyleMeasureNumbers = 10;
inline constexpr std::int32_t kStylePageNumbers = 11;
inline constexpr std::int32_t kStyleText = 12;
inline constexpr std::int32_t kStyleLyrics = 13;
inline constexpr std::int32_t kStyleTempoMarkings = 14;
inline constexpr std::int32_t kStyleInstrumentChanges = 17;
inline constexpr std::int32_t kStyleEndingNumbers = 19;
inline constexpr std::int32_t kStyleRehearsal = 23;
inline constexpr std::int32_t kStyleExpressions = 24;
inline constexpr std::int32_t kStyleFlowDirections = 25;
inline constexpr std::int32_t kStyleTabNumbers = 26;
inline constexpr std::int32_t kStyleGliss = 32;

// "Metadata ID" codes.
inline constexpr std::int32_t kMetadataNone = 1;
inline constexpr std::int32_t kMetadataTitle = 2;
inline constexpr std::int32_t kMetadataSubtitle = 3;
inline constexpr std::int32_t kMetadataCredit = 4;
inline constexpr std::int32_t kMetadataDedication = 5;
inline constexpr std::int32_t kMetadataCopyright = 6;
inline constexpr std::int32_t kMetadataDate = 7;
inline constexpr std::int32_t kMetadataPageNumber = 8;
inline constexpr std::int32_t kMetadataPartName = 9;

// Families (as 16-bit units, a prefix first), variants, size, bold (false
// first), italic. The key order of the drawing-resource cache's font maps.
bool fontspecLess(const Canvas_fontspec& a, const Canvas_fontspec& b);
// A family and a size above 0.
bool fontspecIsValid(const Canvas_fontspec& fontspec);
// "Font family", "Font variant", "Font size", "Font bold old", "Font italic
// old"; an absent property leaves its member as it was.
void readFontFromPacket(Canvas_fontspec& fontspec, const Core_packet& packet);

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
void splitLyricSyllable(Core_packet& packet, const ustring& text);

// A name shortened for a narrow display by dropping vowels and digits. The
// result may hold max + 1 characters (stored names rely on it).
ustring abbreviateName(const ustring& text, std::size_t max);

// The voice numbers (1..8) an "Apply to voice" code selects on a staff.
void voiceListForFilter(std::int32_t code, std::int32_t staff, std::vector<std::uint8_t>& voices);

// False for Marker width, End marker, System break, Link to next measure and Rest.
bool isItemPacketType(const Core_packet& packet);

// A new "Use instrument" packet whose "Track refs" holds the one reference.
void makeUseInstrumentPacket(Core_packet& packet, std::int32_t track_reference);
