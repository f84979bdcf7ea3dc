// The nudge kinds: the arrow keys move what is selected. A note moves by a
// scale step, a semitone or an octave, a tablature note to the neighbouring
// string, a text or symbol by half a staff space, a page text by its
// padding, a timeline item in time, a MIDI value or an intensity up or
// down. Each handler writes one step pair for the packet or nothing.
#include "core/core_enum_codes.h"
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_object.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_marker_queries.h"
#include "score/records/score_note_items.h"
#include "score/records/score_timesig.h"
#include "score/tracks/score_instruments.h"
#include "ui/edit/ui_edit_changes.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// Sub-object code of a note's articulation handle.
constexpr std::uint16_t kArticulationObjsub = 900;
// Limit in staff spaces on either side of zero for a stored staff distance; a nudge past it is
// refused, not clamped.
constexpr std::int32_t kStaffDistanceLimit = 40;
// Seven octaves of seven steps either way. Pitch moves are checked against it in 32 bits where a
// step or octave is added, before the result is narrowed to the 8-bit m_diatone.
constexpr std::int32_t kDiatoneLimit = 49;
constexpr std::int32_t kNoPart = -1;

// Half a staff space, a fifth of that with shift.
float offsetStep(bool positive, bool shift)
{
    // The four results are 0.5, -0.5, 0.1 and -0.1, in staff spaces.
    return (positive ? 0.5f : -0.5f) * (shift ? 0.2f : 1.0f);
}

// The status of the read is ignored, so a packet type that can't carry the property yields the
// fallback, and one that can yields whatever getFloat leaves in value.
float floatOr(const Core_packet& packet, std::int32_t property_id, float fallback)
{
    float value = fallback;
    if (packet.canHaveProperty(property_id))
        packet.getFloat(property_id, value);
    return value;
}

double doubleOr(const Core_packet& packet, std::int32_t property_id, double fallback)
{
    double value = fallback;
    if (packet.canHaveProperty(property_id))
        packet.getDouble(property_id, value);
    return value;
}

// Where the layout put the target's object, in the layout's staff spaces:
// its distance from the staff's middle line (vertical) or its offset from
// its column. False when it is not laid out or not placed by a distance.
bool placedInSpaces(Score_layout& view, const Score_selection& target, bool vertical, float& spaces)
{
    // Read up front because the result is divided by it; a space of zero or less makes the
    // function give up below instead of dividing.
    const float space = view.spaceSize();
    Score_object* object = view.findPlacedObject(target);
    // A target of part 0 with a valid locator is used as it stands. Any other target is located
    // afresh from its part, staff and measure marker.
    TBox_locator locator = target.m_lox;
    if (target.m_part_id != 0 || !locator.m_is_valid)
        view.locateMeasure(target.m_part_id, target.m_staff_num, static_cast<std::int32_t>(target.m_from_pos.m_marker),
                           locator);
    Score_system* system = view.systemAtRef(locator);
    Score_frame* frame = view.frameAtRef(locator);
    const auto staff = static_cast<std::size_t>(locator.m_staff_idx);
    // The staff index is checked against both the system's staves and the frame's boxes, since
    // boxContext gets the frame and the index together. Failing here leaves spaces untouched, so
    // the caller must not use it.
    if (object == nullptr || system == nullptr || frame == nullptr || space <= 0.0f ||
        staff >= system->m_staves.size() || staff >= frame->m_boxes.size())
        return false;
    Score_pasteup_ctx ctx = system->boxContext(nullptr, view, *frame, staff);
    float units = 0.0f;
    if (!(vertical ? object->placedStaffDistance(ctx, units) : object->placedHorizontalOffset(ctx, units)))
        return false;
    // The object answers in layout units, while the stored offsets that callers add a step to are
    // in staff spaces.
    spaces = units / space;
    return true;
}

template <typename Set>
bool propsetOne(std::int32_t type, Core_packet_list& steps, Set set)
{
    // The change packet starts empty and gets only what set writes, so the pair covers just that
    // property. When set fails, steps has not been touched and the caller can report that nothing
    // was done.
    Core_packet change(type);
    if (set(change) != kPacketOk)
        return false;
    appendPropsetPair(change, steps);
    return true;
}

