#pragma once
// The pace of playback as a piecewise-linear function of score time. Each
// segment runs from its start position to the next segment's start; inside
// it the pace (seconds per whole note) changes linearly with score time, so a
// ritardando or accelerando is exact and a steady tempo has equal paces. A
// segment may carry other values per pass through repeated music (the pass
// is the dispatcher's flow-jump counter).
//
// This one record serves both the document's real-time maps and playback.
// In the document's terms: "start rtime" (seconds) is baseSeconds, the start
// and end "time" (score time, whole notes) are startRtime and endRtime, the
// start and end "rates" are startPace and endPace, and the per-pass start
// rtimes and rates are the *ByPass vectors.
//
// Plain values; used on the thread that owns the document, or on a copy.

#include "score/values/score_pos.h"

#include <cstddef>
#include <map>
#include <vector>

struct Ply_tempo_segment {
    double baseSeconds = 0.0;  // seconds at the segment start (pass 0 / no per-pass vector)
    double startRtime = 0.0;  // score time at the start, whole notes
    double endRtime = 0.0;  // score time at the end
    double startPace = 0.0;  // seconds per whole note at the start
    double endPace = 0.0;  // seconds per whole note at the end
    std::vector<double> startPaceByPass;
    std::vector<double> endPaceByPass;
    std::vector<double> baseSecondsByPass;
};

// Seconds at score time x (clamped into the segment) for a pass; values of
// the per-pass vectors where they reach the pass, the segment's own otherwise.
double segmentSeconds(const Ply_tempo_segment& segment, double x, std::size_t pass);

// Score time at which the segment's pass-0 pace reaches seconds s. A
// zero-length segment answers its start; past the end of a speeding-up
// segment, where the quadratic has no root, the answer is the segment's end.
// Before the start, and past the end of a steady or slowing segment, the
// pace is carried on.
double segmentScoreTime(const Ply_tempo_segment& segment, double s);

// Segments by start position, with an index by base seconds for the inverse
// look-up. Call reindex() after changing the segments.
class Ply_tempo_map {
public:
    using Segments = std::map<Score_pos, Ply_tempo_segment>;

    void clear();
    bool empty() const { return m_segments.empty(); }
    std::size_t size() const { return m_segments.size(); }
    // Inserts a default segment at an equal key when there is none.
    Ply_tempo_segment& at(const Score_pos& start);
    Segments& segments() { return m_segments; }
    const Segments& segments() const { return m_segments; }
    void reindex();

    // The segment at the greatest start at or before p; null when the map is
    // empty, p lies before the first start or p has marker 0.
    const Ply_tempo_segment* segmentAt(const Score_pos& p) const;
    // The last segment (in position order) whose base seconds are at or
    // below s; the first one when s lies before them all; null when empty.
    const Ply_tempo_segment* segmentAtSeconds(double s) const;

private:
    Segments m_segments;
    // Base seconds to the segment's key, in position order.
    std::multimap<double, Score_pos> m_by_seconds;
};

// 0.0 when no segment is in force at p.
double secondsAtPosition(const Ply_tempo_map& map, const Score_pos& p, double x, std::size_t pass);
// False for an empty map.
bool rtimeAtSeconds(const Ply_tempo_map& map, double s, double& score_time);
