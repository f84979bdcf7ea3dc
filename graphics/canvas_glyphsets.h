#pragma once
// Glyph sets: the engraving style of a score. For every glyph id the font,
// characters and metrics to draw it, and a set of line thicknesses and
// spacings. The built-in sets are packet-list files in the "Glyphsets"
// folder of the data folder; a score picks one by its "Glyphset ID" and may
// override glyphs and metrics with its own packets. Metrics in the files are
// for a staff space of 5 units; readGlyphset scales them.
//
// Threads: the process-wide map of built-in sets is guarded, so any thread
// may call these functions; a glyph-set record belongs to its user.

#include "core/core_packet_list.h"
#include "graphics/canvas_glyph_define.h"
#include "score_tools/score_glyphset_ids.h"

#include <cstdint>
#include <map>
#include <vector>

// The staff space the files' metrics are given for.
inline constexpr float kGlyphsetDesignSpace = 5.0f;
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

// Start-up: reads the file of each built-in set (1, 2, 3) into the map; each
// id gets its own copy. A missing file leaves that id out. The number read.
int loadAllGlyphsets();
// False for an id without a file. Otherwise appends the set's "Text style"
// packets to out: from the set when it is in the map, else from the styles'
// own copy (canvas_glyphset_styles.h) when it belongs to the set's file, else
// from the set, read now.
bool loadGlyphset(std::int32_t glyphset_id, Core_packet_list& out);
// Forgets every loaded set (tests, and a change of data folder).
void clearLoadedGlyphsets();

// The defaults and the fallback glyph alone: "?" in "Times New Roman" at
// size 8, extents 3 to either side.
void initGlyphset(Canvas_glyphset& set);
// Rebuilds the record for staff space `space`: the defaults, the fallback
// glyph, then the set's packets followed by the document's own, taking the
// "Glyphset control" and "Glyph define" packets whose "Small glyphset"
// equals small.
void readGlyphset(Canvas_glyphset& set, float space, bool small, std::int32_t glyphset_id,
                  const Core_packet_list& document_packets);
// Reads the set (when it is not yet in the map) and its records of one size
// as readGlyphset keeps them, so that a layout that then asks for them only
// scales a copy: work a program that will lay out a score may do on another
// thread while it reads its input. Any thread.
void readGlyphsetRecordAhead(std::int32_t glyphset_id, bool small);
// The definition of the id, else the fallback glyph's.
const Canvas_glyph_define& glyphDefinition(const Canvas_glyphset& set, std::int32_t glyph_id);
