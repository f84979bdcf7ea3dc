#pragma once
// Small steps the MIDI entry's files share.

#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "score/values/score_dur.h"

#include <cstdint>

namespace midi_entry {

// d with `dots` augmentation dots.
inline Score_dur dotted(const Score_dur& d, std::int32_t dots)
{
    Score_dur out = d;
    for (std::int32_t i = 0; i < dots; ++i)
        out = Score_dur{d.m_count + 2 * out.m_count, out.m_divis * 2};
    return out;
}

// A delta control packet setting one property.
inline void appendControl(std::int32_t property, std::uint32_t value, Core_packet_list& delta)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(property, value);
    delta.pushBack(control);
}

}  // namespace midi_entry
