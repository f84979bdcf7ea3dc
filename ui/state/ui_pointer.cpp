#include "ui/state/ui_pointer.h"

#include "score/layout/score_object.h"

#include <algorithm>
#include <cmath>

namespace {

// A move below this, both across and down, is a click.
constexpr float kDragThreshold = 3.0f;

}  // namespace

UI_pointer::UI_pointer() = default;

UI_pointer::~UI_pointer() = default;

void UI_pointer::setCursorObject(std::unique_ptr<Score_object> object)
{
    m_cursor_object = std::move(object);
}

void UI_pointer::clearCursorObject()
{
    m_cursor_object.reset();
}

void UI_pointer::setVisibleRect(const TRect& rect, float scale)
{
    m_visible_rect = rect;
    m_visible_scale = scale;
}

bool UI_pointer::isPointerInVisibleRect() const
{
    const TRect& v = m_visible_rect;
    if (v.width <= 0.0f && v.height <= 0.0f)
        return true;
    return m_pointer_x >= v.x && m_pointer_x <= v.x + v.width && m_pointer_y >= v.y && m_pointer_y <= v.y + v.height;
}

TRect UI_pointer::dragRect(float margin) const
{
    const float dx = m_drag_end.x - m_drag_start.x;
    const float dy = m_drag_end.y - m_drag_start.y;
    TRect rect;
    rect.x = std::min(m_drag_start.x, m_drag_end.x) - margin;
    rect.y = std::min(m_drag_start.y, m_drag_end.y) - margin;
    rect.width = std::fabs(dx) + 2.0f * margin;
    rect.height = std::fabs(dy) + 2.0f * margin;
    return rect;
}

bool UI_pointer::isClickNotDrag() const
{
    return std::fabs(m_drag_end.x - m_drag_start.x) < kDragThreshold &&
           std::fabs(m_drag_end.y - m_drag_start.y) < kDragThreshold;
}