std::vector<std::uint16_t> pitchCodes(const Score_note_items& notes)
{
    // Gives one code per note in chord order, so the list taken before a move and the one taken
    // after it match index by index.
    std::vector<std::uint16_t> codes;
    for (const Score_note_item& note : notes)
        codes.push_back(note.m_pitch.toCode());
    return codes;
}

}  // namespace

// Fills m_scale with the accidentals in force at the chord, which nudgePitches looks up for a move
// by one scale step. It has to run for that measure and position first, with m_key and the nudge
// direction already set, or the looked-up spellings belong to another place.
void UI_edit_command::prepareMeasureSpelling(Score_model& document, const Score_pos& position,
                                             const Score_selection& target)
{
    if (position.m_marker == kNoMarker || target.m_part_id == kNoPart)
        return;
    Score_part* part = document.findPart(target.m_part_id);
    if (part == nullptr)
        return;
    // A silent part needs no spelling: the flag makes nudgePacket refuse its note packets. It is
    // only ever raised here, not lowered, and m_scale stays as it was.
    if (partIsSilent(document, static_cast<std::uint32_t>(target.m_part_id))) {
        m_kind97_part = true;
        return;
    }
    m_scale.setScaleSpelling(m_key.m_tonic, m_key.m_tonic_mode, ENUM_TONIC_C);
    // Accidentals hold within one measure, so those left from an earlier call have to go before
    // this measure's are collected.
    m_scale.clearStepAccidentals();
    Score_part_filter filter;
    filter.setType(PACKET_NOTES);
    filter.setMarker(position.m_marker);
    Score_part_cursor cursor = part->cursorAtMarkerFiltered(position.m_marker, filter);
    // With neither up nor down held the step is 0, and the loop below enters the chord's own steps
    // instead of their neighbours.
    const std::int8_t step = m_nudge_up ? 1 : (m_nudge_down ? -1 : 0);
    while (cursor.stepForward()) {
        const Score_pos at = cursor.position();
        // Notes after the target can't affect its spelling. They are skipped one by one, so the
        // loop does not depend on stopping at the first of them.
        if (!positionAtOrBefore(at, position))
            continue;
        Score_note_items notes;
        notes.readFromPacket(*cursor.packet());
        const bool before = !positionsEqual(at, position);
        for (const Score_note_item& note : notes) {
            // Earlier notes enter the pitch they have, so the last one on a step decides its
            // accidental. Notes at the target position instead enter the step they are about to
            // land on.
            if (before) {
                m_scale.setStepAccidental(note.m_pitch);
                continue;
            }
            Score_pitch moved = note.m_pitch;
            moved.m_diatone = static_cast<std::int8_t>(moved.m_diatone + step);
            // A step that already has an accidental keeps it; only a step not yet entered takes
            // the alteration of the scale. The diatonic step must be moved before either lookup,
            // since both are asked about the new step.
            if (!m_scale.hasStepAccidental(moved)) {
                moved.m_chromat = m_scale.scaleAlterationForPitch(moved);
                m_scale.setStepAccidental(moved);
            }
        }
    }
}

