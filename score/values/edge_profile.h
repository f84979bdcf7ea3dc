#pragma once
// Collision geometry of the layout: lists of edge segments (the top or bottom
// edges of placed boxes) and height profiles (step functions of height over
// x). Pure functions; any thread.

#include <cstddef>
#include <vector>

// A straight segment, usually with x0 <= x1.
struct TSegment {
    float x0 = 0;
    float y0 = 0;
    float x1 = 0;
    float y1 = 0;
};

struct TEdge_box {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

struct TEdge_point {
    float x = 0;
    float y = 0;
};

// A piece of a height profile: height y from x to x + width. A profile holds
// its spans in ascending x.
struct TSpan {
    float x = 0;
    float width = 0;
    float y = 0;
};

void addTopEdge(std::vector<TSegment>& segments, const TEdge_box& box);
void addBottomEdge(std::vector<TSegment>& segments, const TEdge_box& box);

// The largest (smallest) y that any segment reaches within [from, to]; false
// when no segment overlaps the range.
bool maxYInRange(const std::vector<TSegment>& segments, float from, float to, float& y);
bool minYInRange(const std::vector<TSegment>& segments, float from, float to, float& y);

// A run of a segment list, segments [first, last), and the x it spans: the
// smallest x0 and the largest x1 of its segments. A run with a NaN x spans
// every x.
struct TSegment_run {
    std::size_t first = 0;
    std::size_t last = 0;
    float x0 = 0;
    float x1 = 0;
    bool anywhere = false;
};

// Closes the run of segments [first, segments.size()) onto runs, with its
// span; an empty one is left out.
void addSegmentRun(std::vector<TSegment_run>& runs, const std::vector<TSegment>& segments, std::size_t first);

// maxYInRange and minYInRange of a list whose runs, in order, cover it once
// in order: the same answers, from only the runs whose span meets the range.
bool maxYInRuns(const std::vector<TSegment>& segments, const std::vector<TSegment_run>& runs, float from, float to,
                float& y);
bool minYInRuns(const std::vector<TSegment>& segments, const std::vector<TSegment_run>& runs, float from, float to,
                float& y);

// Where the segment p-q and segment overlap horizontally, out becomes the
// vertical segment (x, segment's y, x, p-q's y) at the end of the overlap with
// the smaller (findMinimum) or larger gap; false without overlap.
bool segmentGap(const TSegment& segment, TEdge_point p, TEdge_point q, bool findMinimum, TSegment& out);

// Starting values of polylineGap, which it also answers when nothing overlaps
// or there are fewer than two points.
inline constexpr float kPolylineGapNoMinimum = 1000.0f;
inline constexpr float kPolylineGapNoMaximum = -1000.0f;
// The smallest (or largest) vertical gap, polyline y minus segment y, between
// the polyline and the segments.
float polylineGap(const std::vector<TSegment>& segments, const std::vector<TEdge_point>& points, bool findMinimum);

// The finite segments of an upper and a lower list ordered once by x0 for
// both lists, which must share their x segment by segment (the tops and
// bottoms of the same boxes and outlines), so that a polyline's gap to
// either list tries only the segments that can overlap each of its pieces.
// For each piece it takes the segments with a non-finite x in list order,
// then the others by x0 (in list order where x0 ties) from the first that
// can reach the piece, and answers as polylineGap does taking them in that
// order. A plain value; owner's thread.
class Edge_gap_index {
public:
    // Indexes the lists; each list is copied in order the first time a gap
    // asks for it, so the lists must stay as they are until then.
    void build(const std::vector<TSegment>& upper, const std::vector<TSegment>& lower);
    // The gap to the upper (lower) list.
    float gap(bool upper, const std::vector<TEdge_point>& points, bool findMinimum);

private:
    struct Side {
        const std::vector<TSegment>* list = nullptr;
        bool gathered = false;
        std::vector<TSegment> sorted;
        std::vector<TSegment> odd;
    };
    Side& side(bool upper);

    // Indexes of the finite segments by x0, and of the others in list order.
    struct Keyed {
        float x0;
        std::size_t index;
    };
    std::vector<Keyed> m_order;
    std::vector<std::size_t> m_odd;
    // The widest finite segment's width.
    float m_reach = 0;
    Side m_upper;
    Side m_lower;
};

// The largest y of the spans, and at least 0.
float profileMaxHeight(const std::vector<TSpan>& profile);
// The smallest y of the spans, and at most 0.
float profileMinHeight(const std::vector<TSpan>& profile);
// How far other reaches above profile: the largest other.y - profile.y over
// the pieces the two line up (a missing span counts as height 0), at least 0.
float profileClearance(const std::vector<TSpan>& profile, const std::vector<TSpan>& other);
