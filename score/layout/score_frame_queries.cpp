// Score_frame queries: widths, stretch capacity, x ranges, spacing entries.
#include "score/layout/score_frame.h"

// Answers questions about widths, x ranges and spacing entries from the frame's stored values
// without changing them. The range tests depend on m_x and on the width or extents being set
// beforehand.
float Score_frame::baseWidth() const
{
    return m_fixed_width > 0.0f ? m_fixed_width : m_natural_width;
}

float Score_frame::stretchCapacity() const
{
    // Looseness must stay below 1: 0 gives no stretch, 0.5 gives one more base width.
    return (1.0f / (1.0f - m_looseness) - 1.0f) * baseWidth();
}

bool Score_frame::overlapsX(float from, float to) const
{
    return from <= m_x + actualWidth() && to >= m_x;
}

bool Score_frame::overlapsExtent(float from, float to) const
{
    return from <= m_x + m_right_extent && to >= m_x + m_left_extent;
}

bool Score_frame::containsX(float x) const
{
    return m_x <= x && x <= m_x + actualWidth();
}

TPosition_info* Score_frame::findPositionEntry(std::int32_t objnum)
{
    for (TPosition_info& entry : m_positions) {
        if (entry.objnum == objnum)
            return &entry;
    }
    return nullptr;
}

const TPosition_info* Score_frame::findPositionEntry(std::int32_t objnum) const
{
    // The other overload only reads, so one search serves both.
    return const_cast<Score_frame*>(this)->findPositionEntry(objnum);
}