// Picks the handler from the selection kind, the held arrow and the properties the packet type can
// carry. The order of the tests matters, because the first branch that fits returns. False means
// that no step pair was added.
bool UI_edit_command::nudgePacket(Score_model& document, Score_layout& view, const Score_selection& target,
                                  const Core_packet& packet, UI_packet_change& change)
{
    Core_packet_list& steps = *change.m_steps;
    const std::int32_t type = packet.type();
    const bool vertical = m_nudge_up || m_nudge_down;
    const bool horizontal = m_nudge_left || m_nudge_right;
    if (m_sel_type == 0 || m_sel_type == 1) {
        // Refuses the notes of a silent part for horizontal moves as well as vertical ones, as the
        // test comes before the direction is looked at.
        if (type == PACKET_NOTES && m_kind97_part)
            return false;
        if (vertical && packet.canHaveProperty(PROP_PITCHES)) {
            Score_note_items notes;
            notes.readFromPacket(packet);
            // A notes packet without any items does not stop here and may still be moved by its
            // staff distance further down.
            if (notes.hasItems())
                return nudgePitches(packet, steps, change.m_pitches_before, change.m_pitches_after);
        }
    }
    if (m_sel_type == 1 && vertical) {
        if (packet.canHaveProperty(PROP_STAFF_DISTANCE)) {
            const float step = offsetStep(!m_nudge_down, m_key_shift);
            float current = 0.0f;
            // An object without a stored distance starts from where the layout drew it, so the
            // first nudge moves it from its visible place and not from zero. If it isn't laid out
            // either, there is nothing to start from.
            if (packet.getFloat(PROP_STAFF_DISTANCE, current) != kPacketOk &&
                !placedInSpaces(view, target, true, current))
                return false;
            const float moved = current + step;
            // A move over the limit is dropped whole: from 39.8 a plain step up gives 40.3 and is
            // refused, while a step with Shift gives 39.9 and is kept.
            if (moved < -kStaffDistanceLimit || moved > kStaffDistanceLimit)
                return false;
            return propsetOne(type, steps, [&](Core_packet& c) { return c.setFloat(PROP_STAFF_DISTANCE, moved); });
        }
        if (m_staff_kind == 3 && packet.canHaveProperty(PROP_TAB_STRINGS))
            return nudgeTabString(packet, steps, change.m_pitches_before, change.m_pitches_after);
        if (m_part_tm && type == PACKET_SEQUENCE_MIDI) {
            std::int32_t value = 0;
            if (packet.getInt(PROP_MIDI_VALUE, value) != kPacketOk)
                return false;
            // At the end of the range there is nothing to change, so no step pair is made. A value
            // near the end is clamped instead: 125 plus a Shift step of 10 gives 127.
            if ((m_nudge_down && value == 0) || (!m_nudge_down && value == 127))
                return false;
            const std::int32_t step = (m_nudge_down ? -1 : 1) * (m_key_shift ? 10 : 1);
            const std::int32_t moved = std::clamp(value + step, 0, 127);
            return propsetOne(type, steps, [&](Core_packet& c) {
                return c.setUInt16(PROP_MIDI_VALUE, static_cast<std::uint16_t>(moved));
            });
        }
    }
    if (m_sel_type == 1 && horizontal) {
        // With Shift held a timeline item is not moved in time here; it goes on to the offset
        // branches below.
        if (m_part_tm && !m_key_shift)
            return moveTimelineItem(document, packet, steps);
        if (packet.canHaveProperty(PROP_HORIZONTAL_OFFSET))
            return nudgeHorizontalOffset(document, view, target, packet, steps);
        // Articulation handles start from 0 when no offset is stored, without asking the layout
        // for their place.
        if (m_packet_objsub == kArticulationObjsub) {
            const float moved =
                floatOr(packet, PROP_ARTIC_HORIZONTAL_OFFSET, 0.0f) + offsetStep(m_nudge_right, m_key_shift);
            return propsetOne(type, steps,
                              [&](Core_packet& c) { return c.setFloat(PROP_ARTIC_HORIZONTAL_OFFSET, moved); });
        }
        return false;
    }
    if (m_sel_type == 2 && type == PACKET_PAGE_TEXT)
        return movePageText(packet, steps);
    return false;
}

