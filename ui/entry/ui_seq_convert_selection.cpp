// The "Convert to notation" action over the selection's parts.
#include "ui/entry/ui_seq_notation.h"

#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_state.h"

#include <mutex>

// Converts the parts behind a selection to notation, one convertPartToNotation call per part, and
// threads its undo flag through the loop so that later parts merge into the step the first one
// opened. The selection entry point starts an undo step on the shared clipboard set, gathers the
// targets and hands them here.
void convertTargetsToNotation(Score_model& document, const std::vector<Score_selection>& targets,
                              const UI_quantize_settings& settings)
{
    bool undo_open = false;
    bool first = true;
    std::int32_t previous = 0;
    for (const Score_selection& target : targets) {
        if (!first && target.m_part_id == previous)
            continue;
        first = false;
        previous = target.m_part_id;
        Score_part* part = target.m_part_id != 0 ? document.findPart(target.m_part_id) : nullptr;
        if (part == nullptr)
            continue;
        undo_open = convertPartToNotation(document, *part, settings, undo_open);
    }
}

bool convertSelectionToNotation(Score_model& document, UI_state& state, Score_layout& layout)
{
    {
        const std::lock_guard<std::mutex> lock(UI_clipboard_set::globalLock());
        UI_clipboard_set::global().beginUndoStep();
    }
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty()) {
        // An empty target list falls back to the selected part; a part id of 0 is then skipped by
        // the loop above.
        Score_selection target;
        target.m_part_id = state.selection().partId();
        targets.push_back(target);
    }
    convertTargetsToNotation(document, targets, state.modes().quantize());
    return true;
}
