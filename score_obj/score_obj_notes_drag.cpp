// Score_obj_notes: drags of heads (pitch), of the articulation (offsets)
// and of sequence-bar handles (performed start and stop).
#include "core/core_property_ids.h"
#include "core/core_schema.h"
#include "graphics/canvas_output.h"
#include "score/document/score_part.h"
#include "score/layout/score_drag_info.h"
#include "score/layout/score_frame.h"
#include "score/layout/score_layout.h"
#include "score/layout/score_measure_record.h"
#include "score/layout/score_pasteup_ctx.h"
#include "score/layout/score_system.h"
#include "score/records/pitch_list_packets.h"
#include "score/values/score_dur.h"
#include "score_obj/score_obj_notes.h"
#include "score_obj/score_obj_notes_shared.h"
#include "score_obj/score_obj_objsub.h"
#include "score_tools/score_scale.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>

using namespace notes_detail;

namespace {

// In staff spaces, for both directions: articulationDrag divides by the staff space before it
// clamps, so the limit does not depend on the staff's size.
constexpr float kArticOffsetLimit = 40.0f;
// In device pixels; sequenceBarDrag multiplies it by the pixel size to get page units, so a bar
// keeps a length that can be grabbed at any zoom.
constexpr float kMinimumBarPixels = 5.0f;
// Stands in for a device pixel on surfaces that have none.
constexpr float kFallbackPixel = 1.0f;

// Position of a "Notes" packet against the chord's count (both in LCM units
// once cross-multiplied): -1 before, 0 at, +1 after.
std::int32_t compareToCount(const Core_packet& packet, std::uint64_t count, std::uint64_t lcm)
{
    std::uint32_t rh_count = 0;
    std::uint32_t rh_divis = 1;
    packet.getUInt32(PROP_RHYTHMIC_COUNT, rh_count);
    packet.getUInt32(PROP_RHYTHMIC_DIVIS, rh_divis);
    // A zero divisor names no position. Returning 1 sorts the packet after the chord, and the walk
    // in pitchDrag skips such packets.
    if (rh_divis == 0) {
        logMessage(kLogErrors, u"Notes packet with rhythmic divisor 0 skipped.");
        return 1;
    }
    // Cross-multiplying compares rh_count/rh_divis with count/lcm without rounding. A packet at
    // 3/8 against count 36 of 96 gives 3 * 96 = 288 and 36 * 8 = 288, so the result is 0.
    const std::uint64_t a = static_cast<std::uint64_t>(rh_count) * lcm;
    const std::uint64_t b = count * rh_divis;
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// Picks the kind of drag from the drag point's objsub range. The whole chord, a head and the body
// of a sequence bar move pitch; the articulation moves its offsets; the start and stop handles
// share one range test and move performed time. The tests rely on the bar, start and stop ranges
// following each other in that order. Other drag points change nothing.
void Score_obj_notes::dragpointDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    std::uint8_t voice = 1;
    if (drag.m_initial_packet.getRaw(PROP_VOICE, &voice) != kPacketOk)
        voice = 1;
    Chord_lookups lookups;
    lookupChordContext(ctx, chordPosition(ctx, *this, 0), voice, lookups);
    // A silent instrument takes no edit of any kind: the change mark is cleared and the edited
    // packet stays as it was.
    if (lookups.instrument.isSilentInstrument()) {
        drag.m_changed = false;
        return;
    }
    const std::int32_t objsub = drag.m_drag_point;
    if (objsub == kObjsubWhole || (objsub >= kObjsubHead && objsub < kObjsubHead + kObjsubRangeSize) ||
        (objsub >= kObjsubSeqBar && objsub < kObjsubSeqStart))
        pitchDrag(ctx, drag);
    else if (objsub == kObjsubArticulation)
        articulationDrag(ctx, drag);
    else if (objsub >= kObjsubSeqStart && objsub < kObjsubSeqStop + kObjsubRangeSize)
        sequenceBarDrag(ctx, drag);
}

// Runs the drag once more at the drop point, so the edited packet holds the final values, then
// takes duration and rhythmic position out of it.
void Score_obj_notes::dragpointDrop(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    dragpointDrag(ctx, drag);
    for (std::int32_t property : {PROP_DURATION_COUNT, PROP_DURATION_DIVIS, PROP_RHYTHMIC_COUNT, PROP_RHYTHMIC_DIVIS})
        drag.m_edited_packet.removeProperty(property);
}

// Computes the whole edit afresh on each call: steps from the total drag distance, accidentals in
// force from the part's packets, then new pitches from the initial packet. The result goes to the
// edited packet and, through a private copy of the rhythm table, into process, so that the chord
// shows its new pitches while it is dragged.
void Score_obj_notes::pitchDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    const Score_sys_staff& staff = contextStaff(ctx);
    if (staff.m_line_spc <= 0.0f)
        return;
    const std::int32_t steps = roundToInt(2.0 * drag.m_dy / staff.m_line_spc);
    // The mark is set here but not cleared when steps returns to 0. Dragging back to the start
    // therefore still runs the rest, which restores the first pitches in the packet and the
    // preview.
    if (steps != 0)
        drag.m_changed = true;
    const bool one_note = drag.m_drag_point >= kObjsubHead && drag.m_drag_point < kObjsubHead + kObjsubRangeSize;
    // -1 stands for the whole chord; it is also what a drag of a sequence bar's body gives.
    const std::int32_t moved_index = one_note ? drag.m_drag_point - kObjsubHead : -1;
    if (m_info.has(Notes_flag::ShowAsRhythm) || !drag.m_changed)
        return;