// Moves the addressed notes in a copy of the chord and writes the whole chord back. All range
// checks come before the first write to steps or to the two pitch lists, so one note that can't
// move refuses the move for the chord and leaves the outputs untouched.
bool UI_edit_command::nudgePitches(const Core_packet& packet, Core_packet_list& steps,
                                   std::vector<std::uint16_t>& pitches_before,
                                   std::vector<std::uint16_t>& pitches_after)
{
    Score_note_items notes;
    notes.readFromPacket(packet);
    if (!notes.hasItems())
        return false;
    const std::int32_t type = packet.type();
    if (m_packet_objsub == kArticulationObjsub) {
        // The articulation moves; the chord and its attachments stay.
        const float moved = floatOr(packet, PROP_ARTIC_VERTICAL_OFFSET, 0.0f) + offsetStep(!m_nudge_down, m_key_shift);
        return propsetOne(type, steps, [&](Core_packet& c) { return c.setFloat(PROP_ARTIC_VERTICAL_OFFSET, moved); });
    }
    // Taken now because the loop below changes the notes in place.
    const std::vector<std::uint16_t> before = pitchCodes(notes);
    const std::int32_t step = m_nudge_down ? -1 : 1;
    std::int32_t index = 0;
    for (Score_note_item& note : notes) {
        // The index must advance for skipped notes too, as it counts the position in the chord and
        // not the notes moved.
        if (!noteAddressed(m_sel_type, m_packet_objsub, index++))
            continue;
        Score_pitch& pitch = note.m_pitch;
        // Ctrl (with Shift or without) moves by an octave, Shift alone by a
        // semitone, no modifier by a step of the scale.
        if (m_key_ctrl) {
            // Seven diatonic steps make an octave, so the alteration and the cautionary mark can
            // stay: an F sharp remains an F sharp.
            const std::int32_t diatone = pitch.m_diatone + 7 * step;
            if (diatone < -kDiatoneLimit || diatone > kDiatoneLimit)
                return false;
            pitch.m_diatone = static_cast<std::int8_t>(diatone);
        } else if (m_key_shift) {
            // The semitone goes into the alteration first and the respelling then brings it to a
            // readable step. respellWithin gets its two arguments swapped between up and down, so
            // the same key may be spelled differently depending on the direction.
            pitch.m_chromat = static_cast<std::int8_t>(pitch.m_chromat + step);
            pitch.simplifySpelling();
            if (step > 0)
                pitch.respellWithin(0, 1);
            else
                pitch.respellWithin(1, 0);
            // A semitone move ends on a plain key, so a quarter tone is dropped, and the
            // cautionary mark belonged to the old spelling.
            pitch.m_quarter = 0;
            note.m_cautionary = 0;
            // Checked after respelling, because that can change the diatonic step as well as the
            // alteration.
            if (pitch.m_chromat < -2 || pitch.m_chromat > 2 || pitch.m_diatone < -kDiatoneLimit ||
                pitch.m_diatone > kDiatoneLimit)
                return false;
        } else {
            const std::int32_t diatone = pitch.m_diatone + step;
            if (diatone < -kDiatoneLimit || diatone > kDiatoneLimit)
                return false;
            pitch.m_diatone = static_cast<std::int8_t>(diatone);
            // An accidental already in force in the measure beats the key: in C major, with an F
            // sharp earlier in the measure, an E nudged up to that F becomes F sharp; without it
            // the scale gives F natural.
            pitch.m_chromat = m_scale.hasStepAccidental(pitch) ? m_scale.stepAccidental(pitch)
                                                               : m_scale.scaleAlterationForPitch(pitch);
            note.m_cautionary = 0;
        }
    }
    Core_packet change(type);
    if (notes.writeToPacket(change) != kPacketOk)
        return false;
    appendPropsetPair(change, steps);
    // The codes are handed out only once the packet has been written.
    pitches_before = before;
    pitches_after = pitchCodes(notes);
    return true;
}

