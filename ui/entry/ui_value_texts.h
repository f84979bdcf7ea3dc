#pragma once
// The short typed values of the in-place box: meters, dynamics, the three
// playback adjustments, swing, pauses, repeat counts, measure numbers, harp
// pedals and lyric syllables. Each text operation fills out; each reader
// returns true when it changed the packet and false, the packet then
// possibly part-changed, when it refuses the text. Window thread only.

#include "text/ustring.h"

#include <cstdint>

class Core_packet;

// Stores an enum code through the packet's status check: a code outside the
// property's table is reported (and thrown) there.
std::int32_t setEnumCodeIfValid(Core_packet& packet, std::int32_t property_id, std::uint16_t code);

void timeSignatureText(const Core_packet& packet, ustring& out);
bool parseTimeSignatureText(Core_packet& packet, const ustring& text);

// The dynamic name (with its tweak), after the words when there are some.
ustring dynamicPacketText(const Core_packet& packet);
bool parseDynamicText(Core_packet& packet, const ustring& text);

bool parseAdjustPitchText(Core_packet& packet, const ustring& text);
bool parseAdjustVolumeText(Core_packet& packet, const ustring& text);
void adjustTempoText(const Core_packet& packet, ustring& out);
bool parseAdjustTempoText(Core_packet& packet, const ustring& text);

void swingText(const Core_packet& packet, ustring& out);
bool parseSwingText(Core_packet& packet, const ustring& text);

void pauseText(const Core_packet& packet, ustring& out);
bool parsePauseText(Core_packet& packet, const ustring& text);

void repeatCountText(const Core_packet& packet, ustring& out);
bool parseRepeatCountText(Core_packet& packet, const ustring& text);

bool parseMeasureNumberText(Core_packet& packet, const ustring& text);

void harpPedalText(const Core_packet& packet, ustring& out);
bool parseHarpPedalText(Core_packet& packet, const ustring& text);

// "Lyric text", " _" per melisma step, "-" when the word goes on.
void lyricText(const Core_packet& packet, ustring& out);
