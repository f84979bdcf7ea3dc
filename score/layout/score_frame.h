#pragma once
// Score_frame: one horizontal slice of a system (a measure, the header, a
// barline, cut or multi-bar rest frame, the trailer), with one box per staff.
// Counts are in 1/m_rhythmic_lcm whole notes; -1 the measure's start, -2 its
// end. Caller's thread.

#include "score/layout/score_box.h"
#include "score/layout/score_layout_types.h"
#include "text/ustring.h"

#include <cstdint>
#include <map>
#include <vector>

struct Score_frame {
    // Page x of the left edge.
    float m_x = 0.0f;
    float m_left_extent = 0.0f;
    float m_right_extent = 0.0f;
    float m_width = 0.0f;
    float m_natural_width = 0.0f;
    // A user width; used instead of m_natural_width when above 0.
    float m_fixed_width = 0.0f;
    float m_fixed_left = 0.0f;
    // The actual width is m_scale x m_width.
    float m_scale = 1.0f;
    float m_looseness = 0.0f;
    std::int32_t m_rhythmic_lcm = 1;
    std::int32_t m_marker = 0;
    std::int32_t m_attached_marker = 0;
    std::int32_t m_mbar_rest_marker_start = 0;
    std::int32_t m_mbar_rest_marker_end = 0;
    std::int32_t m_rhythmic_bound = 0;
    bool m_has_stafflines = true;
    bool m_draw_left_edge = false;
    bool m_draw_right_edge = false;
    bool m_draw_bracket = false;
    bool m_is_system_first = false;
    bool m_is_system_header = false;
    bool m_is_system_trailer = false;
    bool m_is_after_header = false;
    bool m_is_cut_frame = false;
    bool m_is_mbar_rest = false;
    bool m_is_measure = false;
    std::int32_t m_frame_kind = 1;
    // Score times (whole notes); 0 for frames that carry no time.
    double m_start_rtime = 0.0;
    double m_stop_rtime = 0.0;
    ustring m_measnum_text;
    // Count -> natural x.
    std::map<std::uint32_t, float> m_xmap;
    // Per staff: how far left of its count's x an item of a suborder stands.
    std::vector<std::map<TSuborder_place, float>> m_grace_offsets;
    // Suborder (<= -1000) -> x relative to m_x.
    std::map<std::int16_t, float> m_suborder_x;
    // Sorted by count (unsigned), staff index, suborder.
    std::vector<TPosition_info> m_positions;
    // One per staff of the system, in staff order.
    std::vector<Score_box> m_boxes;
};