    const Score_pos position = chordPosition(ctx, *this, 0);
    Chord_lookups lookups;
    lookupChordContext(ctx, position, m_info.voice, lookups);
    const std::int32_t reference =
        ctx.m_measure != nullptr ? static_cast<std::int32_t>(ctx.m_measure->m_reference_tonic) : 2;
    Score_scale scale(lookups.key.m_tonic, lookups.key.m_tonic_mode, reference);
    // Steps are counted on the staff as shown, so pitches are converted to their displayed form
    // before they are moved or entered in the scale.
    const auto display = [&](std::vector<Score_pitch>& pitches) {
        if (ctx.m_layout != nullptr)
            ctx.m_layout->transposeForDisplay(lookups.instrument, pitches, lookups.key, lookups.capo);
    };

    // Replays the measure's accidentals into scale, from the packet after the measure's marker up
    // to the next marker. A moved note can then take over an accidental that is already in force
    // on its new degree.
    if (ctx.m_part != nullptr) {
        Core_packet_list& list = ctx.m_part->packetList();
        const Core_packet_node* node = ctx.m_part->cachedMarkerNode(position.m_marker);
        const std::uint64_t count = position.m_count;
        const std::uint64_t lcm = position.m_divis;
        for (node = node != nullptr ? node->m_next : nullptr; node != nullptr && node != list.endNode();
             node = node->m_next) {
            const Core_packet& packet = node->m_packet;
            if (packet.type() == PACKET_MARKER_POINT)
                break;
            if (packet.type() != PACKET_NOTES)
                continue;
            const std::int32_t order = compareToCount(packet, count, lcm);
            // Skips instead of stopping, so the walk does not need the packets between two markers
            // to be in order of position.
            if (order > 0)
                continue;
            std::uint32_t grace = 0;
            packet.getUInt32(PROP_GRACE_NUMBER, grace);
            std::vector<Score_pitch> pitches;
            readPitchList(pitches, packet, PROP_PITCHES);
            display(pitches);
            for (Score_pitch pitch : pitches) {
                // Ungraced notes at the chord's own position are entered where the drag puts them.
                // A degree that already has an accidental keeps it; otherwise the scale's own
                // alteration is entered. Earlier notes and grace notes are entered as they stand.
                if (order == 0 && grace == 0) {
                    pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone + steps);
                    if (scale.hasStepAccidental(pitch))
                        continue;
                    pitch.m_chromat = scale.scaleAlterationForPitch(pitch);
                }
                scale.setStepAccidental(pitch);
            }
        }
    }

    std::vector<Score_pitch> pitches;
    // Starting from the initial packet keeps repeated calls from adding up their steps.
    readPitchList(pitches, drag.m_initial_packet, PROP_PITCHES);
    display(pitches);
    std::vector<std::uint8_t> cautionary;
    drag.m_initial_packet.getUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, cautionary);

    const Score_rhythm_table* table = rhythmTable(ctx);
    const Score_rhythm_item* item = findRhythmItem(ctx, *this);
    // Without the rhythm item there is nothing to preview. The return comes before any write, so
    // the edited packet keeps its earlier contents.
    if (table == nullptr || item == nullptr) {
        logMessage(kLogErrors, u"Score_obj_notes::dragpointDrag() note info not found (grace %d, voice %d)",
                   m_grace_num, static_cast<int>(m_info.voice));
        return;
    }
    // The edit works on a copy, because the layout's own table must stay as it is until the drop.
    // The item's offset in the original array finds the same item in the copy, which requires item
    // to point into this table.
    Score_rhythm_table preview_table = *table;
    Score_rhythm_item& preview_item = preview_table.m_items[static_cast<std::size_t>(item - table->m_items.data())];
    for (std::size_t i = 0; i < preview_item.m_notes.size(); ++i) {
        if (moved_index >= 0 && static_cast<std::size_t>(moved_index) != i)
            continue;
        Score_rhythm_note& note = preview_item.m_notes[i];
        // The notes of the rhythm item need not be in the packet's pitch order. A note id of
        // kObjsubHead + 2 names pitch 2 of the packet; an id outside the list falls back to the
        // note's own index.
        std::size_t list_index = i;
        if (note.m_note_id >= kObjsubHead && static_cast<std::size_t>(note.m_note_id - kObjsubHead) < pitches.size())
            list_index = static_cast<std::size_t>(note.m_note_id - kObjsubHead);
        if (list_index >= pitches.size())
            continue;
        Score_pitch pitch = pitches[list_index];
        if (drag.m_modifier) {
            // With the modifier the degree stays and only the alteration moves, within one flat to
            // one sharp: 3 steps up from a natural stop at 1.
            pitch.m_chromat = static_cast<std::int8_t>(std::clamp(pitch.m_chromat + steps, -1, 1));
        } else {
            pitch.m_diatone = static_cast<std::int8_t>(pitch.m_diatone + steps);
            pitch.m_chromat =
                scale.hasStepAccidental(pitch) ? scale.stepAccidental(pitch) : scale.scaleAlterationForPitch(pitch);
        }
        pitch.m_quarter = 0;
        note.m_display_pitch = pitch;
        // The old glyph belonged to the old pitch, so it must not be carried over to the new one.
        note.m_accidental_glyph = kAccidentalUnset;
        note.m_show_accidental = false;
        pitches[list_index] = pitch;
        // A cautionary accidental was meant for the old pitch. The list may be shorter than the
        // pitches, hence the test.
        if (list_index < cautionary.size())
            cautionary[list_index] = 0;
    }

    std::vector<Score_pitch> stored = pitches;
    // The pitches were moved in displayed form, so they are converted for the record before they
    // are written.
    if (ctx.m_layout != nullptr)
        ctx.m_layout->transposeRecordForDisplay(lookups.instrument, stored, lookups.key, lookups.capo);
    writePitchList(stored, drag.m_edited_packet, PROP_PITCHES);
    drag.m_edited_packet.setUInt8Vector(PROP_CAUTIONARY_ACCIDENTALS, cautionary);
    // New pitches may not fit the old strings, so this has to follow the writing of the pitch
    // list.
    if (ctx.m_part != nullptr && lookups.instrument.isFrettedFamily())
        ctx.m_part->reassignTabStrings(drag.m_edited_packet, drag.m_edited_packet, position);

    Score_measure_record record;
    if (ctx.m_measure != nullptr)
        record = *ctx.m_measure;
    // The preview runs process on copies of the context and the measure record that point at the
    // edited table. These are locals, so nothing may hold on to the pointers after the return. The
    // packet passed is the initial one: the moved pitches come from the table's notes. Position
    // results go to scratch and are dropped.
    record.m_rhythm_table = &preview_table;
    Score_pasteup_ctx preview_ctx = ctx;
    preview_ctx.m_measure = &record;
    const Core_packet unchanged = drag.m_initial_packet;
    TPosition_info scratch;
    scratch.m_divis = static_cast<std::int32_t>(position.m_divis);
    process(preview_ctx, unchanged, scratch);
}