// Without Shift the addressed notes change string and keep their pitch. With Shift they keep their
// string and change pitch by a semitone. Both lists are written back together, one entry per
// pitch.
bool UI_edit_command::nudgeTabString(const Core_packet& packet, Core_packet_list& steps,
                                     std::vector<std::uint16_t>& pitches_before,
                                     std::vector<std::uint16_t>& pitches_after)
{
    std::vector<std::uint16_t> codes;
    if (packet.getUInt16Vector(PROP_PITCHES, codes) != kPacketOk)
        return false;
    std::vector<std::uint8_t> read_strings;
    packet.getUInt8Vector(PROP_TAB_STRINGS, read_strings);
    // The list as read is kept for the comparison below, while the working copy is brought to one
    // string per pitch, with 1 for a missing entry. Filling in a short list therefore counts as a
    // change by itself.
    std::vector<std::uint8_t> strings = read_strings;
    strings.resize(codes.size(), 1);
    std::vector<std::uint16_t> moved_codes = codes;
    const std::int32_t first = static_cast<std::int32_t>(m_tab_tuning.firstString());
    const std::int32_t last = static_cast<std::int32_t>(m_tab_tuning.numStrings());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (!noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(i)))
            continue;
        if (m_key_shift) {
            Score_pitch pitch;
            pitch.fromCode(codes[i]);
            std::int32_t key = pitch.midiKey();
            // Going up stops at key 100 and going down at key 0; there the key stays as it is but
            // is still spelled anew in the current key.
            if (m_nudge_up && key < 100)
                ++key;
            if (m_nudge_down && key > 0)
                --key;
            pitch.spellInKey(static_cast<std::uint8_t>(key), m_key.m_tonic, m_key.m_tonic_mode, false);
            moved_codes[i] = pitch.toCode();
        } else {
            std::int32_t string = strings[i];
            // Strings are numbered downwards, so up means a lower number.
            if (m_nudge_up)
                --string;
            if (m_nudge_down)
                ++string;
            // The upper bound is raised to at least first because std::clamp requires ordered
            // bounds. With strings 1 to 6, moving up from 1 gives 0 and is held at 1, and moving
            // down from 6 stays at 6.
            strings[i] = static_cast<std::uint8_t>(std::clamp(string, first, std::max(first, last)));
        }
    }
    // When every addressed note was already at its end nothing differs, and no step pair is made.
    if (strings == read_strings && moved_codes == codes)
        return false;
    Core_packet change(packet.type());
    if (change.setUInt8Vector(PROP_TAB_STRINGS, strings) != kPacketOk ||
        change.setUInt16Vector(PROP_PITCHES, moved_codes) != kPacketOk)
        return false;
    appendPropsetPair(change, steps);
    pitches_before = codes;
    pitches_after = moved_codes;
    return true;
}

// Moves the object by an offset from its anchor. If the type stores an anchor time of its own, the
// object is tied to the nearest position found at the new place and keeps only the remaining
// distance as its offset.
bool UI_edit_command::nudgeHorizontalOffset(Score_model& document, Score_layout& view, const Score_selection& target,
                                            const Core_packet& packet, Core_packet_list& steps)
{
    const float step = offsetStep(m_nudge_right, m_key_shift);
    float current = 0.0f;
    if (packet.getFloat(PROP_HORIZONTAL_OFFSET, current) != kPacketOk && !placedInSpaces(view, target, false, current))
        return false;
    const float offset = current + step;
    // The anchor is the selected position unless the type carries a specific count and division; a
    // value not stored falls back to the selected one.
    Score_pos anchor = target.m_from_pos;
    const bool specific = packet.canHaveProperty(PROP_SPECIFIC_COUNT) && packet.canHaveProperty(PROP_SPECIFIC_DIVIS);
    if (specific) {
        anchor.m_count = edit_reads::uintOr(packet, PROP_SPECIFIC_COUNT, anchor.m_count);
        anchor.m_divis = edit_reads::uintOr(packet, PROP_SPECIFIC_DIVIS, anchor.m_divis);
    }
    Score_system* system = view.findSystemWithMeasure(static_cast<std::int32_t>(anchor.m_marker));
    // A position with a division of zero has no place in the measure, so it is refused before any
    // x is asked for.
    if (system == nullptr || anchor.m_divis == 0)
        return false;
    const float target_x = system->xAtPosition(anchor) + view.spacesToUnits(offset);
    const double time = system->rtimeAtX(target_x);
    TPosition_tween around;
    if (!view.locateTime(time, around))
        return false;
    const float x1 = system->xAtPosition(around.m_pos1);
    // Without a second position x2 equals x1, and the strict comparison below then keeps m_pos1. A
    // tie between two real positions goes to m_pos1 too.
    const float x2 = around.m_pos2.m_marker == kNoMarker ? x1 : system->xAtPosition(around.m_pos2);
    const Score_pos chosen = std::fabs(x2 - target_x) < std::fabs(x1 - target_x) ? around.m_pos2 : around.m_pos1;
    const double measure_start = scoreTimeAtPos(document, Score_pos(anchor.m_marker, 0, 1));
    const double measure_stop = scoreTimeAtPos(document, Score_pos(anchor.m_marker, static_cast<std::uint32_t>(-2), 1));
    // The object has to stay in the measure of its anchor. A time at the measure's stop already
    // counts as outside.
    if (chosen.m_marker != anchor.m_marker || time < measure_start || time >= measure_stop)
        return false;
    Core_packet change(packet.type());
    if (specific && !positionsEqual(chosen, anchor)) {
        change.setUInt32(PROP_SPECIFIC_COUNT, chosen.m_count);
        change.setUInt32(PROP_SPECIFIC_DIVIS, chosen.m_divis);
        const float space = view.spaceSize();
        // Only the anchor changes, not the place on the page. With a space of 10 units, an anchor
        // at x 100 and a new offset of 2.5, the target is 125; if the nearest position lies at
        // 130, the offset stored with it is -0.5.
        const float rest = space > 0.0f ? (target_x - system->xAtPosition(chosen)) / space : 0.0f;
        if (change.setFloat(PROP_HORIZONTAL_OFFSET, rest) != kPacketOk)
            return false;
    } else if (change.setFloat(PROP_HORIZONTAL_OFFSET, offset) != kPacketOk) {
        return false;
    }
    appendPropsetPair(change, steps);
    return true;
}

