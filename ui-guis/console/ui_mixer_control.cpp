/*
 * Draws the mixer strip's level meter, its volume fader and the scale beside the fader. The meter
 * turns an amplitude into a share of its bar by way of decibels, and that share sets both the lit
 * length and an indexed colour. Fader and scale work from one table of positions and decibel
 * levels, which buildStrip hands to both. The fader's value from 0 to 1 places the handle, while
 * the scale sets each label at its point's position, so the two geometries have to agree.
 */
#include "ui-guis/console/ui_mixer_control.h"

#include "graphics/canvas_resources.h"
#include "text/text_convert.h"
#include "ui-interface/ui_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Share of a bar's length that its clip indicator takes when no fixed size is set.
constexpr float kClipShare = 0.09374f;
// Handle travel of the fader: units per value step, and where 0 sits.
constexpr float kFaderTravel = 231.0f;
// The handle's offset from the area's origin is 231 times the value less 29: -29 at value 0 and
// 202 at value 1.
constexpr float kFaderFoot = 29.0f;
// Theme entry of the fader scale's labels.
constexpr std::int32_t kFaderScaleTheme = 104;
constexpr float kFaderScaleFontSize = 10.0f;

// Changes the canvas's fill and stroke colours and does not restore them, so whatever is drawn
// next has to set its own colour, as drawChannel does.
void outline(Canvas_output* canvas, float x, float y, float w, float h)
{
    canvas->beginPath();
    canvas->setFillGrey(0.05f, 1.0f);
    canvas->setStrokeGrey(0.05f, 1.0f);
    canvas->rectangle(x, y, w, h);
    canvas->applyLineWidth();
    canvas->setOption(1);  // square line caps
    canvas->stroke();
}

}  // namespace

// Without a canvas the item is still made, but with no picture.
std::shared_ptr<UI_item_image> mixerImageItem(Canvas_output* canvas, const ustring& name)
{
    auto item = std::make_shared<UI_item_image>(canvas);
    item->m_no_auto_scale = true;
    item->m_selected_box_stroke = false;
    item->m_selected_box_fill = false;
    item->setImage(canvas ? canvas->imageNamed(name) : nullptr);
    return item;
}

// Compares exactly, with no tolerance, so the smallest change in a level or hold time counts as a
// difference. The track reference takes part too: equal levels of two tracks are not the same
// reading. A NaN level makes the result false, even against itself.
bool sameLevels(const MeterReading& a, const MeterReading& b)
{
    return a.track_ref == b.track_ref && a.clip_left == b.clip_left && a.clip_right == b.clip_right &&
           a.peak_left == b.peak_left && a.peak_right == b.peak_right && a.reserved_levels[0] == b.reserved_levels[0] &&
           a.reserved_levels[1] == b.reserved_levels[1] && a.hold_left == b.hold_left && a.hold_right == b.hold_right &&
           a.hold_time == b.hold_time;
}

UI_mixer_control::~UI_mixer_control() = default;

// ---- meter

UI_mixer_meter::UI_mixer_meter(Canvas_output* canvas) : UI_mixer_control(canvas) {}

// Maps the decibel range below full level onto 0 to 1. With a range of 60, amplitude 0.1 is -20 dB
// and gives 40 / 60, about 0.67; the curved law lowers that to about 0.33 but leaves 0 and 1 where
// they are. Zero or negative amplitude skips the logarithm and gives 0, as does a range that is
// not positive, which would otherwise be a divisor. Amplitudes above 1 stay at 1.
float UI_mixer_meter::levelShare(float amplitude) const
{
    float t = 0.0f;
    if (amplitude > 0.0f && m_range_db > 0.0f) {
        const float decibels = 20.0f * std::log10(amplitude);
        t = std::clamp((decibels + m_range_db) / m_range_db, 0.0f, 1.0f);
    }
    if (m_curved_law)
        t = (std::exp(t * t) - 1.0f) / (std::numbers::e_v<float> - 1.0f);
    return std::clamp(t, 0.0f, 1.0f);
}

// Rounds down, so the top colour is kept for a share of 1, a full bar. The lower clamp stops at
// the unlit colour.
std::int32_t UI_mixer_meter::colorNumber(float share)
{
    return std::clamp(std::int32_t(std::floor(float(kMeterTopColor) * share)), kMeterUnlitColor, kMeterTopColor);
}

