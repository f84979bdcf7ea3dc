/*
 * Lays out, hit-tests and paints the basic items of a panel: a background box, an image or a line
 * of text. The base item derives two rectangles from its position, one for clicks and the state
 * box, one for the content, and the image and text items paint the state box before their own
 * content. The selected and highlighted flags choose box colours, image and text colour alike.
 * Text has two modes: free text is measured when it is set, while fixed-box text is measured at
 * each draw and aligned inside a size that measuring leaves alone.
 */
#include "ui-interface/ui_item.h"

#include <algorithm>
#include <cmath>

// Moves a coordinate to the middle of the grid cell it falls in: with step 1, 10.7 becomes 10.5;
// with step 0.5 it becomes 10.75. A step of 0 means no grid and also avoids the division by zero.
float snapMidOf(float v, float step)
{
    if (step == 0.0f)
        return v;
    return std::floor(v / step) * step + step / 2;
}

UI_item::UI_item(Canvas_output* canvas) : UI_boundary(canvas) {}

void UI_item::setOffset(float x, float y)
{
    m_pos_x = x;
    m_pos_y = y;
}

// The clickable padding follows the automatic scale alone, while margins, paddings and size follow
// the effective scale. The padding surrounds the box, so it counts once in the origin and twice in
// the size: 3 at scale 1 moves x left by 3 and adds 6 to the width.
UI_rect UI_item::highlightRect(float x, float y) const
{
    const float a = m_auto_scale, s = effectiveScale();
    UI_rect r;
    r.x = x - a * m_clickable_horz_padding + (m_clickable_horz_shift + m_margin_left) * s;
    r.y = y - a * m_clickable_vert_padding + (m_clickable_vert_shift + m_margin_bottom) * s;
    r.width =
        (m_padding_left + m_width + m_padding_right + m_clickable_horz_shift) * s + 2 * a * m_clickable_horz_padding;
    r.height =
        (m_padding_bottom + m_height + m_padding_top + m_clickable_vert_shift) * s + 2 * a * m_clickable_vert_padding;
    return r;
}

// Hits count up to one unit outside the rectangle, edges included: with x 10 and width 20,
// positions from 9 to 31 match.
bool UI_item::contains(float x, float y) const
{
    const UI_rect r = highlightRect(m_pos_x, m_pos_y);
    return x >= r.x - 1 && x <= r.x + r.width + 1 && y >= r.y - 1 && y <= r.y + r.height + 1;
}

void UI_item::draw(Canvas_output* canvas)
{
    if (!canvas || !(m_selected || m_highlighted))
        return;
    // Each state needs its own switch, so an item that is both selected and highlighted can take
    // its stroke from one state and its fill from the other. Where both states offer a colour,
    // selected wins below.
    const bool wantStroke = (m_selected && m_selected_box_stroke) || (m_highlighted && m_highlighted_box_stroke);
    const bool wantFill = (m_selected && m_selected_box_fill) || (m_highlighted && m_highlighted_box_fill);
    if (!wantStroke && !wantFill)
        return;
    const UI_rect r = highlightRect(m_pos_x, m_pos_y);
    // One pixel step comes off the width and height because the outline runs through pixel
    // centres; at full size its far edges would land one pixel further out. A step of 0 counts as
    // 1.
    const float g = m_pixel_step == 0.0f ? 1.0f : m_pixel_step;
    const float X = canvas->snapToPixelCenter(r.x), Y = canvas->snapToPixelCenter(r.y);
    const float W = canvas->snapToPixel(r.width - g), H = canvas->snapToPixel(r.height - g);
    canvas->applyLineWidth();
    if (m_selected && m_selected_box_stroke)
        canvas->setStrokeColorRGBA(m_selected_box_stroke_color);
    else if (m_highlighted && m_highlighted_box_stroke)
        canvas->setStrokeColorRGBA(m_highlighted_box_stroke_color);
    if (m_selected && m_selected_box_fill)
        canvas->setFillColorRGBA(m_selected_box_fill_color);
    else if (m_highlighted && m_highlighted_box_fill)
        canvas->setFillColorRGBA(m_highlighted_box_fill_color);
    canvas->setOption(1);
    canvas->beginPath();
    canvas->moveTo(X, Y);
    canvas->lineTo(X + W, Y);
    canvas->lineTo(X + W, Y + H);
    canvas->lineTo(X, Y + H);
    canvas->lineTo(X, Y);
    if (wantStroke && wantFill)
        canvas->fillstroke();
    else if (wantFill)
        canvas->fill();
    else
        canvas->stroke();
}

// Scales the inner offsets and then adds the unscaled position: with scale 2, margin 3, padding 1,
// no shift and position 10, x is 18 before snapping. Position and size are snapped separately.
UI_rect UI_item::contentRect() const
{
    const float s = effectiveScale();
    UI_rect r;
    r.height = snap(s * m_height);
    r.width = snap(s * m_width);
    r.y = snap((m_shift_y + m_margin_bottom + m_padding_bottom) * s + m_pos_y);
    r.x = snap((m_shift_x + m_margin_left + m_padding_left) * s + m_pos_x);
    return r;
}

