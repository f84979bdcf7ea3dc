// Score_obj_tabnote: dragging a fret number to another string line.
#include "score/document/score_sys_staff.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_rhythm_table.h"
#include "score_obj/score_obj_objsub.h"
#include "score_obj/score_obj_tabnote.h"
#include "score_obj/score_obj_tabnote_shared.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace tabnote_detail;

namespace {

// Only chords of at most this many notes raise the string-conflict flag.
constexpr std::size_t kMaxConflictNotes = 3;

}  // namespace

// The preview touches only the packet in the drag info and this object's own items; the rhythm
// table and measure record of ctx stay as they were.
void Score_obj_tabnote::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    const std::int32_t objsub = drag.m_drag_point;
    const Score_rhythm_item* item = findTabRhythmItem(ctx, m_score_objnum);
    if (item == nullptr) {
        logMessage(kLogErrors, u"Score_obj_tabnote::dragpointDrag() note info not found");
        return;
    }
    const TTabnote_item* dragged = findItem(objsub);
    if (dragged == nullptr || dragged->m_digits.empty())
        return;

    Score_note_items notes;
    notes.readFromPacket(drag.m_edited_packet);
    // Notes are numbered from kObjsubHead in packet order, so objsub 1002 is index 2. The packet
    // may hold fewer notes than the items on show, hence the check against its size.
    const std::int32_t index = objsub - kObjsubHead;
    if (index < 0 || static_cast<std::size_t>(index) >= notes.size())
        return;
    const Score_sys_staff& staff = contextStaff(ctx);
    const Score_tab_tuning tuning = tuningAt(ctx, 0, 1);
    if (staff.m_tab_spc <= 0.0f || tuning.stringCount() == 0)
        return;

    // std::round takes halves away from zero.
    const double line = std::round((staff.barlineTopY() - drag.m_y) / staff.m_tab_spc) + 1.0;
    // The limits come before the cast, because converting an out-of-range double to an 8-bit
    // integer is undefined. With the top line at 40 and a spacing of 8, a pointer at 22 gives
    // 2.25, rounded to 2, so string 3; a pointer at 60 gives -2 and ends as string 1.
    const double limited = std::isfinite(line) ? std::clamp(line, 1.0, 255.0) : 1.0;
    const std::uint8_t string = tuning.clampString(static_cast<std::uint8_t>(limited));

    auto note = std::next(notes.begin(), index);
    note->m_tab_string = string;
    notes.writeToPacket(drag.m_edited_packet);
    drag.m_changed = true;

    // The new string shows before the document is rebuilt: process again
    // from a copy of the table that carries it.
    Score_rhythm_table preview_table = *ctx.m_measure->m_rhythm_table;
    // The item points into the original table, so its index is what finds the same chord in the
    // copy.
    const auto item_index = static_cast<std::size_t>(item - ctx.m_measure->m_rhythm_table->m_items.data());
    for (Score_rhythm_note& entry : preview_table.m_items[item_index].m_notes)
        if (entry.m_note_id == objsub)
            entry.m_tab_string = string;
    Score_measure_record record = *ctx.m_measure;
    // The record borrows a local table, so it must not outlive this call.
    record.m_rhythm_table = &preview_table;
    Score_pasteup_ctx preview_ctx = ctx;
    preview_ctx.m_measure = &record;
    TPosition_info fresh;
    fresh.m_count = 0;
    fresh.m_divis = 1;
    process(preview_ctx, drag.m_edited_packet, fresh);
}

void Score_obj_tabnote::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    // Dragging once more puts the final pointer position into the packet before its strings are
    // compared.
    dragpointDrag(ctx, drag);
    Score_note_items notes;
    notes.readFromPacket(drag.m_edited_packet);
    if (!notes.stringsDistinct() && notes.size() <= kMaxConflictNotes)
        drag.m_string_conflict = true;
}
