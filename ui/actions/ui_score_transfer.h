#pragma once
// UI_score_transfer: a received score merged into a window's score. Each
// received part is matched with a window part (the tempo part by
// instrument id 96, else by "Track uuid") or added as a new part, one undo
// step each; then the received music, tempo and rehearsal marks included,
// replaces the window's from its first measure on, as the paste's own undo
// step. Built on the stack for one transfer; window thread only.

#include "score/document/score_selection.h"

#include <cstdint>
#include <vector>

class Score_model;
class Score_part;

struct UI_staff_mapping {
    std::int32_t m_source_part_id = 0;
    std::int32_t m_source_staff = 0;
    std::int32_t m_dest_part_id = 0;
    std::int32_t m_dest_staff = 0;
};

class UI_score_transfer {
public:
    UI_score_transfer() = default;

    // True when a staff was mapped (and the music pasted).
    bool run(Score_model& received, Score_model& window);
    void mapParts(Score_model& received, Score_model& window);
    // The received part added to the window's score with its setup, a new
    // part id and track reference; null unless it uses exactly one
    // instrument.
    Score_part* createMatchingPart(Score_model& window, Score_model& received, const Score_part& part);
    // Object targets for the received metapart's tempo and rehearsal marks.
    void collectTempoTargets(Score_model& received, std::vector<Score_selection>& targets);
    void transferContent(Score_model& received, Score_model& window);

    std::vector<UI_staff_mapping> m_staff_map;
    bool m_parts_created = false;
};
