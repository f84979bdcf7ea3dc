#pragma once
// The names that playback-rule files, sample-set properties and drum-set
// files give articulations, note-flow conditions and playing techniques, and
// the numbers the sampler compares. Whole names, case-sensitive. Any thread.

#include "text/ustring.h"

#include <cstdint>

// Articulation number; 1 (none) for an unknown name.
inline constexpr std::int32_t kArticulationNone = 1;
std::int32_t articulationFromName(ustring_view name);

// Note-flow condition number; 0 (invalid) for an unknown name.
std::int32_t flowConditionFromName(ustring_view name);

// The names the two look-ups above read; empty for a number without one.
ustring_view articulationName(std::int32_t articulation);
ustring_view flowConditionName(std::int32_t condition);

// Four-character technique code; a name not in the table gives the code of
// its first four characters (0 for an empty name).
std::uint32_t techniqueFromName(ustring_view name);

// Whether the name is one of the technique table's own names.
bool isTechniqueName(ustring_view name);
