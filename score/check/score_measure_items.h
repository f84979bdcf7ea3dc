#pragma once
// The "Notes", "Tie" and "Beam" packets that a cursor over one measure stops
// on (cursor at the marker, filtered to it), read once with their voices and
// positions, so that the tie and beam relinks of every voice work on one
// walk of the measure. The items point into the part's list and stay valid
// while the relinks run: those write tie lists, beam sides and objnums only,
// never a voice, an offset or a grace number. What a note held when read
// spares the relinks removals of properties it lacks: read the measure
// again before relinking it a second time. Used on the thread that owns
// the document.

#include "core/core_packet.h"
#include "score/document/score_part.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

struct Score_measure_item {
    Core_packet* m_packet = nullptr;
    std::int32_t m_type = 0;
    // The cursor's marker at the packet (the measure's, unless marker 0 read the whole part).
    std::uint32_t m_marker = 0;
    // "Voice" as the cursor reads it ("Notes" only, 1 when absent, unchecked).
    std::uint8_t m_note_voice = 0;
    // "Voice" of a note or "Attached voice" of a tie or beam, 1 when absent
    // or outside 1..8.
    std::uint8_t m_voice = 1;
    // Of a note: the cursor's position of it, and whether it held tie lists
    // or a "Beam side" when read.
    Score_pos m_position{0, 0, 1, 0};
    bool m_tie_lists = false;
    bool m_beam_side = false;
};

class Score_measure_items {
public:
    // Reads the measure anew; the vector keeps its capacity.
    void collect(Score_part& part, std::uint32_t marker);
    // Nothing collected: no measure.
    void clear();

    bool holds(std::uint32_t marker) const { return m_valid && m_marker == marker; }
    std::uint32_t marker() const { return m_marker; }
    const std::vector<Score_measure_item>& items() const { return m_items; }
    // The highest m_voice of the items, 0 when there are none.
    std::uint8_t highestVoice() const { return m_highest; }

private:
    std::vector<Score_measure_item> m_items;
    std::uint32_t m_marker = 0;
    std::uint8_t m_highest = 0;
    bool m_valid = false;
};
