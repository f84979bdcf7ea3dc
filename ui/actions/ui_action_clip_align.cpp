// Align Chord Symbols: every selected chord symbol moved to the height of
// the one standing furthest from its staff, as one undo step.
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_layout_types.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/actions/ui_action_place_support.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <optional>
#include <vector>

namespace {

// Goes into m_score_obj_type of the records below, so that the layout lookup asks for a chord
// symbol.
constexpr std::int32_t kChordSymbolObject = 5;

// Start and end are the same position, as the record names one object and not a range. m_lox stays
// as constructed, so lowerEdge has to locate the measure itself.
Score_selection chordRecord(const Score_selection& target, std::uint32_t objnum, const Score_pos& position)
{
    Score_selection record;
    record.m_sel_type = 1;
    record.m_from_pos = position;
    record.m_to_pos = position;
    record.m_part_id = target.m_part_id;
    record.m_staff_num = target.m_staff_num;
    record.m_data_staff_num = target.m_data_staff_num;
    record.m_packet_objnum = objnum;
    record.m_screen_objnum = objnum;
    record.m_packet_objsub = 1;
    record.m_screen_objsub = 0;
    record.m_score_obj_type = kChordSymbolObject;
    return record;
}

// The "Chord symbol" packets each target holds, as object records.
std::vector<Score_selection> chordSymbolsOf(Score_document& document, const std::vector<Score_selection>& targets)
{
    std::vector<Score_selection> records;
    for (const Score_selection& target : targets) {
        Score_part* part = document.findPart(target.m_part_id);
        if (part == nullptr)
            continue;
        // The walk begins at the measure of the target's start, which can lie before the start
        // itself, so each packet is still checked with isInSelection.
        Score_part_cursor cursor = part->cursorAtMarker(target.m_from_pos.m_marker);
        bool past_end = false;
        while (cursor.stepForward()) {
            const bool inside = cursor.isInSelection(target, past_end);
            if (past_end)
                break;
            if (inside && cursor.packet()->type() == PACKET_CHORD_SYMBOL)
                records.push_back(chordRecord(target, entry_reads::numberOr(*cursor.packet(), PROP_SCORE_OBJNUM, 0),
                                              cursor.position()));
        }
    }
    return records;
}

// The lower edge of the placed chord symbol's bounds; none when it is not
// laid out.
std::optional<float> lowerEdge(Score_layout& layout, const Score_selection& record)
{
    Score_object* object = layout.findPlacedObject(record);
    TBox_locator locator = record.m_lox;
    // A part's record is located anew even when its locator is valid; only a record of part 0 may
    // keep the one it has.
    if (record.m_part_id != 0 || !locator.m_is_valid)
        layout.locateMeasure(record.m_part_id, record.m_staff_num,
                             static_cast<std::int32_t>(record.m_from_pos.m_marker), locator);
    Score_system* system = layout.systemAtRef(locator);
    Score_frame* frame = layout.frameAtRef(locator);
    const auto staff = static_cast<std::size_t>(locator.m_staff_idx);
    // The cast turns a negative staff index into a huge one, so the size checks reject it together
    // with an index past the end.
    if (object == nullptr || system == nullptr || frame == nullptr || staff >= system->m_staves.size() ||
        staff >= frame->m_boxes.size())
        return std::nullopt;
    Score_pasteup_ctx ctx = system->boxContext(nullptr, layout, *frame, staff);
    TBounds bounds;
    object->getBounds(ctx, bounds, false);
    return bounds.below;
}

}  // namespace

// Two passes, since the common height is known only once every symbol is measured: the first
// collects the edges and their maximum, the second edits the symbols whose edge differs.
bool alignChordSymbols(Score_model& document, Score_layout& layout, UI_state& state)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    struct Placed {
        Score_selection record;
        float edge;
    };
    std::vector<Placed> placed;
    float largest = 0.0f;
    for (const Score_selection& record : chordSymbolsOf(document, targets)) {
        const std::optional<float> edge = lowerEdge(layout, record);
        if (!edge)
            continue;
        // The first edge replaces the initial 0, so that edges of -3 and -5 give -3 and not 0.
        largest = placed.empty() ? *edge : std::max(largest, *edge);
        placed.push_back({record, *edge});
    }
    // The stored distance is in staff spaces: an edge of 30 with a space of 10 is written as 3.
    // Without a positive space there is no such value, and nothing is edited.
    const float space = layout.spaceSize();
    if (space <= 0.0f)
        return false;
    bool changed = false;
    for (const Placed& each : placed) {
        // Exact comparison works here because largest is a copy of one of these edges. Symbols
        // already at that height get no step.
        if (each.edge == largest)
            continue;
        Score_part* part = document.findPart(each.record.m_part_id);
        std::size_t index = 0;
        // Object number 0 is what chordSymbolsOf records for a packet that has none, so it cannot
        // be looked up.
        if (part == nullptr || each.record.m_packet_objnum == 0 ||
            !indexOfObjnum(*part, each.record.m_packet_objnum, index))
            continue;
        Core_packet change(PACKET_CHORD_SYMBOL);
        change.setFloat(PROP_STAFF_DISTANCE, largest / space);
        Core_packet_list delta;
        appendPropertyStep(part->partId(), static_cast<std::uint32_t>(index), change, delta);
        // The flag is true for the first applied step only, which keeps all the moves in one undo
        // step.
        applyDeltaStep(document, delta, !changed);
        changed = true;
    }
    return changed;
}

bool actAlignChordSymbols(UI_action_call& call)
{
    return call.m_layout != nullptr && alignChordSymbols(call.m_document, *call.m_layout, call.m_state);
}
