/*
 * Draws a knob whose ring, selection and text follow the current value. The constructor stacks the
 * knob images and the text; each draw then sets the text, lays the items out again, paints a
 * circle if there is no image, lets the base draw the items and strokes the ring over them. The
 * percentage from valuePercent decides both the selection and how much of the ring appears.
 */
#include "ui-guis/console/ui_mixer_rotary.h"

#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr float kKnobFontSize = 9.0f;
constexpr float kDefaultDiameter = 27.0f;
constexpr Canvas_color kRingColor{126 / 255.0f, 215 / 255.0f, 248 / 255.0f, 1.0f};
// The ring: five segments of 72 degrees, each drawn 6 degrees longer.
constexpr int kRingSegments = 5;
constexpr float kSegmentPercent = 20.0f;
constexpr float kSegmentDegrees = 72.0f;
constexpr float kSegmentOverlap = 6.0f;

float radians(float degrees)
{
    return degrees * std::numbers::pi_v<float> / 180.0f;
}

}  // namespace

UI_mixer_rotary_control::UI_mixer_rotary_control(Canvas_output* canvas, std::int32_t kind, const ustring& image_name)
    : UI_mixer_control(canvas)
{
    ustring knob = image_name;
    // A given image name wins over the kind's own. If the name is still empty after this, draw
    // paints the circle instead.
    if (knob.empty() && kind == 1)
        knob = kDialLowerImage;
    else if (knob.empty() && kind == 3)
        knob = kEffectKnobImage;
    m_has_image = !knob.empty();
    if (m_has_image)
        addItem(mixerImageItem(canvas, knob));
    if (kind == 1)
        addItem(mixerImageItem(canvas, ustring(kDialUpperImage)));
    m_font.m_font_family = uiFontForLanguage();
    m_font.m_font_size = kKnobFontSize;
    m_display_text = std::make_shared<UI_mixer_display_text>(canvas);
    m_display_text->setValue(0);
    m_display_text->m_selected_box_stroke = false;
    m_display_text->m_selected_box_fill = false;
    m_display_text->setShift(-0.5f, 1.0f);
    m_display_text->m_shadow = false;
    m_display_text->m_no_descent = true;
    addItem(m_display_text);
    m_layout_mode = kAreaStacked;
    m_layout_align = 2;
    m_layout_vertalign = 2;
    m_draw_border = false;
    m_draw_background = false;
    m_no_auto_scale = true;
    m_uicmd = kCommandNone;
}

float UI_mixer_rotary_control::valuePercent() const
{
    // Equal limits would divide by zero below, so such a knob reads as empty.
    if (m_min_value == m_max_value)
        return 0.0f;
    const float v = std::clamp(m_value, std::min(m_min_value, m_max_value), std::max(m_min_value, m_max_value));
    // Reversed limits work too: from 10 down to 0, a value of 7.5 gives 100 * -2.5 / -10 = 25.
    return 100.0f * (v - m_min_value) / (m_max_value - m_min_value);
}

ustring UI_mixer_rotary_control::shownText() const
{
    // The number needs m_show_value and either a drag in progress or an empty label; otherwise the
    // label is shown, even if it is empty.
    if (!m_show_value || (!m_dragging && !m_label.empty()))
        return m_label;
    const int n = int(std::trunc(userValue() + 0.5f));
    char text[16];
    std::snprintf(text, sizeof text, "%d", n);
    return utf8StringToWide(text);
}

float UI_mixer_rotary_control::outlineWidth() const
{
    // The separate flag lets a caller ask for a width of 0, which could not be told from an unset
    // one otherwise.
    if (m_use_line_width)
        return m_line_width;
    return m_diameter > kDefaultDiameter ? 2.0f : 1.0f;
}

