#include "score/values/edge_profile.h"

#include <algorithm>
#include <cmath>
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

// The extreme over segments [first, last), carried on from found and best.
void extremeYOfSpan(const TSegment* first, const TSegment* last, float from, float to, bool wantLargest, bool& found,
                    float& best)
{
    for (const TSegment* s = first; s != last; ++s) {
        if (s->x1 < from || s->x0 > to)
            continue;
        const float candidate = extremeYInRange(*s, from, to, wantLargest);
        if (!found || (wantLargest ? candidate > best : candidate < best))
            best = candidate;
        found = true;
    }
}

bool extremeYOfSegments(const std::vector<TSegment>& segments, float from, float to, bool wantLargest, float& y)
{
    bool found = false;
    float best = 0;
    extremeYOfSpan(segments.data(), segments.data() + segments.size(), from, to, wantLargest, found, best);
    if (found)
        y = best;
    return found;
}

// The segments in the order of extremeYOfSegments: a run is passed over only
// when none of its segments meets the range (its span ends before the range
// or starts after it, as each segment's does then), so the same segments are
// taken in the same order.
bool extremeYOfRuns(const std::vector<TSegment>& segments, const std::vector<TSegment_run>& runs, float from, float to,
                    bool wantLargest, float& y)
{
    bool found = false;
    float best = 0;
    const TSegment* base = segments.data();
    for (const TSegment_run& run : runs) {
        if (!run.anywhere && (run.x1 < from || run.x0 > to))
            continue;
        extremeYOfSpan(base + run.first, base + run.last, from, to, wantLargest, found, best);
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

void addSegmentRun(std::vector<TSegment_run>& runs, const std::vector<TSegment>& segments, std::size_t first)
{
    if (first >= segments.size())
        return;
    TSegment_run run{first, segments.size(), segments[first].x0, segments[first].x1, false};
    for (std::size_t i = first; i < segments.size(); ++i) {
        const TSegment& s = segments[i];
        if (std::isnan(s.x0) || std::isnan(s.x1))
            run.anywhere = true;
        run.x0 = std::min(run.x0, s.x0);
        run.x1 = std::max(run.x1, s.x1);
    }
    runs.push_back(run);
}

bool maxYInRuns(const std::vector<TSegment>& segments, const std::vector<TSegment_run>& runs, float from, float to,
                float& y)
{
    return extremeYOfRuns(segments, runs, from, to, true, y);
}

bool minYInRuns(const std::vector<TSegment>& segments, const std::vector<TSegment_run>& runs, float from, float to,
                float& y)
{
    return extremeYOfRuns(segments, runs, from, to, false, y);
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

namespace {

// Room for rounding in the widest segment's width and the piece's left x.
constexpr float kReachSlack = 1e-4f;

}  // namespace

void Edge_gap_index::build(const std::vector<TSegment>& upper, const std::vector<TSegment>& lower)
{
    m_order.clear();
    m_odd.clear();
    m_reach = 0;
    for (std::size_t i = 0; i < upper.size(); ++i) {
        const TSegment& segment = upper[i];
        if (!std::isfinite(segment.x0) || !std::isfinite(segment.x1)) {
            m_odd.push_back(i);
            continue;
        }
        m_order.push_back(Keyed{segment.x0, i});
        m_reach = std::max(m_reach, segment.x1 - segment.x0);
    }
    std::stable_sort(m_order.begin(), m_order.end(), [](const Keyed& a, const Keyed& b) { return a.x0 < b.x0; });
    for (Side* side : {&m_upper, &m_lower}) {
        side->list = side == &m_upper ? &upper : &lower;
        side->gathered = false;
        side->sorted.clear();
        side->odd.clear();
    }
}

Edge_gap_index::Side& Edge_gap_index::side(bool upper)
{
    Side& side = upper ? m_upper : m_lower;
    if (!side.gathered && side.list != nullptr) {
        const std::vector<TSegment>& list = *side.list;
        side.sorted.reserve(m_order.size());
        for (const Keyed& keyed : m_order)
            side.sorted.push_back(list[keyed.index]);
        for (const std::size_t i : m_odd)
            side.odd.push_back(list[i]);
        side.gathered = true;
    }
    return side;
}

float Edge_gap_index::gap(bool upper, const std::vector<TEdge_point>& points, bool findMinimum)
{
    const Side& segments = side(upper);
    float result = findMinimum ? kPolylineGapNoMinimum : kPolylineGapNoMaximum;
    const auto take = [&](const TSegment& segment, TEdge_point p, TEdge_point q) {
        TSegment gap;
        if (!segmentGap(segment, p, q, findMinimum, gap))
            return;
        const float height = gap.y1 - gap.y0;
        if (findMinimum ? height <= result : height >= result)
            result = height;
    };
    const auto begin = segments.sorted.begin();
    const auto end = segments.sorted.end();
    // The first segment at or after the last piece's from_x: a polyline
    // that runs rightwards finds the next piece's by stepping on from it.
    auto start = begin;
    float last_from = 0;
    bool have_start = false;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const TEdge_point p = points[i - 1];
        const TEdge_point q = points[i];
        for (const TSegment& segment : segments.odd)
            take(segment, p, q);
        if (!std::isfinite(p.x) || !std::isfinite(q.x)) {
            for (const TSegment& segment : segments.sorted)
                take(segment, p, q);
            continue;
        }
        // A segment that overlaps the piece starts at or before its right
        // end and ends at or after its left end, so starts no more than the
        // widest segment's width before that.
        const float left = std::min(p.x, q.x);
        const float right = std::max(p.x, q.x);
        const float from_x = left - m_reach - kReachSlack * (std::fabs(left) + m_reach);
        if (have_start && from_x >= last_from) {
            while (start != end && start->x0 < from_x)
                ++start;
        } else {
            start =
                std::lower_bound(begin, end, from_x, [](const TSegment& segment, float x) { return segment.x0 < x; });
        }
        last_from = from_x;
        have_start = true;
        // segmentGap's own first test, ahead of the call: it answers false
        // for a segment that ends before the piece or starts after it.
        for (auto it = start; it != end && it->x0 <= right; ++it) {
            if (!(right < it->x0 || left > it->x1))
                take(*it, p, q);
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
