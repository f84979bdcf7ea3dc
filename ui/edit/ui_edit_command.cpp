/*
 * Runs one edit command over the selected targets of a score. For each target a cursor walks the
 * packets, the handler of the command's kind turns a packet into steps, and the steps go into the
 * document as one delta. Follow-up deltas then insert rests, remap or delete attachments and shift
 * later items, in that order, each working on the document as the one before left it. The first
 * change pushes an undo step and the rest merge into it, so m_changed must be right before a delta
 * is applied.
 */
#include "ui/edit/ui_edit_command.h"

#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_header.h"
#include "score/document/score_staff_setup.h"
#include "score/model/score_model.h"
#include "score/tracks/score_instruments.h"
#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_shift.h"
#include "ui/state/ui_state.h"

#include <algorithm>
#include <set>

namespace {

constexpr std::int32_t kNoPart = -1;

// A chord whose pitch codes changed, kept until the main delta is applied, because its attachments
// are dealt with in the document after that. An after list shorter than the before list means that
// notes were removed.
struct Pitch_change {
    std::int32_t m_part_id = 0;
    Score_pos m_position;
    std::uint8_t m_voice = 1;
    std::vector<std::uint16_t> m_before;
    std::vector<std::uint16_t> m_after;
};

// The header switch is a bool, so value counts only for the other controls.
void appendControl(Core_packet_list& delta, std::int32_t property_id, std::uint32_t value)
{
    Core_packet control(PACKET_DELTA_CONTROL);
    if (property_id == PROP_DELTA_EDIT_HEADER)
        control.setBool(property_id, true);
    else
        control.setUInt32(property_id, value);
    delta.pushBack(control);
}

std::uint8_t voiceOf(const Core_packet& packet)
{
    std::int32_t voice = 1;
    if (packet.canHaveProperty(PROP_VOICE))
        packet.getInt(PROP_VOICE, voice);
    return static_cast<std::uint8_t>(voice);
}

// The rests to insert at a list index, for a note shortened in place.
struct Rest_after {
    // Counted from the start of the part, not from the last change, as each set of rests goes in
    // by a delta of its own.
    std::uint32_t m_index = 0;
    Core_packet_list m_rests;
};

// Applies a follow-up delta into the run's undo step.
void applyMerged(Score_model& document, const Core_packet_list& delta)
{
    // The inverse joins the undo step that buildEditDelta has pushed or merged into, so this may
    // run only after the main delta.
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.mergeUndo(inverse);
}

// The pitches the after list lacks.
std::vector<std::uint16_t> removedPitches(const Pitch_change& change)
{
    // Compares by code: {a, b, c} before and {a, c} after gives {b}. The order of the lists
    // doesn't matter.
    std::vector<std::uint16_t> removed;
    for (const std::uint16_t code : change.m_before)
        if (std::find(change.m_after.begin(), change.m_after.end(), code) == change.m_after.end())
            removed.push_back(code);
    return removed;
}

// A target's selection kind for a stretch of time.
constexpr std::int32_t kSelectionRange = 0;

// Two range targets of one part and one stretch of time on different staves.
bool sameRangeOtherStaff(const Score_selection& a, const Score_selection& b)
{
    return a.m_sel_type == kSelectionRange && b.m_sel_type == kSelectionRange && a.m_part_id == b.m_part_id &&
           a.m_staff_num != b.m_staff_num && positionsEqual(a.m_from_pos, b.m_from_pos) &&
           positionsEqual(a.m_to_pos, b.m_to_pos);
}

}  // namespace

// A kind that is not listed, a newly added one included, gives false.
bool isMetapartKind(UI_edit_kind kind)
{
    switch (kind) {
    case UI_edit_kind::selection_info:
    case UI_edit_kind::transpose:
    case UI_edit_kind::hide:
    case UI_edit_kind::unhide:
    case UI_edit_kind::hide_abbreviated_tempo:
    case UI_edit_kind::show_abbreviated_tempo:
    case UI_edit_kind::abbreviate_tempo:
    case UI_edit_kind::unabbreviate_tempo:
        return true;
    default:
        return false;
    }
}

// The defaults are the members' initialisers.
UI_edit_command::UI_edit_command(UI_edit_kind kind) : m_kind(kind) {}

void UI_edit_command::prepareTargetContext(Score_model& document, const Score_pos& position,
                                           const Score_selection& target)
{
    if (target.m_part_id == kNoPart)
        return;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return;
    // Set for each target: a tempo part before an ordinary one must not stop
    // the ordinary one from being nudged or transposed.
    m_kind97_part = partIsSilent(document, static_cast<std::uint32_t>(target.m_part_id));
    if (m_kind97_part)
        return;
    // Without a marker there is no place to look up, and m_key keeps the value it had.
    if (position.m_marker != kNoMarker)
        part->maps().keysigMap(1).valueAt(position, m_key);
    if (!part->isMetapart() && target.m_staff_num != 0) {
        if (const Score_sys_staff* staff = staffInfo(*part, target.m_staff_num))
            m_staff_kind = staff->m_staff_type;
        m_tab_tuning = part->tabTuningAt(position);
    }
}

