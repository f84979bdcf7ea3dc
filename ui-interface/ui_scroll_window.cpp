/*
 * Turns the client size, content size and offset into scroll bar geometry, and turns wheel, press
 * and drag input back into a new offset. Bar rectangles, thumbs and view sizes are not stored but
 * worked out on each call, so drawing and hit testing use the same geometry. Each change of offset
 * goes through scrollTo, which clamps it; the setters for bars and sizes call it again with the
 * present offset. A thumb drag starts in pressAt, moves in dragTo and lasts until release. No
 * method here asks for a repaint.
 */
#include "ui-interface/ui_scroll_window.h"

#include "platform/graphics/gfx_path.h"

#include <algorithm>

namespace {

// Smallest thumb length in pixels, so that very long content still leaves something to grab.
constexpr std::int32_t kMinThumb = 8;
constexpr platform::gfx::Argb kBarTrack = 0xFFE4E4E4u;
constexpr platform::gfx::Argb kBarThumb = 0xFF9A9A9Au;
constexpr platform::gfx::Argb kBarArrow = 0xFF606060u;
constexpr platform::gfx::Argb kBarDisabled = 0xFFC8C8C8u;

std::int32_t atLeastOne(std::int32_t v)
{
    return std::max<std::int32_t>(v, 1);
}

// Thumb start and length along a track of `track` pixels.
std::pair<std::int32_t, std::int32_t> thumbSpan(std::int32_t track, std::int32_t view, std::int32_t content,
                                                std::int32_t offset)
{
    if (content <= 0 || track <= 0)
        return {0, track};
    // With a track of 200, a view of 300, content of 1200 and an offset of 450, the length is 200
    // * 300 / 1200 = 50 and the start is (200 - 50) * 450 / 900 = 75. The products are taken in 64
    // bits because a track times a large offset can pass the 32-bit range.
    const std::int32_t length = std::clamp(std::int32_t(std::int64_t(track) * view / content), kMinThumb, track);
    // At least 1, because it is the divisor below and content may equal the view.
    const std::int32_t range = std::max(content - view, 1);
    const std::int32_t start = std::int32_t(std::int64_t(track - length) * offset / range);
    return {start, length};
}

void fillBox(platform::gfx::Canvas& canvas, const UI_pixel_rect& r, platform::gfx::Argb color)
{
    platform::gfx::Path path;
    path.addRect(r.left, r.top, r.width(), r.height());
    platform::gfx::Paint paint;
    paint.color = color;
    paint.antialias = false;
    canvas.drawPath(path, paint, platform::gfx::PaintStyle::fill);
}

}  // namespace

void UI_scroll_window::setBars(bool horizontal, bool vertical)
{
    m_permanent_horizontal = horizontal;
    m_permanent_vertical = vertical;
    // Showing or hiding a bar changes the view size and with it the largest offset, so the present
    // offset is clamped again.
    scrollTo(m_offset_x, m_offset_y);
}

void UI_scroll_window::setClientSize(std::int32_t width, std::int32_t height)
{
    m_client_width = std::max(width, 0);
    m_client_height = std::max(height, 0);
    scrollTo(m_offset_x, m_offset_y);
}

void UI_scroll_window::setContentSize(std::int32_t width, std::int32_t height)
{
    m_content_width = std::max(width, 0);
    m_content_height = std::max(height, 0);
    // Shrinking content pulls the offset back: at offset 700 with a view of 300, cutting the
    // content from 1000 to 400 leaves 100.
    scrollTo(m_offset_x, m_offset_y);
}

bool UI_scroll_window::horizontalFits() const
{
    // Compares with the client, not the view: viewWidth depends on verticalBarShown and viewHeight
    // on horizontalBarShown, so using the views in both tests would make them call each other
    // without end.
    return m_content_width <= m_client_width;
}

bool UI_scroll_window::verticalFits() const
{
    return m_content_height <= m_client_height;
}

bool UI_scroll_window::horizontalBarShown() const
{
    return m_permanent_horizontal || !horizontalFits();
}

bool UI_scroll_window::verticalBarShown() const
{
    return m_permanent_vertical || !verticalFits();
}

std::int32_t UI_scroll_window::viewWidth() const
{
    return std::max(m_client_width - (verticalBarShown() ? kScrollBarSize : 0), 0);
}

std::int32_t UI_scroll_window::viewHeight() const
{
    return std::max(m_client_height - (horizontalBarShown() ? kScrollBarSize : 0), 0);
}

