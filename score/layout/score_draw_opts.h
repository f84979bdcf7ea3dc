#pragma once
// Score_draw_opts: how a score object or connector is drawn, handed to its
// draw slot. The colour flags that the surface itself reads (colorInit,
// isPlainDraw) are the Canvas_draw_flags base. In outline-only mode a
// connector appends its outline to m_outline instead of painting; with
// m_collect_regions an object appends one region per drawn sub-part instead
// of drawing. Caller's thread.

#include "graphics/canvas_output.h"
#include "score/layout/score_layout_types.h"

#include <cstdint>
#include <vector>

// One drawn sub-part of an object, in object coordinates.
struct Score_draw_region {
    std::int32_t m_objsub = 0;
    // A glyph id or a type code.
    std::int32_t m_code = 0;
    TRect m_rect;
};

struct Score_draw_opts : Canvas_draw_flags {
    // Connectors.
    bool m_outline_only = false;
    // Endings outline their bracket only.
    bool m_compact_outline = false;
    bool m_show_handles = false;
    // The item follows the pointer before it is placed: connectors stand at
    // their default distance from the staff.
    bool m_cursor_preview = false;
    bool m_construction_hulls = false;
    // Hairpins show their opening handles.
    bool m_opening_handles = false;
    // Outline points, appended in outline-only mode.
    std::vector<TPoint> m_outline;

    // Objects. The whole object is selected through the base's `selected`.
    bool m_has_selected_parts = false;
    // Draw at x 0, without sequence bars.
    bool m_detached = false;
    bool m_draw_at_origin = false;
    TPoint m_origin;
    bool m_collect_regions = false;
    std::vector<Score_draw_region> m_regions;
    std::vector<TRect> m_region_rects;
    bool m_voice_colouring = false;
    bool m_mark_out_of_range = false;
    bool m_override_colour = false;
    // An "Output element" code.
    std::int32_t m_override_element = 0;
};
