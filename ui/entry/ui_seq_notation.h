#pragma once
// Sequence parts to notation: a part's timed items through the staff and
// voice split and the quantizer into notes and rests, pasted through a local
// clipboard set. Document thread (the window's, or the importing thread's).

#include "score/document/score_seq_items.h"
#include "score/values/score_pos.h"
#include "ui/state/ui_quantize_settings.h"

#include <vector>

class Score_model;
class Score_part;

// Notates the items into the part from start to end. True when the
// document changed, or when undo_open was set (the pastes then merge into
// the last undo step).
bool quantizeToNotation(Score_model& document, Score_part& part, const UI_quantize_settings& settings,
                        std::vector<Score_seq_item> items, const Score_pos& start, const Score_pos& end,
                        bool undo_open);

// Converts the part (steps shared by the import and the action): its items
// over the whole score, then "Part type" Notation and an empty timeline list.
// Returns the undo flag to run on with.
bool convertPartToNotation(Score_model& document, Score_part& part, const UI_quantize_settings& settings,
                           bool undo_open);

// Every part that holds timed items or timeline packets becomes notation;
// the changes merge into the last undo step (the import's). True. With
// merged_notes, also the count of notes the notation holds no note of their
// own for: notes of one pitch that fall together at its resolution.
bool convertSequencePartsAfterImport(Score_model& document, const UI_quantize_settings& settings,
                                     std::size_t* merged_notes = nullptr);

class Score_layout;
class UI_state;
struct Score_selection;

// Converts the targets' parts in one undo step; a part named by consecutive
// targets is converted once.
void convertTargetsToNotation(Score_model& document, const std::vector<Score_selection>& targets,
                              const UI_quantize_settings& settings);

// Tools > Convert To Notation: each part of the selection's targets (the
// selected part without targets) converted in one undo step; a part named by
// consecutive targets is converted once (ui_seq_convert_selection.cpp). True.
bool convertSelectionToNotation(Score_model& document, UI_state& state, Score_layout& layout);