bool UI_edit_command::execute(Score_model& document, Score_layout& view, UI_state& state)
{
    if (m_kind == UI_edit_kind::selection_info)
        state.selection().resetSelectionInfo();
    std::vector<Score_selection> targets;
    state.collectTargets(document, view, isMetapartKind(m_kind), false, targets);
    return execute(document, view, state, targets);
}

bool UI_edit_command::execute(Score_model& document, Score_layout& view, UI_state& state,
                              const std::vector<Score_selection>& targets)
{
    if (m_kind == UI_edit_kind::selection_info)
        state.selection().resetSelectionInfo();
    // Starting as true makes the first delta merge into the undo step already there instead of
    // pushing its own.
    m_changed = m_kind == UI_edit_kind::commit_inplace && state.entry().inplaceInitial();
    std::int32_t count = 0;
    for (auto target_at = targets.begin(); target_at != targets.end(); ++target_at) {
        const Score_selection& target = *target_at;
        // Two staves of one part selected over the same time give two range targets. The second
        // gets true here, which tells the handlers that this stretch of the part has had its turn.
        m_staffless_done = std::any_of(targets.begin(), target_at, [&](const Score_selection& earlier) {
            return sameRangeOtherStaff(earlier, target);
        });
        if (buildEditDelta(document, view, state, target)) {
            m_changed = true;
            ++count;
        }
        // transposeInitialKeys stands last so that the tests before it keep it from running for a
        // target that starts after the first marker or at an offset in its measure.
        if (m_kind == UI_edit_kind::transpose && m_transpose_keysigs &&
            target.m_from_pos.m_marker == document.metapart().firstMarker() && target.m_from_pos.m_count == 0 &&
            transposeInitialKeys(document, target)) {
            m_changed = true;
            ++count;
        }
    }
    // Asks count, not m_changed, which may have started as true without an edit.
    if (count == 0)
        return false;
    state.markChanged(UI_change::instrument_panels);
    if (m_kind == UI_edit_kind::hide || m_kind == UI_edit_kind::unhide)
        state.clearSelection();
    return true;
}

