#pragma once
// What a view draws of the layout records themselves, besides the objects and
// connectors: every frame's left barline, the tab gridlines a layout asks
// for, and the diagnostics that the window's view flags switch on. Caller's
// thread, under the layout's lock.

#include "score_tools/score_debug_flags.h"

#include <cstddef>

struct Score_pasteup_ctx;

// The view flag of each diagnostic.
inline constexpr std::size_t kViewFlagBoxExtents = 2;
inline constexpr std::size_t kViewFlagFrameOutlines = 4;
inline constexpr std::size_t kViewFlagStaffProfiles = 5;
inline constexpr std::size_t kViewFlagSystemBounds = 6;
inline constexpr std::size_t kViewFlagMarkerNumbers = 8;
inline constexpr std::size_t kViewFlagPositionList = 10;

// The context names canvas, layout and system; its frame, box and staff
// fields are left naming the last ones drawn.
void drawSystemRecords(Score_pasteup_ctx& ctx, const View_flags& flags);
