#pragma once
// Helpers that the clef, key and time signature objects share: the staff
// and glyphs seen through the placement context, the column x, and the drag
// of the space before a signature. Not for other objects.

#include "score/layout/score_pasteup_ctx.h"

#include <cstdint>

class Score_object;
struct Canvas_glyph_define;
struct Score_drag_info;
struct Score_sys_staff;

namespace signs_detail {

// A signature's drag counts once the screen moved this far in x.
inline constexpr float kDragThreshold = 3.0f;

using ::contextStaff;
// A glyph of the normal set; the set's fallback for an unknown id. The
// context must have a layout.
const Canvas_glyph_define& normalGlyph(const Score_pasteup_ctx& ctx, std::int32_t glyph_id);
// The frame's x of the object's column for that suborder; 0 without a frame
// or when at_zero.
float columnX(Score_pasteup_ctx& ctx, const Score_object& object, std::int16_t suborder, bool at_zero);
bool inHeader(const Score_pasteup_ctx& ctx);
bool inTrailer(const Score_pasteup_ctx& ctx);

// The drag of the space before a key or time signature (suborder -1001 or
// -1000): stores the new "Left extent spaces" (never below 0) in the edited
// packet and in the frame's columns of that suborder.
void dragLeftExtent(Score_pasteup_ctx& ctx, Score_drag_info& drag, float left_extent_spaces, std::int16_t suborder);

}  // namespace signs_detail
