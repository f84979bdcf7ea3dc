#pragma once
// Look-ups that the files of Score_obj_tabnote share. Not for other objects.

#include "score/layout/score_pasteup_ctx.h"
#include "score/records/score_tab_tuning.h"

#include <cstdint>

struct Score_rhythm_item;
struct Score_sys_staff;

namespace tabnote_detail {

// "Output element" codes.
inline constexpr std::int32_t kElementRhythmicError = 7;

using ::contextStaff;
// The item of the objnum in the context's rhythm table; null without one.
const Score_rhythm_item* findTabRhythmItem(const Score_pasteup_ctx& ctx, std::int32_t objnum);
// The part's tuning at the frame's marker and count / divis (the measure
// start for the measure end or a divisor below 1); no strings without a part.
Score_tab_tuning tuningAt(const Score_pasteup_ctx& ctx, std::int32_t count, std::int32_t divis);

}  // namespace tabnote_detail
