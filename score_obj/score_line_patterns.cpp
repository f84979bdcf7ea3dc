/*
 * Strokes a path of points in one of four ways, picked by a line type code. The entry function at
 * the end sets the line width and measures the path once. It falls back to a plain stroke when the
 * length or the staff space is not above zero. Dashes, dots and waves then work in distances along
 * the path, and the measured path turns each distance into a point. Each pattern is fitted to the
 * length, so it closes at both ends of the path.
 */
#include "score_obj/score_line_patterns.h"

#include "core/core_enum_codes.h"
#include "graphics/canvas_output.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Staff spaces.
constexpr float kPatternDash = 0.5f;
constexpr float kPatternDashGap = 0.35f;
constexpr float kPatternDotPeriod = 0.4f;
constexpr float kPatternDotWidth = 0.2f;
constexpr float kPatternWaveLength = 0.75f;
constexpr float kPatternWaveHeight = 0.25f;
// Twelve steps put points on the peaks: a sine reaches its top at step 3 and its bottom at step 9.
constexpr std::int32_t kPatternWaveSteps = 12;

// A path measured along its length.
struct Measured_path {
    // Held by reference, so the caller's vector must outlive this object and stay unchanged.
    const std::vector<TPoint>& points;
    std::vector<float> at;  // the length up to each point

    // One length for each point, starting at 0: (0,0), (3,4), (3,10) give 0, 5, 11.
    explicit Measured_path(const std::vector<TPoint>& p) : points(p)
    {
        at.reserve(p.size());
        float length = 0.0f;
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i > 0)
                length += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
            at.push_back(length);
        }
    }

    float length() const { return at.empty() ? 0.0f : at.back(); }

    // The point `s` along the path, and the index of the segment it lies on.
    TPoint pointAt(float s, std::size_t& segment) const
    {
        // Needs two points or more. The scan stops at the last segment, and the clamp below holds
        // distances outside the path at its ends. With lengths 0, 5, 11, s = 8 gives segment 2 and
        // t = 0.5.
        segment = 1;
        while (segment + 1 < points.size() && at[segment] < s)
            ++segment;
        const float span = at[segment] - at[segment - 1];
        const float t = span > 0.0f ? std::clamp((s - at[segment - 1]) / span, 0.0f, 1.0f) : 0.0f;
        const TPoint& a = points[segment - 1];
        const TPoint& b = points[segment];
        return TPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }

    // Strokes the path from `from` to `to` along it.
    void strokePiece(Canvas_output& canvas, float from, float to) const
    {
        std::size_t first = 0;
        std::size_t last = 0;
        const TPoint start = pointAt(from, first);
        const TPoint end = pointAt(to, last);
        canvas.beginPath();
        canvas.moveTo(start.x, start.y);
        // Adds the corners between the two ends, so a dash bends with the path. When both ends
        // share a segment, the loop adds nothing.
        for (std::size_t i = first; i < last; ++i)
            canvas.lineTo(points[i].x, points[i].y);
        canvas.lineTo(end.x, end.y);
        canvas.stroke();
    }
};

void strokeSolid(Canvas_output& canvas, const std::vector<TPoint>& points)
{
    canvas.beginPath();
    canvas.moveTo(points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        canvas.lineTo(points[i].x, points[i].y);
    canvas.stroke();
}

void strokeDashes(Canvas_output& canvas, const Measured_path& path, float space)
{
    // n dashes and n - 1 gaps, stretched together to the length.
    const float length = path.length();
    const float dash = kPatternDash * space;
    const float gap = kPatternDashGap * space;
    // One gap is added because n dashes have only n - 1 gaps. Length 100 and space 10 give 103.5 /
    // 8.5, so 12 dashes, stretched by 100 / 98.5.
    const auto n = std::max<std::int32_t>(2, static_cast<std::int32_t>(std::lround((length + gap) / (dash + gap))));
    const float scale = length / (static_cast<float>(n) * dash + static_cast<float>(n - 1) * gap);
    for (std::int32_t i = 0; i < n; ++i) {
        const float from = static_cast<float>(i) * (dash + gap) * scale;
        // The cap keeps rounding from carrying the last dash past the end.
        path.strokePiece(canvas, from, std::min(length, from + dash * scale));
    }
}

void strokeDots(Canvas_output& canvas, const Measured_path& path, float space)
{
    const float length = path.length();
    // Counts intervals, so one more dot is drawn: length 100 and space 10 give 25 intervals and 26
    // dots.
    const auto n =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(length / (kPatternDotPeriod * space))));
    canvas.setLineWidth(kPatternDotWidth * space);
    // Each dot is a line of no length, so its shape comes from the round caps.
    canvas.setOption(kOptionRoundCaps);
    for (std::int32_t i = 0; i <= n; ++i) {
        std::size_t segment = 0;
        const TPoint dot = path.pointAt(length * static_cast<float>(i) / static_cast<float>(n), segment);
        canvas.beginPath();
        canvas.moveTo(dot.x, dot.y);
        canvas.lineTo(dot.x, dot.y);
        canvas.stroke();
    }
}

void strokeWave(Canvas_output& canvas, const Measured_path& path, float space)
{
    // Whole waves fitted to the length, across the path's direction.
    const float length = path.length();
    // A whole number of waves brings the sine back to zero at the path's end. Length 100 and space
    // 10 give 13 waves.
    const auto waves =
        std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(length / (kPatternWaveLength * space))));
    const std::int32_t steps = waves * kPatternWaveSteps;
    const float height = kPatternWaveHeight * space;
    canvas.beginPath();
    for (std::int32_t i = 0; i <= steps; ++i) {
        const float s = length * static_cast<float>(i) / static_cast<float>(steps);
        std::size_t segment = 0;
        const TPoint on = path.pointAt(s, segment);
        const TPoint& a = path.points[segment - 1];
        const TPoint& b = path.points[segment];
        const float run = std::hypot(b.x - a.x, b.y - a.y);
        // The segment's direction turned a quarter; a segment of no length lifts straight along y.
        const float nx = run > 0.0f ? -(b.y - a.y) / run : 0.0f;
        const float ny = run > 0.0f ? (b.x - a.x) / run : 1.0f;
        const float lift = height * std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(waves) * s / length);
        if (i == 0)
            canvas.moveTo(on.x + nx * lift, on.y + ny * lift);
        else
            canvas.lineTo(on.x + nx * lift, on.y + ny * lift);
    }
    canvas.stroke();
}

}  // namespace

void strokeLinePattern(Canvas_output& canvas, const std::vector<TPoint>& points, std::uint16_t line_type, float space,
                       float line_width)
{
    if (points.size() < 2)
        return;
    canvas.setLineWidth(line_width);
    const Measured_path path(points);
    // Written as negated tests so that NaN also takes the solid stroke; the patterns divide by
    // both values.
    if (!(path.length() > 0.0f) || !(space > 0.0f)) {
        strokeSolid(canvas, points);
        return;
    }
    switch (line_type) {
    case ENUM_LINE_TYPE_DASHED:
        strokeDashes(canvas, path, space);
        break;
    case ENUM_LINE_TYPE_DOTTED:
        strokeDots(canvas, path, space);
        break;
    case ENUM_LINE_TYPE_WAVY:
        strokeWave(canvas, path, space);
        break;
    default:
        strokeSolid(canvas, points);
        break;
    }
}
