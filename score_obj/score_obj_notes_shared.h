#pragma once
// Helpers that the files of Score_obj_notes share: look-ups through the
// placement context, glyph and colour codes. Not for other objects.

#include "score/document/score_part_maps.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/values/score_pos.h"
#include "score_tools/score_channel.h"

#include <cstdint>

class Score_obj_notes;
class Score_rhythm_table;
struct Score_rhythm_item;
struct TNoteobj_item;

namespace notes_detail {

inline constexpr std::int32_t kGlyphStaccatoAbove = 117;
inline constexpr std::int32_t kGlyphStaccatissimoBelow = 120;
inline constexpr std::int32_t kGlyphMezzoStaccatoBelow = 122;
inline constexpr std::int32_t kGlyphGhostLeftParen = 167;
inline constexpr std::int32_t kGlyphGhostRightParen = 168;
inline constexpr std::int32_t kGlyphRhythmWholeNotehead = 179;
inline constexpr std::int32_t kGlyphRhythmHalfNotehead = 180;
inline constexpr std::int32_t kGlyphRhythmQuarterNotehead = 181;
inline constexpr std::int32_t kGlyphArpeggioSegment = 182;
inline constexpr std::int32_t kGlyphArpeggioUp = 183;
inline constexpr std::int32_t kGlyphArpeggioDown = 184;

// Slash tremolos draw up to this many strokes, a stroke step (spaces) apart.
inline constexpr std::uint8_t kMaxTremoloStrokes = 5;
inline constexpr float kTremoloStrokeStep = 0.7f;

// "Output element" codes.
inline constexpr std::int32_t kElementTrigger = 6;
inline constexpr std::int32_t kElementRhythmicError = 7;
inline constexpr std::int32_t kElementOutOfRange = 8;
inline constexpr std::int32_t kElementWholeFill = 27;
inline constexpr std::int32_t kElementHalfFill = 28;
inline constexpr std::int32_t kElementVoice1 = 37;

// Column shifts, in head widths.
inline constexpr float kShiftSecondWidths = 0.6875f;
inline constexpr float kShiftUnisonWidths = 1.1f;
// How far a grace's slash reaches right of its stem, in head widths, for a
// stem on the right of the heads and for one on their left.
inline constexpr float kGraceSlashReachUpSide = 1.0f;
inline constexpr float kGraceSlashReachDownSide = 1.25f;

// Heads of the lower staff of a pair count this much lower in head shifts.
inline constexpr std::int32_t kCrossStaffDegrees = 14;

using ::contextStaff;
// The record of a system staff, or fallback.
const Score_sys_staff& pairStaff(const Score_pasteup_ctx& ctx, std::int32_t staff_idx, const Score_sys_staff& fallback);
// The pair's staff that is not the context's.
std::int32_t otherPairStaff(const Score_pasteup_ctx& ctx);
// Degrees to add to an item's degree to measure it on the context's staff
// (0 for an item on it).
std::int32_t crossStaffShiftDegrees(const Score_pasteup_ctx& ctx, const TNoteobj_item& item);
float crossStaffShiftUnits(const Score_pasteup_ctx& ctx, const TNoteobj_item& item);

const Score_rhythm_table* rhythmTable(const Score_pasteup_ctx& ctx);
const Score_rhythm_item* findRhythmItem(const Score_pasteup_ctx& ctx, const Score_obj_notes& notes);
// The frame's measure, the chord's count over divis (the frame's LCM when
// divis is 0), grace 0.
Score_pos chordPosition(const Score_pasteup_ctx& ctx, const Score_obj_notes& notes, std::int32_t divis);

// What a chord looks up at its position.
struct Chord_lookups {
    Score_instrument instrument;
    TKeysig_info key;
    std::int32_t capo = 0;
    std::int8_t clef_offset = 0;
    std::uint8_t range_low = 0;
    std::uint8_t range_high = 0;
};
void lookupChordContext(const Score_pasteup_ctx& ctx, const Score_pos& position, std::uint8_t voice,
                        Chord_lookups& out);
// The instrument's range alone, as lookupChordContext finds it: a chord
// the rhythm table has already spelt needs no key, capo or clef.
void lookupChordRange(const Score_pasteup_ctx& ctx, const Score_pos& position, std::uint8_t voice,
                      std::uint8_t& range_low, std::uint8_t& range_high);

}  // namespace notes_detail
