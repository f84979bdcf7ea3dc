#include "playback/plugs/ply_effect_ids.h"

namespace {

struct Qfx_id_range {
    std::uint32_t first;
    std::uint32_t last;
    std::uint32_t controllerId;  // of first
};

constexpr Qfx_id_range kQfxRanges[] = {
    {200, 201, 0},  // limiter: on, threshold
    {210, 217, 0},  // compressor: on .. gain
    {220, 226, 0},  // equaliser: on, band 1
    {231, 236, 7},  // band 2
    {241, 246, 13},  // band 3
    {251, 256, 19},  // band 4
};

}  // namespace

std::optional<std::uint32_t> qfxControllerId(std::uint32_t id) noexcept
{
    for (const Qfx_id_range& range : kQfxRanges) {
        if (id >= range.first && id <= range.last)
            return range.controllerId + (id - range.first);
    }
    return std::nullopt;
}
