#pragma once
// A "Replay" packet of a tempo recording and the measure it belongs in: the
// packet holds only its offset inside the measure.

#include "core/core_packet.h"

#include <cstdint>

// "Replay command" of a speed trigger.
inline constexpr std::int32_t kReplayAdjustTempo = 2;

struct Ply_replay_packet {
    std::uint32_t marker = 0;
    Core_packet packet;
};
