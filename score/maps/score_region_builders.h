#pragma once
// The region lists of a part (score_part_maps.h) for the notated lines:
// slurs, hairpins, octave lines, trills, phrases and guitar techniques, each
// stored as a begin and an end packet of one type sharing a "Region ID", and
// bends, single packets whose length is a time. Each builder clears the list
// it fills. Problems are logged (category 1) and the packet passed over; the
// builders always complete. Document thread.

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_region_list.h"

#include <cstdint>
#include <vector>

// Hairpins are marked as ending on notes on the lists of these staffs.
inline constexpr std::uint8_t kHairpinMarkedStaffs = 2;
// From this voice on the part has voices of its second staff.
inline constexpr std::uint8_t kFirstSecondStaffVoice = 5;

// Pairs the part's packets of one region type in score order: an end closes
// the oldest open begin with its region id and staff. Gives begins without a
// "Score objnum" a new one and writes it into the end packet too. Slurs and
// phrases of zero length are dropped; a packet with a "Specific divis" of 0
// is passed over with a warning.
void buildRegionList(Score_document& document, Score_part& part, std::int32_t packet_type,
                     std::vector<TRegion_pair>& out);

// Each pairs its type, defaults the staff side, files the pairs (per staff
// number where the list has one) and sorts every list.
void buildSlurMaps(Score_document& document, Score_part& part);
// Also marks the hairpins of staffs 1 and 2 that end inside a note.
void buildHairpinMaps(Score_document& document, Score_part& part);
void buildOctaveMap(Score_document& document, Score_part& part);
void buildTrillMap(Score_document& document, Score_part& part);
void buildPhraseMaps(Score_document& document, Score_part& part);
void buildGuitartechMaps(Score_document& document, Score_part& part);

// The end of a "Notes" packet that starts at start: its duration added.
Score_pos noteEnd(const Core_packet& notes, const Score_pos& start);
// A hairpin's m_next_pos marks it as ending on the note from start to end.
bool liesInNote(const Score_pos& position, const Score_pos& start, const Score_pos& end);
// Sets m_ends_on_note on the hairpins of list whose end lies inside the
// duration of one of the staff's "Notes" packets. The list must be sorted.
void markHairpinsEndingOnNotes(Score_part& part, Score_region_list& list, std::uint8_t staff);
// Links, both ways, a hairpin that ends exactly where another one starts on
// the same staff list and side (above, then below).
void linkHairpins(Score_part& part);
void linkHairpinsOnSide(Score_part& part, std::size_t index, std::int32_t side);

// Rebuilds bend_map: each "Bend" runs from its position to the grid position
// at or after its last "Bend wtimes" time. Needs the marker time maps.
void updateBendMaps(Score_document& document, Score_part& part);
