#pragma once
// Collision geometry of the layout: lists of edge segments (the top or bottom
// edges of placed boxes) and height profiles (step functions of height over
// x). Pure functions; any thread.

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

// The largest y of the spans, and at least 0.
float profileMaxHeight(const std::vector<TSpan>& profile);
// The smallest y of the spans, and at most 0.
float profileMinHeight(const std::vector<TSpan>& profile);
// How far other reaches above profile: the largest other.y - profile.y over
// the pieces the two line up (a missing span counts as height 0), at least 0.
float profileClearance(const std::vector<TSpan>& profile, const std::vector<TSpan>& other);
