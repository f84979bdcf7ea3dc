#pragma once
// The tuplet ratio a number of notes takes: how many notes of the written
// value the tuplet's notes stand for. Pure function; any thread.

#include <cstdint>

// The "into" count for fits notes: the first into that gives one of the
// usual ratios (2:3, 3:2, 4:3, 5:4, 6:4, 7:4, 8:6, 9:8, 10:8, 11:6, 12:6,
// 13:12), trying fits-1 down to fits-fits/2, then fits+1 up to 3*fits; with
// none, a fallback from the count's low bits; 0 for fits 0 and 1.
std::uint32_t tupletIntoFor(std::uint32_t fits);