void UI_mixer_rotary_control::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const int n = int(std::trunc(userValue() + 0.5f));
    Canvas_fontspec font = m_font;
    // Three digits need more room, so 100 is set at 8 instead of 9 with the default font. The
    // change is made on a copy, or the font would shrink further with each draw.
    if (n == 100)
        font.m_font_size -= 1.0f;
    const float p = valuePercent();
    // The colours first: the text's measure depends on them, and every draw
    // must measure alike, the first too.
    m_display_text->setColors(m_text_color);
    m_display_text->setText(canvas, font, m_text_color, m_text_color, m_text_color, shownText());
    // The text may have changed its width since the last draw, so the items are placed again
    // before anything is painted.
    layout(canvas);
    if (p > 0.0f)
        selectAll();
    else
        deselectAll();
    const float l = outlineWidth();
    const float cx = m_internal_loc.x + m_bounds.width / 2;
    // The shift that brings the middle onto a pixel centre is shared by circle and ring, so both
    // move together.
    const float delta = canvas->snapToPixelCenter(cx) - cx;
    if (!m_has_image) {
        canvas->setFillColorRGBA(m_knob_fill_color);
        canvas->setStrokeColorRGBA(m_knob_stroke_color);
        canvas->setLineWidth(l);
        canvas->beginPath();
        const float side = canvas->snapToPixel(m_diameter);
        canvas->ellipse(m_internal_loc.x + delta, m_internal_loc.y + delta, side, side);
        canvas->fillstroke();
    }
    UI_mixer_control::draw(canvas);
    if (p > 0.0f)
        drawRing(canvas, p, l, delta);
}

void UI_mixer_rotary_control::drawRing(Canvas_output* canvas, float p, float l, float delta)
{
    canvas->setFillColorRGBA(kRingColor);
    canvas->setStrokeColorRGBA(kRingColor);
    // With no width set, an outline of 2 gives a ring of 4 and an outline of 1 a ring of 3, before
    // snapping.
    const float width = m_use_ring_width ? m_ring_width
                        : l > 1.0f       ? canvas->snapToPixel(2 * l)
                                         : canvas->snapToPixel(3 * l);
    canvas->setLineWidth(width);
    const float cx = m_internal_loc.x + m_bounds.width / 2 + delta;
    const float cy = m_internal_loc.y + m_bounds.height / 2 + delta;
    // For the default diameter of 27 and an outline of 1 the radius is (27 - 1 - 6) / 2 = 10,
    // which keeps the ring inside the outline.
    const float r = canvas->snapToPixelEnd((m_diameter - l - 6) / 2);
    for (int u = 0; u < kRingSegments; ++u) {
        const float start = kSegmentPercent * float(u);
        if (!(start - 0.001f <= p))
            break;
        // At 50 percent the first two segments are full, the third gets (50 - 40) / 20 = 0.5 and
        // the loop stops at the fourth, which starts at 60.
        const float f = p < start + kSegmentPercent ? (p - start) / kSegmentPercent : 1.0f;
        // This is half the segment's sweep: 39 degrees when full, 21 when half full. The overlap
        // keeps it at about 3 or more, so the sine divided by below is never zero.
        const float w = radians(kSegmentDegrees * f + kSegmentOverlap) / 2;
        // The middle angle of the segment. The first one starts at -93 degrees, just past the
        // bottom, and runs clockwise to -171; the second starts at -165, under the first one's
        // end.
        const float g = radians(-90.0f - (kSegmentDegrees * float(u) + kSegmentOverlap / 2)) - w;
        const float k = std::cos(w), s = std::sin(w);
        // The four points form one cubic curve for an arc of radius 1 centred on the x axis: it
        // touches the circle at both ends and in the middle. The loop below scales it by r, turns
        // it by g and moves it to the centre.
        const float bulge = (1 - k) * (3 - k) / (3 * s);
        const UI_point unrotated[4] = {{k, -s}, {(4 - k) / 3, -bulge}, {(4 - k) / 3, bulge}, {k, s}};
        UI_point points[4];
        for (int i = 0; i < 4; ++i) {
            const float x = unrotated[i].x * r, y = unrotated[i].y * r;
            points[i] = {x * std::cos(g) - y * std::sin(g) + cx, x * std::sin(g) + y * std::cos(g) + cy};
        }
        canvas->beginPath();
        canvas->moveTo(points[0].x, points[0].y);
        canvas->bezier(points[1].x, points[1].y, points[2].x, points[2].y, points[3].x, points[3].y);
        canvas->stroke();
    }
}
