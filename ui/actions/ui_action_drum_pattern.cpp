// The drum pad's chosen pattern pasted at the start of the clicked measure,
// onto the clicked staff of a drum part.
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "ui/actions/ui_action_place.h"
#include "ui/entry/ui_clipboard_set.h"
#include "ui/state/ui_state.h"

#include <memory>

bool placeDrumPattern(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    const std::shared_ptr<Score_model> pattern = state.entry().drumPatternDocument();
    if (pattern == nullptr)
        return false;
    const TPoint_info& point = state.pointer().pointerInfo();
    Score_part* part = point.m_part_id == 0 ? nullptr : document.findPart(static_cast<std::int32_t>(point.m_part_id));
    if (part == nullptr)
        return false;
    Score_pos at = point.m_bound_pos;
    at.m_count = 0;
    Score_instrument instrument;
    const auto& maps = part->maps().instrument_maps;
    if (maps.size() <= 1 || !maps[1].valueAt(at, instrument) || !instrument.baseIdIs680())
        return false;
    const Score_selection& source = state.entry().drumPatternSelection();
    UI_clipboard_set set;
    // A library score opened without views is copied as its own layout.
    Score_layout blank;
    const Score_layout* view = pattern->layoutAt(0);
    set.copyTarget(*pattern, view != nullptr ? *view : blank, source);
    set.setTarget(TStaff_ident(source.m_part_id, source.m_staff_num),
                  TStaff_ident(static_cast<std::int32_t>(point.m_part_id), point.m_staff_num));
    set.beginUndoStep();
    set.paste(document, at, false, false, false, true);
    return true;
}