// Turns the drag distance into offsets in staff spaces, applied to the object at once and written
// to the edited packet.
void Score_obj_notes::articulationDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    const bool has_artic = std::any_of(m_items.begin(), m_items.end(), [](const TNoteobj_item& item) {
        return item.item_type == kNoteItemArticulation;
    });
    const float space = contextStaff(ctx).m_spc;
    if (!has_artic || space <= 0.0f)
        return;
    // m_changed doubles as the mark of the first call. The start offsets must be saved, in page
    // units, before the lines below overwrite them. With a space of 8, an offset of 0.5 is saved
    // as 4; a drag of 6 then gives (4 + 6) / 8 = 1.25.
    if (!drag.m_changed) {
        drag.m_start_values[0] = space * m_info.artic_vertical_offset;
        drag.m_start_values[1] = space * m_info.artic_horizontal_offset;
    }
    m_info.artic_vertical_offset =
        std::clamp((drag.m_start_values[0] + drag.m_dy) / space, -kArticOffsetLimit, kArticOffsetLimit);
    m_info.artic_horizontal_offset =
        std::clamp((drag.m_start_values[1] + drag.m_dx) / space, -kArticOffsetLimit, kArticOffsetLimit);
    drag.m_edited_packet.setFloat(PROP_ARTIC_VERTICAL_OFFSET, m_info.artic_vertical_offset);
    drag.m_edited_packet.setFloat(PROP_ARTIC_HORIZONTAL_OFFSET, m_info.artic_horizontal_offset);
    drag.m_changed = true;
}

