#pragma once
// The editing state's pointer and context information, updated from the
// hit test of the laid-out score. Window thread only.

#include "score/values/score_pos.h"

#include <cstdint>
#include <functional>

class Score_document;
class Score_layout;
class UI_state;

// Hit-tests (x, y) (page units) with the first entry voice in the
// note-entry modes, stores the result as the pointer information, and sets
// records a cursor change when the cursor moved to another place: another
// measure, system, frame or staff, and in the note-entry modes another staff
// degree, entry or tablature line. Nothing without a document or layout.
void setCursorInfo(UI_state& state, const Score_document* document, const Score_layout* layout, float x, float y);
// Hit-tests the point of a context click into m_context_info (every voice);
// stores and returns whether something was found.
bool updatePointInfo(UI_state& state, const Score_layout& layout, float x, float y);
// Asked before an object is placed at the pointer: false on a video staff,
// and on a sequence staff outside 'uins' and 'urul', unless the mode places
// a system-wide object.
bool isPlacementAllowed(const UI_state& state, Score_layout& layout);

// Whether an object of the part and data staff stands at the position (the
// edit commands' object test).
using UI_object_at = std::function<bool(std::int32_t part_id, std::int32_t data_staff, const Score_pos& position)>;

// What a two-click object laid over the selection spans: the first click
// at start on the staff, the pointer at the last object of that staff at or
// before end, or before it when end_excluded (a range's end lies past its
// last object).
struct UI_selection_span {
    Score_pos start;
    Score_pos end;
    bool end_excluded = false;
    std::int32_t part_id = 0;
    std::uint8_t staff_num = 1;
};
// The span of the range selection on the current staff; without a range,
// of the caret at the selection's start.
UI_selection_span rangeSpan(const UI_state& state);

// Lays the two clicks of a two-click object over the span: the first click
// at its start on the staff's top line (staff degree 100 when mark_above,
// else 0, in m_stretch_start), the pointer at the span's last position that
// holds an object of the first click's staff. False when a system or frame
// of the span is missing.
bool placeStretchOverSpan(UI_state& state, const Score_document* document, const Score_layout& layout,
                          const UI_selection_span& span, bool mark_above, const UI_object_at& object_at);
// placeStretchOverSpan over the range selection's span.
bool placeStretchFromSelection(UI_state& state, const Score_document* document, const Score_layout& layout,
                               bool mark_above, const UI_object_at& object_at);
