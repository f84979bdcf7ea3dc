/*
 * Turns the regions of a preset into velocity layers by walking the dynamic levels from soft to
 * loud. For each level it collects the regions that hold the level's velocity, cuts the keyboard
 * into pieces with one region each, and then either extends the last layer or starts a new one.
 * Layers refer to regions by index, so they are valid only with the vector they were built from.
 * Each layer keeps one attenuation per level, which the writer later turns into gains.
 */
#include "tools/make-sounds/sound_layers.h"

#include <algorithm>

namespace {

constexpr std::int32_t kSoftestLevel = 2;
constexpr std::int32_t kLevelCount = 12;
constexpr std::size_t kNoRegion = static_cast<std::size_t>(-1);
// The velocity the MIDI links send at each level from kSoftestLevel (their
// default map, which holds levels 3 to 12 and the ends beyond them): a
// level plays the region, and at the loudness, that a General MIDI player
// of the exported file plays.
constexpr std::uint8_t kLevelVelocities[kLevelCount] = {10, 10, 30, 50, 60, 70, 80, 90, 100, 110, 127, 127};

// The regions whose velocity range holds the level's velocity.
std::vector<std::size_t> regionsAt(const std::vector<Sf_region>& regions, std::int32_t level)
{
    const std::uint8_t velocity = velocityOfLevel(level);
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < regions.size(); ++i)
        if (regions[i].m_vel_low <= velocity && regions[i].m_vel_high >= velocity)
            out.push_back(i);
    // The indices ascend, so they keep the zone order that decides overlaps in piecesOf, and two
    // levels can be compared with a plain ==.
    return out;
}

std::vector<Sound_piece> piecesOf(const std::vector<Sf_region>& regions, const std::vector<std::size_t>& layer)
{
    std::vector<Sound_piece> pieces;
    std::size_t previous = kNoRegion;
    // Goes key by key, the first covering region winning. With region 0 on keys 40 to 50 and
    // region 1 on 0 to 127, the pieces are 0-39 (region 1), 40-50 (region 0) and 51-127 (region
    // 1), so one region can own several pieces. Keys without a region leave a gap.
    for (int key = 0; key <= 127; ++key) {
        std::size_t player = kNoRegion;
        for (std::size_t index : layer)
            if (regions[index].m_key_low <= key && regions[index].m_key_high >= key) {
                player = index;
                break;
            }
        if (player != kNoRegion && player == previous && pieces.back().m_high + 1 == key)
            pieces.back().m_high = static_cast<std::uint8_t>(key);
        else if (player != kNoRegion)
            pieces.push_back({player, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(key)});
        previous = player;
    }
    return pieces;
}

void splitToMinimum(std::vector<Sound_piece>& pieces)
{
    // Halves the widest piece, the lowest on a tie: 0-127 becomes 0-63 and 64-127, then 0-31,
    // 32-63 and 64-127. Both halves keep their region. With fewer than three keys in all, it stops
    // at single-key pieces and the set stays short.
    while (pieces.size() < kMinPitchedDefinitions) {
        auto widest = std::max_element(pieces.begin(), pieces.end(), [](const Sound_piece& a, const Sound_piece& b) {
            return a.m_high - a.m_low < b.m_high - b.m_low;
        });
        if (widest == pieces.end() || widest->m_high == widest->m_low)
            return;
        Sound_piece upper = *widest;
        widest->m_high = static_cast<std::uint8_t>(widest->m_low + (widest->m_high - widest->m_low) / 2);
        upper.m_low = static_cast<std::uint8_t>(widest->m_high + 1);
        pieces.insert(widest + 1, upper);
    }
}

bool sameSound(const Sf_region& a, const Sf_region& b)
{
    // Attenuation is left out because sameSamples compares it relative to each layer's least; the
    // envelope times are not compared either.
    return a.m_sample == b.m_sample && a.m_partner == b.m_partner && a.m_start == b.m_start && a.m_end == b.m_end &&
           a.m_loops == b.m_loops && a.m_loop_start == b.m_loop_start && a.m_loop_end == b.m_loop_end &&
           a.m_root_key == b.m_root_key && a.m_tune_cents == b.m_tune_cents;
}

std::int32_t leastAttenuation(const std::vector<Sf_region>& regions, const Sound_layer& layer)
{
    // Needs a layer with at least one piece.
    std::int32_t least = regions[layer.m_pieces.front().m_region].m_attenuation_cb;
    for (const Sound_piece& piece : layer.m_pieces)
        least = std::min(least, regions[piece.m_region].m_attenuation_cb);
    return least;
}

// Whether b plays the same samples over the same keys as a, whatever the
// attenuation; the attenuation differences between pieces must match too,
// since they are in the samples.
bool sameSamples(const std::vector<Sf_region>& regions, const Sound_layer& a, const Sound_layer& b)
{
    if (a.m_pieces.size() != b.m_pieces.size())
        return false;
    const std::int32_t baseA = leastAttenuation(regions, a);
    const std::int32_t baseB = leastAttenuation(regions, b);
    // Pieces at 50 and 80 match pieces at 70 and 100, since both lie 0 and 30 above their least;
    // 70 and 90 would not match.
    for (std::size_t i = 0; i < a.m_pieces.size(); ++i) {
        const Sound_piece& pa = a.m_pieces[i];
        const Sound_piece& pb = b.m_pieces[i];
        if (pa.m_low != pb.m_low || pa.m_high != pb.m_high || !sameSound(regions[pa.m_region], regions[pb.m_region]) ||
            regions[pa.m_region].m_attenuation_cb - baseA != regions[pb.m_region].m_attenuation_cb - baseB)
            return false;
    }
    return true;
}

}  // namespace

std::uint8_t velocityOfLevel(std::int32_t level)
{
    const std::int32_t index = std::clamp(level - kSoftestLevel, 0, kLevelCount - 1);
    return kLevelVelocities[static_cast<std::size_t>(index)];
}

std::vector<Sound_layer> buildLayers(const std::vector<Sf_region>& regions, bool pitched)
{
    std::vector<Sound_layer> layers;
    std::vector<std::size_t> previous;
    for (std::int32_t level = kSoftestLevel; level < kSoftestLevel + kLevelCount; ++level) {
        const std::vector<std::size_t> covering = regionsAt(regions, level);
        if (covering.empty()) {
            // A silent level ends the layer, so the same regions above the gap start a new one.
            previous.clear();
            continue;
        }
        if (covering == previous && !layers.empty()) {
            layers.back().m_dynamic_high = level;
            // The same regions have the same least attenuation, so the last value is repeated;
            // attenuationAt relies on one entry per level without holes.
            layers.back().m_attenuation_cb.push_back(layers.back().m_attenuation_cb.back());
            continue;
        }
        Sound_layer layer{level, level, piecesOf(regions, covering), {}};
        if (pitched)
            splitToMinimum(layer.m_pieces);
        layer.m_attenuation_cb.assign(1, leastAttenuation(regions, layer));
        // Set before the merge below, so that the next level is compared with the regions of this
        // level and not with those of the merged layer's first.
        previous = covering;
        if (!layers.empty() && layers.back().m_dynamic_high + 1 == level &&
            sameSamples(regions, layers.back(), layer)) {
            Sound_layer& merged = layers.back();
            merged.m_dynamic_high = level;
            // The merged layer keeps the pieces of its softest level; a louder level adds only its
            // attenuation.
            merged.m_attenuation_cb.push_back(layer.m_attenuation_cb.front());
            continue;
        }
        layers.push_back(std::move(layer));
    }
    return layers;
}