// Builds and applies the edit of one target. Steps are only gathered while the cursor walks, and
// the delta is applied after the loop, so the step counts refer to one and the same list. True
// when at least one packet changed.
bool UI_edit_command::buildEditDelta(Score_model& document, Score_layout& view, UI_state& state,
                                     const Score_selection& target)
{
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return false;
    // Kept in members because the handlers read them, as setNoteSymbol does when it passes them to
    // noteAddressed.
    m_sel_type = target.m_sel_type;
    m_packet_objsub = target.m_packet_objsub;
    m_part_tm = target.m_part_tm;
    const std::uint32_t part_id = static_cast<std::uint32_t>(target.m_part_id);

    Core_packet_list delta;
    Score_part_cursor cursor;
    // The cursor and the control that opens the delta must name the same packet list, else the
    // moves would count in another one.
    if (m_part_tm && m_sel_type != kSelectionPartPacket) {
        cursor = part->tmCursor();
        appendControl(delta, PROP_DELTA_EDIT_PART_TM, part_id);
    } else {
        cursor = cursorForSelection(document, target);
        if (m_sel_type == kSelectionHeaderPacket)
            appendControl(delta, PROP_DELTA_EDIT_HEADER, 1);
        else
            appendControl(delta, m_part_tm ? PROP_DELTA_EDIT_PART_TM : PROP_DELTA_EDIT_PART, part_id);
    }

    const std::uint8_t data_staff = std::max<std::uint8_t>(target.m_data_staff_num, 1);
    std::vector<Pitch_change> pitch_changes;
    std::vector<Attachment_shift> shifts;
    std::vector<Rest_after> rests_after;
    std::uint32_t last_index = 0;
    std::uint32_t changed_packets = 0;
    bool past_end = false;
    Core_packet_list steps;
    while (cursor.step()) {
        if (!cursor.isInSelection(target, past_end)) {
            if (past_end)
                break;
            continue;
        }
        if (m_kind == UI_edit_kind::selection_info) {
            collectSelectionInfo(cursor, *part, state);
            continue;
        }
        // Cleared for each packet, since runKind fills the same list through the pointer and old
        // steps would be appended again.
        steps.clear();
        UI_packet_change change;
        change.m_steps = &steps;
        if (!runKind(document, view, state, target, cursor, change))
            continue;
        const Core_packet& packet = *cursor.packet();
        const Score_pos position = cursor.position();
        const bool shortened = m_kind == UI_edit_kind::duration && !m_part_tm && change.m_duration.m_shorter &&
                               change.m_duration.m_difference.m_count != 0 &&
                               (packet.type() == PACKET_NOTES || packet.type() == PACKET_REST);
        Rest_after rest_after{static_cast<std::uint32_t>(cursor.steps() + 1), {}};
        // A note cut from 1/4 to 1/8 leaves 1/8 to fill with rests behind it. When no rests are
        // made, or the item grew, a shift is recorded instead so that later items can follow.
        if (shortened && appendRestsOfTime(packet, change.m_duration.m_difference, rest_after.m_rests)) {
            // Rests take the time the note gave up, so what follows keeps its
            // place and the measure its length.
            rests_after.push_back(std::move(rest_after));
        } else if (change.m_duration.m_difference.m_count != 0) {
            Attachment_shift shift;
            shift.m_part_id = target.m_part_id;
            shift.m_voice = voiceOf(packet);
            // Asked before the delta is applied, so it sees the voices of the measure as it was.
            const std::vector<std::uint8_t> seen = voicesSeenInMeasure(*part, data_staff, position.m_marker);
            shift.m_shifted_voices.insert(seen.begin(), seen.end());
            shift.m_measure_voices = shift.m_shifted_voices;
            shift.m_position = position;
            shift.m_backwards = change.m_duration.m_shorter;
            shift.m_amount = change.m_duration.m_difference;
            shifts.push_back(shift);
        }
        // Equal lists need no remap, which also covers handlers that fill neither.
        if ((!m_part_tm || m_sel_type == kSelectionPartPacket) && change.m_pitches_before != change.m_pitches_after)
            pitch_changes.push_back(
                {target.m_part_id, position, voiceOf(packet), change.m_pitches_before, change.m_pitches_after});
        // Moves are relative to the last changed packet: changes at steps 3 and 8 give moves of 3
        // and 5.
        appendControl(delta, PROP_DELTA_MOVE, cursor.steps() - last_index);
        delta.appendList(steps);
        last_index = cursor.steps();
        ++changed_packets;
    }
    // Keeps a delta that holds nothing but its opening control, and an empty undo step, out of the
    // document. The selection_info kind, which only gathers, leaves here too.
    if (changed_packets == 0)
        return false;

    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    // execute sets m_changed once a target has succeeded, so the first one pushes and later ones
    // merge, and a single undo takes back the whole command.
    m_changed ? document.mergeUndo(inverse) : document.pushUndo(inverse);

    // The latest place first, so the places before it hold.
    for (auto rest = rests_after.rbegin(); rest != rests_after.rend(); ++rest) {
        Core_packet_list follow_up;
        appendControl(follow_up, PROP_DELTA_EDIT_PART, part_id);
        appendControl(follow_up, PROP_DELTA_MOVE, rest->m_index);
        follow_up.appendList(rest->m_rests);
        applyMerged(document, follow_up);
    }

    if (!pitch_changes.empty()) {
        // Remaps first; the deletions of every removed note in one block
        // after them, so each index counts the list as it stands.
        Core_packet_list follow_up;
        // A set, as several pitches or chords can lead to the same attachment, which must be
        // deleted just once.
        std::set<std::uint32_t> removed;
        for (const Pitch_change& c : pitch_changes) {
            // Lists that did not shrink are mapped index for index and delete nothing, so the
            // indices gathered in removed still hold when the deletions come.
            if (c.m_after.size() >= c.m_before.size()) {
                updatePitchAttachments(document, c.m_part_id, c.m_voice, c.m_position, c.m_before, c.m_after,
                                       follow_up);
                continue;
            }
            const std::set<std::uint32_t> on_pitches =
                collectPitchAttachmentIndexes(document, c.m_part_id, c.m_voice, c.m_position, removedPitches(c), 0);
            const std::set<std::uint32_t> on_voice =
                collectVoiceAttachmentIndexes(document, c.m_part_id, c.m_voice, c.m_position);
            removed.insert(on_pitches.begin(), on_pitches.end());
            removed.insert(on_voice.begin(), on_voice.end());
        }
        if (!removed.empty()) {
            // Written again because the deletions count from index 0 of the part, wherever the
            // remaps ended.
            appendControl(follow_up, PROP_DELTA_EDIT_PART, part_id);
            appendPacketDeletions(removed, 0u, follow_up);
        }
        if (!follow_up.empty())
            applyMerged(document, follow_up);
    }
    for (std::size_t i = 0; i < shifts.size(); ++i) {
        // One delta for each shift, so that the next one finds the document already moved.
        Core_packet_list follow_up;
        if (shiftAttachments(document, shifts[i], follow_up))
            applyMerged(document, follow_up);
        UI_duration_change moved;
        moved.m_shorter = shifts[i].m_backwards;
        moved.m_difference = shifts[i].m_amount;
        // Later entries of the same part and measure move along, so they still point at their
        // items: after growth of 1/8 at offset 0, an entry at 1/4 becomes 3/8.
        for (std::size_t j = 0; j < shifts.size(); ++j) {
            if (j == i || shifts[j].m_part_id != shifts[i].m_part_id ||
                shifts[j].m_position.m_marker != shifts[i].m_position.m_marker ||
                shifts[j].m_position < shifts[i].m_position)
                continue;
            moved.applyTo(shifts[j].m_position);
        }
    }
    return true;
}
