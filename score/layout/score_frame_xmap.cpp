// Score_frame: the x of a position inside the frame.
#include "score/layout/score_frame.h"

namespace {

constexpr std::uint32_t kStartCount = 0xFFFFFFFFu;  // -1
constexpr std::uint32_t kEndCount = 0xFFFFFFFEu;  // -2
// Suborders below this are special items with an x of their own.
constexpr std::int16_t kSpecialSuborderLimit = -999;

}  // namespace

float Score_frame::stretchX(float natural_x) const
{
    const float fixed = m_fixed_left;
    const float natural_span = m_natural_width - fixed;
    // A frame with nothing stretchable beyond its fixed part keeps natural x.
    if (natural_span == 0.0f)
        return natural_x;
    return (actualWidth() - fixed) * (natural_x - fixed) / natural_span + fixed;
}

float Score_frame::xForPosition(std::uint32_t count, std::int16_t suborder, std::uint32_t staff_idx)
{
    if (count == kStartCount)
        return 0.0f;
    if (suborder < kSpecialSuborderLimit)
        return m_suborder_x.try_emplace(suborder, 0.0f).first->second;

    float x = 0.0f;
    if (count == kEndCount) {
        x = actualWidth();
    } else if (const auto it = m_xmap.find(count); it != m_xmap.end()) {
        x = stretchX(it->second);
    } else {
        x = count == 0 ? 0.0f : actualWidth();
    }
    if (suborder == 0 || staff_idx >= m_grace_offsets.size())
        return x;
    const auto& offsets = m_grace_offsets[staff_idx];
    if (const auto it = offsets.find(TSuborder_place{count, suborder}); it != offsets.end())
        return x - it->second;
    return x;
}
