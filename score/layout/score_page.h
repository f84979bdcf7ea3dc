#pragma once
// Score_page: one page of a layout (or the one strip of the continuous
// view), the systems placed on it and its texts. Pages hang below y 0: top is
// greater than bottom. Caller's thread.

#include "graphics/canvas_fontspec.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

class Score_object;
struct Score_drag_info;
struct Score_pasteup_ctx;
struct Score_system;

struct Score_page_system_info {
    std::int32_t m_system_idx = 0;
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    float m_width = 0.0f;
    // Not archived.
    float m_left = 0.0f;
};

struct Score_page_text {
    ustring m_text;
    Canvas_fontspec m_font;
    // Relative to the page's left and bottom edges.
    float m_x = 0.0f;
    float m_y = 0.0f;
    TRect m_bounds;
    std::uint32_t m_objnum = 0;
    bool m_placed = false;
    bool m_hidden = false;
    // "Horz anchor": 1 Left, 2 Center, 3 Right.
    std::uint32_t m_horz_anchor = 1;
    bool m_edit_hide = false;
    float m_edit_descent = 0.0f;
    TRect m_fmtpush_rect;
    Canvas_fontspec m_fmtpush_fontspec;

    // Drags the text up or down by the drag's dy: its "Padding vertical" in
    // the drag's edited packet, kept between 0 and the page height less the
    // text's height (the context's layout gives the page height), and its y.
    // The first call keeps the start padding and y in the drag's start
    // values. A "Page text" packet without a usable "Vert anchor" changes
    // nothing and gives the packet's status.
    std::int32_t dragpointDrag(const Score_pasteup_ctx& ctx, Score_drag_info& drag);
    std::int32_t dragpointDrop(const Score_pasteup_ctx& ctx, Score_drag_info& drag);
};

struct Score_page {
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    float m_left = 0.0f;
    float m_right = 0.0f;
    // How far systems reach below the bottom (Across page mode only).
    float m_overflow = 0.0f;
    bool m_strip = false;
    std::int32_t m_page_number = 0;
    std::int32_t m_page_index = 0;
    float m_top_margin = 0.0f;
    float m_bottom_margin = 0.0f;
    float m_left_margin = 0.0f;
    float m_top_pgtext_extent = 0.0f;
    float m_bottom_pgtext_extent = 0.0f;
    std::vector<Score_page_system_info> m_systems;
    std::vector<Score_page_text> m_texts;
    // Shared with the page's chord-diagram summary.
    std::vector<std::shared_ptr<Score_object>> m_objects;
    std::vector<TPoint> m_points;
    float m_diagram_extent = 0.0f;

    // ---- page operations (score_page.cpp); the caller holds the layout lock
    // Every member zero, every vector empty.
    void reset();
    // Appends the system's top, bottom, width and left under its index.
    void addSystem(const Score_system& system, std::int32_t system_index);
    // Drops the entries from index from on; nothing when from is past them.
    void truncateSystems(std::size_t from);
    // The entry of the system index; -1 when absent.
    std::int32_t indexOfSystem(std::int32_t system_index) const;
    bool containsSystem(std::int32_t system_index) const { return indexOfSystem(system_index) >= 0; }
    // System index of the first (last) entry; -1 without entries.
    std::int32_t firstSystemIndex() const;
    std::int32_t lastSystemIndex() const;
    std::size_t systemEntryCount() const { return m_systems.size(); }
    bool hasSystems() const { return !m_systems.empty(); }
    // Where the top of the next system goes: below the last entry by gap, or
    // below the top margin and the page texts on an empty page (and by gap
    // too with gapBeforeFirst). The strip gives its top margin, negated.
    float nextSystemTop(float gap, bool gapBeforeFirst) const;
    // The left margin; on the strip also past every system placed on it.
    float nextSystemX() const;
    // The y that systems must stay above.
    float contentBottom() const;
    // How far the lowest entry reaches below the bottom, with half the bottom
    // margin; kept as it was when no entry reaches below.
    void updateOverflow();
    void clearPageTexts();
    // False when the rectangle lies wholly beside, above or below the page
    // (its overflow included) grown by margin.
    bool intersectsRect(const TRect& rect, float margin) const;
};
