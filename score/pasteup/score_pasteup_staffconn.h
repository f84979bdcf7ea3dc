#pragma once
// The connectors of one staff of a finished system, in a fixed order: per
// voice ties, lyric lines, beams, grace beams, tremolo beams and tuplets;
// then the region markings, the single-packet markings, repeat endings and
// tempo changes. Every connector goes into the system's m_connectors. Keeps
// no state between calls. Document thread.

#include <cstdint>

class Canvas_output;
class Score_document;
class Score_layout;
class Score_part;
struct Score_pasteup_params;
struct Score_rhythm_index;
struct Score_rhythm_measure;
struct Score_system;

// rhythm_index: one entry per measure frame of the system, in order;
// second_index is kept beside it by the system paste-up and not read here;
// next_tables: the entry of the first measure after the system (no tables
// when the score ends with the system).
void pasteupStaffConnectors(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                            Score_layout& layout, Score_system& system, Score_part& part, std::uint8_t staff_num,
                            std::uint32_t staff_idx, const Score_rhythm_index& rhythm_index,
                            const Score_rhythm_index& second_index, const Score_rhythm_measure& next_tables);
