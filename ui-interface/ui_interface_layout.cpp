/*
 * Arranges a panel's areas in rows or at fixed offsets inside a frame, looks up the area under a
 * point, and paints the frame decoration with the areas on top. scaleAndPlace snaps the rectangle
 * stored by setFrame, measures the rows, derives one scale and then positions the areas, so
 * setFrame has to come first. Drawing and hit tests read the resulting frame and area bounds. Row
 * sizes are recorded before scaling and multiplied by the scale where they are used. The y axis
 * grows upward, so rows are stacked by lowering y from the top.
 */
#include "ui-interface/ui_interface_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// Without a canvas the value passes through unsnapped, so placement does not depend on having one.
float layoutSnap(const Canvas_output* canvas, float v)
{
    return canvas ? canvas->snapToPixel(v) : v;
}

// A missing image counts as zero wide, so absent frame parts drop out of the maxima in
// drawDecoration.
float imageWidthOf(UI_image_ref image)
{
    return image ? image->m_width : 0.0f;
}

float imageHeightOf(UI_image_ref image)
{
    return image ? image->m_height : 0.0f;
}

// The comparisons are inclusive: rectangles that merely share an edge meet, and so does one of
// zero width lying inside the other.
bool rectsMeet(const UI_rect& a, const UI_rect& b)
{
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

constexpr const char16_t* kDividerImage = u"UI/ui_divider.png";
constexpr float kTextAreaRightPadding = 6;
constexpr float kStaffLineSpace = 5;
constexpr float kStaffLineInset = 3;

void noHighlightFrame(UI_item& item)
{
    item.m_selected_box_stroke = item.m_selected_box_fill = false;
    item.m_highlighted_box_stroke = item.m_highlighted_box_fill = false;
}

// Vertical alignment 2 is the value scaleAndPlace treats as centred within the row.
std::shared_ptr<UI_interface_area> plainCentredArea(Canvas_output* canvas)
{
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->m_layout_align = 2;
    area->m_layout_vertalign = 2;
    area->m_draw_border = false;
    area->m_draw_background = false;
    return area;
}

}  // namespace

// Widens the bounds by everything that may lie outside them, so that drawAreas does not skip an
// area whose bounds miss the dirty rectangle. A shift grows the extent instead of moving it: with
// m_shift_x = -3 alone, x drops by 3 and the width gains 3, leaving the right edge in place; with
// +3, x stays and the right edge moves out by 3.
UI_rect drawnExtentOf(const UI_interface_area& area)
{
    const UI_rect& b = area.m_bounds;
    const float left = area.m_margin_left + area.m_padding_left + area.m_clickable_horz_padding;
    const float right = area.m_margin_right + area.m_padding_right + area.m_clickable_horz_padding;
    const float bottom = area.m_margin_bottom + area.m_padding_bottom + area.m_clickable_vert_padding;
    const float top = area.m_margin_top + area.m_padding_top + area.m_clickable_vert_padding;
    return {b.x - left + std::min(0.0f, area.m_shift_x + area.m_clickable_horz_shift),
            b.y - bottom + std::min(0.0f, area.m_shift_y + area.m_clickable_vert_shift),
            b.width + left + right + std::abs(area.m_shift_x) + std::abs(area.m_clickable_horz_shift),
            b.height + bottom + top + std::abs(area.m_shift_y) + std::abs(area.m_clickable_vert_shift)};
}

// The shift is added before the lower limit is applied, and just x is limited: x = 10 with a shift
// of -15 and a limit of 0 gives 0. Areas do not move until scaleAndPlace runs.
void UI_interface_layout::setFrame(float x, float y, float width, float height)
{
    m_frame = {std::max(x + m_shift_x, m_float_min_x), y + m_shift_y, width, height};
}

