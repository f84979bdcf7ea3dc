// Staff groups, tablature strings and the recorded tempo: whole parts
// walked from their first packet, one delta, one undo step.
#include "ui/actions/ui_action_staves.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/document/score_selection.h"
#include "score/document/score_staff_setup.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui/actions/ui_action_clip.h"
#include "ui/actions/ui_action_handlers.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_state.h"

#include <set>
#include <utility>

namespace {

using entry_reads::control;

// Edits whole parts by building one delta of packet steps, applying it to the score and pushing
// the inverse it yields as the undo step. Group changes, string changes and the removal of
// recorded tempo each start a part's section with an edit-part control and then reach packets by
// their index in the unchanged list. Group and string sections write moves as distances from the
// previous packet, so packets must be visited in list order. Clearing tempo inside a selected
// range is the exception: it narrows the selection's targets and leaves the work to
// clearSelectedKinds.
constexpr std::uint16_t kFirstGroupNumber = 10000;
// Both ends are included, which gives 6000 numbers for each kind of group.
constexpr std::uint16_t kLastGroupNumber = 15999;

// The group property of 93-100; 0 for any other action.
std::int32_t groupProperty(std::uint32_t action)
{
    switch (action) {
    case ENUM_UI_COMMAND_BRKT:
    case ENUM_UI_COMMAND_UNBK:
        return PROP_BRACKET_GROUP;
    case ENUM_UI_COMMAND_BRCE:
    case ENUM_UI_COMMAND_UNBC:
        return PROP_BRACE_GROUP;
    case ENUM_UI_COMMAND_BRLN:
    case ENUM_UI_COMMAND_UNBR:
        return PROP_BARLINE_GROUP;
    case ENUM_UI_COMMAND_TMGP:
    case ENUM_UI_COMMAND_UNTM:
        return PROP_TEMPO_GROUP;
    default:
        return 0;
    }
}

// Reads the staff's current group for the four making actions only. Any other action yields 0,
// which newStaffGroupNumber takes as no group.
std::int32_t groupOf(const Score_sys_staff& staff, std::uint32_t action)
{
    switch (action) {
    case ENUM_UI_COMMAND_BRKT:
        return staff.m_bracket_group;
    case ENUM_UI_COMMAND_BRCE:
        return staff.m_brace_group;
    case ENUM_UI_COMMAND_BRLN:
        return staff.m_barline_group;
    case ENUM_UI_COMMAND_TMGP:
        return staff.m_tempo_group;
    default:
        return 0;
    }
}

// Every "Staff control" at the head of the part (before its first
// measure) takes the value.
void appendGroupSection(const Score_part& part, std::int32_t property, std::uint16_t value, Core_packet_list& delta)
{
    delta.pushBack(control(PROP_DELTA_EDIT_PART, part.partId()));
    // The index counts every packet, not just the staff controls, because moves are measured in
    // list positions. Staff controls at indexes 2 and 5 give moves of 2 and 3.
    std::uint32_t index = 0;
    std::uint32_t previous = 0;
    const Core_packet_list& list = part.packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index) {
        const std::int32_t type = node->m_packet.type();
        // The first marker ends the head of the part; staff controls inside the music keep their
        // own values.
        if (type == PACKET_MARKER_POINT)
            break;
        if (type != PACKET_STAFF_CONTROL)
            continue;
        delta.pushBack(control(PROP_DELTA_MOVE, index - previous));
        previous = index;
        // The change carries the group property alone, so the other settings of the staff control
        // are not part of the edit.
        Core_packet change(PACKET_STAFF_CONTROL);
        change.setUInt16(property, value);
        appendPropsetPair(change, delta);
    }
}

bool isRecordedTempoPart(Score_document& document, Score_part& part)
{
    return isTempoPart(document, part);
}

}  // namespace

