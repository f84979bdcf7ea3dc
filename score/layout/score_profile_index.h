#pragma once
// Score_profile_index: the segments of an edge profile ordered by their left
// x, so that a polyline's gap to them tries only the segments that can
// overlap each of its pieces. It answers what polylineGap answers by trying
// them all. A plain value; owner's thread.

#include "score/values/edge_profile.h"

#include <vector>

class Score_profile_index {
public:
    explicit Score_profile_index(const std::vector<TSegment>& segments);

    // polylineGap(segments, points, find_minimum).
    float gap(const std::vector<TEdge_point>& points, bool find_minimum) const;

private:
    // Finite segments by x0, and the widest one's width.
    std::vector<TSegment> m_sorted;
    float m_reach = 0.0f;
    // Segments with an x that is not finite: tried against every piece.
    std::vector<TSegment> m_odd;
};
