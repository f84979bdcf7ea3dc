/*
 * Measures, places, marks and draws a box with an outline and a list of items, or a group that
 * repeats most steps for its child areas. setFrame turns a rectangle into an origin and outline
 * segments relative to it, computeRows sums item sizes into rows, and layout turns those rows into
 * item positions. draw only follows the stored outline and positions, so layout has to run again
 * after items or scales change. The y axis points up, so rows are placed from the top edge
 * downwards. Row figures are kept unscaled and multiplied by the effective scale when items are
 * placed.
 */
#include "ui-interface/ui_interface_area.h"

#include "ui-interface/ui_interface.h"
#include "ui-interface/ui_text_editing.h"

#include <algorithm>
#include <cmath>

namespace {

// Snap through the canvas when there is one (off screen it leaves v).
float snapPxWith(const Canvas_output* canvas, float v)
{
    return canvas ? canvas->snapToPixel(v) : v;
}

}  // namespace

// The smallest rectangle holding both. For {0, 0, 10, 10} and {5, -5, 10, 10} the edges are left
// 0, bottom -5, right 15 and top 10, which gives {0, -5, 15, 15}. An empty rectangle is not
// neutral: its corner still counts, so a default one at the origin would stretch the result to 0,
// 0.
UI_rect unionOf(const UI_rect& a, const UI_rect& b)
{
    const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
    const float right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

UI_interface_area::UI_interface_area(Canvas_output* canvas) : UI_boundary(canvas) {}

UI_interface_area::~UI_interface_area() = default;

void UI_interface_area::setAutoScale(float scale)
{
    // The scale is copied into the items present now. addItem passes no scale on, so an item added
    // later keeps its own until the next call. Positions are not recomputed here.
    m_auto_scale = scale;
    for (auto& item : m_ui_items)
        item->setAutoScale(scale);
    for (auto& item : m_area_bg_items)
        item->setAutoScale(scale);
}

void UI_interface_area::setManualScale(float scale)
{
    m_manual_scale = scale;
    for (auto& item : m_ui_items)
        item->setManualScale(scale);
}

void UI_interface_area::addItem(std::shared_ptr<UI_item> item)
{
    // A null item is dropped, because the loops over m_ui_items dereference each entry unchecked.
    if (item)
        m_ui_items.push_back(std::move(item));
}

void UI_interface_area::addItemBreak()
{
    m_ui_items.push_back(std::make_shared<UI_item_break>());
}

// The isText check is what makes the static_cast valid. The area keeps ownership of the result,
// which is null when there is no text item.
UI_item_text* UI_interface_area::firstTextItem() const
{
    for (const auto& item : m_ui_items)
        if (item->isText())
            return static_cast<UI_item_text*>(item.get());
    return nullptr;
}

// ---- rows and layout

void UI_interface_area::computeRows()
{
    // Without items the bounds alone give the size. Row figures from an earlier call stay as they
    // were, so layout has to stop on an empty item list before it uses them.
    if (m_ui_items.empty()) {
        setFrame(m_bounds);
        m_width = m_bounds.width;
        m_height = m_bounds.height;
        return;
    }
    m_ui_items_max_width = 0;
    m_ui_items_total_height = 0;
    m_ui_items_count_per_row.clear();
    m_ui_items_row_widths.clear();
    m_ui_items_row_heights.clear();
    std::uint32_t count = 0;
    float width = 0, height = 0, widest = 0;
    // A row ends at a break or at the last entry. Items of 20x10 and 30x12, a break and an item of
    // 40x8 give widths 50 and 40, heights 12 and 8, a total height of 20 and a greatest width of
    // 50. A trailing break adds no extra row, since it is the last entry itself, while two breaks
    // in succession produce a row of zero height.
    for (std::size_t i = 0; i < m_ui_items.size(); ++i) {
        const UI_item& item = *m_ui_items[i];
        if (!item.isBreak()) {
            ++count;
            height = std::max(height, item.snap(item.outerHeight()));
            const float outer = item.snap(item.outerWidth());
            width += outer;
            widest = std::max(widest, outer);
        }
        if (item.isBreak() || i + 1 == m_ui_items.size()) {
            // Stacked items lie over one another, so the row is as wide as its widest item, not as
            // wide as their sum. Widths of 20 and 30 give 30 here.
            if (m_layout_mode == kAreaStacked)
                width = widest;
            m_ui_items_count_per_row.push_back(count);
            m_ui_items_row_widths.push_back(width);
            m_ui_items_row_heights.push_back(height);
            m_ui_items_total_height += height;
            m_ui_items_max_width = std::max(m_ui_items_max_width, width);
            count = 0;
            width = height = widest = 0;
        }
    }
    // The row figures are fresh at this point, but the bounds stay fixed even if the content is
    // larger than they are.
    if (m_keep_bounds)
        return;
    if (m_ui_items_total_height > m_bounds.height || m_ui_items_max_width > m_bounds.width) {
        // The size only ever grows to fit the content: bounds of 40 by 30 with content of 50 by 20
        // become 50 by 30. The outline is then rebuilt, since its segments depend on the size.
        m_bounds.height = std::max(m_bounds.height, m_ui_items_total_height);
        m_bounds.width = std::max(m_bounds.width, m_ui_items_max_width);
        if (m_bounds.y > m_ui_items_total_height)
            m_bounds.y = -m_ui_items_total_height;
        setFrame(m_bounds);
        m_width = m_bounds.width;
        m_height = m_bounds.height;
    }
}

void UI_interface_area::layout(Canvas_output* canvas)
{
    computeRows();
    m_internal_loc.x = snapPxWith(canvas, m_internal_loc.x);
    m_internal_loc.y = snapPxWith(canvas, m_internal_loc.y);
    m_width = snapPxWith(canvas, m_width);
    m_height = snapPxWith(canvas, m_height);
    // In any other mode the items keep the offsets they already have.
    if (m_layout_mode != kAreaRows && m_layout_mode != kAreaStacked)
        return;
    if (m_ui_items.empty() || m_ui_items_row_widths.empty())
        return;
    const float s = effectiveScale();
    const float W = snapPxWith(canvas, s * m_width), H = snapPxWith(canvas, s * m_height);
    const bool centred = m_layout_align == 2;
    const bool stacked = m_layout_mode == kAreaStacked;
    const std::size_t rows = m_ui_items_row_widths.size();
    // C is the top edge of the current row. The rows are centred as one block: with the origin at
    // 0, H 100 and a total of 40 at scale 1, C starts at 70, and a first row of height 25 brings
    // it down to 45.
    float C = m_internal_loc.y + H - snapPxWith(canvas, (H - s * m_ui_items_total_height) * 0.5f);
    // Gives the left edge at which a row begins. The range check covers the step past the last row
    // after a trailing break. Stacked rows start at the left edge because their items are centred
    // one at a time further down.
    const auto rowStart = [&](std::size_t row) {
        if (!stacked && centred && row < rows)
            return m_internal_loc.x + snapPxWith(canvas, (W - s * m_ui_items_row_widths[row]) * 0.5f);
        return m_internal_loc.x;
    };
    float B = rowStart(0);
    std::size_t i = 0;
    for (auto& item : m_ui_items) {
        const float rowHeight = i < rows ? m_ui_items_row_heights[i] : 0.0f;
        // The height subtracted is that of the row just finished, so it must be used before the
        // index moves on to the next row.
        if (item->isBreak()) {
            C -= snapPxWith(canvas, s * rowHeight);
            ++i;
            B = rowStart(i);
            continue;
        }
        const float D = item->scaledOuterHeight();
        float y = C - D;
        // Items normally hang from the top of their row. With C at 70, a row of height 20 and an
        // item of height 10, y is 60. With vertical alignment 2 it is 50 + 5 = 55, and a stacked
        // item without that alignment rests on the bottom of the row at 50.
        if (stacked || m_layout_vertalign == 2) {
            y = C - snapPxWith(canvas, s * rowHeight);
            if (m_layout_vertalign == 2)
                y += snapPxWith(canvas, (s * rowHeight - D) * 0.5f);
        }
        if (stacked && centred)
            B += snapPxWith(canvas, (W - item->scaledOuterWidth()) * 0.5f);
        item->setOffset(B, y);
        // Stacked items each start again from the left edge, which also undoes the centring shift
        // of the item before.
        if (stacked)
            B = m_internal_loc.x;
        else
            B += snapPxWith(canvas, item->scaledOuterWidth());
    }
}

std::int32_t UI_interface_area::commandAt(float, float)
{
    return 1;
}

void UI_interface_area::setAlpha(float alpha)
{
    // Values outside 0 to 1 are clamped, so 1.5 becomes 1. The result overwrites the alpha of each
    // content item, while background items keep theirs.
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
    for (auto& item : m_ui_items)
        item->m_alpha = m_alpha;
}

// ---- outline, position and bounds

void UI_interface_area::setFrame(const UI_rect& rect)
{
    // The outline is relative to the area's origin, so setPosition can move the area later without
    // rebuilding it. Of the bounds only x and y change here; a caller that wants a new width or
    // height in m_bounds has to set them itself.
    m_width = rect.width;
    m_height = rect.height;
    m_segments_x = m_segments_y = 0;
    setPosition(rect.x, rect.y);
    m_segments.clear();
    const float w = rect.width, h = rect.height;
    const auto line = [this](float cx1, float cy1, float cx2, float cy2, float x, float y) {
        m_segments.push_back({cx1, cy1, cx2, cy2, x, y, false});
    };
    const auto curve = [this](float cx1, float cy1, float cx2, float cy2, float x, float y) {
        m_segments.push_back({cx1, cy1, cx2, cy2, x, y, true});
    };
    // Three lines from the lower left corner: up, across the top and down the right side. Closing
    // the path supplies the bottom edge. For 40 by 20 the points are (0, 20), (40, 20) and (40,
    // 0).
    if (!m_rounded_corners) {
        line(0, h / 2, 0, h / 2, 0, h);
        line(w / 2, h, w / 2, h, w, h);
        line(w, h / 2, w, h / 2, w, 0);
        return;
    }
    // c is where a corner begins and r is how far its control points sit from the true corner.
    // With a corner size of 8 and a roundness of 0.5, the top left curve runs from (0, h - 8) to
    // (8, h) with controls at (0, h - 4) and (4, h). A roundness of 0 puts both controls on the
    // corner, the squarest shape it gives. Straight sides are curves whose controls lie on the
    // side itself.
    const float c = m_corner_size, r = m_corner_size * m_roundness;
    m_segments_y = h / 2;
    curve(0, h / 2, 0, h / 2, 0, h - c);
    curve(0, h - r, r, h, c, h);
    curve(c, h, c, h, w - c, h);
    curve(w - r, h, w, h - r, w, h - c);
    curve(w, h - c, w, h - c, w, c);
    curve(w, r, w - r, 0, w - c, 0);
    curve(w - c, 0, w - c, 0, c, 0);
    curve(r, 0, 0, r, 0, c);
}

void UI_interface_area::setPosition(float x, float y)
{
    const float s = effectiveScale();
    // The shift, margin and padding are scaled but x is not: x 100, margin 4, padding 6 and scale
    // 2 give an inner origin of 120, while m_bounds.x stays 100.
    m_internal_loc.x = snap((m_shift_x + m_margin_left + m_padding_left) * s + x);
    m_internal_loc.y = snap((m_shift_y + m_margin_bottom + m_padding_bottom) * s + y);
    m_bounds.x = x;
    m_bounds.y = y;
}

void UI_interface_area::setFixedPosition(float x, float y)
{
    // Only records the position. The bounds, the outline and the items do not move.
    m_fixed_x = x;
    m_fixed_y = y;
}

void UI_interface_area::setBounds(Canvas_output* canvas, const UI_rect& rect)
{
    m_bounds = rect;
    if (canvas) {
        m_bounds.x = canvas->snapToPixel(rect.x);
        m_bounds.y = canvas->snapToPixel(rect.y);
        m_bounds.width = canvas->snapToPixel(rect.width);
        m_bounds.height = canvas->snapToPixel(rect.height);
    }
    setFrame(rect);
    // Without a canvas no layout runs, so the items keep their old positions until the next one.
    if (canvas)
        layout(canvas);
    // layout may have enlarged m_bounds to hold the items, so the final size is read from there
    // and not from rect.
    m_width = m_bounds.width;
    m_height = m_bounds.height;
}

void UI_interface_area::computeBounds(Canvas_output* canvas)
{
    UI_rect box;
    // Takes the extremes of the outline's points. The first point seeds the search, so an outline
    // with segments has to yield at least one point. With no segments the default rectangle is
    // used.
    if (!m_segments.empty()) {
        const std::vector<UI_point> polygon = outlinePolygon(1.0f);
        float left = polygon[0].x, right = left, bottom = polygon[0].y, top = bottom;
        for (const UI_point& p : polygon) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            bottom = std::min(bottom, p.y);
            top = std::max(top, p.y);
        }
        box = {left, bottom, right - left, top - bottom};
    }
    m_bounds = box;
    setBounds(canvas, m_bounds);
}

