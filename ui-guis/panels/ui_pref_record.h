#pragma once
// UI_pref_record: the small panel a score window shows over its view while
// the editing state is ready to record: the count-in and the pre-roll of
// the next real-time recording, and the button that starts it (command
// 221). It edits three settings of the window's editing state. Window
// thread only.

#include "ui-interface/ui_interface.h"

class UI_control_checkbox;
class UI_control_pulldown;

class UI_pref_record : public UI_interface {
public:
    UI_pref_record();

    void buildContents(const void* context, Canvas_output* canvas) override;
    // The three controls into the editing state.
    void applyToState(UI_state* state, UI_preferences* preferences) override;
    // The editing state into the three controls; a count-in none of the
    // entries offers leaves the list where it was.
    void syncFromState(UI_state* state) override;

    // Owned by the layout.
    UI_control_pulldown* m_countin_pulldown = nullptr;
    UI_control_checkbox* m_preroll_checkbox = nullptr;
    UI_control_checkbox* m_preroll_click_checkbox = nullptr;
};
