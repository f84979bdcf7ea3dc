#include "playback/dispatcher/ply_play_event.h"

bool Ply_play_event::hasCondition(std::uint32_t bit) const
{
    if (bit >= condition_bit_count || bit / 8 >= condition_bits.size())
        return false;
    return (condition_bits[bit / 8] >> (bit % 8)) & 1u;
}