void UI_interface_area::getBounds(UI_rect& out) const
{
    // The margin is split between opposite sides: a margin of 4 moves x from 10 to 8 and widens 20
    // to 24.
    const float m = m_dirty_margin;
    out = {m_internal_loc.x, m_internal_loc.y, scaledOuterWidth(), scaledOuterHeight()};
    if (m != 0.0f) {
        out.x -= m / 2;
        out.y -= m / 2;
        out.width += m;
        out.height += m;
    }
    for (const auto& item : m_ui_items) {
        if (item->m_hidden || item->isBreak())
            continue;
        // An item's highlight box can reach beyond the area's outline, so each visible item is
        // joined in with one extra unit on every side plus half the margin. Otherwise a cleared
        // highlight could leave traces at the edges.
        UI_rect r = item->highlightRect(item->m_pos_x, item->m_pos_y);
        r = {r.x - 1 - m / 2, r.y - 1 - m / 2, r.width + 2 + m, r.height + 2 + m};
        out = unionOf(out, r);
    }
}

void UI_interface_area::setInvalidatedWithMargin(float margin, bool flag)
{
    // getBounds applies the margin whatever the flag says, so it goes on widening the area's
    // rectangle until another margin is set.
    m_dirty_margin = margin;
    m_invalidated = flag;
}

