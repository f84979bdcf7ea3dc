// The connector paste-up of one staff: the builders in their fixed order.
#include "score/pasteup/score_pasteup_staffconn.h"

#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/document/score_seq_items.h"
#include "score/document/score_sys_staff.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/pasteup/score_pasteup_beams.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_regions.h"
#include "score/pasteup/score_pasteup_singles.h"
#include "score/pasteup/score_pasteup_ties.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_con_event.h"
#include "score_obj/score_con_tmnote.h"

namespace {

// The staff at index 0, and the top staff of every other tempo group (hidden
// staves count for the comparison).
bool startsTempoGroup(const Score_system& system, std::uint32_t staff_idx)
{
    // Index 0 has no staff above it to compare with, so it is settled before the subtraction
    // below.
    if (staff_idx == 0)
        return true;
    if (staff_idx >= system.m_staves.size())
        return false;
    // Tempo groups 1, 1, 2 from the top down make the staves at index 0 and 2 start a group, and
    // the one at index 1 not.
    return system.m_staves[staff_idx].m_tempo_group != system.m_staves[staff_idx - 1].m_tempo_group;
}

// The bars and strokes of the part's timeline items, on a sequence staff.
void pasteupStaffTimeline(Score_document& document, Score_pasteup_ctx& ctx)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    if (!staff.m_is_sequence)
        return;
    // Walks all items of the part without limiting them to the system's measures; the create
    // functions are given the system, and a null result adds nothing. Item types other than the
    // two below leave the connector null.
    for (const Score_seq_item& item : ctx.m_part->seqItems()) {
        std::unique_ptr<Score_connector> connector;
        if (item.m_item_type == kSeqItemNote)
            connector = Score_con_tmnote::create(document, *ctx.m_part, *ctx.m_layout, *ctx.m_system, staff, item);
        else if (item.m_item_type == kSeqItemMidi)
            connector = Score_con_event::create(document, *ctx.m_part, *ctx.m_layout, *ctx.m_system, staff, item);
        if (connector != nullptr)
            ctx.m_system->m_connectors.push_back(std::move(connector));
    }
}

}  // namespace

// Sets up one context for the staff and passes it to each builder in turn. The builders append to
// the system's connector list, so the order of the calls here is the order of the connectors in
// that list.
void pasteupStaffConnectors(Score_pasteup_params& params, Score_document& document, Canvas_output& canvas,
                            Score_layout& layout, Score_system& system, Score_part& part, std::uint8_t staff_num,
                            std::uint32_t staff_idx, const Score_rhythm_index& rhythm_index,
                            const Score_rhythm_index& /*second_index*/, const Score_rhythm_measure& next_tables)
{
    // Checked before the index is used to fetch the staff below.
    if (staff_idx >= system.m_staves.size())
        return;
    Score_pasteup_ctx ctx;
    ctx.m_canvas = &canvas;
    ctx.m_layout = &layout;
    ctx.m_system = &system;
    ctx.m_staff_idx = staff_idx;
    ctx.m_part = &part;
    ctx.m_staff_num = staff_num;
    const Score_sys_staff& staff = system.m_staves[staff_idx];
    // Called once the context's own members are set and before the first builder, as all builders
    // share this context.
    system.fillStaffDrawInfo(staff, ctx);

    // The counter is 8 bits wide: with a highest voice of 255 the increment wraps to 0, and the
    // test against 0 is what ends the loop. A part with no voice seen skips it altogether.
    for (std::uint8_t voice = 1; voice != 0 && voice <= part.maxVoiceSeen(); ++voice) {
        pasteupStaffTies(params, document, ctx, voice, rhythm_index);
        pasteupStaffMelismas(params, document, ctx, voice, rhythm_index);
        // The flag separates the two kinds: false for ordinary beams, true for grace beams.
        pasteupStaffBeams(params, document, ctx, voice, false, rhythm_index);
        pasteupStaffBeams(params, document, ctx, voice, true, rhythm_index);
        pasteupStaffTremoloBeams(params, document, ctx, voice, rhythm_index);
        pasteupStaffTuplets(params, document, ctx, voice, rhythm_index);
    }

    // From here on the builders take no voice, so they stand outside the loop; inside it their
    // markings would be added once per voice.
    pasteupStaffSlurs(params, document, ctx);
    pasteupStaffHairpins(params, document, ctx);
    pasteupStaffOctaves(params, document, ctx);
    pasteupStaffTrills(params, document, ctx);
    pasteupStaffPhrases(params, document, ctx);
    pasteupStaffTimeline(document, ctx);

    pasteupStaffGuitarTechniques(params, document, ctx);
    // Glissandi and slides are the only builders here given the tables of the measure after the
    // system, which lets them look past its last barline.
    pasteupStaffGlissandi(params, document, ctx, rhythm_index, next_tables);
    pasteupStaffSlides(params, document, ctx, rhythm_index, next_tables);
    pasteupStaffBends(params, document, ctx, rhythm_index);
    pasteupStaffGuitarTieTechniques(params, document, ctx, rhythm_index);
    pasteupStaffEndings(params, document, ctx);

    // Tempo changes go on one staff per tempo group; without the test each staff of the group
    // would repeat them.
    if (startsTempoGroup(system, staff_idx))
        pasteupStaffTempoChanges(params, document, ctx);
}
