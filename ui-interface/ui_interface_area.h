#pragma once
// UI_interface_area: a rectangular region of a drawn panel: items laid out in
// rows, background items behind them, an outline (square or with rounded
// corners) filled and stroked by state, a hit test, and a value model for
// sliders, knobs and editable numbers. UI_interface_area_break ends a row of
// areas in a layout; UI_interface_area_grp holds further areas and forwards
// to them. Created with new, held by shared pointers. Interface thread only.

#include "graphics/canvas_output.h"
#include "text/ustring.h"
#include "ui-interface/ui_boundary.h"
#include "ui-interface/ui_interpolator.h"
#include "ui-interface/ui_item.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class UI_interface;

struct UI_bezier_segment {
    float m_cp1_x = 0, m_cp1_y = 0;
    float m_cp2_x = 0, m_cp2_y = 0;
    float m_end_x = 0, m_end_y = 0;
    bool m_is_curve = false;
};

// Layout modes of an area's items.
inline constexpr std::int32_t kAreaRows = 1;
inline constexpr std::int32_t kAreaStacked = 3;
// "UI command" 1 = "None": never takes a click.
inline constexpr std::int32_t kCommandNone = 1;

class UI_interface_area : public UI_boundary {
public:
    explicit UI_interface_area(Canvas_output* canvas = nullptr);
    ~UI_interface_area() override;
    UI_interface_area(const UI_interface_area&) = default;
    UI_interface_area& operator=(const UI_interface_area&) = default;

    void setAutoScale(float scale) override;
    void setManualScale(float scale) override;
    virtual void layout(Canvas_output* canvas);
    virtual void computeRows();
    virtual std::int32_t commandAt(float x, float y);
    virtual void onDoubleClick(float x, float y);
    virtual void onValueEdited() {}
    virtual void setValue(float v);
    virtual void setDefaultValue(float v) { m_default_value = v; }
    virtual void resetToDefault() { setValue(m_default_value); }
    virtual void setText(const ustring&) {}
    virtual void setAlpha(float alpha);
    virtual float alpha() const { return m_alpha; }
    virtual bool isBreak() const { return m_break; }
    virtual void setPosition(float x, float y);
    virtual void setFixedPosition(float x, float y);
    virtual void setBounds(Canvas_output* canvas, const UI_rect& rect);
    virtual void computeBounds(Canvas_output* canvas);
    // outArea, when given, receives the area that was hit.
    virtual bool hitTest(float x, float y, UI_interface_area** outArea);
    virtual void getBounds(UI_rect& out) const;
    virtual bool isInvalidated() const { return m_invalidated; }
    virtual void setInvalidatedWithMargin(float margin, bool flag);
    virtual void setInvalidated(bool flag) { m_invalidated = flag; }
    virtual void update(Canvas_output*) {}
    virtual void draw(Canvas_output* canvas);
    virtual void drawShadow(Canvas_output* canvas, float dx, float dy, float alpha);
    virtual void drawBoundsFrame(Canvas_output* canvas);
    virtual void drawContentFrame(Canvas_output* canvas);

    void addItem(std::shared_ptr<UI_item> item);
    void addItemBreak();
    UI_item_text* firstTextItem() const;
    // Size, position and a rebuilt outline.
    void setFrame(const UI_rect& rect);
    void setClickableHorzPadding(float v);
    void setClickableVertPadding(float v);
    void selectAll();
    void deselectAll();
    bool isSelected() const;
    bool isHighlighted() const;
    void unhighlightAll();
    // The area and every item in it highlighted.
    void highlightAll();
    void setSelectableAll(bool flag);
    bool isSelectable() const;
    float value() const { return m_value; }
    float userValue() const;
    void setUserValue(float u);
    void setUserRange(float userMin, float userMax, float exponent);
    void setUserPoints(const std::vector<std::pair<float, float>>& points);
    // Value range, the value per unit of pointer movement (in values, not
    // user units), and the user mapping minimum..maximum onto itself, linear.
    void configureRange(float minimum, float maximum, float adjustment);
    void dragBy(float x0, float y0, float x1, float y1);
    void endDrag();
    void setEditable(UI_interface* panel, const ustring& unitSuffix);
    void setUnitSuffix(const ustring& text) { m_unit_suffix = text; }
    void setShowPlusMinus(bool flag) { m_value_show_plus_minus = flag; }
    void setOutputElement(std::int32_t kind) { m_outelem = kind; }
    UI_rect outerBounds(bool withShadow) const;
    // The angle setValue hands the items for the current value.
    float rotationForValue() const;

