#include "tools/make-sounds/sound_resample.h"

#include <algorithm>
#include <cmath>

namespace {

class Source {
public:
    explicit Source(const Sound_channel& in) : m_in(in) {}
    float at(std::int64_t i) const
    {
        const std::int64_t size = static_cast<std::int64_t>(m_in.m_points.size());
        if (m_in.m_loops && i >= m_in.m_loop_end) {
            const std::int64_t length = m_in.m_loop_end - m_in.m_loop_start;
            i = m_in.m_loop_start + (i - m_in.m_loop_start) % length;
        }
        if (i < 0 || i >= size)
            return 0.0f;
        return m_in.m_points[static_cast<std::size_t>(i)];
    }

private:
    const Sound_channel& m_in;
};

// Four-point cubic Hermite interpolation at x.
float interpolate(const Source& source, double x)
{
    const std::int64_t i = static_cast<std::int64_t>(std::floor(x));
    const float t = static_cast<float>(x - static_cast<double>(i));
    const float p0 = source.at(i - 1), p1 = source.at(i), p2 = source.at(i + 1), p3 = source.at(i + 2);
    const float c1 = 0.5f * (p2 - p0);
    const float c2 = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    const float c3 = 0.5f * (p3 - p0) + 1.5f * (p1 - p2);
    return ((c3 * t + c2) * t + c1) * t + p1;
}

std::int16_t clip(float value)
{
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

}  // namespace

Sound_channel resampleChannel(const Sound_channel& in, double ratio)
{
    Sound_channel out;
    if (in.m_points.empty() || !(ratio > 0.0))
        return out;
    double step = ratio;
    if (in.m_loops) {
        const double length = in.m_loop_end - in.m_loop_start;
        const double newLength = std::max(1.0, std::round(length / ratio));
        step = length / newLength;
        out.m_loops = true;
        out.m_loop_start = static_cast<std::uint32_t>(std::lround(in.m_loop_start / step));
        out.m_loop_end = out.m_loop_start + static_cast<std::uint32_t>(newLength);
    }
    const Source source(in);
    const std::size_t count = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::floor(static_cast<double>(in.m_points.size() - 1) / step)) + 1);
    // A looped sample is cut at its loop's end, which is reached exactly, so
    // the points after it (never played) are not kept.
    const std::size_t kept = out.m_loops ? std::min<std::size_t>(count, out.m_loop_end) : count;
    out.m_points.resize(std::max<std::size_t>(kept, out.m_loops ? out.m_loop_end : kept));
    // The loop start maps to step * m_loop_start, which is not in.m_loop_start
    // exactly; reading from the loop's own origin keeps both loop ends on
    // the source's loop points.
    const double offset = in.m_loops ? in.m_loop_start - step * out.m_loop_start : 0.0;
    for (std::size_t i = 0; i < out.m_points.size(); ++i)
        out.m_points[i] = clip(interpolate(source, offset + step * static_cast<double>(i)));
    return out;
}
