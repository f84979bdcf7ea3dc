#pragma once
// Layout handles: a system's distance from the system above and a staff's
// top padding, dragged with feedback and recorded as "System formatting"
// and "Staff formatting" header packets, with undo; and the removal of such
// fixed spacing. Window thread only.

#include "score/layout/score_layout_types.h"

#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;
struct UI_action_call;

// Moves the grabbed handle by the pointer's travel since previous (layout
// units, y upwards) in the laid-out systems only.
void previewHandleDrag(Score_layout& layout, UI_state& state, const TPoint& previous);
// Records the previewed value of the grabbed handle.
void commitHandleDrag(Score_model& document, Score_layout& layout, UI_state& state);
// Removes the fixed spacing of the grabbed handle; false when none.
bool resetHandle(Score_model& document, Score_layout& layout, UI_state& state);
bool removeSystemSpacing(Score_model& document, Score_layout& layout, std::int32_t system_idx);
bool removeStaffSpacing(Score_model& document, Score_layout& layout, std::int32_t system_idx, std::int32_t part_id,
                        std::uint8_t staff_num);

bool actRemoveStaffSpacing(UI_action_call& call);
bool actRemoveSystemSpacing(UI_action_call& call);
bool actResetHandle(UI_action_call& call);
