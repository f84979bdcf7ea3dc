#pragma once
// Resampling of one channel of a sample with its loop: the rates the
// sampler cannot play, and tuning that the WAV chunks cannot carry.

#include <cstdint>
#include <vector>

struct Sound_channel {
    std::vector<std::int16_t> m_points;
    bool m_loops = false;
    std::uint32_t m_loop_start = 0;  // end exclusive
    std::uint32_t m_loop_end = 0;
};

// Plays the channel ratio times faster (ratio > 1 shortens it). The loop's
// new length is a whole number of points; the step is set from it, so the
// pitch error of that rounding is spread evenly over the sample, and points
// read past the loop's end wrap into it, so the loop stays seamless.
Sound_channel resampleChannel(const Sound_channel& in, double ratio);