std::uint16_t newStaffGroupNumber(const Score_document& document, std::uint32_t action)
{
    // Collects the numbers in use for this kind only, so a bracket group 10000 does not keep a
    // brace group from also being 10000.
    std::set<std::int32_t> used;
    for (std::uint32_t id : document.partIdsInOrder(0, true)) {
        const Score_part* part = document.findPart(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        for (std::uint8_t staff : part->staffNumbers()) {
            const Score_sys_staff* info = staffInfo(*part, staff);
            const std::int32_t group = info == nullptr ? 0 : groupOf(*info, action);
            if (group != 0)
                used.insert(group);
        }
    }
    // Takes the lowest gap: with 10000 and 10002 in use the result is 10001. Numbers outside the
    // range may be in the set but block nothing.
    for (std::int32_t n = kFirstGroupNumber; n <= kLastGroupNumber; ++n)
        if (used.count(n) == 0)
            return static_cast<std::uint16_t>(n);
    return 0;
}

bool makeStaffGroup(Score_model& document, Score_layout& layout, UI_state& state, std::uint32_t action)
{
    const std::int32_t property = groupProperty(action);
    if (property == 0)
        return false;
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    if (targets.empty())
        return false;
    // The set drops duplicates, so a staff named by several targets is looked up as one part and
    // staff pair.
    std::set<std::pair<std::int32_t, std::uint8_t>> staves;
    for (const Score_selection& target : targets)
        if (target.m_sel_type == 0)
            staves.insert({target.m_part_id, target.m_staff_num});
    std::uint16_t value = 0;
    // Relies on the four making actions having lower codes than the four undoing ones. The undoing
    // actions skip this and keep value 0, which takes the parts out of their group.
    if (action <= ENUM_UI_COMMAND_TMGP) {
        value = newStaffGroupNumber(document, action);
        // Every number taken: a group cannot be made, and 0 would take the
        // staves out of their groups instead.
        if (value == 0)
            return false;
    }
    Core_packet_list delta;
    for (std::uint32_t id : document.partIdsInOrder(0, true)) {
        const Score_part* part = document.findPart(static_cast<std::int32_t>(id));
        if (part == nullptr)
            continue;
        for (std::uint8_t staff : part->staffNumbers())
            if (staves.count({static_cast<std::int32_t>(id), staff}) != 0)
                appendGroupSection(*part, property, value, delta);
    }
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    // The inverse is filled by applyDelta, so it can be pushed only after the delta has been
    // applied.
    document.pushUndo(inverse);
    state.clearSelection();
    return true;
}

void appendTabStringSteps(const Score_document& document, const Score_selection& target, Core_packet_list& delta)
{
    const Score_part* found = document.findPart(target.m_part_id);
    // Skipped targets add nothing to the delta, not even the edit-part control, so resetTabStrings
    // can tell from an empty delta that there was no work.
    if (found == nullptr || target.m_part_id == 0 || target.m_staff_num != target.m_data_staff_num)
        return;
    // The cursor only reads; it needs a mutable part.
    Score_part& part = const_cast<Score_part&>(*found);
    // Holds a packet with its place in the list. The pointers stay good because this function only
    // adds to the delta and leaves the part's list alone.
    struct Kept {
        std::uint32_t index;
        Score_pos position;
        const Core_packet* packet;
    };
    std::vector<Kept> kept;
    Score_part_cursor cursor = part.cursor();
    while (cursor.stepForward()) {
        // Marker 0 means the cursor is still in the head of the part, before any measure.
        if (cursor.currentMarker() == 0)
            continue;
        const Score_pos position = cursor.position();
        if (position < target.m_from_pos)
            continue;
        // Both ends of the range are included: a note exactly at m_to_pos is kept, and the first
        // packet past it ends the walk.
        if (position > target.m_to_pos)
            break;
        if (cursor.isType(PACKET_NOTES))
            kept.push_back({cursor.steps(), position, cursor.packet()});
    }
    if (kept.empty())
        return;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, part.partId()));
    std::uint32_t previous = 0;
    for (const Kept& each : kept) {
        // Only the strings change, unless the pitches were stored out of
        // order: then every per-note property follows the sorted pitches.
        Core_packet full = *each.packet;
        // The strings are chosen on a copy, so the stored packet stays as it is until the delta is
        // applied and can still be compared with the result.
        part.reassignTabStrings(*each.packet, full, each.position);
        std::vector<std::uint16_t> sorted;
        std::vector<std::uint16_t> stored;
        full.getUInt16Vector(PROP_PITCHES, sorted);
        each.packet->getUInt16Vector(PROP_PITCHES, stored);
        Core_packet change(PACKET_NOTES);
        std::vector<std::uint8_t> values;
        // A changed pitch order means entry n of each per-note list now belongs to another pitch,
        // so writing the strings alone would pair them with the wrong notes; the whole packet is
        // written instead.
        if (sorted != stored)
            change = full;
        else if (full.hasProperty(PROP_TAB_STRINGS)) {
            full.getUInt8Vector(PROP_TAB_STRINGS, values);
            change.setUInt8Vector(PROP_TAB_STRINGS, values);
        }
        // Moves count from the previous kept packet, and from the list head for the first: notes
        // at indexes 7 and 9 give moves of 7 and 2. Property changes do not shift later packets,
        // so the indexes need no correction.
        if (each.index != previous)
            delta.pushBack(control(PROP_DELTA_MOVE, each.index - previous));
        previous = each.index;
        appendPropsetPair(change, delta);
    }
}