// Works in two passes over the same list: the first measures rows at natural size, the second
// positions the areas at the scale found in between. Both passes must skip the same areas and
// count breaks alike, because the second looks up row sizes by index.
void UI_interface_layout::scaleAndPlace(Canvas_output* canvas)
{
    const auto snap = [canvas](float v) { return layoutSnap(canvas, v); };
    m_frame = {snap(m_frame.x), snap(m_frame.y), snap(m_frame.width), snap(m_frame.height)};
    // Hidden areas take up no room. Areas using the group bounds are left out of the rows as well,
    // since they get the whole frame at the end.
    const auto placed = [](const UI_interface_area& a) { return !a.m_hidden && !a.m_use_grp_bounds; };

    // In other modes the natural sizes are not recomputed, and the fit below works with the values
    // they already hold.
    const bool rows = m_layout_mode == kLayoutRows && !m_areas.empty();
    if (rows) {
        m_row_widths.clear();
        m_row_heights.clear();
        m_row_counts.clear();
        m_natural_width = m_natural_height = 0;
        float width = 0, height = 0;
        std::uint32_t count = 0;
        // A row is recorded even when empty, so two breaks in succession give a row of zero height
        // and the row index stays equal to the number of breaks passed.
        const auto closeRow = [&] {
            m_row_widths.push_back(width);
            m_row_heights.push_back(height);
            m_row_counts.push_back(count);
            m_natural_height += height;
            m_natural_width = std::max(m_natural_width, width);
            width = height = 0;
            count = 0;
        };
        for (auto& area : m_areas) {
            // Tested before the hidden check, so a hidden break still ends its row, as it does in
            // the second pass.
            if (area->isBreak()) {
                closeRow();
                continue;
            }
            if (!placed(*area))
                continue;
            area->layout(canvas);
            width += snap(area->outerWidth());
            height = std::max(height, snap(area->outerHeight()));
            ++count;
        }
        // The last row has no break after it and must be closed here; the row count is therefore
        // the number of breaks plus one.
        closeRow();
    }

    float scale = 1.0f;
    // Height decides first, then width may reduce the scale further. With ratio 1 and no spread, a
    // frame 120 x 100 and natural size 300 x 200 give 0.5 by height; 300 * 0.5 = 150 exceeds 120,
    // so the scale becomes 120 / 300 = 0.4. Small content is enlarged, as nothing caps the scale
    // at 1.
    if (m_fit_allowed && m_fit_to_height && m_natural_height > 0) {
        scale = m_fit_height_ratio * m_frame.height / m_natural_height;
        const float width = m_spread > 0 ? m_frame.width * m_spread : m_frame.width;
        if (m_natural_width > 0 && width < m_natural_width * scale)
            scale = width / m_natural_width;
    }
    // Has to precede positioning, which reads the scaled outer sizes of the areas.
    for (auto& area : m_areas)
        if (!area->isBreak() && placed(*area))
            area->setAutoScale(scale);
    m_scale = scale;

    if (rows && !m_row_widths.empty()) {
        const float d = snap(m_fixed_width ? std::trunc(m_natural_width + 0.5f) : m_frame.width);
        const float c = snap(m_fixed_height ? std::trunc(m_natural_height + 0.5f) : m_frame.height);
        // h is the top edge of the current row. For a frame at y = 0 with c = 100 and content 60
        // high, it starts at 100 by default, at 80 when centred (2) and at 60 when aligned to the
        // bottom (3).
        float h = m_frame.y + c;
        if (m_vertical_align == 2)
            h -= snap((c - m_natural_height * scale) * 0.5f);
        else if (m_vertical_align == 3)
            h = m_frame.y + snap(m_natural_height * scale);
        std::size_t row = 0;
        float l = 0, m = 0;
        // l is the width the row leaves free, and m the x of the next area. The part of l given by
        // m_spread is held back from the indent. l turns negative when the row is wider than d,
        // which moves a centred row out past the left edge.
        const auto startRow = [&] {
            l = row < m_row_widths.size() ? d - snap(scale * m_row_widths[row]) : 0.0f;
            if (m_align == 2)
                m = m_frame.x + snap((1 - m_spread) * l * 0.5f);
            else if (m_align == 3)
                m = m_frame.x + snap(l - l * m_spread);
            else
                m = m_frame.x;
        };
        startRow();
        const bool spreading = m_spread > 0 && m_align == 2;
        for (auto& area : m_areas) {
            if (area->isBreak()) {
                if (row < m_row_heights.size())
                    h -= snap(scale * m_row_heights[row]);
                ++row;
                startRow();
                continue;
            }
            if (!placed(*area))
                continue;
            const float rowHeight = row < m_row_heights.size() ? m_row_heights[row] : 0.0f;
            const std::uint32_t count = row < m_row_counts.size() ? std::max<std::uint32_t>(m_row_counts[row], 1) : 1;
            // Each area gets this share on both sides. With l = 40, m_spread = 0.5 and two areas,
            // the row is indented by 10 and the share is 0.5 * 40 / 4 = 5, so 20 goes around the
            // areas and 10 remains on the right.
            const float share = spreading ? snap(m_spread * l / (float(count) * 2)) : 0.0f;
            m += share;
            const float outerHeight = area->scaledOuterHeight();
            // y is the area's lower edge. For h = 100, a scaled row height of 40 and an area 20
            // high, it is 80 at the top of the row, 60 at the bottom (3) and 70 centred (2).
            float y = h - snap(outerHeight);
            if (area->m_layout_vertalign == 3)
                y = h - snap(scale * rowHeight);
            else if (area->m_layout_vertalign == 2)
                y = h - snap(outerHeight) - snap((scale * rowHeight - outerHeight) * 0.5f);
            // The limit moves the pen itself, so the areas that follow in the row are pushed along
            // and do not overlap this one.
            m = std::max(m, m_float_min_x);
            area->setPosition(m, y);
            // Laid out again because the first call served measuring, before the scale and
            // position were set.
            area->layout(canvas);
            m += snap(area->scaledOuterWidth()) + share;
        }
    }

    if (m_layout_mode == kLayoutFixed) {
        for (auto& area : m_areas) {
            if (area->isBreak() || !placed(*area))
                continue;
            // Offsets count from the top left corner of the frame; with y growing upward,
            // m_fixed_y = -20 means 20 below the top. The offsets are not multiplied by the scale.
            area->setPosition(m_frame.x + area->m_fixed_x, m_frame.y + m_frame.height + area->m_fixed_y);
            area->layout(canvas);
        }
    }

    // These areas take the snapped frame as it is, whatever the layout mode, and hidden ones are
    // kept up to date too.
    for (auto& area : m_areas)
        if (area->m_use_grp_bounds)
            area->setBounds(canvas, m_frame);
}

