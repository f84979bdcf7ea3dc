#pragma once
// The diagnostic display switches of a score window as the "Debugging flags"
// mask of the "Document" packet: bit i holds switch i. Any thread.

#include <array>
#include <cstdint>

inline constexpr std::size_t kDebugSwitchCount = 16;

using Debug_switches = std::array<bool, kDebugSwitchCount>;

// Bits 16..31 are always 0.
std::uint32_t packDebuggingFlags(const Debug_switches& switches);
