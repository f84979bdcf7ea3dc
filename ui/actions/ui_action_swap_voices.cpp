// Swap Voices: the selection copied into a set of its own, cleared, and
// pasted back into its measures with voices 1 and 2, 3 and 4, 5 and 6, 7 and
// 8 traded; one undo step.
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_routines.h"

#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_state.h"

#include <vector>

bool switchVoices(Score_model& document, Score_layout& layout, UI_state& state)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty())
        return false;
    runSelectionEditCommand(document, layout, state);
    if (state.selection().start().m_marker == 0)
        return false;
    const Score_pos position = targets.front().m_sel_type != 0 ? targets.front().m_from_pos : state.selection().start();
    const auto transposition = static_cast<std::int32_t>(layout.scoreTransposition());
    const std::size_t undo_before = document.undoCount();

    // The set opens the undo step at its first change and joins every later
    // one to it, so a first target that changes nothing never joins an
    // earlier command's step.
    UI_clipboard_set set;
    set.m_swap_voices = true;
    bool changed = false;
    for (const Score_selection& target : targets) {
        set.copyTarget(document, layout, target);
        changed = set.clearObjectTarget(document, transposition, target) || changed;
        changed = set.clearStaffRange(document, target, false) || changed;
        changed = set.clearTimelineRange(document, target) || changed;
    }
    set.setTargetsToSource();
    if (!set.paste(document, position, false, true, false, false)) {
        undoUnfinishedStep(document, undo_before);
        return false;
    }
    return changed;
}

bool actSwitchVoices(UI_action_call& call)
{
    return call.m_layout != nullptr && switchVoices(call.m_document, *call.m_layout, call.m_state);
}
