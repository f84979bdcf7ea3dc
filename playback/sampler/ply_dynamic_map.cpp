/*
 * Interpolates a gain between two whole levels, holding the level to bounds that are themselves
 * held to the table.
 */
#include "playback/sampler/ply_dynamic_map.h"

#include <algorithm>
#include <cmath>

float Ply_dynamic_map::valueAt(float level) const
{
    if (m_values.empty())
        return 0.0f;
    const auto last = static_cast<double>(m_values.size() - 1);
    // Bounds from a file may lie outside the table: keep every index in it.
    const double low = std::clamp(static_cast<double>(m_min_dynamic), 0.0, last);
    // A maximum below the minimum counts as the minimum, so the range is never reversed.
    const double high = std::clamp(static_cast<double>(std::max(m_max_dynamic, m_min_dynamic)), 0.0, last);
    double x = static_cast<double>(level);
    // Negated so that NaN also becomes low.
    if (!(x >= low))
        x = low;
    if (x > high)
        x = high;
    const double below = std::floor(x);
    const double above = std::ceil(x);
    const double a = m_values[static_cast<std::size_t>(below)];
    if (below == above)
        return static_cast<float>(a);
    const double b = m_values[static_cast<std::size_t>(above)];
    return static_cast<float>(a + (x - below) * (b - a));
}
