#pragma once
// Keyboard navigation of a score window: the entry cursor stepped from
// position to position, the editing cursor moved from note to note and
// staff to staff, the range selection grown and shrunk, the play position
// moved, and a measure found by its number or rehearsal text. None of them
// changes the score. Window thread only.

#include "score/values/score_pos.h"
#include "text/ustring.h"

#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;
struct UI_action_call;

// ---- entry cursor (the pointer in page units)
void moveCursorNext(Score_model& document, Score_layout& layout, UI_state& state);
void moveCursorPrevious(Score_model& document, Score_layout& layout, UI_state& state);

// ---- editing cursor and range
// The first note or rest after p in its measure, else that measure's end;
// from a measure end, the first of the next visible measure (its end when it
// holds none). Marker 0 past the last visible measure.
Score_pos nextPositionAfter(Score_model& document, const Score_layout& layout, const UI_state& state,
                            const Score_pos& p);
// Actions 9-12; the step-entry engine's answer in step mode, else false.
bool moveCursor(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);
void moveCursorUp(Score_model& document, Score_layout& layout, UI_state& state);
void moveCursorDown(Score_model& document, Score_layout& layout, UI_state& state);
void extendRangeLeft(Score_model& document, Score_layout& layout, UI_state& state);
void extendRangeRight(Score_model& document, Score_layout& layout, UI_state& state);
void extendRangeUp(Score_model& document, Score_layout& layout, UI_state& state);
void extendRangeDown(Score_model& document, Score_layout& layout, UI_state& state);
// Actions 17-20 through the four above.
void extendRange(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action);

// ---- play position; both answer false
// Actions 32 (next) and 33 (previous).
bool movePlayPosition(Score_model& document, Score_layout* layout, UI_state& state, std::uint32_t action);
// The Go To dialog: a measure number with an optional letter suffix ("12a"),
// else a rehearsal mark's text, compared without case.
bool goToMeasureText(Score_model& document, Score_layout* layout, UI_state& state, const ustring& measure_text,
                     const ustring& rehearsal_text);
// Longer texts are no measure number.
inline constexpr std::size_t kMeasureTextLimit = 64;

// ---- the dispatcher's handlers
bool actMoveEntryCursor(UI_action_call& call);
bool actMoveCursor(UI_action_call& call);
bool actMovePlayPosition(UI_action_call& call);
bool actTimelineClick(UI_action_call& call);
