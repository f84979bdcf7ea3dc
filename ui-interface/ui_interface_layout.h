#pragma once
// UI_interface_layout: one rectangular layer of a panel (its main layout, a
// pane, a tooltip): areas flowed into rows or placed at fixed positions,
// overlay areas drawn in a pass of their own, and the decoration of the
// rectangle (fill, nine-part frame, end images, background image, border
// lines, staff lines). A plain value: copies share the areas. Interface
// thread only.

#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_interface_area.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

using UI_image_ref = const Canvas_image_record*;

// Layout modes of a layout record.
inline constexpr std::int32_t kLayoutRows = 1;
inline constexpr std::int32_t kLayoutFixed = 2;

class UI_interface_layout {
public:
    void setFrame(float x, float y, float width, float height);
    void scaleAndPlace(Canvas_output* canvas);
    void draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass);
    bool contains(float x, float y) const;
    bool hitAnyArea(float x, float y) const;
    // The area reported by the last hit test, searching from the last area;
    // stops at the first hit with a command.
    UI_interface_area* areaAt(float x, float y) const;
    void numberAreas(Canvas_output* canvas);
    void invalidateAreas();
    void addArea(std::shared_ptr<UI_interface_area> area);
    void addBreak();
    void addSpacer(Canvas_output* canvas, float height);
    std::shared_ptr<UI_interface_area> addTextArea(Canvas_output* canvas, const ustring& text,
                                                   const ustring& fallbackText, const Canvas_color& color,
                                                   const Canvas_fontspec& font, bool withAlignment,
                                                   std::int32_t alignment);
    float scaledNaturalWidth() const { return m_natural_width * m_scale; }
    float scaledNaturalHeight() const { return m_natural_height * m_scale; }
    // The frame's size, or the natural size where the layout is fixed.
    float frameWidth() const { return m_fixed_width ? m_natural_width : m_frame.width; }
    float frameHeight() const { return m_fixed_height ? m_natural_height : m_frame.height; }

    Canvas_color m_fill_color{1, 1, 1, 1};
    bool m_fill = false;
    UI_image_ref m_top_image = nullptr;
    UI_image_ref m_bottom_image = nullptr;
    UI_image_ref m_background_image = nullptr;
    // A row's two backgrounds: the title strip and the info part below it.
    UI_image_ref m_title_image = nullptr;
    UI_image_ref m_info_image = nullptr;
    float m_end_image_scale = 1.0f;
    // Top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    std::array<UI_image_ref, 9> m_frame_images{};
    float m_outset_top = 0, m_outset_bottom = 0, m_outset_left = 0, m_outset_right = 0;
    bool m_stretch_across = true, m_stretch_down = true, m_tile_across = true, m_tile_down = true;
    float m_tile_width = 0, m_tile_height = 0;
    float m_tile_offset_x = 0, m_tile_offset_y = 0;
    float m_alpha = 1.0f;
    bool m_hidden = false;
    float m_inset_left = 0, m_inset_top = 0, m_inset_right = 0, m_inset_bottom = 0;
    std::vector<Canvas_color> m_border_left, m_border_right, m_border_top, m_border_bottom;
    float m_weight = 1.0f;
    bool m_has_height_limits = false;
    float m_max_height = 100000.0f;
    float m_min_height = 0;
    bool m_has_width_limits = false;
    float m_max_width = 100000.0f;
    float m_min_width = 0;
    bool m_fixed_width = false, m_fixed_height = false;
    UI_rect m_frame;
    bool m_fit_allowed = true;
    float m_scale = 1.0f;
    bool m_fit_to_height = false;
    float m_fit_height_ratio = 1.0f;
    float m_shift_x = 0, m_shift_y = 0;
    bool m_floating = false;
    float m_float_x = 0, m_float_width = 0, m_float_y = 0, m_float_height = 0;
    float m_float_min_x = 0, m_float_min_width = 0;
    std::int32_t m_float_align_x = 2, m_float_align_y = 2;
    bool m_keep_inside = false;
    std::int32_t m_layout_mode = kLayoutRows;
    std::int32_t m_align = 2;
    std::int32_t m_vertical_align = 1;
    float m_float_align_x_fraction = 0.5f, m_float_align_y_fraction = 0.5f;
    std::vector<float> m_row_widths, m_row_heights;
    std::vector<std::uint32_t> m_row_counts;
    float m_natural_width = 0, m_natural_height = 0;
    float m_spread = 1.0f;
    bool m_staff_lines = false;
    std::vector<std::shared_ptr<UI_interface_area>> m_areas;
    std::vector<std::shared_ptr<UI_interface_area>> m_overlay_areas;
    std::set<std::int32_t> m_marked_ids;

private:
    void drawDecoration(Canvas_output* canvas);
    void drawBackgroundImage(Canvas_output* canvas, const UI_rect& inner);
    void drawAreas(Canvas_output* canvas, const UI_rect& rect,
                   const std::vector<std::shared_ptr<UI_interface_area>>& areas);
};

// The area's drawn extent: its bounds widened by margins, paddings, shift
// and clickable extents.
UI_rect drawnExtentOf(const UI_interface_area& area);