UI_rect UI_interface_area::outerBounds(bool withShadow) const
{
    UI_rect r;
    r.x = m_bounds.x - m_padding_left - m_margin_left + m_shift_x;
    r.y = m_bounds.y + m_padding_bottom + m_margin_bottom + m_shift_y;
    r.width = m_bounds.width + m_margin_left + m_margin_right + m_padding_left + m_padding_right;
    r.height = m_bounds.height + m_margin_top + m_margin_bottom + m_padding_top + m_padding_bottom;
    // The shadow adds 5 to the right and 7 below. Lowering y by the same 7 that the height gains
    // keeps the top edge still: y 100 and height 50 become 93 and 57, with the top at 150.
    if (withShadow) {
        r.width += 5;
        r.height += 7;
        r.y -= 7;
    }
    return r;
}

// ---- selection and highlight

void UI_interface_area::setClickableHorzPadding(float v)
{
    m_clickable_horz_padding = v;
    for (auto& item : m_ui_items)
        item->m_clickable_horz_padding = v;
}

void UI_interface_area::setClickableVertPadding(float v)
{
    m_clickable_vert_padding = v;
    for (auto& item : m_ui_items)
        item->m_clickable_vert_padding = v;
}

void UI_interface_area::selectAll()
{
    m_selected = true;
    for (auto& item : m_ui_items)
        item->select();
}

