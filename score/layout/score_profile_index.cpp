#include "score/layout/score_profile_index.h"

#include <algorithm>
#include <cmath>

namespace {

// Room for rounding in the widest segment's width and the piece's left x.
constexpr float kReachSlack = 1e-4f;

}  // namespace

Score_profile_index::Score_profile_index(const std::vector<TSegment>& segments)
{
    m_sorted.reserve(segments.size());
    for (const TSegment& segment : segments) {
        if (!std::isfinite(segment.x0) || !std::isfinite(segment.x1)) {
            m_odd.push_back(segment);
            continue;
        }
        m_sorted.push_back(segment);
        m_reach = std::max(m_reach, segment.x1 - segment.x0);
    }
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const TSegment& a, const TSegment& b) { return a.x0 < b.x0; });
}

float Score_profile_index::gap(const std::vector<TEdge_point>& points, bool find_minimum) const
{
    float result = find_minimum ? kPolylineGapNoMinimum : kPolylineGapNoMaximum;
    const auto take = [&](const TSegment& segment, TEdge_point p, TEdge_point q) {
        TSegment gap;
        if (!segmentGap(segment, p, q, find_minimum, gap))
            return;
        const float height = gap.y1 - gap.y0;
        if (find_minimum ? height <= result : height >= result)
            result = height;
    };
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TEdge_point p = points[i - 1];
        const TEdge_point q = points[i];
        for (const TSegment& segment : m_odd)
            take(segment, p, q);
        if (!std::isfinite(p.x) || !std::isfinite(q.x)) {
            for (const TSegment& segment : m_sorted)
                take(segment, p, q);
            continue;
        }
        // A segment that overlaps the piece starts at or before its right
        // end and ends at or after its left end, so starts no more than the
        // widest segment's width before that.
        const float left = std::min(p.x, q.x);
        const float right = std::max(p.x, q.x);
        const float from_x = left - m_reach - kReachSlack * (std::fabs(left) + m_reach);
        auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), from_x,
                                   [](const TSegment& segment, float x) { return segment.x0 < x; });
        for (; it != m_sorted.end() && it->x0 <= right; ++it)
            take(*it, p, q);
    }
    return result;
}
