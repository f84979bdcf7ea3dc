#pragma once
// A window's play options as the compile request sees them: what the link
// assignment found missing. The window keeps the record between compiles, so
// an instrument already reported is not reported again.

#include "text/ustring.h"

#include <cstdint>
#include <set>

struct Ply_play_options {
    // Track references and instrument ids of instruments without sounds.
    std::set<std::int32_t> missing_tracks;
    std::set<std::int32_t> missing_instruments;
    // One translated "... sounds are not available." line per instrument.
    ustring message;
};
