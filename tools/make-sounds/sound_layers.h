#pragma once
// How a preset's regions become sample sets: one set per velocity layer,
// each key of the layer played by one region, consecutive keys of one
// region forming one sample definition.

#include "tools/make-sounds/sf_regions.h"

#include <cstdint>
#include <vector>

// Keys low to high (inclusive) played by one region.
struct Sound_piece {
    std::size_t m_region = 0;
    std::uint8_t m_low = 0;
    std::uint8_t m_high = 0;
};

// Dynamic levels 2 ("ppppp") to 13 ("fffff"), inclusive.
struct Sound_layer {
    std::int32_t m_dynamic_low = 2;
    std::int32_t m_dynamic_high = 13;
    std::vector<Sound_piece> m_pieces;  // ascending keys
    // Per dynamic level of the layer (index level - 2): the least
    // attenuation, in centibels, of the regions that play it there. Layers
    // that play the same samples at other attenuations are merged, the
    // difference kept here as gain.
    std::vector<std::int32_t> m_attenuation_cb;

    std::int32_t attenuationAt(std::int32_t level) const
    {
        return m_attenuation_cb[static_cast<std::size_t>(level - m_dynamic_low)];
    }
};

// Fewest definitions a pitched set needs: the sampler does not transpose
// a set of one or two samples.
inline constexpr std::size_t kMinPitchedDefinitions = 3;

// The layers of the regions, softest first, over dynamic levels: a region
// plays the levels whose velocity (velocityOfLevel) its range holds, and
// consecutive levels that the same regions play make one layer. Where regions
// overlap the first in zone order plays the key; with pitched set, a layer of
// fewer than three pieces has its widest pieces split until it has three.
std::vector<Sound_layer> buildLayers(const std::vector<Sf_region>& regions, bool pitched);

// The note-on velocity that a MIDI link sends for a dynamic level (2
// "ppppp" to 13 "fffff"; beyond them the nearest), and so the velocity
// whose region and loudness the level's set takes from the font.
std::uint8_t velocityOfLevel(std::int32_t level);