// The outsets belong to the panel here, matching the widened frame that drawDecoration paints, and
// points exactly on the edge count as inside.
bool UI_interface_layout::contains(float x, float y) const
{
    if (m_hidden)
        return false;
    return x >= m_frame.x - m_outset_left && x <= m_frame.x + frameWidth() + m_outset_right &&
           y >= m_frame.y - m_outset_bottom && y <= m_frame.y + frameHeight() + m_outset_top;
}

// Answers whether a click would be taken: a hit on an area with kCommandNone does not count, and
// the search goes on to the next one.
bool UI_interface_layout::hitAnyArea(float x, float y) const
{
    if (m_hidden)
        return false;
    for (const auto& area : m_areas) {
        if (area->m_hidden)
            continue;
        UI_interface_area* hit = nullptr;
        if (area->hitTest(x, y, &hit) && hit && hit->m_uicmd != kCommandNone)
            return true;
    }
    return false;
}

// Walks backwards because areas later in the list are painted on top. The topmost hit with a
// command wins even if an area without one covers it. If no hit has a command, each further hit
// replaces the last, so the result is the one painted first, or null when nothing was hit.
UI_interface_area* UI_interface_layout::areaAt(float x, float y) const
{
    UI_interface_area* found = nullptr;
    for (auto it = m_areas.rbegin(); it != m_areas.rend(); ++it) {
        if ((*it)->m_hidden)
            continue;
        UI_interface_area* hit = nullptr;
        if ((*it)->hitTest(x, y, &hit)) {
            found = hit;
            if (hit && hit->m_uicmd != kCommandNone)
                break;
        }
    }
    return found;
}

// Numbers run from 1 in list order and include breaks and hidden areas, so inserting an area
// changes the ids of those after it at the next call. An area that was never numbered keeps its
// default of 0.
void UI_interface_layout::numberAreas(Canvas_output* canvas)
{
    std::int32_t id = 1;
    for (auto& area : m_areas) {
        area->computeBounds(canvas);
        area->m_area_id = id++;
        area->setInvalidated(false);
    }
}

