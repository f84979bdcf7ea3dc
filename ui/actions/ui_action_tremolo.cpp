// Arpeggio signs, single-note and two-note tremolos at the pointer.
#include "ui/actions/ui_action_tremolo.h"

#include "core/core_enum_codes.h"
#include "core/core_packet.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "ui/actions/ui_action_modes.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_pointer.h"
#include "ui/state/ui_state.h"

#include <cstdint>

namespace {

// Finds one chord of one voice at the pointer and writes an arpeggio sign or a tremolo onto it.
// Both placement routines do their checks first and return false before any delta exists, so a
// refused click leaves the document alone. After that they build the same kind of delta: name the
// part, move to the chord's list index, then set or delete properties. Applying it fills the
// inverse that is pushed for undo. registerTremoloPlacement ties the two routines to their entry
// modes.
struct Chord_at {
    bool found = false;
    std::uint32_t index = 0;
    std::uint16_t tremolo = ENUM_TREMOLO_TYPE_NONE;
    std::uint64_t count = 0;
    std::uint64_t divis = 1;
};

Chord_at chordOf(const Score_part_cursor& cursor)
{
    const Core_packet& packet = *cursor.packet();
    Chord_at chord;
    chord.found = true;
    chord.index = cursor.steps();
    packet.getEnumCode(PROP_TREMOLO_TYPE, chord.tremolo);
    std::uint32_t count = 0;
    std::uint32_t divis = 1;
    packet.getUInt32(PROP_DURATION_COUNT, count);
    packet.getUInt32(PROP_DURATION_DIVIS, divis);
    // Widened to 64 bits because placeTremolo multiplies these crosswise; two 32-bit factors
    // always fit there.
    chord.count = count;
    chord.divis = divis;
    return chord;
}

std::uint8_t voiceOf(const Core_packet& packet)
{
    std::int32_t voice = 1;
    packet.getInt(PROP_VOICE, voice);
    return static_cast<std::uint8_t>(voice);
}

}  // namespace

bool toggleArpeggio(Score_model& document, Score_layout& layout, UI_state& state)
{
    const std::int32_t entry = state.entry().arpeggio();
    // The range check also makes the later cast to an unsigned 16-bit code lossless.
    if (entry < ENUM_ARPEGGIO_NORMAL || entry > ENUM_ARPEGGIO_DOWN)
        return false;
    if (!state.pointer().hasPointerInfo() || state.pointer().pointerInfo().m_over_pos.m_marker == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    if (part == nullptr)
        return false;
    const std::uint8_t voice = nearestVoiceAtPoint(document, layout, state.pointer().pointerInfo(), 0);
    std::size_t index = 0;
    bool missing = false;
    // A successful search alone is not enough: the index must lie inside the list and hold a notes
    // packet before its properties are read.
    if (!findPacketIndex(*part, state.pointer().pointerInfo().m_over_pos, true, PACKET_NOTES, voice, index, missing) ||
        index >= part->packetList().count() || part->packetList().packetAt(index).type() != PACKET_NOTES)
        return false;
    std::uint16_t old = ENUM_ARPEGGIO_NONE;
    part->packetList().packetAt(index).getEnumCode(PROP_ARPEGGIO, old);
    // The same sign again takes it off.
    const bool remove = old == entry;

    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
    delta.pushBack(control);
    Core_packet move(PACKET_DELTA_CONTROL);
    // The edit starts at the head of the part's list, so the first move equals the chord's index.
    move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index));
    delta.pushBack(move);
    Core_packet change(PACKET_NOTES);
    change.setEnumCode(PROP_ARPEGGIO, remove ? ENUM_ARPEGGIO_NONE : static_cast<std::uint16_t>(entry));
    if (remove)
        appendPropdelPair(change, delta);
    else
        appendPropsetPair(change, delta);
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

