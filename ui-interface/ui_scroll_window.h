#pragma once
// UI_scroll_window: the scrolling that both drawn views share, in window
// pixels: a scroll offset kept inside the content, the content and client
// sizes, line and page steps (the content size / 100 and / 10, at least 1),
// three lines a wheel notch (120 units, remainders kept), and two 16-pixel
// bars that are disabled while everything fits. Interface thread only.

#include "platform/graphics/gfx_canvas.h"

#include <cstdint>

struct UI_pixel_rect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool contains(std::int32_t x, std::int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const UI_pixel_rect&) const = default;
};

inline constexpr std::int32_t kScrollBarSize = 16;
inline constexpr std::int32_t kWheelDeltaPerNotch = 120;
inline constexpr std::int32_t kWheelLinesPerNotch = 3;

enum class UI_scroll_part { none, lineBack, pageBack, thumb, pageForward, lineForward };

class UI_scroll_window {
public:
    // Permanent bars stay on screen (disabled) while nothing scrolls there.
    void setBars(bool horizontal, bool vertical);
    void setClientSize(std::int32_t width, std::int32_t height);
    void setContentSize(std::int32_t width, std::int32_t height);
    // Line steps of the owner's choosing; 0 keeps the content size / 100.
    void setLineSteps(std::int32_t x, std::int32_t y);
    // Both kept inside 0 .. content - view; true when the offset changed.
    bool scrollTo(std::int32_t x, std::int32_t y);
    bool scrollBy(std::int32_t dx, std::int32_t dy) { return scrollTo(m_offset_x + dx, m_offset_y + dy); }
    // A positive delta scrolls back (up or left). True when the offset changed.
    bool wheel(std::int32_t delta, bool horizontal);

    std::int32_t offsetX() const { return m_offset_x; }
    std::int32_t offsetY() const { return m_offset_y; }
    std::int32_t contentWidth() const { return m_content_width; }
    std::int32_t contentHeight() const { return m_content_height; }
    std::int32_t clientWidth() const { return m_client_width; }
    std::int32_t clientHeight() const { return m_client_height; }
    std::int32_t lineStepX() const;
    std::int32_t lineStepY() const;
    std::int32_t pageStepX() const;
    std::int32_t pageStepY() const;
    // The client less the bars on screen.
    std::int32_t viewWidth() const;
    std::int32_t viewHeight() const;

    bool horizontalBarShown() const;
    bool verticalBarShown() const;
    bool horizontalBarEnabled() const { return m_content_width > viewWidth(); }
    bool verticalBarEnabled() const { return m_content_height > viewHeight(); }
    UI_pixel_rect horizontalBarRect() const;
    UI_pixel_rect verticalBarRect() const;
    UI_pixel_rect horizontalThumbRect() const;
    UI_pixel_rect verticalThumbRect() const;

    // Pointer on the bars, in client pixels. A press on a bar part scrolls
    // (arrows a line, the track a page) or starts a thumb drag; false when
    // the press is not on an enabled bar.
    bool pressAt(std::int32_t x, std::int32_t y);
    // A thumb drag follows the pointer; true when the offset changed.
    bool dragTo(std::int32_t x, std::int32_t y);
    void release() { m_dragging = 0; }
    bool dragging() const { return m_dragging != 0; }

    // The bars over the client area, in client pixels.
    void drawBars(platform::gfx::Canvas& canvas) const;

private:
    bool horizontalFits() const;
    bool verticalFits() const;

    bool m_permanent_horizontal = false, m_permanent_vertical = false;
    std::int32_t m_client_width = 0, m_client_height = 0;
    std::int32_t m_content_width = 0, m_content_height = 0;
    std::int32_t m_offset_x = 0, m_offset_y = 0;
    std::int32_t m_line_step_x = 0, m_line_step_y = 0;
    std::int32_t m_wheel_remainder_x = 0, m_wheel_remainder_y = 0;
    // 1 horizontal, 2 vertical thumb; where the drag took the thumb.
    int m_dragging = 0;
    std::int32_t m_drag_start = 0, m_drag_offset = 0;
};
