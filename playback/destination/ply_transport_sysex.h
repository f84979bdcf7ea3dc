#pragma once
// The program's own transport message in system-exclusive form: play from a
// score position, or stop. F0 00 03 03 54, then groups of eight data bytes
// each carrying one 32-bit value four bits a byte (least significant nibble
// first): the play flag, a 64-bit value in two groups, the four words of the
// position; then F7.

#include "score/values/score_pos.h"

#include <cstddef>
#include <cstdint>

struct Ply_transport_sysex {
    bool play = false;
    std::uint64_t value = 0;
    Score_pos position;
};

inline constexpr std::size_t kTransportSysExBytes = 62;

// Any thread; reads nothing past size. The caller fills record.position
// beforehand: a position group that is missing leaves its word. False (and
// the record's play flag and value as they were) for a message that is not
// this one or lacks the first three groups.
bool decodeTransportSysEx(const std::uint8_t* bytes, std::size_t size, Ply_transport_sysex& record) noexcept;
