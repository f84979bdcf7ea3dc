/*
 * Resolves what notes need from a placement context: the staff record, the vertical shift between
 * paired staves, the chord's rhythm item, its score position, and the instrument, key, capo and
 * clef in force there. A position built by chordPosition suits the two lookup functions, which
 * query the part with it. Missing context pointers lead to fallbacks or to outputs left as the
 * caller set them.
 */
#include "score_obj/score_obj_notes_shared.h"

#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_services.h"

#include <cmath>

namespace notes_detail {

// The result may refer to fallback itself, so fallback must outlive the use of the returned
// reference.
const Score_sys_staff& pairStaff(const Score_pasteup_ctx& ctx, std::int32_t staff_idx, const Score_sys_staff& fallback)
{
    if (ctx.m_system == nullptr)
        return fallback;
    const Score_sys_staff* staff = ctx.m_system->getStaff(staff_idx);
    return staff != nullptr ? *staff : fallback;
}

// A context staff that matches neither entry also yields entry 0.
std::int32_t otherPairStaff(const Score_pasteup_ctx& ctx)
{
    return static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0] ? ctx.m_pair_staff_idx[1]
                                                                                 : ctx.m_pair_staff_idx[0];
}

float crossStaffShiftUnits(const Score_pasteup_ctx& ctx, const TNoteobj_item& item)
{
    if (!ctx.m_pair || item.staffidx == static_cast<std::int32_t>(ctx.m_staff_idx))
        return 0.0f;
    // The sign flips with the viewing staff: with centers 100 and 40, an item on the other staff
    // gets -60 seen from staff 0 of the pair and +60 seen from the other.
    const float distance = ctx.m_pair_center[0] - ctx.m_pair_center[1];
    const bool on_upper = static_cast<std::int32_t>(ctx.m_staff_idx) == ctx.m_pair_staff_idx[0];
    return on_upper ? -distance : distance;
}

std::int32_t crossStaffShiftDegrees(const Score_pasteup_ctx& ctx, const TNoteobj_item& item)
{
    const float units = crossStaffShiftUnits(ctx, item);
    if (units == 0.0f)
        return 0;
    // The spacing comes from the item's own staff, not the context's, which serves only as
    // fallback.
    const Score_sys_staff& other = pairStaff(ctx, item.staffidx, contextStaff(ctx));
    if (other.m_line_spc <= 0.0f)
        return 0;
    // One degree is half a line space, so a shift of -60 with spacing 10 gives -12.
    return static_cast<std::int32_t>(std::lround(units / (other.m_line_spc / 2.0f)));
}

const Score_rhythm_table* rhythmTable(const Score_pasteup_ctx& ctx)
{
    return ctx.m_measure != nullptr ? ctx.m_measure->m_rhythm_table : nullptr;
}

const Score_rhythm_item* findRhythmItem(const Score_pasteup_ctx& ctx, const Score_obj_notes& notes)
{
    const Score_rhythm_table* table = rhythmTable(ctx);
    if (table == nullptr)
        return nullptr;
    return table->findItem(static_cast<std::uint32_t>(notes.m_rh_count), static_cast<std::uint32_t>(notes.m_grace_num),
                           notes.m_info.voice);
}

Score_pos chordPosition(const Score_pasteup_ctx& ctx, const Score_obj_notes& notes, std::int32_t divis)
{
    std::uint32_t marker = 0;
    std::uint32_t lcm = 1;
    if (ctx.m_frame != nullptr) {
        marker = static_cast<std::uint32_t>(ctx.m_frame->m_marker);
        lcm = static_cast<std::uint32_t>(std::max(ctx.m_frame->m_rhythmic_lcm, 1));
    }
    // Without a positive divis the frame's LCM is the denominator, kept at 1 or more: count 12
    // with LCM 48 gives 12 over 48.
    const std::uint32_t over = divis > 0 ? static_cast<std::uint32_t>(divis) : lcm;
    const std::uint32_t count = notes.m_rh_count > 0 ? static_cast<std::uint32_t>(notes.m_rh_count) : 0;
    return Score_pos(marker, count, over, 0);
}

// Fields of out act as defaults, so the caller must initialise them.
void lookupChordContext(const Score_pasteup_ctx& ctx, const Score_pos& position, std::uint8_t voice, Chord_lookups& out)
{
    if (ctx.m_measure != nullptr)
        out.clef_offset = ctx.m_measure->m_clef.m_clef_offset;
    if (ctx.m_part != nullptr) {
        const Score_rhythm_part_env env(*ctx.m_part);
        const auto staff = static_cast<std::uint8_t>(ctx.m_staff_num > 0 ? ctx.m_staff_num : 1);
        env.instrumentAt(voice, position, out.instrument);
        // Locals keep out.key unchanged when keyAt reports no key.
        std::int32_t tonic = out.key.m_tonic;
        std::int32_t mode = out.key.m_tonic_mode;
        if (env.keyAt(staff, position, tonic, mode)) {
            out.key.m_tonic = tonic;
            out.key.m_tonic_mode = mode;
        }
        Score_tab_tuning tuning;
        if (env.tabTuningAt(position, tuning))
            out.capo = tuning.capo();
        // The measure's clef, set above, takes precedence over the part's.
        if (ctx.m_measure == nullptr)
            out.clef_offset = env.clefOffsetAt(staff, position);
    }
    // This runs even without a part, using the instrument already in out, and must follow
    // instrumentAt.
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (findInstrumentRange(out.instrument, low, high)) {
        out.range_low = low;
        out.range_high = high;
    }
}

void lookupChordRange(const Score_pasteup_ctx& ctx, const Score_pos& position, std::uint8_t voice,
                      std::uint8_t& range_low, std::uint8_t& range_high)
{
    // Without a part, the range is sought for a default-constructed instrument.
    Score_instrument instrument;
    if (ctx.m_part != nullptr)
        Score_rhythm_part_env(*ctx.m_part).instrumentAt(voice, position, instrument);
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (findInstrumentRange(instrument, low, high)) {
        range_low = low;
        range_high = high;
    }
}

}  // namespace notes_detail
