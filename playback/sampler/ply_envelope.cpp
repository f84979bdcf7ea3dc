/*
 * Turns breakpoints into one gain per frame and hands out stretches of the result. buildEnvelope
 * validates and scales the times, finds where the curve stops changing, then walks the segments
 * frame by frame; readEnvelope copies from the finished curve and pads it.
 */
#include "playback/sampler/ply_envelope.h"

#include <algorithm>
#include <cmath>

namespace {

// Gains below this are silence.
constexpr float kEnvelopeSilentGain = 0.0001f;

}  // namespace

bool buildEnvelope(Ply_envelope_instance& instance, const Ply_envelope_source& source, float duration, float rate)
{
    std::vector<float> times = source.m_times;
    const std::vector<float>& amps = source.m_amplitudes;
    const std::vector<float>& powers = source.m_powers;
    const std::size_t points = times.size();
    // One point would leave the first segment without an end.
    if (points < 2 || amps.size() != points || powers.size() != points)
        return false;
    const float lastTime = times.back();
    if (!(lastTime > 0.0f) || !std::isfinite(lastTime) || !(rate > 0.0f) || !std::isfinite(rate) ||
        !std::isfinite(duration) || duration < 0.0f)
        return false;
    for (float t : times) {
        if (!std::isfinite(t))
            return false;
    }
    if (duration != 0.0f) {
        const float scale = duration / lastTime;
        for (float& t : times)
            t *= scale;
    }
    // The curve ends where the trailing run of equal amplitudes begins.
    std::size_t idx = points - 1;
    // Amplitudes 0, 1, 0.5, 0.5, 0.5 bring idx from 4 down to 2, where 0.5 is first reached. It
    // stops at 1 so that one segment remains.
    while (idx > 1 && amps[idx - 1] == amps.back())
        --idx;
    // In single precision, as stored curves were built: 0.1 s at 1000 Hz is 100 frames, not 101.
    const double frames = static_cast<double>(std::ceil(times[idx] * rate)) + 1.0;
    // Also refuses a negative end time or an overflowed product. The instance is first written
    // after this test.
    if (!(frames >= 1.0) || frames > static_cast<double>(kMaxEnvelopeFrames))
        return false;
    const auto n = static_cast<std::size_t>(frames);

    instance.envelope_id = source.m_envelope_id;
    // Taken from the argument, so it is 0 when the source keeps its own times.
    instance.duration_ms = static_cast<std::uint32_t>(std::floor(static_cast<double>(duration) * 1000.0));
    instance.curve.assign(n, 0.0f);

    // A power that is not above 0 makes the segment linear.
    auto exponent = [&](std::size_t i) { return powers[i] > 0.0f ? powers[i] : 1.0f; };
    std::size_t i = 0;
    float l = times[0], m = times[1], r = amps[0], u = amps[1], e = exponent(0);
    const double step = 1.0 / rate;
    for (std::size_t j = 0; j < n; ++j) {
        // Computed from the index, so rounding does not add up over the frames.
        const auto t = static_cast<float>(static_cast<double>(j) * step);
        // One segment a frame at most, as stored curves were built.
        if (m < t && i < idx) {
            ++i;
            l = times[i];
            r = amps[i];
            e = exponent(i);
            if (i < idx) {
                m = times[i + 1];
                u = amps[i + 1];
            } else {
                m = l;
                u = r;
            }
        }
        float gain = r;
        // Equal times would divide by zero. The clamp keeps the base of pow within 0 to 1: halfway
        // from 0 to 1 with exponent 2 gives 0.25.
        if (l != m)
            gain = r + (u - r) * std::pow((std::clamp(t, std::min(l, m), std::max(l, m)) - l) / (m - l), e);
        instance.curve[j] = gain < kEnvelopeSilentGain ? 0.0f : gain;
    }
    return true;
}

void readEnvelope(const std::vector<float>& curve, std::uint32_t position, std::uint32_t count, float* out) noexcept
{
    if (out == nullptr)
        return;
    const std::size_t size = curve.size();
    if (position >= size) {
        std::fill(out, out + count, 0.0f);
        return;
    }
    // position is below size here, so the subtraction cannot wrap. Ten values from position 95 of
    // 100 are five copied and five repeats of the last.
    const std::size_t copied = std::min<std::size_t>(count, size - position);
    std::copy(curve.begin() + position, curve.begin() + position + copied, out);
    std::fill(out + copied, out + count, curve.back());
}