// ---- images

void UI_item_image::setImage(const Canvas_image_record* image)
{
    // Only the pointer is kept, so the record must outlive its use here. A null image gives the
    // item zero size.
    m_image = image;
    m_width = image ? image->m_width : 0.0f;
    m_height = image ? image->m_height : 0.0f;
}

void UI_item_image::setImageSized(const Canvas_image_record* image, float width, float height)
{
    m_image = image;
    m_width = width;
    m_height = height;
}

// Falls back step by step: without a combined image, an item in both states shows the highlighted
// image, then the selected one, then the plain one. The result is null only when no candidate is
// set, and draw then paints just the box.
const Canvas_image_record* UI_item_image::currentImage() const
{
    if (m_selected && m_highlighted && m_selected_highlighted_image)
        return m_selected_highlighted_image;
    if (m_highlighted && m_highlighted_image)
        return m_highlighted_image;
    if (m_selected)
        return m_selected_image ? m_selected_image : m_image;
    return m_image;
}

void UI_item_image::draw(Canvas_output* canvas)
{
    UI_item::draw(canvas);
    const Canvas_image_record* image = currentImage();
    if (!canvas || !image)
        return;
    canvas->setImageAlpha(m_alpha);
    if (m_rotate)
        canvas->setImageRotation(m_rotation);
    const UI_rect r = contentRect();
    canvas->drawImage(r.x, r.y, r.width, r.height, image);
}

// ---- texts

