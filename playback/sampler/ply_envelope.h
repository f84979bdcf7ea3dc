#pragma once
// Envelope curves: a breakpoint envelope sampled into one gain per frame,
// which voices multiply their output with, and the reader that hands out
// stretches of such a curve.

#include "playback/sampler/ply_dynamic_map.h"

#include <cstdint>
#include <vector>

struct Ply_envelope_instance {
    std::uint32_t envelope_id = 0;
    std::uint32_t duration_ms = 0;
    std::vector<float> curve;
};

// Longest curve built, in frames (ten minutes at 192 kHz); a source that
// asks for more builds nothing.
inline constexpr std::uint64_t kMaxEnvelopeFrames = 115200000;

// Library thread (allocates). Builds nothing, leaving the instance as it
// was, for a source of fewer than two points, of vectors of unequal length,
// whose last time is not above 0 or whose times are not finite, and for a
// rate that is not above 0. A duration of 0 keeps the source's times.
// Answers whether a curve was built.
bool buildEnvelope(Ply_envelope_instance& instance, const Ply_envelope_source& source, float duration, float rate);

// Audio thread: count values from position; past the end the curve's last
// value, and zeros when position lies past the end. Never allocates.
void readEnvelope(const std::vector<float>& curve, std::uint32_t position, std::uint32_t count, float* out) noexcept;
