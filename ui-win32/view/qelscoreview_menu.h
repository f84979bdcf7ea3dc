#pragma once
// The score view's context menu, built from what lay under the pointer and
// the summary of the selection. Window thread only.
#include "text/ustring.h"
#include "ui/state/ui_state_values.h"

#include <cstdint>
#include <memory>

class Flat_menu;

// Facts of the measure under the pointer; the defaults stand for facts that
// cannot be read.
struct Context_measure_facts {
    // "Show measure num": 1 automatic, 2 always, 3 never.
    std::int32_t number_display = 1;
    // "Marker type": 1 regular, 2 pickup, 3 partial.
    std::int32_t kind = 1;
    ustring number_text;
    // 1 none, 2 new system, 3 new page.
    std::int32_t forced_break = 1;
    bool linked_to_next = false;
};

struct Context_menu_facts {
    // The pointer was over the score: sections A and L.
    bool info_found = false;
    bool has_objects = false;
    // Every selected object is a page text.
    bool all_page_texts = false;
    bool range = false;
    // Every shown staff of the system under the pointer is selected.
    bool in_staff_range = false;
    // The part under the pointer plays instrument kind 97 ("Staff
    // Settings..." is left out).
    bool kind97_part = false;
    UI_selection_info info;
    Context_measure_facts measure;
};

// The root menu with its sub-menus attached; captions translated under
// "qelscoreview".
std::shared_ptr<Flat_menu> buildScoreContextMenu(const Context_menu_facts& facts);