bool resetTabStrings(Score_model& document, Score_layout& layout, UI_state& state)
{
    std::vector<Score_selection> targets;
    state.collectTargets(document, layout, false, false, targets);
    Core_packet_list delta;
    // All targets share one delta and so one undo step. Each target's steps open with their own
    // edit-part control, so its moves count from the list head again.
    for (const Score_selection& target : targets)
        if (target.m_sel_type == 0)
            appendTabStringSteps(document, target, delta);
    if (delta.empty())
        return false;
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

bool clearRecordedTempo(Score_model* document, Score_layout* layout, UI_state* state)
{
    if (document == nullptr || layout == nullptr || state == nullptr)
        return false;
    // The first part that passes the test is used; later ones are not looked at.
    Score_part* tempo = nullptr;
    for (Score_part& part : document->partsVector())
        if (isRecordedTempoPart(*document, part)) {
            tempo = &part;
            break;
        }
    if (tempo == nullptr)
        return false;
    const std::vector<std::uint8_t>& staves = tempo->staffNumbers();
    // A part that lists no staves is asked about as staff 1.
    const std::uint8_t first = staves.empty() ? 1 : staves.front();
    if (state->selection().hasRangeSelection() &&
        state->selection().isStaffSelected(static_cast<std::int32_t>(tempo->partId()), first)) {
        // Every kind is switched off by name before overdubs are switched on, so the defaults of
        // UI_target_types do not matter. A kind missing from this list would keep its default and
        // might be cleared along with the overdubs.
        UI_target_types only;
        for (bool* each :
             {&only.m_accidentals,   &only.m_articulations,  &only.m_notes,           &only.m_rests,
              &only.m_double_bars,   &only.m_dynamics,       &only.m_endings_repeats, &only.m_intensities,
              &only.m_pauses,        &only.m_rehearsals,     &only.m_slurs,           &only.m_tempo_marks,
              &only.m_tempo_changes, &only.m_tempo_overdubs, &only.m_text_boxes,      &only.m_instrument_changes,
              &only.m_bar_rests,     &only.m_lyrics,         &only.m_chord_symbols,   &only.m_pedal_markings,
              &only.m_expressions,   &only.m_clefs,          &only.m_timesigs,        &only.m_keysigs,
              &only.m_basic})
            *each = false;
        only.m_tempo_overdubs = true;
        state->selection().setTargets(only);
        return clearSelectedKinds(*document, *layout, *state);
    }
    // Without a range on the tempo part, the whole list is scanned. Indexes are gathered first and
    // deleted through the delta, so the list does not change while it is being walked.
    std::set<std::uint32_t> replays;
    std::uint32_t index = 0;
    const Core_packet_list& list = tempo->packetList();
    for (const Core_packet_node* node = list.firstNode(); node != list.endNode(); node = node->m_next, ++index)
        if (node->m_packet.type() == PACKET_REPLAY)
            replays.insert(index);
    Core_packet_list delta;
    delta.pushBack(control(PROP_DELTA_EDIT_PART, tempo->partId()));
    appendPacketDeletions(replays, 0u, delta);
    Core_packet_list inverse;
    document->applyDelta(delta, inverse, true);
    document->pushUndo(inverse);
    return true;
}

// Without a layout the selection cannot be resolved into targets, so the action reports no change.
bool actMakeStaffGroup(UI_action_call& call)
{
    return call.m_layout != nullptr && makeStaffGroup(call.m_document, *call.m_layout, call.m_state, call.m_action);
}

bool actResetTabStrings(UI_action_call& call)
{
    return call.m_layout != nullptr && resetTabStrings(call.m_document, *call.m_layout, call.m_state);
}

// Passes the layout on as a pointer, since clearRecordedTempo does its own null test and returns
// false.
bool actClearRecordedTempo(UI_action_call& call)
{
    return clearRecordedTempo(&call.m_document, call.m_layout, &call.m_state);
}
