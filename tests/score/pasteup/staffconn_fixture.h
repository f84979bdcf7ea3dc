#pragma once
// The connector paste-up of generated scores: a rhythm index built from the
// bench's frames, the paste-up of every staff, region entries and tied
// chords made in code, and a text dump of a system's connectors in list
// order.

#include "core/core_packet.h"
#include "score/document/score_region_list.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score/values/score_pitch.h"
#include "score/values/score_pos.h"
#include "tests/score/pasteup/pasteup_fixture.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace staffconn_test {

using pasteup_test::Score_bench;

// Layout systems holding only marker ranges, so that the layout knows which
// system shows a measure.
void setSystemRanges(Score_layout& layout, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ranges);

// One entry per measure frame of the bench's system.
Score_rhythm_index rhythmIndex(Score_bench& bench);

// The boxes of every frame, then the connectors of every staff in staff
// order; next_tables: the entry of the measure after the system (or none).
void pasteupConnectors(Score_bench& bench, std::uint32_t next_marker = 0);

// One line per connector: "kind staff S from -> to" and what the kind adds
// (slur piece, tie ends, hyphen or extender, revealed).
std::string dumpConnectors(const Score_system& system);

// A region entry whose begin and end packets have the type.
TRegion_pair regionEntry(std::int32_t packet_type, const Score_pos& start, const Score_pos& end,
                         std::uint32_t objnum = 70);

// A chord at the count lasting duration quarters, its "Score objnum" set,
// with the pitches that a tie leaves and enters.
Core_packet chord(std::uint32_t count, std::uint32_t duration, std::uint8_t voice, std::uint32_t objnum,
                  const std::vector<Score_pitch>& pitches, const std::vector<Score_pitch>& tie_in = {},
                  const std::vector<Score_pitch>& tie_out = {});

}  // namespace staffconn_test
