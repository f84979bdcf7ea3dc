#pragma once
// The diagnostic display switches of a score window as the "Debugging flags"
// mask of the "Document" packet: bit i holds switch i. Any thread.

#include <array>
#include <bitset>
#include <cstdint>

inline constexpr std::size_t kDebugSwitchCount = 16;

using Debug_switches = std::array<bool, kDebugSwitchCount>;

// Bits 16..31 are always 0.
std::uint32_t packDebuggingFlags(const Debug_switches& switches);
// Switch i from bit i for i = 0..15; bits 16..31 are ignored.
Debug_switches unpackDebuggingFlags(std::uint32_t mask);

// The view flags of a window's editing state, set from a score's flags word
// when the window sets up its view: flag i is bit i, all 32 of them.
inline constexpr std::size_t kViewFlagCount = 32;
using View_flags = std::bitset<kViewFlagCount>;

View_flags viewFlagsFromMask(std::uint32_t mask);
