#pragma once
// A gain in dB per dynamic level (2 "ppppp" .. 13 "fffff"), with the bounds
// of the levels that were set, and the curve of breakpoints an envelope is
// built from. Plain values.

#include <cstdint>
#include <vector>

// Dynamic levels: 1 none, 2..13 "ppppp".."fffff".
inline constexpr std::int32_t kDynamicNone = 1;
inline constexpr std::int32_t kDynamicLowest = 2;
inline constexpr std::int32_t kDynamicHighest = 13;
inline constexpr std::int32_t kDynamicDefault = 8;

struct Ply_dynamic_map {
    // Indexed by level; levels 0..13 are valid indexes.
    std::vector<double> m_values = std::vector<double>(14, 0.0);
    std::int32_t m_min_dynamic = kDynamicDefault;
    std::int32_t m_max_dynamic = kDynamicDefault;

    // Linear between the levels either side of level, which is first held
    // within the map's bounds.
    float valueAt(float level) const;
};

struct Ply_envelope_source {
    std::uint32_t m_envelope_id = 0;
    // Breakpoint i lies at times[i] seconds with amplitudes[i]; the segment
    // leaving it has the exponent powers[i].
    std::vector<float> m_times;
    std::vector<float> m_amplitudes;
    std::vector<float> m_powers;
};

struct Ply_cache_header {
    std::uint32_t m_cache_sig = 0;
    std::uint32_t m_cache_ver = 0;
};