// The meaning of d and e depends on the direction: a vertical bar is d thick and e long, a
// horizontal one d long and e thick. The clip box of size g follows at the far end of the bar.
void UI_mixer_meter::drawChannel(Canvas_output* canvas, float x, float y, float d, float e, float g, float amplitude,
                                 bool clip)
{
    const float t = levelShare(amplitude);
    const std::int32_t k = colorNumber(t);
    const Canvas_color& clipColor = clip ? m_clip_on_color : m_clip_off_color;
    if (!m_horizontal) {
        // Snapped once and used for both parts, so the lit and unlit rectangles meet on a pixel
        // edge.
        const float lit = canvas->snapToPixel(t * e);
        canvas->fillRectIndexed(k, x, y, d, lit);
        if (m_draw_background)
            canvas->fillRectIndexed(kMeterUnlitColor, x, y + lit, d, e - lit - 2);
        canvas->setFillColorRGBA(clipColor);
        canvas->fillRect(x, y + e, d, g);
        if (m_draw_border)
            outline(canvas, x, y, d, e + g);
        return;
    }
    const float lit = canvas->snapToPixel(t * d);
    canvas->fillRectIndexed(k, x, y, lit, e);
    canvas->fillRectIndexed(kMeterUnlitColor, x + lit, y, d - lit, e);
    canvas->setFillColorRGBA(clipColor);
    canvas->fillRect(x + d, y, g, e);
    if (m_draw_border)
        outline(canvas, x, y, d + g, e);
}

void UI_mixer_meter::draw(Canvas_output* canvas)
{
    if (!canvas)
        return;
    const auto snap = [canvas](float v) { return canvas->snapToPixel(v); };
    const float x = snap(m_internal_loc.x), y = snap(m_internal_loc.y);
    const float w = m_bounds.width, h = m_bounds.height, p = canvas->defaultLineWidth();
    // At least 1, because the bar's thickness is divided by it.
    const std::int32_t n = std::max<std::int32_t>(1, m_channel_count);
    float d = 0, e = 0, g = 0;
    if (!m_horizontal) {
        d = snap((w - p) / float(n));
        if (!m_use_fixed_clip_size)
            d -= p;
        g = m_use_fixed_clip_size ? m_fixed_clip_size.height : snap(kClipShare * h);
        e = snap(h) - g;
    } else {
        g = m_use_fixed_clip_size ? m_fixed_clip_size.width : snap(kClipShare * w);
        d = snap(w) - g;
        e = snap(h / float(n));
    }
    drawChannel(canvas, x, y, d, e, g, m_levels.peak_left, m_levels.clip_left);
    // A single channel shows the left level alone.
    if (m_channel_count < 2)
        return;
    if (!m_horizontal) {
        if (m_draw_border) {
            canvas->setFillColor8(50, 50, 50, 1.0f);
            canvas->fillRect(x + d, y, p, e);
            canvas->setFillColorRGBA(m_fill_color[0]);
            canvas->fillRect(x + d, y + e, p, g);
        }
        drawChannel(canvas, x + d + 2 * p, y, d, e, g, m_levels.peak_right, m_levels.clip_right);
    } else {
        drawChannel(canvas, x, y + e, d, e, g, m_levels.peak_right, m_levels.clip_right);
    }
}

// ---- fader

UI_mixer_fader::UI_mixer_fader(Canvas_output* canvas, std::int32_t, const ustring& handle_image,
                               const ustring& groove_image, const ustring& background_image)
    : UI_mixer_control(canvas)
{
    if (!background_image.empty())
        addItem(mixerImageItem(canvas, background_image));
    if (!groove_image.empty()) {
        auto groove = mixerImageItem(canvas, groove_image);
        groove->setShift(0, -14);
        addItem(groove);
    }
    // An empty name falls back to the default picture, so m_handle is always set; positionHandle
    // uses it without a test. The handle is added last, after the background and groove it moves
    // over.
    m_handle = mixerImageItem(canvas, handle_image.empty() ? ustring(kDefaultFaderHandle) : handle_image);
    m_handle->setShift(-1, 0);
    addItem(m_handle);
    // Widens the area that takes the pointer without changing the picture; the fader itself is
    // only 14 wide in a strip.
    setClickableVertPadding(16);
    setClickableHorzPadding(4);
    m_draw_border = false;
    m_draw_background = false;
    m_no_auto_scale = true;
    m_uicmd = kCommandNone;
    m_layout_mode = kAreaStacked;
    m_layout_align = 2;
}