// Moves one end of a performed bar. The pointer's x is turned into a time, and the distance from
// the notated time is stored as that end's delta; the other end stays where it is.
void Score_obj_notes::sequenceBarDrag(Score_pasteup_ctx& ctx, Score_drag_info& drag)
{
    if (ctx.m_system == nullptr)
        return;
    const bool moves_stop = drag.m_drag_point >= kObjsubSeqStop;
    const std::int32_t index = drag.m_drag_point - (moves_stop ? kObjsubSeqStop : kObjsubSeqStart);
    if (drag.m_drag_point <= 0 || index < 0 || static_cast<std::size_t>(index) >= m_seq_items.size())
        return;
    const Score_system& system = *ctx.m_system;
    TNoteseq_item& bar = m_seq_items[static_cast<std::size_t>(index)];
    const double notated_start = system.rtimeAtPosition(bar.start_pos);
    const double notated_stop = system.rtimeAtPosition(bar.stop_pos);
    const float xs = system.xAtRtime(notated_start + bar.start_delta);
    const float xe = system.xAtRtime(notated_stop + bar.stop_delta);
    const double notated = moves_stop ? notated_stop : notated_start;
    double delta = moves_stop ? bar.stop_delta : bar.start_delta;

    float& grab = drag.m_start_values[0];
    float& last_x = drag.m_start_values[1];
    // The first call stores how far from the bar's end the pointer took hold, so the end does not
    // jump to the pointer.
    if (!drag.m_started) {
        grab = drag.m_x - (moves_stop ? xe : xs);
        last_x = drag.m_x;
        drag.m_started = true;
    }
    const float pixel =
        ctx.m_canvas != nullptr && ctx.m_canvas->devicePixel() > 0.0f ? ctx.m_canvas->devicePixel() : kFallbackPixel;
    // A call with the pointer at the same x, as a drop may be, keeps the stored delta.
    if (drag.m_x != last_x) {
        // Where the time under x does not change, the grab offset steps a
        // pixel at a time against the pointer, but never past the system's
        // edge: a flat stretch reaching it keeps the old delta.
        const float step = drag.m_x > last_x ? -pixel : pixel;
        const float left = system.m_bounds.left;
        const float right = system.m_bounds.right;
        const double old_delta = delta;
        float handle = drag.m_x - grab;
        double new_delta = system.rtimeAtX(handle) - notated;
        while (new_delta == old_delta) {
            // Moving right makes step negative, so the handle gains one pixel to the right on each
            // pass: with a pixel of 0.5, a grab of 2 becomes 1.5. The handle goes one way only, so
            // the loop ends at a new time or at the system's edge.
            const float next = drag.m_x - (grab + step);
            if (next < left || next > right)
                break;
            grab += step;
            handle = next;
            new_delta = system.rtimeAtX(handle) - notated;
        }
        delta = new_delta;
        last_x = drag.m_x;
    }

    std::vector<double> starts;
    std::vector<double> stops;
    drag.m_edited_packet.getDoubleVector(PROP_SEQ_STARTS, starts);
    drag.m_edited_packet.getDoubleVector(PROP_SEQ_STOPS, stops);
    // One entry is kept for each bar; a missing one becomes 0, performed as notated.
    starts.resize(m_seq_items.size(), 0.0);
    stops.resize(m_seq_items.size(), 0.0);

    const float min_length = kMinimumBarPixels * pixel;
    double start_delta = bar.start_delta;
    double stop_delta = bar.stop_delta;
    if (moves_stop) {
        stop_delta = delta;
        // The dragged end gives way when the bar would get shorter than the minimum. With a pixel
        // of 0.5 the minimum is 2.5 page units, so the stop is put at the time found at xs + 2.5.
        if (system.xAtRtime(notated_stop + stop_delta) < xs + min_length)
            stop_delta = system.rtimeAtX(xs + min_length) - notated_stop;
    } else {
        start_delta = delta;
        if (xe < system.xAtRtime(notated_start + start_delta) + min_length)
            start_delta = system.rtimeAtX(xe - min_length) - notated_start;
    }
    starts[static_cast<std::size_t>(index)] = start_delta;
    stops[static_cast<std::size_t>(index)] = stop_delta;
    drag.m_edited_packet.setDoubleVector(PROP_SEQ_STARTS, starts);
    drag.m_edited_packet.setDoubleVector(PROP_SEQ_STOPS, stops);
    // The bar itself is updated too, since the next call starts from its deltas.
    bar.start_delta = start_delta;
    bar.stop_delta = stop_delta;
    drag.m_changed = true;
}