void UI_interface_area::deselectAll()
{
    m_selected = false;
    for (auto& item : m_ui_items)
        item->deselect();
}

// One selected item is enough, even if the area's own mark is off. Clearing m_selected alone
// therefore may not deselect the area; deselectAll clears both levels.
bool UI_interface_area::isSelected() const
{
    for (const auto& item : m_ui_items)
        if (item->m_selected)
            return true;
    return m_selected;
}

bool UI_interface_area::isHighlighted() const
{
    for (const auto& item : m_ui_items)
        if (item->m_highlighted)
            return true;
    return m_highlighted;
}

void UI_interface_area::unhighlightAll()
{
    m_highlighted = false;
    for (auto& item : m_ui_items)
        item->unhighlight();
}

void UI_interface_area::highlightAll()
{
    m_highlighted = true;
    for (auto& item : m_ui_items)
        item->highlight();
}

void UI_interface_area::setSelectableAll(bool flag)
{
    m_selectable = flag;
    for (auto& item : m_ui_items)
        item->m_selectable = flag;
}

// The opposite rule to isSelected: the area and all its items must allow selection, so a single
// item that does not, even a break, rules out the whole area.
bool UI_interface_area::isSelectable() const
{
    if (!m_selectable)
        return false;
    for (const auto& item : m_ui_items)
        if (!item->m_selectable)
            return false;
    return true;
}

