#pragma once
// The pitch curve of a bent, released or vibrated note: segments in order,
// each a run of points (offset in semitones held for a duration in whole
// notes). The dispatcher fills the scaled durations with its own factor.
// Held in place (ply_event_limits.h): a segment past the curve's capacity,
// or a point past a segment's, is left out and the curve reports the loss.
// Plain values; any thread.

#include "playback/dispatcher/ply_event_limits.h"
#include "playback/dispatcher/ply_fixed_vector.h"

#include <cstdint>
#include <vector>

// Single precision: a curve's times need no more, and an event holds up to
// 64 points in place.
struct Ply_bend_point {
    float offset = 0.0f;
    float duration = 0.0f;
    float scaled_duration = 0.0f;
};

struct Ply_bend_segment {
    Ply_fixed_vector<Ply_bend_point, kBendPointCapacity> points;
    // A wave (vibrato) repeats its points every period.
    bool periodic = false;
    double period = 0.0;
    double total = 0.0;
    double scaled_total = 0.0;
};

struct Ply_bend_curve {
    Ply_fixed_vector<Ply_bend_segment, kBendSegmentCapacity> segments;

    bool empty() const { return segments.empty(); }
    // Whether a segment or a point was left out since the segments were cleared.
    bool overflowed() const;
};

// Segment kinds of "Bend release segments".
inline constexpr std::uint8_t kBendKindLastShaped = 6;
// Entries longer than this (whole notes) or aiming higher than this (quarter
// tones) are left out of the curve.
inline constexpr double kBendLongestSegment = 100.0;
inline constexpr std::int32_t kBendHighestTarget = 20;

void addBendPoint(Ply_bend_segment& segment, float offset, double duration);
// One segment rising to offset (semitones) over duration: held, then two
// short steps; a duration of 0 jumps straight there.
void addBendSegmentRise(Ply_bend_curve& curve, float offset, double duration);
// Appends one segment per entry; nothing unless the three lists are equally
// long and not empty. Targets are quarter tones from the unbent note.
void buildBendCurve(Ply_bend_curve& curve, const std::vector<std::uint8_t>& kinds, const std::vector<double>& times,
                    const std::vector<std::int8_t>& targets);
void scaleBendCurve(Ply_bend_curve& curve, double factor);
