#pragma once
// Point hit-testing: what a point of the laid-out score (page units, y
// growing upwards) means in score terms. Window thread.

#include "ui/state/ui_point_info.h"

#include <cstdint>

class Score_document;
class Score_layout;
struct Score_selection;

inline constexpr const char* kLockGetPointInfo = "getPointInfo";

// Fills info under the layout's lock. voice 0 takes every voice, 1-4 one
// (5-8 on the lower staff of a two-staff part). any_staff takes the columns
// of every staff of the frame; own_extent measures each column by its own
// left extent and width instead of one staff space left of its x and half
// its width. True when a system, a frame with a measure (or a barline-only
// frame) and a staff were found; on false info keeps its reset values and
// whatever the hit test filled in. A frame with a rhythmic LCM of 0 gives no
// position.
bool getPointInfo(const Score_layout& layout, float x, float y, std::uint8_t voice, TPoint_info& info,
                  bool any_staff = false, bool own_extent = false);

// The point info at the note of a selected notes object (object type 2):
// its entry found in the part's rhythm table, at the system x of its
// position and the y of its staff degree. False when the target is no notes
// object, its part or entry is missing, or it names no single note.
bool pointInfoOfNote(Score_document& document, Score_layout& layout, const Score_selection& target, TPoint_info& info);
