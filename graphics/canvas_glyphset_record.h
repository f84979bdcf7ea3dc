#pragma once
// The glyph-set record: for every glyph id the font, characters and metrics
// to draw it, and the line thicknesses and spacings of an engraving style,
// with their defaults. What fills it from the built-in sets and a score's
// packets is canvas_glyphsets.h's. A record belongs to its user.

#include "graphics/canvas_glyph_define.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

inline constexpr std::int32_t kGlyphFallbackId = 2;

// The definitions by glyph id. Copies share one map until one of them is
// changed: every layout of a score reads the same built-in set, and a score
// of many parts has a layout for each. Reading never copies; the changing
// calls (operator[], emplace, erase, clear, own) copy a shared map first.
// One object is used by one thread at a time, as the record is.
class Canvas_glyph_table {
public:
    using Map = std::map<std::int32_t, Canvas_glyph_define>;
    using const_iterator = Map::const_iterator;

    Canvas_glyph_table() = default;
    // Shares a map that nobody changes any more.
    explicit Canvas_glyph_table(std::shared_ptr<const Map> map) : m_map(std::move(map)) {}
    // A copy shares the map and builds its own index when first asked.
    Canvas_glyph_table(const Canvas_glyph_table& other) : m_map(other.m_map) {}
    Canvas_glyph_table(Canvas_glyph_table&& other) noexcept = default;
    Canvas_glyph_table& operator=(const Canvas_glyph_table& other);
    Canvas_glyph_table& operator=(Canvas_glyph_table&& other) noexcept = default;

    const_iterator begin() const { return view().begin(); }
    const_iterator end() const { return view().end(); }
    const_iterator find(std::int32_t id) const { return view().find(id); }
    std::size_t count(std::int32_t id) const { return view().count(id); }
    const Canvas_glyph_define& at(std::int32_t id) const { return view().at(id); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return view().empty(); }
    // The definition of the id, or null: find's answer through an index by
    // id, for the paste-up asks for a glyph many times per chord.
    const Canvas_glyph_define* lookup(std::int32_t id) const
    {
        if (id >= 0 && id < kIndexedIds && !m_index.empty())
            return m_index[static_cast<std::size_t>(id)];
        return lookupSlow(id);
    }
    // Glyph ids below this are found by index; the built-in sets' ids all are.
    static constexpr std::int32_t kIndexedIds = 512;

    Canvas_glyph_define& operator[](std::int32_t id) { return own()[id]; }
    template <typename... Args>
    std::pair<Map::iterator, bool> emplace(Args&&... args)
    {
        return own().emplace(std::forward<Args>(args)...);
    }
    std::size_t erase(std::int32_t id) { return own().erase(id); }
    void clear()
    {
        m_map.reset();
        m_index.clear();
    }
    // The map alone to this table, to change in place.
    Map& own();
    // The map as it is now, for others to share; null while empty.
    std::shared_ptr<const Map> shared() const { return m_map; }

private:
    const Map& view() const;
    void buildIndex() const;
    const Canvas_glyph_define* lookupSlow(std::int32_t id) const;

    std::shared_ptr<const Map> m_map;
    // Definitions of the ids below kIndexedIds, null where the map has none;
    // empty until the first lookup after the map was made or changed (own
    // and clear drop it). Its pointers are into m_map, whose nodes stay put.
    mutable std::vector<const Canvas_glyph_define*> m_index;
};

struct Canvas_glyphset {
    Canvas_glyph_table m_glyphs;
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