void UI_interface_layout::invalidateAreas()
{
    for (auto& area : m_areas)
        area->setInvalidatedWithMargin(0, true);
}

// Null is dropped here because the loops over m_areas dereference their entries without a check.
void UI_interface_layout::addArea(std::shared_ptr<UI_interface_area> area)
{
    if (area)
        m_areas.push_back(std::move(area));
}

void UI_interface_layout::addBreak()
{
    m_areas.push_back(std::make_shared<UI_interface_area_break>());
}

// The two breaks give the spacer a row of its own, so its height becomes the row height. Called
// right after a break, the first one just adds an empty row of zero height.
void UI_interface_layout::addSpacer(Canvas_output* canvas, float height)
{
    addBreak();
    auto area = std::make_shared<UI_interface_area>(canvas);
    area->setBounds(canvas, {0, 0, 1, height});
    area->m_draw_border = false;
    area->m_draw_background = false;
    m_areas.push_back(std::move(area));
    addBreak();
}

// The returned area is the same object the layout holds, so the caller's later changes to it show
// up in the panel.
std::shared_ptr<UI_interface_area> UI_interface_layout::addTextArea(Canvas_output* canvas, const ustring& text,
                                                                    const ustring& fallbackText,
                                                                    const Canvas_color& color,
                                                                    const Canvas_fontspec& font, bool withAlignment,
                                                                    std::int32_t alignment)
{
    auto area = plainCentredArea(canvas);
    auto item = std::make_shared<UI_item_text>(canvas);
    noHighlightFrame(*item);
    item->m_shadow = false;
    item->setPaddings(0, 0, kTextAreaRightPadding, 0);
    item->setShift(0, 0);
    // Binds to one of the two parameters without copying the text.
    const ustring& shown = text.empty() ? fallbackText : text;
    if (withAlignment)
        item->setBoxText(font, color, color, color, shown, alignment);
    else
        item->setText(canvas, font, color, color, color, shown);
    area->addItem(std::move(item));
    m_areas.push_back(area);
    return area;
}

// ---- drawing

void UI_interface_layout::draw(Canvas_output* canvas, const UI_rect& rect, bool overlayPass)
{
    if (!canvas || m_hidden)
        return;
    if (overlayPass && m_overlay_areas.empty())
        return;
    if (rect.width == 0 || rect.height == 0)
        return;
    // The overlay pass paints nothing but the overlay areas, leaving decoration, normal areas and
    // staff lines to the other pass.
    if (overlayPass) {
        drawAreas(canvas, rect, m_overlay_areas);
        return;
    }
    drawDecoration(canvas);
    drawAreas(canvas, rect, m_areas);
    if (m_staff_lines) {
        const float width = frameWidth(), height = frameHeight();
        canvas->applyLineWidth();
        canvas->setStrokeColorRGBA({1, 1, 1, 0.2f});
        // Five lines span four gaps, and that block is centred in the height. At scale 1 and
        // height 60 the first line lies (60 - 20) / 2 = 20 above the bottom, the last at 40,
        // before snapping.
        for (int i = 0; i < 5; ++i) {
            const float y = canvas->snapToPixelCenter(m_frame.y + (height - 4 * kStaffLineSpace * m_scale) * 0.5f +
                                                      float(i) * kStaffLineSpace * m_scale);
            canvas->beginPath();
            canvas->moveTo(m_frame.x + kStaffLineInset, y);
            canvas->lineTo(m_frame.x + width - kStaffLineInset, y);
            canvas->stroke();
        }
    }
}

// List order is paint order; areaAt relies on it when it searches from the end.
void UI_interface_layout::drawAreas(Canvas_output* canvas, const UI_rect& rect,
                                    const std::vector<std::shared_ptr<UI_interface_area>>& areas)
{
    for (const auto& area : areas)
        if (!area->m_hidden && !area->isBreak() && rectsMeet(drawnExtentOf(*area), rect))
            area->draw(canvas);
}

