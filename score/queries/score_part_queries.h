#pragma once
// Part queries: positions a duration after or before another, the
// neighbouring notes of a position, how far the items before a position
// reach, the contents of a measure, and list indexes (where a packet stands
// or where a new one goes). Read-only walks over a part's list; they rely
// on its shape (header packets, then each measure's "Marker point" and its
// items, rhythmic items grouped by voice, then the "End marker"). A query
// that cannot find its measure answers the null position (marker 0, 0/1)
// or false; index outputs are always written. Document thread.

#include "score/document/score_part.h"
#include "score/values/score_dur.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

inline constexpr std::size_t kVoiceCount = 8;

// One pitch sounding on a staff.
struct Score_staff_pitch {
    Score_pos m_position;
    Score_pitch m_pitch;
    std::uint8_t m_voice = 1;
};

// ---- positions
// Moves forward by count / divis whole notes through the measures. A
// duration that ends on a barline gives the next measure's start (the last
// measure's end, count -2, when there is none); the result keeps the scale
// of the start's divisor (3/8 + 1/8 is 4/8).
Score_pos posAfterDuration(Score_part& part, const Score_pos& start, std::uint32_t count, std::uint32_t divis);
// Moves backward; a duration longer than everything gives the first measure's start.
Score_pos posBeforeDuration(const Score_part& part, const Score_pos& start, Score_dur duration);
// The first "Notes" or "Rest" after pos in its measure, grace notes left out.
Score_pos nextRhythmicPos(Score_part& part, const Score_pos& pos);
// Walking from start_marker to the end of pos's measure, the last "Notes" or
// "Rest" before pos that is no grace note; else (start_marker, 0/1, grace 1).
Score_pos previousRhythmicPos(Score_part& part, const Score_pos& pos, std::uint32_t start_marker);
// The n-th (from 0) "Notes" of the voice (0: any voice) not before pos.
Score_pos nthNotesFrom(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::uint32_t n);
// The furthest end of the rhythmic items of pos's measure that start at or
// before pos (pos itself when one starts there), on the staff (0: any) and
// in the voices (empty: any; a voice also matches its partner on the other
// data staff, v + 4 or v - 4).
Score_pos latestEndBefore(Score_part& part, std::uint8_t staff, const Score_pos& pos,
                          const std::set<std::uint8_t>& voices);
// The same for exactly one voice; items without a voice are passed over.
Score_pos latestEndBeforeInVoice(Score_part& part, std::uint8_t staff, std::uint8_t voice, const Score_pos& pos);
// "Marker" of the first "Marker point" in the list; 0 when none.
std::uint32_t firstMarkerInList(const Score_part& part);

// ---- measure contents
// "Rhythmic total" over "Rhythmic LCM"; 0/1 when the measure is missing.
Score_dur measureRhythmicTotal(Score_part& part, std::uint32_t marker);
// "Rhythmic voice totals" of voices 1..8 over "Rhythmic LCM"; 0/1 where missing.
std::array<Score_dur, kVoiceCount> voiceTotals(Score_part& part, std::uint32_t marker);
// Every pitch sounding on the staff in the measure, cross-staff notes of
// the other staff included, in position order.
void collectStaffPitches(Score_part& part, std::uint32_t marker, std::uint8_t staff,
                         std::vector<Score_staff_pitch>& pitches);

// ---- list indexes (packets before a packet, counted from the list's head)
// With exact, finds the packet at pos (of the type, 0: any; with marker 0 a
// header packet of the type); without, where a new item at pos goes. With a
// voice, only "Notes" and "Rest" of that voice are looked at and a higher
// voice ends the search. True when an existing packet matched; the index is
// the packet's, or the insertion place. measure_missing tells that pos's
// measure is not in the list.
bool findPacketIndex(Score_part& part, const Score_pos& pos, bool exact, std::int32_t packet_type, std::uint8_t voice,
                     std::size_t& index, bool& measure_missing);
bool indexAtPos(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::size_t& index, bool& measure_missing);
bool insertIndexAt(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::size_t& index,
                   bool& measure_missing);
bool indexOfTypeAtPos(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::int32_t packet_type,
                      std::size_t& index, bool& measure_missing);
// The first packet with that "Score objnum", in the main or the timeline list.
bool indexOfObjnum(const Score_part& part, std::uint32_t objnum, std::size_t& index);
bool indexOfObjnumInTm(const Score_part& part, std::uint32_t objnum, std::size_t& index);
// The end packet of a region ("Start or end" 2) with that objnum.
bool indexOfRegionEnd(const Score_part& part, std::uint32_t objnum, std::size_t& index);
// The first packet of the type up to and including the first "Marker point".
bool indexOfHeaderType(const Score_part& part, std::int32_t packet_type, std::size_t& index);
bool indexOfMarker(const Score_part& part, std::uint32_t marker, std::size_t& index);
// The "End marker", or the list size without one; always true.
bool endMarkerIndex(const Score_part& part, std::size_t& index);
// The measure's "Marker width" of the layout and part (0 when absent); when
// none, false with the index after the measure, where one belongs.
bool indexOfMarkerWidth(const Score_part& part, std::uint32_t marker, std::uint32_t layout_id, std::uint32_t part_id,
                        std::size_t& index);
// The packet with the objnum stands after the "End marker"; false when none has it.
bool isObjnumAfterEndMarker(const Score_part& part, std::uint32_t objnum);

// "Trill", "Hairpin", "Octave" and "Guitar technique" may span no time.
bool allowsZeroLengthRegion(std::int32_t packet_type);
