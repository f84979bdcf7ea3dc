#pragma once
// The glyph-set record: for every glyph id the font, characters and metrics
// to draw it, and the line thicknesses and spacings of an engraving style,
// with their defaults. What fills it from the built-in sets and a score's
// packets is canvas_glyphsets.h's. A record belongs to its user.

#include "graphics/canvas_glyph_define.h"

#include <cstdint>
#include <map>
#include <vector>

inline constexpr std::int32_t kGlyphFallbackId = 2;

struct Canvas_glyphset {
    std::map<std::int32_t, Canvas_glyph_define> m_glyphs;
    std::vector<float> m_spacing_table;
    float m_meas_start_space = 0;
    float m_meas_end_space = 0;
    float m_empty_measure_width = 20.0f;
    float m_minimum_tab_width = 2.0f;
    float m_system_start_space = 0;
    float m_staffline_thickness = 0.5f;
    float m_tabline_thickness = 0.5f;
    float m_barline_thickness = 0.5f;
    float m_thickline_thickness = 0.5f;
    float m_thickline_gap = 0.5f;
    float m_repeat_dot_gap = 1.0f;
    float m_repeat_dot_thickness = 0.5f;
    float m_ending_thickness = 0.5f;
    float m_stem_thickness = 0.5f;
    bool m_stem_rounded = false;
    float m_ledger_line_left = 2.0f;
    float m_ledger_line_right = 2.0f;
    float m_dot_x_from_note = 2.0f;
    float m_dot_x_from_dot = 2.0f;
    float m_dot_y_from_line = 3.0f;
    float m_dot_y_from_space = 0;
    float m_dot_diameter = 1.0f;
    float m_beam_thickness = 2.5f;
    float m_beam_spacing = 5.0f;
    float m_flag_extension = 0;
    float m_tuplet_thickness = 0.125f;
    float m_tuplet_notch = 0.5f;
    float m_tuplet_distance = 0.5f;
    float m_ending_notch = 2.0f;
    float m_hairpin_thickness = 1.0f;
    float m_hairpin_min_height = 1.0f;
    float m_hairpin_max_height = 1.0f;
    float m_text_border_thickness = 1.0f;
    float m_text_border_padding = 1.0f;
    float m_slide_thickness = 1.0f;
    float m_bend_thickness = 1.0f;
};

// The defaults and the fallback glyph alone: "?" in "Times New Roman" at
// size 8, extents 3 to either side.
void initGlyphset(Canvas_glyphset& set);
// The definition of the id, else the fallback glyph's.
const Canvas_glyph_define& glyphDefinition(const Canvas_glyphset& set, std::int32_t glyph_id);