// Centres the handle across the area, 4 further along, using its snapped and scaled width with
// margins and padding. Along the travel, value 0.747 gives 231 * 0.747 - 29, about 143.6.
void UI_mixer_fader::positionHandle(Canvas_output*)
{
    UI_item_image& h = *m_handle;
    const float raw = h.m_margin_left + h.m_width + h.m_margin_right + h.m_padding_left + h.m_padding_right;
    const float full = h.snap(h.snap(raw) * h.effectiveScale());
    h.setOffset(m_internal_loc.x + m_bounds.width / 2 - full / 2 + 4,
                m_internal_loc.y + kFaderTravel * m_value - kFaderFoot);
}

void UI_mixer_fader::draw(Canvas_output* canvas)
{
    // Repeated at each draw, before the items are drawn, so a changed value or location moves the
    // handle without a separate call.
    positionHandle(canvas);
    UI_mixer_control::draw(canvas);
}

// ---- fader scale

const std::vector<std::pair<float, float>>& mixerFaderPoints()
{
    // Positions must ascend. The steps are uneven, so 0 dB sits at 0.747 and the levels near it
    // get more travel than the quiet ones. The table is built once and lives until the program
    // ends, so the returned reference stays valid.
    static const std::vector<std::pair<float, float>> points{
        {0.0f, -60.0f},   {0.02f, -60.0f}, {0.063f, -50.0f}, {0.136f, -40.0f}, {0.253f, -30.0f}, {0.376f, -20.0f},
        {0.493f, -10.0f}, {0.602f, -5.0f}, {0.747f, 0.0f},   {0.878f, 5.0f},   {0.995f, 10.0f},  {1.0f, 10.0f}};
    return points;
}

// Row 0 reads minus infinity whatever its level. Whole levels lose their decimals and positive
// ones get a plus sign: 5 gives "+5", 0 gives "0", -10 gives "-10" and 2.5 gives "+2.5".
ustring faderScaleLabel(std::size_t row, float decibels)
{
    if (row == 0)
        return ustring(u"-\u221E");
    char text[24];
    const long whole = std::lround(decibels);
    if (float(whole) == decibels)
        std::snprintf(text, sizeof text, decibels > 0 ? "%+ld" : "%ld", whole);
    else
        std::snprintf(text, sizeof text, decibels > 0 ? "%+g" : "%g", double(decibels));
    return utf8StringToWide(text);
}

UI_mixer_fader_scale::UI_mixer_fader_scale(Canvas_output* canvas, const std::vector<std::pair<float, float>>& table)
    : UI_interface_area(canvas)
{
    // Keeps the positions for layout, which pairs item and point by index; the labels below must
    // therefore be added in table order.
    m_value_to_user.m_points = table;
    m_fill_color[0] = {0, 0, 0, 0};
    m_draw_border = false;
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = kFaderScaleFontSize;
    const Canvas_color color = canvas ? canvas->themeColorsForId(kFaderScaleTheme).m_stroke : Canvas_color{0, 0, 0, 1};
    for (std::size_t row = 0; row < table.size(); ++row) {
        auto label = std::make_shared<UI_item_text>(canvas);
        // Every label as wide as "-50", right-aligned.
        label->measureText(canvas, font, ustring(u"-50"), 3);
        label->setText(canvas, font, color, color, color, faderScaleLabel(row, table[row].second));
        addItem(label);
    }
}

// For a height of 260 the labels spread over 230.5, nearly the fader's travel of 231, so they keep
// in step with the handle.
void UI_mixer_fader_scale::layout(Canvas_output*)
{
    const auto& table = m_value_to_user.m_points;
    for (std::size_t i = 0; i < m_ui_items.size() && i < table.size(); ++i)
        m_ui_items[i]->setOffset(m_internal_loc.x, table[i].first * (m_bounds.height - 29.5f) + m_internal_loc.y);
}
