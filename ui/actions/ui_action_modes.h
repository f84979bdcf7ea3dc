#pragma once
// The mode dispatcher: places the item of the editing state's entry mode at
// the pointer (action 3 "Insert" and the palette actions that place at
// once). The placement routines register here per mode; a mode without one
// places nothing. Window thread only; registration at start-up, before any
// window runs.

#include <cstdint>

class Score_layout;
class Score_model;
class UI_state;

// Places at the pointer from the state's entry values; true when the score
// changed.
using UI_placement_routine = bool (*)(Score_model& document, Score_layout& layout, UI_state& state);

// Clears the selection, the in-place entry, the entry ranges and the tab
// digit timer, then runs the routine of the mode when the staff under the
// pointer takes it. False when nothing was placed.
bool insertWithCurrentMode(Score_model& document, Score_layout& layout, UI_state& state);

// False, nothing stored, for a mode that places nothing. Null unregisters.
bool registerPlacementRoutine(std::uint32_t mode, UI_placement_routine routine);
UI_placement_routine placementRoutine(std::uint32_t mode);
// Whether the mode is one that places an item.
bool isPlacementMode(std::uint32_t mode);
// Registers the placement routines of this library's families; the window
// calls it once at start-up.
void registerActionPlacements();

// The opening tempo, time and key signature of the score from the state's
// entry values (actions 332-375), registered by the signature placement.
struct UI_opening_routines {
    UI_placement_routine m_tempo = nullptr;
    UI_placement_routine m_time_signature = nullptr;
    UI_placement_routine m_key_signature = nullptr;
};
void registerOpeningRoutines(const UI_opening_routines& routines);
const UI_opening_routines& openingRoutines();
