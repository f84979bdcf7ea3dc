#pragma once
// The action dispatcher: the one entry through which every editing command
// of a score window runs (menus, keys, palettes, panels, scripts), by its
// "UI command" number. It checks the number against the editing state,
// performs it by the action table's handler and answers what it changed.
// Window thread only; it keeps no state between calls. A packet error inside
// an action propagates to the caller.

#include "ui/actions/ui_action_result.h"

#include <cstdint>

class Score_layout;
class Score_model;
class UI_panel_set;
class UI_state;

// layout is the view the window shows (the parts-control layout in 'pctl'),
// panels the window's docked panels; either may be null. changed: the
// document changed, by the action table's result rule; changes: what the
// state recorded, taken from it once the action ends.
Action_result performAction(Score_model& document, Score_layout* layout, UI_state& state, UI_panel_set* panels,
                            std::uint32_t action);

// Whether the number's routine exists in this build; the window greys the
// menu items of the others, which answer false and change nothing.
bool isActionBound(std::uint32_t action);
