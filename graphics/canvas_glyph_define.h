#pragma once
// One glyph of a glyph set: the characters to draw, their font, and the
// glyph's metrics in units (already scaled to the staff space it was read for).

#include "graphics/canvas_fontspec.h"
#include "text/ustring.h"

#include <cstdint>

struct Canvas_glyph_define {
    std::int32_t m_glyph_id = 0;
    ustring m_glyph_text;
    Canvas_fontspec m_font;
    float m_x_offset = 0;
    float m_y_offset = 0;
    float m_left_extent = 0;
    float m_right_extent = 0;
    float m_above_extent = 0;
    float m_below_extent = 0;
    float m_x_to_center = 0;
    float m_x_to_right = 0;
    float m_x_to_tucked = 0;
    float m_y_to_stem = 0;
};