void UI_interface_area::setEditable(UI_interface* panel, const ustring& unitSuffix)
{
    m_editable = true;
    // The panel is kept as a plain pointer and is not owned, so it has to outlive its use by this
    // area.
    m_ui_interface = panel;
    m_unit_suffix = unitSuffix;
}

void UI_interface_area::onDoubleClick(float, float)
{
    if (!m_editable)
        return;
    constexpr float kBoxWidth = 32, kBoxHeight = 16;
    // Centres the edit box across the full width, margins and padding included. With the left edge
    // at 100 and a width of 60, x is 100 + 30 - 16 = 114, and the box spans 114 to 146.
    const float x = m_bounds.x - m_padding_left - m_margin_left + m_shift_x +
                    (m_bounds.width + m_margin_left + m_margin_right + m_padding_left + m_padding_right) / 2 -
                    kBoxWidth / 2;
    const float y = m_bounds.y + m_margin_bottom + m_padding_bottom + m_shift_y + scaledOuterHeight() / 2;
    auto edit = std::make_shared<UI_text_editing>(x, y, kBoxHeight, kBoxWidth, kEditNumber, this);
    edit->setUnitSuffix(m_unit_suffix);
    edit->m_show_sign = m_value_show_plus_minus;
    edit->setFloatValue(userValue());
    // The panel takes ownership, which replaces an edit box it already held, and the command tells
    // the host to start editing. Without a panel the new box is released on return.
    if (m_ui_interface) {
        m_ui_interface->m_text_edit = std::move(edit);
        m_ui_interface->requestCommand(kCommandEditBoxStart);
    }
}

// ---- drawing

