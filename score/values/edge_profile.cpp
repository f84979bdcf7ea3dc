#include "score/values/edge_profile.h"

#include <algorithm>
#include <utility>

namespace {

// y on the line through (x0, y0) and (x1, y1) at x; y0 where the line is vertical.
float lineYAt(float x0, float y0, float x1, float y1, float x)
{
    if (x1 == x0)
        return y0;
    return y0 + (y1 - y0) / (x1 - x0) * (x - x0);
}

// The segment's extreme y within [from, to]: on a sloped segment, the line at
// one end of the clipped range. wantLargest picks the maximum.
float extremeYInRange(const TSegment& s, float from, float to, bool wantLargest)
{
    if (s.x0 == s.x1)
        return wantLargest ? std::max(s.y0, s.y1) : std::min(s.y0, s.y1);
    if (s.y0 == s.y1)
        return s.y0;
    const float left = std::max(from, s.x0);
    const float right = std::min(to, s.x1);
    const float yLeft = lineYAt(s.x0, s.y0, s.x1, s.y1, left);
    const float yRight = lineYAt(s.x0, s.y0, s.x1, s.y1, right);
    return wantLargest ? std::max(yLeft, yRight) : std::min(yLeft, yRight);
}

bool extremeYOfSegments(const std::vector<TSegment>& segments, float from, float to, bool wantLargest, float& y)
{
    bool found = false;
    float best = 0;
    for (const TSegment& s : segments) {
        if (s.x1 < from || s.x0 > to)
            continue;
        const float candidate = extremeYInRange(s, from, to, wantLargest);
        if (!found || (wantLargest ? candidate > best : candidate < best))
            best = candidate;
        found = true;
    }
    if (found)
        y = best;
    return found;
}

}  // namespace

void addTopEdge(std::vector<TSegment>& segments, const TEdge_box& box)
{
    segments.push_back({box.left, box.top, box.right, box.top});
}

void addBottomEdge(std::vector<TSegment>& segments, const TEdge_box& box)
{
    segments.push_back({box.left, box.bottom, box.right, box.bottom});
}

bool maxYInRange(const std::vector<TSegment>& segments, float from, float to, float& y)
{
    return extremeYOfSegments(segments, from, to, true, y);
}

bool minYInRange(const std::vector<TSegment>& segments, float from, float to, float& y)
{
    return extremeYOfSegments(segments, from, to, false, y);
}

bool segmentGap(const TSegment& segment, TEdge_point p, TEdge_point q, bool findMinimum, TSegment& out)
{
    if (p.x > q.x)
        std::swap(p, q);
    if (q.x < segment.x0 || p.x > segment.x1)
        return false;
    const float lo = std::max(segment.x0, p.x);
    const float hi = std::min(segment.x1, q.x);
    const float segmentLo = lo == segment.x0 ? segment.y0 : lineYAt(segment.x0, segment.y0, segment.x1, segment.y1, lo);
    const float segmentHi = hi == segment.x1 ? segment.y1 : lineYAt(segment.x0, segment.y0, segment.x1, segment.y1, hi);
    const float lineLo = lo == p.x ? p.y : lineYAt(p.x, p.y, q.x, q.y, lo);
    const float lineHi = hi == q.x ? q.y : lineYAt(p.x, p.y, q.x, q.y, hi);
    const float gapLo = lineLo - segmentLo;
    const float gapHi = lineHi - segmentHi;
    const bool takeHi = findMinimum ? gapHi <= gapLo : gapHi >= gapLo;
    out = takeHi ? TSegment{hi, segmentHi, hi, lineHi} : TSegment{lo, segmentLo, lo, lineLo};
    return true;
}

float polylineGap(const std::vector<TSegment>& segments, const std::vector<TEdge_point>& points, bool findMinimum)
{
    float result = findMinimum ? kPolylineGapNoMinimum : kPolylineGapNoMaximum;
    for (std::size_t i = 1; i < points.size(); ++i) {
        for (const TSegment& segment : segments) {
            TSegment gap;
            if (!segmentGap(segment, points[i - 1], points[i], findMinimum, gap))
                continue;
            const float height = gap.y1 - gap.y0;
            if (findMinimum ? height <= result : height >= result)
                result = height;
        }
    }
    return result;
}

float profileMaxHeight(const std::vector<TSpan>& profile)
{
    float height = 0;
    for (const TSpan& span : profile)
        height = std::max(height, span.y);
    return height;
}

float profileMinHeight(const std::vector<TSpan>& profile)
{
    float height = 0;
    for (const TSpan& span : profile)
        height = std::min(height, span.y);
    return height;
}

float profileClearance(const std::vector<TSpan>& profile, const std::vector<TSpan>& other)
{
    float result = 0;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < profile.size() || j < other.size()) {
        float candidate = 0;
        if (i == profile.size()) {
            candidate = other[j].y;
            ++j;
        } else if (j == other.size()) {
            candidate = -profile[i].y;
            ++i;
        } else {
            candidate = other[j].y - profile[i].y;
            const float profileEnd = profile[i].x + profile[i].width;
            const float otherEnd = other[j].x + other[j].width;
            if (profileEnd == otherEnd) {
                ++i;
                ++j;
            } else if (profileEnd < otherEnd) {
                ++i;
            } else {
                ++j;
            }
        }
        if (candidate >= result)
            result = candidate;
    }
    return result;
}
