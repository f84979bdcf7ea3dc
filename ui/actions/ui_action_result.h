#pragma once
// What one action changed, as the window shows it: the document (and whether
// its layout is redone), the editing state's recorded changes (selection,
// cursor, mode, input areas, play position and time, the panels to refresh),
// and the action the panels are told of. Interface thread only.

#include "ui/state/ui_state_changes.h"

#include <cstdint>
#include <functional>

class Score_layout;
class Score_model;
class UI_state;

struct Action_result {
    // The action's own answer: it did what it was asked.
    bool changed = false;
    // The score took a new undo step.
    bool document = false;
    // What the action left to lay out is laid out before the view is drawn.
    bool relayout = false;
    // What the editing state recorded, taken from it once.
    UI_change_set changes;
    // The action the panels are told of; none for an edit without one.
    static constexpr std::int32_t kNoAction = -1;
    std::int32_t panel_action = kNoAction;
    // The action performed; none for an edit the view made.
    std::int32_t action = kNoAction;

    [[nodiscard]] bool has(UI_change change) const noexcept { return changes.has(change); }
    [[nodiscard]] bool selection() const noexcept { return has(UI_change::selection); }
    [[nodiscard]] bool redraw() const noexcept { return has(UI_change::redraw); }
    explicit operator bool() const noexcept { return changed; }
};

// An edit made outside the action table (the drop of a drag), carrying its
// data, which the window performs as an action.
struct Edit_action {
    // Makes the edit; true when it changed the score. None: nothing to make.
    std::function<bool(Score_model&, UI_state&)> edit;
    // Run when the edit changed nothing: what of the layout is laid out again.
    std::function<void(Score_layout&)> unchanged;
    // The on-screen instruments follow what the edit changed.
    bool instruments = false;
    // What the edit left to lay out is laid out before the view is drawn.
    bool relayout = true;
};