namespace {

constexpr float kQuarterTurn = 1.570795f;
constexpr float kBoldBelowSize = 12.0f;

// Compares truncated bytes, so each channel must reach 201: 0.79 gives 201 and passes, 0.785 gives
// 200 and fails. Alpha plays no part.
bool isNearWhite(const Canvas_color& c)
{
    const auto byteOf = [](float v) { return int(std::uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return byteOf(c.red) > 200 && byteOf(c.green) > 200 && byteOf(c.blue) > 200;
}

Canvas_color withAlpha(Canvas_color c, float alpha)
{
    c.alpha = alpha;
    return c;
}

}  // namespace

// Fades selected text a little less than proportionally: colour alpha 1 with item alpha 0.5 gives
// 0.5, raised by about 11.6 percent to 0.558. The result is capped at 1.
float selectedTextAlpha(float colourAlpha, float alpha)
{
    float a = std::min(1.0f, colourAlpha * alpha);
    if (alpha != 1.0f)
        a = std::min(1.0f, a * (1.0f + std::pow(1.0f - alpha, 3.11f)));
    return a;
}

// Records the ink metrics that draw positions by. Without a style the alignment is still stored
// but the earlier metrics stay. A top of 9 and a bottom of -3 give a height of 12.
void UI_item_text::measureText(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text,
                               std::int32_t align)
{
    m_text_align = align;
    Canvas_style_ref* style = canvas ? canvas->getStyleRef(font) : nullptr;
    if (!style)
        return;
    m_measured_text = text;
    // Ink edges; top is the height above the baseline, bottom the (signed)
    // descent, so ascent - descent is the ink's whole height.
    const Canvas_text_bounds ink = canvas->measureTextImage(style, text);
    m_text_left = ink.left;
    m_descent = m_no_descent ? 0.0f : ink.bottom;
    if (m_height_from_font) {
        m_ascent = font.m_font_size;
        m_descent = 0;
    } else {
        m_ascent = ink.top;
    }
    const float height = m_no_descent ? m_ascent : m_ascent - m_descent;
    // A fixed box keeps its own width and height; the ink size goes into separate fields, and draw
    // aligns by the difference.
    if (m_fixed_box) {
        m_box_text_width = ink.right - ink.left;
        m_box_text_height = height;
    } else {
        m_width = ink.right - ink.left;
        m_height = height;
    }
    m_measured = true;
}

void UI_item_text::setText(Canvas_output* canvas, const Canvas_fontspec& font, const Canvas_color& normal,
                           const Canvas_color& highlighted, const Canvas_color& selected, const ustring& text)
{
    setFontAndText(canvas, font, text);
    setColors(normal, highlighted, selected);
}

void UI_item_text::setFontAndText(Canvas_output* canvas, const Canvas_fontspec& font, const ustring& text)
{
    m_font = font;
    m_text = text;
    if (!canvas)
        return;
    m_font.m_font_size = canvas->snapToPixel(m_font.m_font_size);
    // Light text on dark ground reads better measured bold at small sizes.
    Canvas_fontspec measuring = m_font;
    if (isNearWhite(m_text_color) && measuring.m_font_size < kBoldBelowSize)
        measuring.m_font_bold = true;
    if (Canvas_style_ref* style = canvas->getStyleRef(measuring)) {
        const Canvas_text_bounds ink = canvas->measureTextImage(style, text);
        // After measureText the measured width stays as the reference, and new text only gets half
        // the spare room: width 50 with ink 30 gives an offset of 10. Draw adds it once to centre
        // and twice to align right.
        if (m_measured) {
            m_center_offset = (m_width - (ink.right - ink.left)) * 0.5f;
        } else {
            m_text_left = ink.left;
            m_descent = m_no_descent ? 0.0f : ink.bottom;
            if (m_height_from_font) {
                m_ascent = measuring.m_font_size;
                m_descent = 0;
            } else {
                m_ascent = ink.top;
            }
            m_width = ink.right - ink.left;
            m_height = m_no_descent ? m_ascent : m_ascent - m_descent;
        }
    }
    m_width = canvas->snapToPixel(m_width);
    m_height = canvas->snapToPixel(m_height);
}

void UI_item_text::setBoxText(const Canvas_fontspec& font, const Canvas_color& normal, const Canvas_color& highlighted,
                              const Canvas_color& selected, const ustring& text, std::int32_t align)
{
    setBoxFontAndText(font, text, align);
    setColors(normal, highlighted, selected);
}

// Needs no canvas, because draw measures fixed-box text itself. The box's width and height are
// left untouched.
void UI_item_text::setBoxFontAndText(const Canvas_fontspec& font, const ustring& text, std::int32_t align)
{
    m_fixed_box = true;
    m_box_align = align;
    m_font = font;
    m_text = text;
}

void UI_item_text::setBoxTextOnly(const ustring& text)
{
    // Free text is ignored here, since its size would no longer match the new string.
    if (m_fixed_box)
        m_text = text;
}

void UI_item_text::setColors(const Canvas_color& color)
{
    setColors(color, color, color);
}

void UI_item_text::setColors(const Canvas_color& normal, const Canvas_color& highlighted, const Canvas_color& selected)
{
    m_text_color = normal;
    m_text_highlighted_color = highlighted;
    m_text_selected_color = selected;
}

Canvas_color UI_item_text::drawnColor() const
{
    if (m_selected)
        return withAlpha(m_text_selected_color, selectedTextAlpha(m_text_selected_color.alpha, m_alpha));
    if (m_highlighted)
        return withAlpha(m_text_highlighted_color, std::min(1.0f, m_text_highlighted_color.alpha * m_alpha));
    return withAlpha(m_text_color, std::min(1.0f, m_text_color.alpha * m_alpha));
}

void UI_item_text::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const float savedAngle = canvas->textAngle();
    const float angle = m_vertical == 1 ? savedAngle - kQuarterTurn : savedAngle;
    UI_item::draw(canvas);
    Canvas_style_ref* style = canvas->getStyleRef(m_font);
    const float s = effectiveScale();
    float x = m_pos_x;
    const float y = m_pos_y;
    if (m_fixed_box) {
        // Measured at each draw, so the left edge and descent used below belong to the current
        // text. For box width 100, ink 40 and scale 1, centring adds 30 and right alignment 60.
        measureText(canvas, m_font, m_text, 1);
        x -= m_text_left;
        if (m_box_align == 2)
            x += (m_width - m_box_text_width) * s * 0.5f;
        else if (m_box_align == 3)
            x += (m_width - m_box_text_width) * s;
    } else {
        x -= m_text_left;
        if (m_text_align == 2)
            x += m_center_offset;
        else if (m_text_align == 3)
            x += 2 * m_center_offset;
    }
    const float bx = snapMidOf((m_shift_x + m_margin_left + m_padding_left) * s + x, m_pixel_step);
    float by = snapMidOf((m_shift_y + m_margin_bottom + m_padding_bottom) * s + y, m_pixel_step);
    // Lifts the baseline so that the lowest ink rests on the content's bottom edge: a descent of
    // -3 raises it by 3 at scale 1. With the height taken from the font, the baseline itself sits
    // on that edge.
    if (!m_height_from_font)
        by -= s * m_descent;
    // The shadow goes first so that the text covers it.
    if (m_shadow) {
        canvas->setFillColorRGBA(m_shadow_color);
        canvas->textPos(bx + m_shadow_offset, by - m_shadow_offset, s);
        canvas->setTextAngle(angle);
        canvas->showTextString(style, m_text);
    }
    canvas->setFillColorRGBA(drawnColor());
    canvas->textPos(bx, by, s);
    canvas->setTextAngle(angle);
    canvas->showTextString(style, m_text);
    // Puts the caller's angle back, so a vertical text does not turn what is drawn next on the
    // same canvas.
    canvas->setTextAngle(savedAngle);
}

// Fills only empty slots, so it must follow setImage, and images already present survive a later
// change of the base image. The combined image is not derived; currentImage then uses the
// highlighted one.
void UI_item_image::deriveMissingImages(Canvas_output* canvas)
{
    if (!canvas || !m_image)
        return;
    if (!m_highlighted_image)
        m_highlighted_image = canvas->adjustedImage(m_image, -0.3, -0.6, 1.0);
    if (!m_selected_image)
        m_selected_image = canvas->adjustedImage(m_image, -0.38, 0.0, 1.0);
}
