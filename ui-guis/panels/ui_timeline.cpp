/*
 * Spreads one tick per marker over the ruler's width, thins ticks and labels that would crowd, and
 * turns a click position back into a marker. m_markers and m_tick_positions are parallel lists:
 * the same index means the same measure. layoutTicks has to follow a change of markers or width,
 * since setPositions, markerAt and draw all read its results. Positions count from the area's left
 * edge, and draw adds the area's own place.
 */
#include "ui-guis/panels/ui_timeline.h"

#include "graphics/canvas_resources.h"
#include "ui-interface/ui_fonts.h"

#include <cmath>

namespace {

// Ticks closer than this are thinned out; at most about this many labels.
constexpr float kMinTickSpacing = 6.0f;
constexpr std::int32_t kMaxLabels = 30;
constexpr std::int32_t kTimelineTheme = 72;
constexpr float kLabelFontSize = 8.0f;
// The gauge reaches this far beyond the first and last visible ticks.
constexpr float kGaugeReach = 4.0f;
// Tick lengths from the ruler's height: a labelled tick is the height over
// the divisor, a plain tick the share.
constexpr float kLabelTickDivisor = 1.5f;
// At a height of 30, a labelled tick is 20 pixels long and a plain one 7.5.
constexpr float kTickShare = 0.25f;
// Ticks before this index carry no label, except the first.
constexpr std::size_t kFirstLabelledTick = 3;
// A label's place right of its tick and below the ruler's top, in pixels.
constexpr float kLabelOffset = 3.0f;

}  // namespace

UI_timeline::UI_timeline(Canvas_output* canvas) : UI_interface_area(canvas) {}

// Without a canvas the images stay as they were; draw leaves out the needle or the gauge when its
// images are missing.
void UI_timeline::setImages(Canvas_output* canvas)
{
    if (!canvas)
        return;
    m_needle = canvas->imageNamed(ustring(kTimelineNeedle));
    m_gauge_left = canvas->imageNamed(ustring(kTimelineGaugeLeft));
    m_gauge_middle = canvas->imageNamed(ustring(kTimelineGaugeMiddle));
    m_gauge_right = canvas->imageNamed(ustring(kTimelineGaugeRight));
}

void UI_timeline::setMarkers(std::vector<std::int32_t> markers, std::vector<ustring> labels)
{
    m_markers = std::move(markers);
    m_labels = std::move(labels);
}

// The base class stores the new bounds first, because layoutTicks reads the width from them.
void UI_timeline::setBounds(Canvas_output* canvas, const UI_rect& rect)
{
    UI_interface_area::setBounds(canvas, rect);
    layoutTicks();
}

// Dividing by the number of ticks leaves one step free after the last tick for the last measure. A
// width of 440 with the inset of 20 and 4 markers gives a step of 100 and ticks at 20, 120, 220
// and 320.
void UI_timeline::layoutTicks()
{
    const std::size_t n = m_markers.size();
    const float left = m_inset, right = m_bounds.width - m_inset;
    m_tick_step = n == 0 ? 0.0f : (right - left) / float(n);
    m_tick_positions.clear();
    for (float x = left; x < right && m_tick_positions.size() < n; x += m_tick_step)
        m_tick_positions.push_back(x);
    // Adds one tick at the right end if the loop came up short. An area no wider than its two
    // insets gets just this tick, whatever the number of markers.
    if (m_tick_positions.size() < n)
        m_tick_positions.push_back(right);
    m_tick_interval_used = m_tick_interval;
    m_label_interval_used = m_label_interval;
    // At a step of 2 pixels the interval becomes int(6 / 2 + 0.5) = 3, so drawn ticks are 6 pixels
    // apart. The test for a positive step also keeps the division away from zero.
    if (float(m_tick_interval_used) * m_tick_step < kMinTickSpacing && m_tick_step > 0)
        m_tick_interval_used = std::int32_t(kMinTickSpacing / m_tick_step + 0.5f);
    const auto count = std::int32_t(m_tick_positions.size());
    // 600 ticks at an interval of 10 would make 60 labels, so the interval becomes 600 / 30 = 20.
    if (m_label_interval_used > 0 && count / m_label_interval_used > kMaxLabels)
        m_label_interval_used = count / kMaxLabels;
    // The remainders here and in draw divide by this interval, so it must not be zero.
    if (m_tick_interval_used == 0)
        m_tick_interval_used = 1;
    // Rounds the label interval down to a multiple of the tick interval, so labels fall on drawn
    // ticks: 10 with ticks at 3 becomes 9. A label interval below the tick interval becomes 0,
    // which leaves the first label alone.
    m_label_interval_used -= m_label_interval_used % m_tick_interval_used;
}