// The step begins at 0.04 and can only shrink, so a finer meter or measure division gives a finer
// move. A start that can't be placed in the score keeps 0.04.
double UI_edit_command::timelineStep(Score_model& document, double start) const
{
    double step = 0.04;
    TPosition_tween around;
    if (!posAtScoreTime(document, start, around, false) || around.m_pos1.m_marker == kNoMarker)
        return step;
    Score_timesig meter;
    std::uint32_t divisor = 1;
    if (document.metapart().maps().timesigMap(1).valueAt(around.m_pos1, meter))
        divisor = std::max<std::uint32_t>(meter.m_meter_divisor, 1);
    // With a meter divisor of 4 this gives 1/64, about 0.0156. With a divisor of 1 it would be
    // 0.0625, so 0.04 stays. The divisor is held at 1 or more above, which rules out a division by
    // zero.
    step = std::min(step, 1.0 / (16.0 * divisor));
    const std::uint32_t lcm = measureLength(document.metapart(), around.m_pos1.m_marker).second;
    if (lcm != 0)
        step = std::min(step, 1.0 / (16.0 * lcm));
    return step;
}

bool UI_edit_command::moveTimelineItem(Score_model& document, const Core_packet& packet, Core_packet_list& steps)
{
    if (!m_nudge_left && !m_nudge_right)
        return false;
    double start = doubleOr(packet, PROP_START_RTIME, 0.0);
    const double stop = doubleOr(packet, PROP_STOP_RTIME, 0.0);
    // The length is taken before the start is changed, because the stop is rebuilt from the new
    // start.
    const float length = static_cast<float>(stop) - static_cast<float>(start);
    const double step = timelineStep(document, start);
    start = m_nudge_left ? start - step : start + step;
    // An item stops at time 0 with its length kept: from 0.01 to 1.01, a step of 0.04 to the left
    // gives 0 to 1.
    start = std::max(start, 0.0);
    Core_packet change(packet.type());
    if (change.setDouble(PROP_START_RTIME, start) != kPacketOk ||
        change.setDouble(PROP_STOP_RTIME, start + length) != kPacketOk)
        return false;
    appendPropsetPair(change, steps);
    return true;
}