void UI_scroll_window::setLineSteps(std::int32_t x, std::int32_t y)
{
    m_line_step_x = std::max(x, 0);
    m_line_step_y = std::max(y, 0);
}

std::int32_t UI_scroll_window::lineStepX() const
{
    // Content under 100 pixels divides to 0; the floor of 1 keeps the arrows and the wheel moving.
    return m_line_step_x > 0 ? m_line_step_x : atLeastOne(m_content_width / 100);
}

std::int32_t UI_scroll_window::lineStepY() const
{
    return m_line_step_y > 0 ? m_line_step_y : atLeastOne(m_content_height / 100);
}

std::int32_t UI_scroll_window::pageStepX() const
{
    return atLeastOne(m_content_width / 10);
}

std::int32_t UI_scroll_window::pageStepY() const
{
    return atLeastOne(m_content_height / 10);
}

bool UI_scroll_window::scrollTo(std::int32_t x, std::int32_t y)
{
    // The inner max keeps the upper bound from falling below 0, as clamp needs ordered bounds;
    // content smaller than the view stays at offset 0.
    const std::int32_t nx = std::clamp(x, 0, std::max(m_content_width - viewWidth(), 0));
    const std::int32_t ny = std::clamp(y, 0, std::max(m_content_height - viewHeight(), 0));
    const bool changed = nx != m_offset_x || ny != m_offset_y;
    m_offset_x = nx;
    m_offset_y = ny;
    return changed;
}

bool UI_scroll_window::wheel(std::int32_t delta, bool horizontal)
{
    std::int32_t& remainder = horizontal ? m_wheel_remainder_x : m_wheel_remainder_y;
    // Small deltas add up per axis: three of 50 give no notch, no notch, then one with 30 left
    // over. Division truncates toward zero, so -150 gives -1 notch and keeps -30.
    remainder += delta;
    const std::int32_t notches = remainder / kWheelDeltaPerNotch;
    remainder -= notches * kWheelDeltaPerNotch;
    if (notches == 0)
        return false;
    const std::int32_t lines = notches * kWheelLinesPerNotch;
    // With content 2000 high and no chosen step, a line is 20 pixels, so one notch of 120 moves
    // the offset by -60.
    return horizontal ? scrollBy(-lines * lineStepX(), 0) : scrollBy(0, -lines * lineStepY());
}

UI_pixel_rect UI_scroll_window::horizontalBarRect() const
{
    if (!horizontalBarShown())
        return {};
    // Ends at viewWidth, which leaves the corner square free when both bars are shown.
    return {0, m_client_height - kScrollBarSize, viewWidth(), m_client_height};
}

UI_pixel_rect UI_scroll_window::verticalBarRect() const
{
    if (!verticalBarShown())
        return {};
    return {m_client_width - kScrollBarSize, 0, m_client_width, viewHeight()};
}

UI_pixel_rect UI_scroll_window::horizontalThumbRect() const
{
    const UI_pixel_rect bar = horizontalBarRect();
    if (bar.empty() || !horizontalBarEnabled())
        return {};
    // The thumb travels only between the two arrow squares, one at each end of the bar.
    const std::int32_t track = bar.width() - 2 * kScrollBarSize;
    const auto [start, length] = thumbSpan(track, viewWidth(), m_content_width, m_offset_x);
    return {bar.left + kScrollBarSize + start, bar.top, bar.left + kScrollBarSize + start + length, bar.bottom};
}

UI_pixel_rect UI_scroll_window::verticalThumbRect() const
{
    const UI_pixel_rect bar = verticalBarRect();
    if (bar.empty() || !verticalBarEnabled())
        return {};
    const std::int32_t track = bar.height() - 2 * kScrollBarSize;
    const auto [start, length] = thumbSpan(track, viewHeight(), m_content_height, m_offset_y);
    return {bar.left, bar.top + kScrollBarSize + start, bar.right, bar.top + kScrollBarSize + start + length};
}

