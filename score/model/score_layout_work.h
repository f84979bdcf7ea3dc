#pragma once
// Score_layout_work: what one refresh after a delta asks of the layout
// views, as steps in the order the refresh found them. The refresh only
// names the work; Score_model::runLayoutWork hands it to the views, where
// each step is one fan-out over every layout view (and, where the step says
// so, the handwriting layout). Plain values; interface thread.

#include <cstdint>
#include <vector>

enum class Score_layout_step_kind : std::uint8_t {
    Rebuild_views,  // rebuildLayouts
    Invalidate_part_caches,  // m_a: part id
    Invalidate_from,  // m_a: marker; the handwriting layout too
    Clear_page_texts,
    Clear_systems,  // page-text caches and systems
    Setup_layouts,  // the built-in layouts and every view set up again
    Copy_resting_maps,  // m_a: part id; part layouts of that part
    Copy_cuts,  // every view takes the metapart's cuts map
    Chord_diagrams,  // m_a: part id; dropped, then collected when it exists
    Invalidate_before,  // m_a: marker; the handwriting layout too
    Invalidate_after,  // m_a: marker; the handwriting layout too
    Invalidate_range,  // m_a, m_b: first and last marker; the handwriting layout too
    Invalidate_system,  // m_a: view index, m_b: system index
};

struct Score_layout_step {
    Score_layout_step_kind m_kind;
    std::uint32_t m_a = 0;
    std::uint32_t m_b = 0;

    bool operator==(const Score_layout_step&) const = default;
};

using Score_layout_work = std::vector<Score_layout_step>;