// Moves only the stop time, by the same step that moveTimelineItem uses; the start is read but not
// written.
bool UI_edit_command::resizeTimelineItem(Score_model& document, const Core_packet& packet, Core_packet_list& steps)
{
    if (!m_nudge_left && !m_nudge_right)
        return false;
    const double start = doubleOr(packet, PROP_START_RTIME, 0.0);
    const double stop = doubleOr(packet, PROP_STOP_RTIME, 0.0);
    const double step = timelineStep(document, start);
    double moved = start + (stop - start + (m_nudge_left ? -step : step));
    // An item can't be shrunk past its own start: from 2.0 to 2.01, a step of 0.04 to the left
    // would end at 1.97, so it ends at 2.01 instead.
    if (moved < start)
        moved = start + 0.01;
    return propsetOne(packet.type(), steps, [&](Core_packet& c) { return c.setDouble(PROP_STOP_RTIME, moved); });
}

bool UI_edit_command::nudgeIntensities(const Core_packet& packet, Core_packet_list& steps) const
{
    if (!m_nudge_up && !m_nudge_down)
        return false;
    std::vector<std::uint32_t> indexes;
    // A packet that is not a notes packet has one intensity, at index 0. A chord has one per note,
    // and only the addressed notes are changed.
    std::size_t count = 1;
    if (packet.type() == PACKET_NOTES) {
        Score_note_items notes;
        notes.readFromPacket(packet);
        if (!notes.hasItems())
            return false;
        count = notes.size();
        for (std::uint32_t i = 0; i < count; ++i)
            if (noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(i)))
                indexes.push_back(i);
    } else {
        indexes.push_back(0);
    }
    if (!packet.canHaveProperty(PROP_INTENSITIES))
        return false;
    std::vector<float> values;
    packet.getFloatVector(PROP_INTENSITIES, values);
    // A list that is missing or shorter than the chord is replaced as a whole: three notes with
    // two stored values all start from 0.8. A longer list is left as it is.
    if (values.empty() || values.size() < count)
        values.assign(count, 0.8f);
    // Steps are in units of 1/127 of the full range, ten without Shift and one with it. A plain
    // step up from 0.8 gives about 0.879, and from 0.95 it stops at 1.
    const float step = m_key_shift ? 1.0f / 127.0f : 10.0f / 127.0f;
    for (std::uint32_t i : indexes) {
        if (i >= values.size())
            continue;
        values[i] = std::clamp(m_nudge_up ? values[i] + step : values[i] - step, 0.0f, 1.0f);
    }
    return propsetOne(packet.type(), steps, [&](Core_packet& c) { return c.setFloatVector(PROP_INTENSITIES, values); });
}

bool UI_edit_command::movePageText(const Core_packet& packet, Core_packet_list& steps) const
{
    std::uint16_t vertical = 0;
    std::uint16_t horizontal = 0;
    // Both anchors have to be readable, even though only the one along the pressed direction
    // affects the move.
    if (packet.getEnumCode(PROP_VERT_ANCHOR, vertical) != kPacketOk ||
        packet.getEnumCode(PROP_HORZ_ANCHOR, horizontal) != kPacketOk)
        return false;
    const bool across = m_nudge_left || m_nudge_right;
    float step = m_key_shift ? 1.0f : 6.0f;
    // At this vertical anchor an up arrow has to reduce the padding, and at horizontal anchor 3 a
    // right arrow does: there a padding of 10 becomes 4. Elsewhere up and right add to it.
    if (!across && vertical == 1)
        step = -step;
    if (across && horizontal == 3)
        step = -step;
    // One key press changes one padding. Left or right takes precedence if a vertical flag is set
    // as well.
    const std::int32_t property = across ? PROP_PADDING_HORIZONTAL : PROP_PADDING_VERTICAL;
    const float value = floatOr(packet, property, 0.0f);
    float moved = (m_nudge_up || m_nudge_right) ? value + step : value - step;
    // At every anchor, a centred one too, a move past an end of the
    // padding's range (0 to 10000) stops at that end.
    moved = clampToPropertyRange(property, moved);
    // A text already at the end of its range, such as padding 0 moved by -6, makes no step pair.
    if (moved == value)
        return false;
    return propsetOne(packet.type(), steps, [&](Core_packet& c) { return c.setFloat(property, moved); });
}