void UI_interface_area::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const UI_point o = m_internal_loc;
    const float s = effectiveScale();
    canvas->setLineWidth(m_border_pixel ? canvas->defaultLineWidth() : m_border_width * m_auto_scale);
    canvas->setStrokeColorRGBA(m_border_color[0]);
    if (m_outelem == 1) {
        const bool highlighted = isHighlighted(), selected = isSelected();
        // The states pick the colour: 0 for neither, 1 for highlighted, 2 for selected and 3 for
        // both. Brightness then scales red, green and blue up to a limit of 1, so 0.8 at a
        // brightness of 1.5 gives 1. Alpha is left alone.
        Canvas_color fill = m_fill_color[highlighted && selected ? 3 : highlighted ? 1 : selected ? 2 : 0];
        fill.red = std::min(1.0f, fill.red * m_brightness);
        fill.green = std::min(1.0f, fill.green * m_brightness);
        fill.blue = std::min(1.0f, fill.blue * m_brightness);
        canvas->setFillColorRGBA(fill);
    } else {
        canvas->setElementColor(m_outelem);
    }
    if (m_draw_border || m_draw_background) {
        const auto cx = [&](float v) { return canvas->snapToPixelCenter(o.x + v * s); };
        const auto cy = [&](float v) { return canvas->snapToPixelCenter(o.y + v * s); };
        canvas->beginPath();
        canvas->moveTo(canvas->snapToPixelCenter(o.x + m_segments_x), canvas->snapToPixelCenter(o.y + m_segments_y));
        for (const UI_bezier_segment& seg : m_segments) {
            if (seg.m_is_curve)
                canvas->bezier(cx(seg.m_cp1_x), cy(seg.m_cp1_y), cx(seg.m_cp2_x), cy(seg.m_cp2_y), cx(seg.m_end_x),
                               cy(seg.m_end_y));
            else
                canvas->lineTo(cx(seg.m_end_x), cy(seg.m_end_y));
        }
        // Closing is more than tidying up: the square outline has no segment for its bottom edge,
        // and a border would be open there without this call.
        canvas->closePath();
        if (m_draw_border && m_draw_background)
            canvas->fillstroke();
        else if (m_draw_background)
            canvas->fill();
        else
            canvas->stroke();
    }
    // Background items come first so that the content covers them. They are placed here at each
    // draw, all at the same shifted origin, and take no part in the rows.
    for (auto& item : m_area_bg_items) {
        if (item->m_hidden)
            continue;
        item->setOffset(o.x + m_area_bg_shift_x, o.y + m_area_bg_shift_y);
        item->draw(canvas);
    }
    for (auto& item : m_ui_items) {
        if (item->m_hidden || item->isBreak())
            continue;
        item->draw(canvas);
    }
}

void UI_interface_area::drawShadow(Canvas_output* canvas, float dx, float dy, float alpha)
{
    // Only the outline is filled, not the items. It has to be drawn before the area itself, or the
    // shadow would lie on top. A negative dy moves it down.
    if (!canvas || m_segments.empty())
        return;
    const float ox = m_internal_loc.x + dx, oy = m_internal_loc.y + dy;
    canvas->setFillColorRGBA({0, 0, 0, alpha});
    canvas->beginPath();
    canvas->moveTo(ox + m_segments_x, oy + m_segments_y);
    for (const UI_bezier_segment& seg : m_segments) {
        if (seg.m_is_curve)
            canvas->bezier(ox + seg.m_cp1_x, oy + seg.m_cp1_y, ox + seg.m_cp2_x, oy + seg.m_cp2_y, ox + seg.m_end_x,
                           oy + seg.m_end_y);
        else
            canvas->lineTo(ox + seg.m_end_x, oy + seg.m_end_y);
    }
    canvas->closePath();
    canvas->fill();
}

void UI_interface_area::drawBoundsFrame(Canvas_output* canvas)
{
    if (!canvas)
        return;
    canvas->applyLineWidth();
    canvas->setElementColor(127);
    canvas->beginPath();
    canvas->rectangle(m_bounds.x, m_bounds.y, m_bounds.width, m_bounds.height);
    canvas->stroke();
}

