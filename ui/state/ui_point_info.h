#pragma once
// TPoint_info: what a point of the laid-out score means in score terms (the
// system, frame and staff under it, the entries around it, its staff degree
// and real time). The editing state keeps two, for the pointer and for the
// last context click. A plain value; any thread.

#include "score/document/score_selection.h"
#include "score/values/score_pos.h"

#include <cstdint>

struct TPoint_info {
    // Every position carries the frame's rhythmic LCM as divisor.
    Score_pos m_over_pos;
    // The last entry that ends left of the point.
    Score_pos m_prev_pos;
    // The first entry that begins right of the point.
    Score_pos m_next_pos;
    // The end of the measure: the count is its rhythmic bound.
    Score_pos m_bound_pos;
    // Where the next entry would go.
    Score_pos m_upcoming_pos;
    // x inside the frame, in the frame's natural (unstretched) units.
    float m_frame_off = 0.0f;
    float m_over_off = 0.0f;
    float m_prev_off = 0.0f;
    float m_next_off = 0.0f;
    TBox_locator m_lox;
    std::uint32_t m_part_id = 0;
    // A staff-type code (3 tablature).
    std::int32_t m_staff_type = 0;
    // 1, or 2 for the lower staff of a two-staff part.
    std::uint8_t m_staff_num = 0;
    std::uint8_t m_data_staff_num = 0;
    // Half staff spaces from the staff centre, positive upwards.
    std::int8_t m_staff_deg = 0;
    // Seconds at the point's x.
    double m_rtime = 0.0;
    // Within 2 staff spaces of the frame's left or right edge.
    bool m_over_frame_left = false;
    bool m_over_frame_right = false;
    // The frame is a barline-only frame.
    bool m_over_special_barline = false;
};