    std::vector<std::shared_ptr<UI_item>> m_ui_items;
    std::int32_t m_layout_mode = kAreaRows;
    std::vector<std::uint32_t> m_ui_items_count_per_row;
    std::vector<float> m_ui_items_row_widths;
    std::vector<float> m_ui_items_row_heights;
    float m_ui_items_max_width = 0;
    float m_ui_items_total_height = 0;
    bool m_keep_bounds = false;
    std::vector<std::shared_ptr<UI_item>> m_area_bg_items;
    float m_area_bg_shift_x = 0, m_area_bg_shift_y = 0;
    std::int32_t m_area_id = 0;
    UI_point m_internal_loc;
    UI_rect m_bounds;
    float m_fixed_x = 0, m_fixed_y = 0;
    bool m_rounded_corners = false;
    float m_roundness = 0;
    float m_corner_size = 0;
    bool m_use_grp_bounds = false;
    std::vector<UI_bezier_segment> m_segments;
    float m_segments_x = 0, m_segments_y = 0;
    float m_clickable_horz_padding = 0, m_clickable_vert_padding = 0;
    float m_clickable_horz_shift = 0, m_clickable_vert_shift = 0;
    bool m_draw_glyph = false;
    Canvas_color m_glyph_color{0, 0, 0, 1};
    bool m_draw_background = true;
    std::array<Canvas_color, 4> m_fill_color{{{255, 255, 255, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}};
    bool m_draw_border = true;
    std::array<Canvas_color, 4> m_border_color{{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}}};
    float m_border_width = 2.0f;
    bool m_border_pixel = false;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_selectable = false;
    float m_brightness = 1.0f;
    bool m_invalidated = false;
    std::int32_t m_outelem = 1;
    UI_interface* m_ui_interface = nullptr;
    std::int32_t m_uicmd = kCommandNone;
    std::int32_t m_group_command = kCommandNone;
    bool m_is_sticky = false;
    bool m_break = false;
    std::int32_t m_layout_align = 2;
    std::int32_t m_layout_vertalign = 1;
    std::int32_t m_tooltip_left = 0;
    std::int32_t m_tooltip_below = 0;
    float m_alpha = 1.0f;
    std::int32_t m_uicmd_value = 0;
    std::int32_t m_value_axis = 3;
    float m_min_value = 0;
    float m_max_value = 0;
    float m_value = 0;
    float m_default_value = 0;
    bool m_is_continuous = true;
    Interpolator m_value_to_user;
    bool m_editable = false;
    ustring m_unit_suffix;
    bool m_value_show_plus_minus = false;
    bool m_value_adjustment_in_user = false;
    float m_value_adjustment = 0;
    float m_min_rotation_angle = 0, m_max_rotation_angle = 0;
    float m_dirty_margin = 0;
    bool m_dragging = false;
    // Areas that code lays over a view (a score's selection and input
    // boxes): the group picks their colour style; 0 for areas of a package.
    void setGroupId(std::int32_t id) { m_group_id = id; }
    std::int32_t m_group_id = 0;
    bool m_passive_overlay = false;

protected:
    // The outline as a closed polygon at scale s from the content origin,
    // curves flattened.
    std::vector<UI_point> outlinePolygon(float scale) const;
};

class UI_interface_area_break : public UI_interface_area {
public:
    explicit UI_interface_area_break(Canvas_output* canvas = nullptr) : UI_interface_area(canvas) { m_break = true; }
};

class UI_interface_area_grp : public UI_interface_area {
public:
    using UI_interface_area::UI_interface_area;

    void layout(Canvas_output* canvas) override;
    void computeRows() override;
    void setPosition(float x, float y) override;
    void setBounds(Canvas_output* canvas, const UI_rect& rect) override;
    void computeBounds(Canvas_output* canvas) override;
    void setInvalidatedWithMargin(float margin, bool flag) override;
    void setInvalidated(bool flag) override;
    bool isInvalidated() const override;
    void getBounds(UI_rect& out) const override;
    bool hitTest(float x, float y, UI_interface_area** outArea) override;
    void draw(Canvas_output* canvas) override;
    void drawShadow(Canvas_output* canvas, float dx, float dy, float alpha) override;
    void drawBoundsFrame(Canvas_output* canvas) override;

    std::vector<std::shared_ptr<UI_interface_area>> m_areas;
};

// The smallest rectangle holding both.
UI_rect unionOf(const UI_rect& a, const UI_rect& b);
