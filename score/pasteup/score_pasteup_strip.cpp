// The continuous view's header: the signs in force at the view's left edge
// and room for the part abbreviations.
#include "core/core_enum_codes.h"
#include "graphics/canvas_output.h"
#include "score/document/score_document.h"
#include "score/document/score_part.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/pasteup/score_pasteup_header.h"
#include "score/pasteup/score_pasteup_params.h"
#include "score/pasteup/score_pasteup_place.h"
#include "score/records/score_timesig.h"
#include "score_obj/score_obj_clef.h"
#include "score_obj/score_obj_keysig.h"
#include "score_obj/score_obj_tempo.h"
#include "score_obj/score_obj_timesig.h"
#include "score_tools/score_channel.h"

#include <algorithm>
#include <memory>

namespace {

// Places the clef, key and time signature in force at the edge into one staff's box, in that
// order. Each is left out when none is in force or its packet is hidden here. The positions list
// is shared by all staves and gathers what the frame's spacing is later computed from.
void placeEdgeSigns(Canvas_output& canvas, Score_layout& layout, Score_system& header, Score_frame& frame,
                    std::uint32_t staff_idx, Score_part& part, const Score_pos& at,
                    std::vector<TPosition_info>& positions)
{
    const Score_sys_staff& staff = header.m_staves[staff_idx];
    const Score_measure_record record = measureRecordAt(layout, part, staff.m_staff_num, at);
    Score_pasteup_ctx ctx = framePlacementContext(&canvas, layout, header, frame, staff_idx, part, record);
    if (TClef_info clef; clefInForce(part, staff.m_staff_num, at, clef) && !isHiddenHere(layout, clef.m_packet)) {
        auto object = std::make_unique<Score_obj_clef>();
        // A tablature staff shows the TAB clef whatever clef is in force, but it still needs one
        // in force to get this far.
        if (staff.isTablature())
            clef.m_clef_type = ENUM_CLEF_TYPE_TAB;
        object->setClefInfo(clef);
        // The clef is placed with an empty packet, unlike the two signatures; what it shows was
        // handed over by setClefInfo just before.
        placeFrameObject(ctx, std::move(object), Core_packet(), 0, 1, positions);
    }
    if (TKeysig_info key; !staff.isTablature() && keyInForce(part, staff.m_staff_num, at, key) &&
                          keyNeedsSignature(layout, record, key) && !isHiddenHere(layout, key.m_packet)) {
        auto object = std::make_unique<Score_obj_keysig>();
        object->setKeyInfo(key);
        // Must follow setKeyInfo, which supplies the current key that is taken as the previous
        // one.
        object->takeCurrentAsPrevious();
        placeFrameObject(ctx, std::move(object), key.m_packet, 0, 1, positions);
    }
    if (Score_timesig timesig;
        timesigInForce(part, staff.m_staff_num, at, timesig) && !isHiddenHere(layout, timesig.m_packet)) {
        // Set only now, so the clef and key above are placed without it.
        ctx.m_from_meta = timesig.m_from_metapart;
        placeFrameObject(ctx, std::make_unique<Score_obj_timesig>(), timesig.m_packet, 0, 1, positions);
    }
}

}  // namespace

// Builds the header in three steps: signs and text widths staff by staff, then an optional bracket
// frame, then the spacing and width of the sign frame. Outside the continuous view, or with an
// empty part list, the header is left untouched.
void pasteupStripHeader(const Score_pasteup_params&, Score_document& document, Canvas_output& canvas,
                        Score_layout& layout, const Score_system& edge_system, const Score_pos& edge,
                        Score_system& header)
{
    if (!layout.isContinuous() || layout.m_part_list.empty())
        return;
    // Comes first because the boxes are sized from these staves and placeEdgeSigns reads its staff
    // from the header by index.
    header.m_staves = edge_system.m_staves;
    Score_frame frame;
    frame.m_is_system_header = true;
    frame.m_looseness = 0.0f;
    frame.resizeBoxes(header.m_staves.size());

    std::vector<TPosition_info> positions;
    bool bracket = false;
    float widest = 0.0f;
    const float name_room = layout.spacesToUnits(kStripNameRoomSpaces);
    const Score_sys_staff* previous = nullptr;
    for (std::uint32_t i = 0; i < header.m_staves.size(); ++i) {
        const Score_sys_staff& staff = header.m_staves[i];
        Score_part* part = document.findPart(staff.m_part_id);
        // The staff keeps its empty box, so box and staff indices still agree. It also does not
        // become the previous staff in the bracket test.
        if (part == nullptr)
            continue;
        bracket = bracket || staffNeedsBracket(layout, staff, previous);
        previous = &staff;
        placeEdgeSigns(canvas, layout, header, frame, i, *part, edge, positions);
        Score_instrument instrument;
        // Only staff 1 is measured, so a part with several staves has its abbreviation measured
        // once. The instrument is the one in force at the edge, not the part's first.
        if (staff.m_staff_num == 1 && instrumentInForce(*part, 1, edge, instrument)) {
            Canvas_style_ref* style = layout.selectStyleFont(canvas, ENUM_STYLE_ID_CONTINUOUS_INSTRUMENT);
            const ustring text(instrument.m_track_abbr.begin(), instrument.m_track_abbr.end());
            const Canvas_text_bounds bounds = canvas.measureTextImage(style, text);
            // The left bound is subtracted because the text image need not start at 0: bounds of
            // -1 to 29 with a name room of 6 need 36 units.
            widest = std::max(widest, bounds.right - bounds.left + name_room);
        }
        TTempo_info tempo;
        // The tempo is read from the document rather than from a part, so one staff is enough. A
        // beat divisor of 0 is turned away before it can go into the duration.
        if (i == 0 && tempoInForce(document, edge, tempo) && tempo.m_beat_divis != 0) {
            const ustring mark =
                Score_obj_tempo::tempoMarkText(Score_dur(tempo.m_beat_count, tempo.m_beat_divis), tempo.m_bpm, false);
            if (!mark.empty()) {
                const Canvas_text_bounds bounds = canvas.measureTextImage(layout.selectTempoFont(canvas), mark);
                widest = std::max(widest, bounds.right - bounds.left + name_room);
            }
        }
    }

    // Pushed before the sign frame, so the bracket comes first in the header.
    if (bracket) {
        Score_frame bracket_frame;
        bracket_frame.m_looseness = 0.0f;
        bracket_frame.resizeBoxes(header.m_staves.size());
        bracket_frame.m_has_stafflines = false;
        bracket_frame.m_draw_bracket = true;
        bracket_frame.m_width = layout.spacesToUnits(kBracketFrameSpaces);
        // No spacing is computed for this frame, so its natural width is set by hand to match.
        bracket_frame.m_natural_width = bracket_frame.m_width;
        header.m_frames.push_back(std::move(bracket_frame));
    }

    // The order matters: the spacing needs the complete positions of all staves, and the natural
    // width read below has to be final by then.
    frame.collectPositions(document, layout, header, positions);
    frame.computeSpacing(layout, positions);
    frame.m_is_system_first = true;
    frame.computeExtents(&canvas, document, layout, header);
    // The widest need wins: a natural width of 40, text needing 55 and an inset of 20 give 55.
    // With no text measured, widest is 0 and the other two decide.
    frame.setWidth(std::max({frame.m_natural_width, widest, layout.continuousLeftInset()}));
    header.m_frames.push_back(std::move(frame));
}
