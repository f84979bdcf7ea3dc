#include "ui/actions/ui_action_measures.h"

#include "score/document/score_part.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_place.h"
#include "ui/state/ui_state.h"

namespace {

// The whole measure selected, from its very start to its end.
void selectMeasure(UI_state& state, std::uint32_t marker)
{
    state.selection().clearObjects();
    state.selection().setStart(Score_pos(marker, 0, 1, 1));
    state.selection().setEnd(Score_pos(marker, kMeasureEndCount, 1, 0));
    state.setSelectionChanged(true);
}

}  // namespace

bool insertMeasureBefore(Score_model& document, Score_layout& layout, UI_state& state)
{
    Score_part& metapart = document.metapart();
    std::uint32_t marker = state.selection().start().m_marker;
    if (marker == 0)
        marker = state.modes().playPos().m_marker;
    if (marker == 0 || !metapart.hasMarker(marker))
        return false;
    // Split at offset 0: the measure's whole music moves into the new
    // measure after it, which leaves the measure itself empty (a clef that
    // opened it closes it, right before the music it belongs to).
    TPoint_info at;
    at.m_bound_pos = Score_pos(marker, 0, 1, 0);
    at.m_over_pos = Score_pos(marker, 0, 1, 0);
    at.m_next_pos = at.m_over_pos;
    const std::uint32_t one = 1;
    const std::uint32_t kept = state.entry().numBarlinesToInsert();
    state.entry().setNumBarlinesToInsert(one);
    const bool split = splitMeasureAt(document, layout, state, at);
    state.entry().setNumBarlinesToInsert(kept);
    if (split)
        selectMeasure(state, marker);
    return split;
}

bool addMeasureAtEnd(Score_model& document, UI_state& state)
{
    Score_part& metapart = document.metapart();
    const std::uint32_t last = metapart.lastMarker();
    std::size_t index = 0;
    if (last == 0 || last == kNoMarker || !endMarkerIndex(metapart, index))
        return false;
    insertMarkerPoint(index, last + 1, document);
    selectMeasure(state, last + 1);
    return true;
}
