#pragma once
// Clicks, drags and releases of the score view: what a selection click
// selects, the rubber band and its range, the step-entry and real-time
// entry positions, playback moved while it waits, and the plug-in preset
// instrument under the pointer. Points are layout units, y upwards. Window
// thread only.

#include "score/document/score_selection.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <vector>

class Core_packet;
class Score_layout;
class Score_model;
class UI_state;

// hits: the objects under the point, as the view hit-tested them. count 1
// single, 2 double, 3 or more triple; add with Ctrl or when the view's event
// asks for adding.
void clickSelect(Score_model& document, Score_layout& layout, UI_state& state, const std::vector<Score_selection>& hits,
                 float x, float y, int count, bool add);
void clickStepEntry(Score_model& document, Score_layout& layout, UI_state& state, float x, float y);
void clickWhilePlaying(Score_model& document, Score_layout& layout, UI_state& state, float x, float y);
void clickRealtimeEntry(Score_model& document, Score_layout& layout, UI_state& state, float x, float y);
// Each pointer move with the button down.
void dragUpdate(Score_layout& layout, UI_state& state, const TPoint& point);
// The release after a drag.
void finishDragSelect(Score_model& document, Score_layout& layout, UI_state& state);
// True when the instrument at the pointer is a plug-in preset instrument
// with a preset identifier, which preset receives.
bool pluginPresetInstrumentAtPointer(Score_model& document, const UI_state& state, ustring& preset);

// The packets a finished object drag changed, where they stand: the part
// (0 the metapart), its timeline list or its main list, the index and the
// copies before and after; a region's end packet likewise.
struct UI_drag_packets {
    std::int32_t part_id = 0;
    bool in_tm = false;
    std::size_t index = 0;
    const Core_packet* initial = nullptr;
    const Core_packet* edited = nullptr;
    std::size_t partner_index = 0;
    const Core_packet* partner_initial = nullptr;
    const Core_packet* partner = nullptr;
};
// Writes the properties the drag set in its edited packets over the
// initial ones, as one delta with one undo step; false, with nothing
// written, when none differs. The paste-up of the change draws it again.
bool commitDrag(Score_model& document, const UI_drag_packets& drag);