bool UI_timeline::setPositions(std::int32_t current, std::int32_t first, std::int32_t last)
{
    // Differing counts mean the lists cannot be matched by index, so the old positions stay.
    if (m_tick_positions.size() != m_markers.size())
        return false;
    const float before[3] = {m_current_x, m_first_x, m_last_x};
    if (current == 0) {
        const float x = m_tick_positions.empty() ? 0.0f : m_tick_positions.front();
        m_current_x = m_first_x = m_last_x = x;
    } else {
        if (first == 0)
            first = current;
        if (last == 0)
            last = current;
        // A marker number that is not in the list leaves its x unchanged.
        for (std::size_t i = 0; i < m_markers.size(); ++i) {
            if (m_markers[i] == current)
                m_current_x = m_tick_positions[i];
            if (m_markers[i] == first)
                m_first_x = m_tick_positions[i];
            if (m_markers[i] == last) {
                m_last_x = m_tick_positions[i];
                break;
            }
        }
    }
    // Exact comparison works because the values are copies from the tick list, not new sums.
    return before[0] != m_current_x || before[1] != m_first_x || before[2] != m_last_x;
}

// index holds the last drawn tick passed so far. With ticks at 20, 120, 220 and 320 and an
// interval of 1, x = 130 lies between 120 and 220 and gives the second marker. An x at or beyond
// the last tick falls through to the last marker.
std::int32_t UI_timeline::markerAt(float x) const
{
    if (m_tick_positions.empty() || m_markers.empty() || m_tick_interval_used == 0)
        return 0;
    float previous = 0;
    std::size_t index = 0;
    for (std::size_t i = 0; i < m_tick_positions.size(); ++i) {
        if (previous <= x && x < m_tick_positions[i] && index < m_markers.size())
            return m_markers[index];
        // Has to use the same one-based count as draw, or clicks would name ticks that are not
        // drawn.
        if ((i + 1) % std::size_t(m_tick_interval_used) == 0)
            index = i;
        previous = m_tick_positions[i];
    }
    return m_markers.back();
}

void UI_timeline::draw(Canvas_output* canvas)
{
    if (!canvas || m_markers.empty())
        return;
    const Canvas_color color = canvas->themeColorsForId(kTimelineTheme).m_stroke;
    canvas->setStrokeColorRGBA(color);
    canvas->setFillColorRGBA(color);
    canvas->applyLineWidth();
    Canvas_fontspec font;
    font.m_font_family = uiFontForLanguage();
    font.m_font_size = kLabelFontSize;
    const float top = m_internal_loc.y, h = m_bounds.height, bottom = top + h;
    const float x0 = m_internal_loc.x;
    const auto tick = [&](float x, float from) {
        canvas->beginPath();
        canvas->moveTo(x0 + x, from);
        canvas->lineTo(x0 + x, bottom);
        canvas->stroke();
    };
    std::size_t last_drawn = 0;
    bool any_drawn = false;
    for (std::size_t i = 0; i < m_tick_positions.size(); ++i) {
        const std::int32_t k = std::int32_t(i) + 1;
        const float x = m_tick_positions[i];
        // With a label interval of 3 the labels sit at indexes 0, 5, 8 and so on; index 2 is too
        // close to the first label and gets a plain tick at most.
        if (i == 0 || (i >= kFirstLabelledTick && m_label_interval_used > 0 && k % m_label_interval_used == 0)) {
            tick(x, bottom - h / kLabelTickDivisor);
            // A tick without a matching label is still drawn at full length.
            if (i < m_labels.size()) {
                canvas->setFillColorRGBA(color);
                canvas->textPos(x0 + x + kLabelOffset, top + kLabelOffset, 1.0f);
                canvas->showTextWithFont(font, m_labels[i]);
            }
        } else if (k % m_tick_interval_used == 0) {
            tick(x, bottom - h * kTickShare);
        } else {
            continue;
        }
        last_drawn = i;
        any_drawn = true;
    }
    if (any_drawn && last_drawn + 1 != m_tick_positions.size())
        tick(m_tick_positions[last_drawn] + m_tick_step, bottom - h * kTickShare);
    if (m_needle) {
        const float w = float(m_needle->m_width);
        canvas->drawImage(x0 + m_current_x - w / 2, top, w, h, m_needle);
    }
    if (m_gauge_left && m_gauge_middle && m_gauge_right) {
        // The gauge is three pictures: the middle one is stretched between these edges and the
        // ends sit outside them. With one visible measure the middle is 8 pixels wide.
        const float left = x0 + m_first_x - kGaugeReach, right = x0 + m_last_x + kGaugeReach;
        canvas->drawImage(left - float(m_gauge_left->m_width), top, float(m_gauge_left->m_width), h, m_gauge_left);
        canvas->drawImage(left, top, right - left, h, m_gauge_middle);
        canvas->drawImage(right, top, float(m_gauge_right->m_width), h, m_gauge_right);
    }
}
