/*
 * Turns three parallel lists (kind, end time, target) into a chain of bend segments, each filled
 * by the shape its kind selects. Offsets are relative to the target of the last entry kept, so the
 * order of entries matters. Points go in through addBendPoint, which keeps a segment's total in
 * step with what was really stored. Scaling is a separate pass over the finished curve.
 */
#include "playback/dispatcher/ply_bend_curve.h"

#include <algorithm>
#include <cstddef>

namespace {

// Wave shapes: fractions of the amplitude, from the crest down.
constexpr float kWaveFractions[] = {0.38f, 0.33f, 0.21f, 0.08f, -0.08f, -0.21f, -0.33f, -0.38f};
// The dip of a release, as fractions of half the offset.
constexpr float kReleaseDip[] = {0.08f, 0.15f, 0.3f, 0.47f, 0.38f, 0.33f, 0.21f, 0.08f};

constexpr double kSlowWavePeriod = 1.0 / 7.0;
constexpr double kDoubleWavePeriod = 0.2;

// Holds for 6/8 of the duration, then takes two steps of 1/8. An offset of 2 over 0.25 gives 0 for
// 0.1875, then 0.2 and 1.8 for 0.03125 each.
void fillRise(Ply_bend_segment& segment, float offset, double duration)
{
    if (duration == 0.0) {
        addBendPoint(segment, offset, 0.0);
        return;
    }
    addBendPoint(segment, 0.0f, 6.0 * duration / 8.0);
    addBendPoint(segment, 0.1f * offset, duration / 8.0);
    addBendPoint(segment, 0.9f * offset, duration / 8.0);
}

void fillWave(Ply_bend_segment& segment, float amplitude, bool twice, double duration, double period)
{
    const double step = twice ? 1.0 / 16.0 : 1.0 / 8.0;
    for (float fraction : kWaveFractions)
        addBendPoint(segment, fraction * amplitude, step);
    if (twice) {
        for (float fraction : kWaveFractions)
            addBendPoint(segment, -fraction * amplitude, step);
    }
    // The steps above add up to 1 (8 × 1/8 or 16 × 1/16): they are fractions of a period. The
    // total they accumulated is therefore replaced here by the real duration, which must happen
    // after the points are added.
    segment.periodic = true;
    segment.period = period;
    segment.total = duration;
}

void fillReleaseDip(Ply_bend_segment& segment, float offset, double duration)
{
    if (duration == 0.0) {
        addBendPoint(segment, offset, 0.0);
        return;
    }
    const float half = offset * 0.5f;
    for (float fraction : kReleaseDip)
        addBendPoint(segment, fraction * half, duration / 8.0);
}

}  // namespace

// A point that does not fit adds nothing to the total.
void addBendPoint(Ply_bend_segment& segment, float offset, double duration)
{
    if (segment.points.push_back({offset, float(duration), 0.0f}))
        segment.total += duration;
}

void addBendSegmentRise(Ply_bend_curve& curve, float offset, double duration)
{
    Ply_bend_segment segment;
    fillRise(segment, offset, duration);
    curve.segments.push_back(segment);
}

void buildBendCurve(Ply_bend_curve& curve, const std::vector<std::uint8_t>& kinds, const std::vector<double>& times,
                    const std::vector<std::int8_t>& targets)
{
    if (kinds.empty() || times.size() != kinds.size() || targets.size() != kinds.size())
        return;
    double previous_time = 0.0;
    std::int32_t previous_target = 0;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Times are end positions, so the duration is the distance from the last kept entry. The
        // negated test below also turns NaN into 0.
        double duration = times[i] - previous_time;
        if (!(duration > 0.0))
            duration = 0.0;
        // A skipped entry leaves the previous time and target alone, so the next one is measured
        // across it: with times 0.25, 200, 0.5 the third lasts 0.25.
        if (duration > kBendLongestSegment || targets[i] > kBendHighestTarget)
            continue;
        Ply_bend_segment segment;
        const float offset = static_cast<float>(targets[i] - previous_target) * 0.5f;
        switch (kinds[i]) {
        case 0:
        case 1:
            fillRise(segment, offset, duration);
            break;
        case 2:
            fillRise(segment, 0.0f, duration);
            break;
        case 3:
            fillWave(segment, 0.15f, false, duration, kSlowWavePeriod);
            break;
        case 4:
            fillWave(segment, 0.6f, false, duration, kSlowWavePeriod);
            break;
        case 5:
            fillReleaseDip(segment, offset, duration);
            break;
        case kBendKindLastShaped:
            fillWave(segment, 0.35f, true, duration, kDoubleWavePeriod);
            break;
        // An unknown kind still appends an empty segment and moves the previous time and target
        // on.
        default:
            break;
        }
        curve.segments.push_back(segment);
        previous_time = times[i];
        previous_target = targets[i];
    }
}

bool Ply_bend_curve::overflowed() const
{
    return segments.overflowed() || std::any_of(segments.begin(), segments.end(),
                                                [](const Ply_bend_segment& s) { return s.points.overflowed(); });
}

// Scaled values are computed from the unscaled ones, so a second call replaces the first factor
// instead of compounding it. The period stays unscaled.
void scaleBendCurve(Ply_bend_curve& curve, double factor)
{
    for (Ply_bend_segment& segment : curve.segments) {
        segment.scaled_total = factor * segment.total;
        for (Ply_bend_point& point : segment.points)
            point.scaled_duration = factor * point.duration;
    }
}