void UI_interface_area::drawContentFrame(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const float s = effectiveScale();
    canvas->applyLineWidth();
    canvas->setElementColor(127);
    canvas->beginPath();
    // Shows the scaled box that layout places items in, while drawBoundsFrame shows m_bounds as
    // stored, without scale, margins or padding.
    canvas->rectangle(m_internal_loc.x, m_internal_loc.y, snap(s * m_width), snap(s * m_height));
    canvas->stroke();
}

// ---- groups

void UI_interface_area_grp::layout(Canvas_output* canvas)
{
    UI_interface_area::layout(canvas);
    for (auto& area : m_areas)
        area->layout(canvas);
}

void UI_interface_area_grp::computeRows()
{
    UI_interface_area::computeRows();
    for (auto& area : m_areas)
        area->computeRows();
}

void UI_interface_area_grp::setPosition(float x, float y)
{
    // Each child receives the same x and y as the group. What sets the children apart is their own
    // shift, margin and padding, which setPosition adds.
    UI_interface_area::setPosition(x, y);
    for (auto& area : m_areas)
        area->setPosition(x, y);
}

void UI_interface_area_grp::setBounds(Canvas_output* canvas, const UI_rect& rect)
{
    UI_interface_area::setBounds(canvas, rect);
    for (auto& area : m_areas)
        area->setBounds(canvas, rect);
}

void UI_interface_area_grp::computeBounds(Canvas_output* canvas)
{
    UI_interface_area::computeBounds(canvas);
    for (auto& area : m_areas)
        area->computeBounds(canvas);
}

void UI_interface_area_grp::setInvalidatedWithMargin(float margin, bool flag)
{
    UI_interface_area::setInvalidatedWithMargin(margin, flag);
    for (auto& area : m_areas)
        area->setInvalidatedWithMargin(margin, flag);
}

void UI_interface_area_grp::setInvalidated(bool flag)
{
    UI_interface_area::setInvalidated(flag);
    for (auto& area : m_areas)
        area->setInvalidated(flag);
}

bool UI_interface_area_grp::isInvalidated() const
{
    // One marked child makes the whole group count as invalidated, and getBounds then covers all
    // the children, not just the marked one.
    if (m_invalidated)
        return true;
    return std::any_of(m_areas.begin(), m_areas.end(), [](const auto& a) { return a->isInvalidated(); });
}

void UI_interface_area_grp::getBounds(UI_rect& out) const
{
    UI_interface_area::getBounds(out);
    for (const auto& area : m_areas) {
        // getBounds overwrites its argument, so each child needs a rectangle of its own. Passing
        // out directly would lose the union built so far.
        UI_rect child;
        area->getBounds(child);
        out = unionOf(out, child);
    }
}

bool UI_interface_area_grp::hitTest(float x, float y, UI_interface_area** outArea)
{
    // Children are tried last to first because draw paints them first to last: where two overlap,
    // the one visible on top gets the hit. The group's own box is painted beneath them and so is
    // asked last.
    for (auto it = m_areas.rbegin(); it != m_areas.rend(); ++it)
        if ((*it)->hitTest(x, y, outArea))
            return true;
    return UI_interface_area::hitTest(x, y, outArea);
}

void UI_interface_area_grp::draw(Canvas_output* canvas)
{
    // The group's own fill goes down first. Drawn after the children, it would cover them.
    UI_interface_area::draw(canvas);
    for (auto& area : m_areas)
        area->draw(canvas);
}

void UI_interface_area_grp::drawShadow(Canvas_output* canvas, float dx, float dy, float alpha)
{
    UI_interface_area::drawShadow(canvas, dx, dy, alpha);
    for (auto& area : m_areas)
        area->drawShadow(canvas, dx, dy, alpha);
}

void UI_interface_area_grp::drawBoundsFrame(Canvas_output* canvas)
{
    UI_interface_area::drawBoundsFrame(canvas);
    for (auto& area : m_areas)
        area->drawBoundsFrame(canvas);
}
