#pragma once
// The score objects of one box (one staff in one measure frame) from the
// packets of one part at one marker, with a spacing entry per object. The
// paste-up writes "Score objnum" and "Box objnum" only into the document it
// is given; print and export paste up a copy. Document thread.
#include "score/layout/score_layout_types.h"
#include <cstdint>
#include <vector>

class Canvas_output;
class Core_packet;
class Score_document;
class Score_layout;
class Score_part;
class Score_rhythm_table;
struct Score_frame;
struct Score_pasteup_params;
struct Score_system;

// Runs once with the metapart (staff_num 1) and, for a normal measure, once
// with the staff's own part. first_measure: the system's first measure frame.
void pasteupBox(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                Score_layout& layout, Score_system& system, Score_frame& frame, Score_part& source,
                std::uint8_t staff_num, std::uint32_t marker, std::uint32_t staff_idx,
                const Score_rhythm_table* rhythm_table, std::vector<TPosition_info>& positions, bool first_measure);

// The chord symbols of the layout's "Chord part" above staff 0.
void pasteupChordPart(const Score_pasteup_params& params, Score_document& document, Canvas_output* canvas,
                      Score_layout& layout, Score_system& system, Score_frame& frame, Score_part& part,
                      std::uint8_t staff_num, std::uint32_t marker, std::uint32_t staff_idx,
                      std::vector<TPosition_info>& positions);

// Room that a "Gliss" text or a "Jazz bend" glyph needs beside its note: a
// copy of the current entry for any voice, with the space set.
void addPositionExtents(const Score_pasteup_params& params, const Score_layout& layout, const Score_system& system,
                        const Core_packet& packet, const TPosition_info& current,
                        std::vector<TPosition_info>& positions);
