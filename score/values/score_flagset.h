#pragma once
// A set of four-character technique codes (playing techniques in force, the
// techniques a sample layer stands for), ascending.

#include <cstdint>
#include <set>

using Score_flagset = std::set<std::uint32_t>;
