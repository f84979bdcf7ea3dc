#pragma once
// The tracks the mixer routes by: the master's settings, the channel list
// (master, buses, plug-in and ReWire strips) in the dispatcher's order, the
// strip each channel owns and the solo counts. Built whole off the audio
// thread and published by the mixer as one value.

#include "score_tools/score_channel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t kMixerStrips = 104;

struct Ply_mixer_tracks {
    Score_channel master;
    std::vector<Score_channel> channels;
    // Entry i is the track reference that owns strip i; 0 a free strip.
    std::array<std::int32_t, kMixerStrips> strip_refs{};
    // Per channel of the list, its strip or -1.
    std::vector<std::int32_t> channel_strips;
    std::uint32_t external_solos = 0;
    std::uint32_t bus_solos = 0;

    // The first strip owned by the reference; -1 for none (and for 0).
    std::int32_t stripOf(std::uint32_t track_ref) const noexcept;
    // Solo counts over the list, again.
    void countSolos();
};
