// Score_model: the layout work a refresh names, carried out on the views
// through the fan-outs, and the fan-outs that only this work needs.
#include "score/document/score_meta_lists.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace {

bool showsPart(const Score_layout& view, std::int32_t part_id)
{
    return std::find(view.m_part_list.begin(), view.m_part_list.end(), part_id) != view.m_part_list.end();
}

// A changed measure that starts a system may now be narrow enough to end
// the system before, whose break was decided by trying it: that system is
// laid out again too.
void invalidateBreakBefore(Score_layout& layout, std::uint32_t marker)
{
    const auto m = static_cast<std::int64_t>(marker);
    for (std::size_t i = 1; i < layout.m_systems.size(); ++i) {
        if (layout.m_systems[i].m_first_marker == m) {
            layout.m_systems[i - 1].m_is_dirty = true;
            layout.setRebuildFlag(1);
        }
    }
}

}  // namespace

void Score_model::invalidateBreakBeforeAll(std::uint32_t marker)
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views)
        invalidateBreakBefore(*view, marker);
    invalidateBreakBefore(*m_layouts.m_handwriting, marker);
}

void Score_model::clearPageTextCaches()
{
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
        view->m_pages.clear();
        view->setRebuildFlag(1);
    }
}

void Score_model::refreshPartChordDiagrams(std::int32_t part_id)
{
    Score_part* part = findPart(part_id);
    for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
        Score_layout& layout = *view;
        const std::size_t before = layout.m_chord_diagrams.size();
        layout.removeChordDiagrams(part_id);
        const bool shown = part != nullptr && showsPart(layout, part_id);
        if (shown) {
            layout.collectChordDiagrams(*part);
            // The collected entries went to the end; the list keeps the
            // part-list order, each part's entries in score order.
            std::unordered_map<std::int32_t, std::size_t> rank;
            for (std::size_t i = 0; i < layout.m_part_list.size(); ++i)
                rank.emplace(layout.m_part_list[i], i);
            layout.m_chord_diagrams.sort([&rank](const Score_chord_diagram& a, const Score_chord_diagram& b) {
                return rank[a.m_part_id] < rank[b.m_part_id];
            });
        }
        // The summary of chord diagrams is placed with the pages.
        const bool summary =
            layout.m_show_summary_chords != 0 && layout.m_show_summary_chords != ENUM_SHOW_SUMMARY_CHORDS_NONE;
        if (summary && (shown || before != layout.m_chord_diagrams.size())) {
            layout.m_pages.clear();
            layout.setRebuildFlag(1);
        }
    }
}

void Score_model::runLayoutWork(const Score_layout_work& work)
{
    using Step = Score_layout_step_kind;
    for (const Score_layout_step& step : work) {
        switch (step.m_kind) {
        case Step::Rebuild_views:
            rebuildLayouts();
            break;
        case Step::Invalidate_part_caches:
            // The views keep nothing per part beyond their systems: the
            // paste-up reads the part's packets each time it runs.
            break;
        case Step::Invalidate_from:
            invalidateFromMeasureAll(step.m_a);
            invalidateBreakBeforeAll(step.m_a);
            break;
        case Step::Clear_page_texts:
            clearPageTextCaches();
            break;
        case Step::Clear_systems:
            clearLayoutSystems();
            break;
        case Step::Setup_layouts:
            resetPartsControlLayout();
            resetHandwritingLayout();
            {
                Score_meta_lists lists;
                lists.readMetaPacketLists(*this);
                for (const std::shared_ptr<Score_layout>& view : m_layouts.m_views) {
                    view->setupFromDocument(*this, lists, false, false);
                    view->setRebuildFlag(1);
                }
            }
            break;
        case Step::Copy_resting_maps:
            copyRestingMapToPartViews(static_cast<std::int32_t>(step.m_a));
            copyMbarRestMapToPartViews(static_cast<std::int32_t>(step.m_a));
            break;
        case Step::Copy_cuts:
            copyCutsToViews();
            break;
        case Step::Chord_diagrams:
            refreshPartChordDiagrams(static_cast<std::int32_t>(step.m_a));
            break;
        case Step::Invalidate_before:
            invalidateSystemBeforeAll(step.m_a);
            break;
        case Step::Invalidate_after:
            invalidateSystemAfterAll(step.m_a);
            break;
        case Step::Invalidate_range:
            invalidateMeasureRangeAll(step.m_a, step.m_b);
            invalidateBreakBeforeAll(step.m_a);
            break;
        case Step::Invalidate_system:
            invalidateViewSystem(step.m_a, static_cast<std::int32_t>(step.m_b));
            break;
        }
    }
}
