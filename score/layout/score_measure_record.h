#pragma once
// Score_measure_record: what the paste-up of a box knows about the staff's
// measure and hands to its objects through the placement context: the
// measure's rhythm table and the key and clef in force. Caller's thread.

#include "score/document/score_part_maps.h"

#include <cstdint>

class Score_rhythm_table;

struct Score_measure_record {
    // Null when the measure has no table (the objects fall back to their
    // packets).
    const Score_rhythm_table* m_rhythm_table = nullptr;
    // Spelled index the key spellings are relative to (C).
    std::uint32_t m_reference_tonic = 2;
    TClef_info m_clef;
    // Spelled index of the staff's display-transposition key.
    std::int32_t m_transposition_tonic = 2;
};