// Paints from back to front: frame parts, title and info images, fill, end images, background
// image, then the border lines over them all.
void UI_interface_layout::drawDecoration(Canvas_output* canvas)
{
    const auto snap = [canvas](float v) { return canvas->snapToPixel(v); };
    const float width = m_fixed_width ? snap(m_natural_width) : m_frame.width;
    const float height = m_fixed_height ? snap(m_natural_height) : m_frame.height;
    const UI_rect frame{m_frame.x, m_frame.y, width, height};
    canvas->setImageAlpha(m_alpha);

    // Nine-part frame around the frame widened by the outsets.
    const auto& fi = m_frame_images;
    const float ox = frame.x - m_outset_left, oy = frame.y - m_outset_bottom;
    const float ow = frame.width + m_outset_left + m_outset_right;
    const float oh = frame.height + m_outset_bottom + m_outset_top;
    // The parts are indexed row by row from the top left, 0 to 8. Each edge takes the largest size
    // among its three parts so that the seams line up: left images 8, 10 and 0 wide all share a
    // column of 10.
    const float left = snap(std::max({imageWidthOf(fi[0]), imageWidthOf(fi[3]), imageWidthOf(fi[6])}));
    const float right = snap(std::max({imageWidthOf(fi[2]), imageWidthOf(fi[5]), imageWidthOf(fi[8])}));
    const float top = snap(std::max({imageHeightOf(fi[0]), imageHeightOf(fi[1]), imageHeightOf(fi[2])}));
    const float bottom = snap(std::max({imageHeightOf(fi[6]), imageHeightOf(fi[7]), imageHeightOf(fi[8])}));
    // Sizes of zero or less are skipped, so the middle parts simply vanish when the corners use up
    // the whole frame.
    const auto put = [&](UI_image_ref image, float x, float y, float w, float h) {
        if (image && w > 0 && h > 0)
            canvas->drawImage(x, y, w, h, image);
    };
    put(fi[0], ox, oy + oh - top, left, top);
    put(fi[1], ox + left, oy + oh - top, ow - left - right, top);
    put(fi[2], ox + ow - right, oy + oh - top, right, top);
    put(fi[3], ox, oy + bottom, left, oh - top - bottom);
    put(fi[4], ox + left, oy + bottom, ow - left - right, oh - top - bottom);
    put(fi[5], ox + ow - right, oy + bottom, right, oh - top - bottom);
    put(fi[6], ox, oy, left, bottom);
    put(fi[7], ox + left, oy, ow - left - right, bottom);
    put(fi[8], ox + ow - right, oy, right, bottom);

    // A row's title strip across its top at the image's height, the info
    // image stretched over the rest below it (y grows upward).
    const float titleHeight = m_title_image ? std::min(snap(imageHeightOf(m_title_image)), frame.height) : 0.0f;
    put(m_title_image, frame.x, frame.y + frame.height - titleHeight, frame.width, titleHeight);
    put(m_info_image, frame.x, frame.y, frame.width, frame.height - titleHeight);

    // Measured from the frame itself, not from the one widened by the outsets, and reduced by the
    // edge sizes and the insets.
    UI_rect inner{frame.x + left + m_inset_left, frame.y + bottom + m_inset_bottom,
                  frame.width - left - right - m_inset_left - m_inset_right,
                  frame.height - top - bottom - m_inset_top - m_inset_bottom};
    if (m_fill) {
        canvas->setFillColorRGBA(m_fill_color);
        canvas->beginPath();
        canvas->moveTo(inner.x, inner.y);
        canvas->lineTo(inner.x + inner.width, inner.y);
        canvas->lineTo(inner.x + inner.width, inner.y + inner.height);
        canvas->lineTo(inner.x, inner.y + inner.height);
        canvas->closePath();
        canvas->fill();
    }
    // The end images shrink inner so the background image fits between them. From y = 0 and height
    // 100, a top image of 20 and a bottom one of 10 leave y = 10 and height 70. The fill above was
    // painted before this and lies behind both.
    if (m_top_image) {
        const float h = snap(m_top_image->m_height * m_end_image_scale);
        put(m_top_image, inner.x, inner.y + inner.height - h, inner.width, h);
        inner.height -= h;
    }
    if (m_bottom_image) {
        const float h = snap(m_bottom_image->m_height * m_end_image_scale);
        put(m_bottom_image, inner.x, inner.y, inner.width, h);
        inner.y += h;
        inner.height -= h;
    }
    if (m_background_image && inner.width > 0 && inner.height > 0)
        drawBackgroundImage(canvas, inner);

    // Border lines are one device pixel thick; 1 stands in when the canvas reports no usable pixel
    // size.
    const float px = canvas->devicePixel() > 0 ? canvas->devicePixel() : 1.0f;
    const float frameTop = frame.y + frame.height, frameRight = frame.x + frame.width;
    const auto vertical = [&](const Canvas_color& color, float x) {
        canvas->setStrokeColorRGBA(color);
        canvas->setLineWidth(px);
        canvas->beginPath();
        canvas->moveTo(canvas->snapToPixelCenter(x), frame.y);
        canvas->lineTo(canvas->snapToPixelCenter(x), frameTop);
        canvas->stroke();
    };
    const auto horizontal = [&](const Canvas_color& color, float y) {
        canvas->setStrokeColorRGBA(color);
        canvas->setLineWidth(px);
        canvas->beginPath();
        canvas->moveTo(frame.x, canvas->snapToPixelCenter(y));
        canvas->lineTo(frameRight, canvas->snapToPixelCenter(y));
        canvas->stroke();
    };
    // Colours run left to right and top to bottom, so the left and top lists start at the outer
    // edge while the right and bottom lists end there. With frameRight = 100, px = 1 and two right
    // colours, the lines fall at 98 and 99.
    for (std::size_t i = 0; i < m_border_left.size(); ++i)
        vertical(m_border_left[i], frame.x + float(i) * px);
    for (std::size_t i = 0, n = m_border_right.size(); i < n; ++i)
        vertical(m_border_right[i], frameRight - float(n - i) * px);
    for (std::size_t i = 0; i < m_border_top.size(); ++i)
        horizontal(m_border_top[i], frameTop - float(i + 1) * px);
    for (std::size_t i = 0, n = m_border_bottom.size(); i < n; ++i)
        horizontal(m_border_bottom[i], frame.y + float(n - 1 - i) * px);
}