bool placeTremolo(Score_model& document, Score_layout& /*layout*/, UI_state& state)
{
    const std::int32_t type = state.entry().tremoloType();
    if (type != ENUM_TREMOLO_TYPE_SLASHES && type != ENUM_TREMOLO_TYPE_BEAMS)
        return false;
    if (!state.pointer().hasPointerInfo())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(state.pointer().pointerInfo().m_part_id));
    if (part == nullptr)
        return false;
    const bool beams = type == ENUM_TREMOLO_TYPE_BEAMS;
    Score_pos t = state.pointer().pointerInfo().m_over_pos;
    if (t.m_marker == 0) {
        if (!beams)
            return false;
        // Between columns only beams go on, using the column before the pointer; slashes need a
        // chord directly under it.
        t = state.pointer().pointerInfo().m_prev_pos;
    }
    if (t.m_marker == 0)
        return false;
    const std::uint8_t voice = state.currentVoice(0);

    Chord_at target;
    Chord_at partner;
    std::uint16_t previous_tremolo = ENUM_TREMOLO_TYPE_NONE;
    // From the list's head, so the cursor's steps are list indexes.
    for (Score_part_cursor cursor = part->cursor(); cursor.stepForward();) {
        // Only the measure of t is examined, so a beam partner never comes from the next measure.
        if (cursor.currentMarker() < t.m_marker)
            continue;
        if (cursor.currentMarker() > t.m_marker)
            break;
        if (!cursor.isType(PACKET_NOTES) || voiceOf(*cursor.packet()) != voice)
            continue;
        // Tested before the position, so the next chord of the voice after the target becomes the
        // partner and ends the walk.
        if (target.found) {
            partner = chordOf(cursor);
            break;
        }
        const Score_pos at = cursor.position();
        if (at < t) {
            // Overwritten by each earlier chord of the voice in this measure, so it ends up
            // describing the one just before the target.
            previous_tremolo = chordOf(cursor).tremolo;
        } else if (positionsEqual(at, t)) {
            target = chordOf(cursor);
            if (!beams)
                break;
        }
    }
    if (!target.found)
        return false;
    // Durations are compared by cross-multiplying, without reducing fractions: 1/4 and 2/8 give
    // 1*8 = 2*4 and match, while 3/8 and 1/4 give 12 against 8 and are refused.
    if (beams &&
        (!partner.found || previous_tremolo != ENUM_TREMOLO_TYPE_NONE || partner.tremolo != ENUM_TREMOLO_TYPE_NONE ||
         target.count * partner.divis != partner.count * target.divis))
        return false;

    Core_packet_list delta;
    Core_packet control(PACKET_DELTA_CONTROL);
    control.setUInt32(PROP_DELTA_EDIT_PART, part->partId());
    delta.pushBack(control);
    Core_packet move(PACKET_DELTA_CONTROL);
    move.setUInt32(PROP_DELTA_MOVE, target.index);
    delta.pushBack(move);
    Core_packet change(PACKET_NOTES);
    change.setEnumCode(PROP_TREMOLO_TYPE, static_cast<std::uint16_t>(type));
    change.setUInt8(PROP_TREMOLO_NUMBER, state.entry().tremoloNumber());
    appendPropsetPair(change, delta);
    if (beams) {
        Core_packet to_partner(PACKET_DELTA_CONTROL);
        // This move counts from the target, not from the head: with the target at 12 and the
        // partner at 15 it is 3.
        to_partner.setUInt32(PROP_DELTA_MOVE, partner.index - target.index);
        delta.pushBack(to_partner);
        appendPropdelPair(change, delta);
    }
    Core_packet_list inverse;
    document.applyDelta(delta, inverse, true);
    document.pushUndo(inverse);
    return true;
}

// Both routines must share one signature to be registered, which is why placeTremolo takes a
// layout it does not use.
void registerTremoloPlacement()
{
    registerPlacementRoutine(kModeArpeggio, toggleArpeggio);
    registerPlacementRoutine(kModeTremolo, placeTremolo);
}