bool UI_scroll_window::pressAt(std::int32_t x, std::int32_t y)
{
    // The end arrows are tested first, then the thumb; what remains is track, which pages toward
    // the pointer.
    const auto press = [&](bool horizontal, const UI_pixel_rect& bar, const UI_pixel_rect& thumb) {
        const std::int32_t along = horizontal ? x - bar.left : y - bar.top;
        const std::int32_t length = horizontal ? bar.width() : bar.height();
        const std::int32_t line = horizontal ? lineStepX() : lineStepY();
        const std::int32_t page = horizontal ? pageStepX() : pageStepY();
        const auto by = [&](std::int32_t d) { horizontal ? scrollBy(d, 0) : scrollBy(0, d); };
        if (along < kScrollBarSize) {
            by(-line);
        } else if (along >= length - kScrollBarSize) {
            by(line);
        } else if (thumb.contains(x, y)) {
            // Taking the thumb only records the pointer and the offset; nothing scrolls until
            // dragTo.
            m_dragging = horizontal ? 1 : 2;
            m_drag_start = horizontal ? x : y;
            m_drag_offset = horizontal ? m_offset_x : m_offset_y;
        } else {
            by((horizontal ? x < thumb.left : y < thumb.top) ? -page : page);
        }
        // The press counts as handled even when the offset was already at its limit.
        return true;
    };
    // A hidden bar has an empty rectangle, which contains no point, so it is never hit.
    if (verticalBarRect().contains(x, y))
        return verticalBarEnabled() && press(false, verticalBarRect(), verticalThumbRect());
    if (horizontalBarRect().contains(x, y))
        return horizontalBarEnabled() && press(true, horizontalBarRect(), horizontalThumbRect());
    return false;
}

bool UI_scroll_window::dragTo(std::int32_t x, std::int32_t y)
{
    if (m_dragging == 0)
        return false;
    const bool horizontal = m_dragging == 1;
    const UI_pixel_rect bar = horizontal ? horizontalBarRect() : verticalBarRect();
    const UI_pixel_rect thumb = horizontal ? horizontalThumbRect() : verticalThumbRect();
    const std::int32_t track = (horizontal ? bar.width() : bar.height()) - 2 * kScrollBarSize;
    const std::int32_t free = track - (horizontal ? thumb.width() : thumb.height());
    const std::int32_t content = horizontal ? m_content_width : m_content_height;
    const std::int32_t view = horizontal ? viewWidth() : viewHeight();
    // A thumb that fills its track cannot move, and free is the divisor below.
    if (free <= 0)
        return false;
    const std::int32_t moved = (horizontal ? x : y) - m_drag_start;
    // Measured from the press, not from the last move, so rounding does not build up. With 150
    // pixels free and 900 to scroll, moving 25 pixels adds 150 to the starting offset.
    const std::int32_t offset = m_drag_offset + std::int32_t(std::int64_t(moved) * (content - view) / free);
    return horizontal ? scrollTo(offset, m_offset_y) : scrollTo(m_offset_x, offset);
}

void UI_scroll_window::drawBars(platform::gfx::Canvas& canvas) const
{
    const auto bar = [&](const UI_pixel_rect& r, const UI_pixel_rect& thumb, bool enabled, bool horizontal) {
        if (r.empty())
            return;
        fillBox(canvas, r, kBarTrack);
        const platform::gfx::Argb arrow = enabled ? kBarArrow : kBarDisabled;
        const UI_pixel_rect first = horizontal ? UI_pixel_rect{r.left, r.top, r.left + kScrollBarSize, r.bottom}
                                               : UI_pixel_rect{r.left, r.top, r.right, r.top + kScrollBarSize};
        const UI_pixel_rect last = horizontal ? UI_pixel_rect{r.right - kScrollBarSize, r.top, r.right, r.bottom}
                                              : UI_pixel_rect{r.left, r.bottom - kScrollBarSize, r.right, r.bottom};
        // The arrows are plain squares: an inset of 4 leaves 8 of the bar's 16 pixels.
        fillBox(canvas, {first.left + 4, first.top + 4, first.right - 4, first.bottom - 4}, arrow);
        fillBox(canvas, {last.left + 4, last.top + 4, last.right - 4, last.bottom - 4}, arrow);
        if (enabled && !thumb.empty())
            fillBox(canvas, {thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2}, kBarThumb);
    };
    bar(horizontalBarRect(), horizontalThumbRect(), horizontalBarEnabled(), true);
    bar(verticalBarRect(), verticalThumbRect(), verticalBarEnabled(), false);
    // Neither bar covers the corner where they meet, so it is filled separately.
    if (horizontalBarShown() && verticalBarShown())
        fillBox(canvas, {viewWidth(), viewHeight(), m_client_width, m_client_height}, kBarTrack);
}