// Stretching in one direction repeats the image in the other. With neither stretching nor tiling
// across, a single column runs down from the top left corner.
void UI_interface_layout::drawBackgroundImage(Canvas_output* canvas, const UI_rect& inner)
{
    UI_image_ref image = m_background_image;
    if (m_stretch_across && m_stretch_down) {
        canvas->drawImage(inner.x, inner.y, inner.width, inner.height, image);
        return;
    }
    const float tw = m_tile_width > 0 ? m_tile_width : image->m_width;
    const float th = m_tile_height > 0 ? m_tile_height : image->m_height;
    // Besides having nothing to draw, a step of zero or less would keep the loops below from
    // ending.
    if (tw <= 0 || th <= 0)
        return;
    const float innerTop = inner.y + inner.height, innerRight = inner.x + inner.width;
    canvas->saveState();
    // Tiles are drawn whole and may overrun the far edge. With inner from 0 to 100 and tiles 64
    // high, the second covers -28 to 36, and the clip cuts it at 0.
    canvas->setClippingRect({inner.x, inner.y, inner.width, inner.height});
    if (m_stretch_across) {
        for (float top = innerTop; top > inner.y; top -= th)
            canvas->drawImage(inner.x, top - th, inner.width, th, image);
    } else if (m_stretch_down) {
        for (float x = inner.x; x < innerRight; x += tw)
            canvas->drawImage(x, inner.y, tw, inner.height, image);
    } else if (m_tile_across && m_tile_down) {
        // The tile offsets take effect in this case alone, where the image repeats in both
        // directions.
        for (float top = innerTop + m_tile_offset_y; top > inner.y; top -= th)
            for (float x = inner.x + m_tile_offset_x; x < innerRight; x += tw)
                canvas->drawImage(x, top - th, tw, th, image);
    } else if (m_tile_across) {
        for (float x = inner.x; x < innerRight; x += tw)
            canvas->drawImage(x, innerTop - th, tw, th, image);
    } else {
        for (float top = innerTop; top > inner.y; top -= th)
            canvas->drawImage(inner.x, top - th, tw, th, image);
    }
    canvas->restoreState();
}
