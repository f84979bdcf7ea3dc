#pragma once
// What one note event holds at most. An event carries its techniques, bend
// curve, target pitches and condition bits in storage of these fixed sizes,
// so copying it never allocates (the dispatcher copies events on its send
// path). Data beyond a limit is not kept: the first entries stay, the
// container remembers the loss, and the compiler logs it once per compile.

#include <cstddef>

// Four-character technique codes per event.
inline constexpr std::size_t kEventTechniqueCapacity = 16;
// A slide's target or a bend's pitches.
inline constexpr std::size_t kEventTargetPitchCapacity = 8;
// Bytes of condition bits (sixteen bits).
inline constexpr std::size_t kEventConditionByteCapacity = 2;
// Segments of a bend curve, and points per segment: the widest shape the
// compiler draws (a doubled wave) has sixteen.
inline constexpr std::size_t kBendSegmentCapacity = 4;
inline constexpr std::size_t kBendPointCapacity = 16;
