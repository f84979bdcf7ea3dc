#pragma once
// Two steps of entering notes by pointer: a new item continues a tuplet its
// voice has begun, and a re-pitched note takes the notes tied from it along.
// Window thread only.

#include "score/values/score_dur.h"
#include "score/values/score_pos.h"

#include <cstdint>
#include <vector>

class Core_packet;
class Core_packet_list;
class Score_layout;
class Score_model;
class Score_part;
class UI_state;

// When the item's voice has an unfinished tuplet before position in its
// measure, scales the item's duration (duration when use_duration, else the
// packet's own) by the tuplet's ratio and writes it with the tuplet's
// numbers and group total into packet.
void joinOpenTuplet(Score_part& part, const Score_pos& position, Core_packet& packet, Score_dur duration,
                    bool use_duration);

// Follows tie tie_objnum from the note at position forward through the
// notes of the voice that take it in (no further than the next measure),
// replacing old_pitch by new_pitch in each and moving their pitch
// attachments along; appends the steps to delta. The view and the editing
// state are for the callers' symmetry with the other placement helpers.
void repitchTieChain(Score_model& document, Score_layout& view, UI_state& state, Score_part& part,
                     const Score_pos& position, std::uint32_t tie_objnum, std::uint8_t voice, std::uint16_t old_pitch,
                     std::uint16_t new_pitch, Core_packet_list& delta);

// One "Tie" per code from the note at start in the voice, each replacing a
// tie in the same slot there. The first tie pushes an undo step unless merge
// is set; the rest merge into it. True when a tie was written or merge was
// set; nothing happens for an empty list.
bool addTiesAt(Score_model& document, Score_part& part, const Score_pos& start, std::uint8_t voice,
               const std::vector<std::uint16_t>& codes, bool merge);
// Removes the ties at start in the voice that hang on the codes, as one undo
// step. True.
bool removeTiesAt(Score_model& document, Score_part& part, const Score_pos& start, std::uint8_t voice,
                  const std::vector<std::uint16_t>& codes);
