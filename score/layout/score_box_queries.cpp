// Score_box queries: objects by number, point and rectangle tests, extents.
#include "score/layout/score_box.h"

#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"

#include <algorithm>

namespace {

bool inRange(float value, float low, float high)
{
    return low <= value && value <= high;
}

// The rectangle, grown by the margin, meets [left, right] x [bottom, top].
bool rectMeets(const TRect& rect, float margin, float left, float right, float bottom, float top)
{
    // With y growing upward, rect.y is the bottom edge. Touching counts as meeting: x 10, width 5
    // and margin 2 span 8 to 17, which still meets an area starting at 17.
    const float rect_left = rect.x - margin;
    const float rect_right = rect.x + rect.width + margin;
    const float rect_bottom = rect.y - margin;
    const float rect_top = rect.y + rect.height + margin;
    return rect_left <= right && rect_right >= left && rect_bottom <= top && rect_top >= bottom;
}

}  // namespace

Score_object* Score_box::findObject(std::int32_t objnum) const
{
    for (const auto& object : m_objects) {
        // A slot can be null, since copying a box keeps the place of an object that did not clone.
        if (object && object->m_score_objnum == objnum)
            return object.get();
    }
    return nullptr;
}

bool Score_box::containsPoint(float ox, float oy, float x, float y) const
{
    // The main area runs from the origin across m_width; m_left and m_right play no part here.
    return inRange(x, ox, ox + m_width) && inRange(y, oy + m_below, oy + m_above);
}

bool Score_box::hitsPoint(float ox, float oy, float x, float y) const
{
    // The two areas are tested as separate rectangles. A point within the x range of one and only
    // the y range of the other misses both.
    return containsPoint(ox, oy, x, y) || (inRange(x, ox + m_left_hittest, ox + m_right_hittest) &&
                                           inRange(y, oy + m_below_hittest, oy + m_above_hittest));
}

bool Score_box::meetsRect(float ox, float oy, const TRect& rect, float margin) const
{
    return rectMeets(rect, margin, ox, ox + m_width, oy + m_below, oy + m_above);
}

bool Score_box::meetsAnyRect(float ox, float oy, const TRect& rect, float margin) const
{
    return meetsRect(ox, oy, rect, margin) || rectMeets(rect, margin, ox + m_left_hittest, ox + m_right_hittest,
                                                        oy + m_below_hittest, oy + m_above_hittest);
}

Score_rect_bounds Score_box::extentRect(bool with_hittest) const
{
    Score_rect_bounds rect{m_left, m_right, m_above, m_below};
    if (with_hittest) {
        // Each edge is widened by itself, so the result is the rectangle around both areas and can
        // cover corners that hitsPoint rejects.
        rect.left = std::min(rect.left, m_left_hittest);
        rect.right = std::max(rect.right, m_right_hittest);
        rect.top = std::max(rect.top, m_above_hittest);
        rect.bottom = std::min(rect.bottom, m_below_hittest);
    }
    return rect;
}

void Score_box::growVertical(const Score_rect_bounds& rect)
{
    // Only ever widens, and leaves the hit-test extents alone. The rectangle must be relative to
    // the box origin: m_below -2 with a bottom of -5 becomes -5, while a bottom of -1 changes
    // nothing.
    m_below = std::min(m_below, rect.bottom);
    m_above = std::max(m_above, rect.top);
}
