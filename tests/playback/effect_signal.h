#pragma once
// Stereo signals for the built-in effects' tests: a repeatable noise, an
// impulse, and an effect run over a whole signal in blocks.

#include "playback/plugs/ply_builtin_effect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct Stereo_signal {
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo_signal(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }
    bool operator==(const Stereo_signal&) const = default;
};

// Uniform in -amplitude..amplitude, the same for every seed run.
inline Stereo_signal noiseSignal(std::size_t frames, float amplitude = 0.5f, std::uint32_t seed = 12345)
{
    Stereo_signal s(frames);
    std::uint32_t state = seed;
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return (static_cast<float>(state >> 8) / 8388608.0f - 1.0f) * amplitude;
    };
    for (std::size_t k = 0; k < frames; ++k) {
        s.left[k] = next();
        s.right[k] = next();
    }
    return s;
}

// One sample of left and right at frame 0, silence after.
inline Stereo_signal impulseSignal(std::size_t frames, float left = 1.0f, float right = 1.0f)
{
    Stereo_signal s(frames);
    s.left[0] = left;
    s.right[0] = right;
    return s;
}

// The effect over the signal, block after block (the last one shorter).
inline Stereo_signal processInBlocks(Ply_builtin_effect& effect, Stereo_signal input, std::size_t block)
{
    Stereo_signal output(input.frames());
    for (std::size_t k = 0; k < input.frames(); k += block) {
        const auto n = static_cast<std::uint32_t>(std::min(block, input.frames() - k));
        effect.process(input.left.data() + k, input.right.data() + k, output.left.data() + k, output.right.data() + k,
                       n);
    }
    return output;
}

// The first frame at which channel is not 0; frames() when none.
inline std::size_t firstNonZero(const std::vector<float>& channel)
{
    const auto found = std::find_if(channel.begin(), channel.end(), [](float v) { return v != 0.0f; });
    return static_cast<std::size_t>(found - channel.begin());
}
