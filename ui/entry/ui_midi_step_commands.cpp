// The step-entry commands: a rest, a letter's pitch, a tie and the delete of
// the last entry.
#include "ui/entry/ui_midi_input.h"

#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_ties.h"
#include "ui/setup/ui_setup_steps.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "playback/destination/ply_midi_in.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/queries/score_part_queries.h"
#include "score/rhythm/score_rhythm_table.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using setup_steps::appendControl;

constexpr std::int32_t kLogError = 1;

}  // namespace

// The duration comes from the entry state, and enterRest adds the dots of the same state, so both
// must be set before this call.
bool UI_midi_input::stepInputEntryRest(Score_model& document, UI_state& state)
{
    return enterRest(document, state, state.entry().duration(), true);
}

// The caller picks the base duration here, but the dots still come from the entry state: a quarter
// passed in while one dot is set is entered dotted.
bool UI_midi_input::stepInputRest(Score_model& document, UI_state& state, const Score_dur& duration)
{
    return enterRest(document, state, duration, true);
}

// Collects the whole edit in one delta (part, list index, a measure marker if needed, the rest),
// applies it as a single step and then moves the entry position on. A false return comes before
// the delta is applied.
bool UI_midi_input::enterRest(Score_model& document, UI_state& state, const Score_dur& duration, bool with_dots)
{
    if (m_entry_pos.m_marker == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepInputRest()");
        return false;
    }
    std::size_t index = 0;
    bool measure_missing = false;
    insertIndexAt(*part, m_entry_pos, m_voice, index, measure_missing);
    Core_packet rest(PACKET_REST);
    Score_dur d;
    // Inside a tuplet the duration passed in and the dots are ignored. The rest packet is handed
    // over as well, because the PROP_TUPLET_FITS test further down reads what has been written
    // into it.
    if (state.entry().tupletFits() != 0) {
        d = newEntryDuration(state, rest);
    } else {
        // A zero division is no usable duration, so a quarter takes its place. The dot count is
        // raised to at least 0 before the cast, since -1 would turn into a huge unsigned number.
        d = duration.m_divis == 0 ? Score_dur{1, 4} : duration;
        addDots(d, with_dots ? static_cast<std::uint32_t>(std::max(state.entry().dots(), 0)) : 0u);
    }
    rest.setUInt32(PROP_DURATION_COUNT, d.m_count);
    rest.setUInt32(PROP_DURATION_DIVIS, d.m_divis);
    // Voice and staff are written only when they differ from 1, so a reader must take a missing
    // property as 1.
    if (m_voice != 1)
        rest.setUInt8(PROP_VOICE, m_voice);
    if (m_staff != 1)
        rest.setUInt8(PROP_STAFF, m_staff);
    setRhythmicPosition(document, m_entry_pos, rest);
    Core_packet_list delta;
    // Order matters in the delta: first the part, then the index in its packet list, then the
    // packets to insert. The marker goes ahead of the rest so that the rest falls inside the new
    // measure.
    appendControl(PROP_DELTA_EDIT_PART, m_part_id, delta);
    appendControl(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index), delta);
    if (measure_missing) {
        Core_packet marker(PACKET_MARKER_POINT);
        marker.setUInt32(PROP_MARKER, m_entry_pos.m_marker);
        delta.pushBack(marker);
    }
    delta.pushBack(rest);
    // Asked before the edit is applied, because the edit itself may change where the score ends;
    // the answer is used only when the position advances.
    const bool past = passesScoreEnd(document, d);
    applyAsNewStep(document, delta);
    if (rest.hasProperty(PROP_TUPLET_FITS))
        state.tupletItemEntered(d);
    advanceEntryFrom(document, state, d, past);
    return true;
}

namespace {

constexpr std::int32_t kNaturalSemis[7] = {0, 2, 4, 5, 7, 9, 11};

// The alteration the key's scale gives the letter (0..6 from C).
std::int8_t scaleAlteration(std::int32_t letter, std::int32_t tonic, std::int32_t mode)
{
    static constexpr std::int32_t kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr std::int32_t kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    Score_pitch root;
    root.fromSpelledIndex(tonic);
    const std::int32_t root_letter = root.letterIndex();
    // The remainder of a negative number is negative in C++, so 7 is added and the remainder taken
    // again: 3 - 4 = -1 becomes degree 6.
    const std::int32_t degree = ((letter - root_letter) % 7 + 7) % 7;
    const bool major = mode == ENUM_TONIC_MODE_MAJOR || mode == ENUM_TONIC_MODE_IONIAN;
    const std::int32_t* scale = major ? kMajor : kMinor;
    const std::int32_t semis = kNaturalSemis[root_letter] + root.m_chromat + scale[degree];
    std::int32_t natural = kNaturalSemis[letter];
    // A letter below the root belongs to the octave above it, as semis is counted upwards from the
    // root.
    if (letter < root_letter)
        natural += 12;
    std::int32_t alter = semis - natural;
    while (alter > 6)
        alter -= 12;
    while (alter < -6)
        alter += 12;
    return static_cast<std::int8_t>(std::clamp(alter, -2, 2));
}

// The list index of the first packet of the voice at pos.
bool firstIndexAt(Score_part& part, const Score_pos& pos, std::uint8_t voice, std::size_t& index)
{
    bool missing = false;
    return indexAtPos(part, pos, voice, index, missing);
}

// Walks the linked list, so the cost grows with the index, and yields null when the list ends
// first. The pointer leads into the part's own list: finish with it before applying an edit.
const Core_packet* packetAtIndex(Score_part& part, std::size_t index)
{
    Core_packet_node* node = part.packetList().firstNode();
    for (std::size_t k = 0; k < index && node != part.packetList().endNode(); ++k)
        node = node->m_next;
    return node == part.packetList().endNode() ? nullptr : &node->m_packet;
}

}  // namespace

// With shift held and something already entered, the pitch joins the last chord and the entry
// position stays put; otherwise it becomes a new chord through insertChord. The argument entered
// is written only on success.
bool UI_midi_input::stepInputPitch(Score_model& document, UI_state& state, std::int32_t spelled_index,
                                   Score_pitch& entered)
{
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0 || m_entry_pos.m_marker == 0)
        return false;
    Score_pitch pitch;
    pitch.fromSpelledIndex(spelled_index);
    std::int32_t tonic = ENUM_TONIC_C;
    std::int32_t mode = ENUM_TONIC_MODE_MAJOR;
    const Score_rhythm_part_env env(*part);
    // Both values are set again on failure, so C major applies whatever the lookup left in them.
    if (!env.keyAt(m_staff == 0 ? 1 : m_staff, m_entry_pos, tonic, mode)) {
        tonic = ENUM_TONIC_C;
        mode = ENUM_TONIC_MODE_MAJOR;
    }
    // Any accidental in spelled_index is dropped here; only its letter and octave count.
    pitch.m_chromat = scaleAlteration(pitch.letterIndex(), tonic, mode);
    const auto octave = [](Score_pitch& p, std::int32_t steps) {
        p.m_diatone = static_cast<std::int8_t>(p.m_diatone + 7 * steps);
    };

    if (state.keys().shift() && !m_entry_history.empty()) {
        const Score_pos last = m_entry_history.back();
        std::size_t index = 0;
        bool missing = false;
        if (!indexOfTypeAtPos(*part, last, m_voice, PACKET_NOTES, index, missing))
            return false;
        const Core_packet* packet = packetAtIndex(*part, index);
        if (packet == nullptr)
            return false;
        Score_note_items items;
        items.readFromPacket(*packet);
        if (!items.hasItems())
            return false;
        Score_pitch top = items.begin()->m_pitch;
        float intensity = 0.0f;
        double start = 0.0;
        double stop = 0.0;
        // Finds the highest note and sums the values of all notes, so that the added note gets the
        // chord's averages: intensities 0.5 and 0.7 give 0.6.
        for (const Score_note_item& item : items) {
            if (top.semitones() < item.m_pitch.semitones())
                top = item.m_pitch;
            intensity += item.m_intensity;
            start += item.m_seq_start;
            stop += item.m_seq_stop;
        }
        // Together the two loops place the pitch 1 to 12 semitones above the top note, as far as
        // the diatone range allows. 15 above drops to 3, 4 below rises to 8 above, and an equal
        // pitch goes up a full octave.
        while (pitch.semitones() - top.semitones() >= 13 && pitch.m_diatone - 7 >= kPitchDiatoneMin)
            octave(pitch, -1);
        while (pitch.semitones() <= top.semitones() && pitch.m_diatone + 7 <= kPitchDiatoneMax)
            octave(pitch, 1);
        Score_note_item added;
        added.m_pitch = pitch;
        const double n = double(items.size());
        added.m_intensity = static_cast<float>(intensity / n);
        added.m_seq_start = start / n;
        added.m_seq_stop = stop / n;
        added.m_note_symbol = state.entry().noteSymbol();
        added.m_ghost = state.entry().ghostNoteEntry();
        // If the chord can't take the note, we leave before any delta exists and the score stays
        // as it was.
        if (!items.addIfFree(added))
            return false;
        Core_packet change(PACKET_NOTES);
        items.writeToPacket(change);
        Core_packet_list delta;
        appendPropertyStep(m_part_id, static_cast<std::uint32_t>(index), change, delta);
        applyAsNewStep(document, delta);
        entered = pitch;
        return true;
    }

    // Near the previous note of the voice; the first note in the octave of
    // the staff's middle line (G4 in the treble clef, C3 in the bass).
    std::int32_t near = -1;
    Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
    filter.setVoice(m_voice);
    filter.setThroughMarker(m_entry_pos.m_marker);
    Score_part_cursor cursor = part->cursorAtMarkerFiltered(firstMarkerInList(*part), filter);
    // The filter works by whole measures, so notes at or after the entry position are skipped
    // here. Later matches overwrite near, which ends as the highest key of the closest earlier
    // chord, or -1 if there is none.
    while (cursor.stepForward()) {
        if (!(cursor.position() < m_entry_pos))
            continue;
        Score_note_items items;
        items.readFromPacket(*cursor.packet());
        std::int32_t high = -1;
        for (const Score_note_item& item : items)
            high = std::max<std::int32_t>(high, item.m_pitch.midiKey());
        if (high >= 0)
            near = high;
    }
    if (near < 0) {
        // The clef's offset is the middle line's step below middle C.
        const std::int32_t middle = -env.clefOffsetAt(m_staff == 0 ? 1 : m_staff, m_entry_pos);
        // Division rounding down, which C++ doesn't do for negative numbers. A middle line at -6
        // gives -(12 / 7) = -1, the octave below middle C; one at 6 gives 0.
        const std::int32_t floor_octave = middle >= 0 ? middle / 7 : -((6 - middle) / 7);
        const std::int32_t diatone = pitch.letterIndex() + 7 * floor_octave;
        pitch.m_diatone =
            static_cast<std::int8_t>(std::clamp<std::int32_t>(diatone, kPitchDiatoneMin, kPitchDiatoneMax));
    } else {
        // Picks the octave within 6 semitones of the previous note: with near at 60, key 71 drops
        // to 59, while 54 and 66 both stay.
        while (pitch.midiKey() > near + 6 && pitch.m_diatone - 7 >= kPitchDiatoneMin)
            octave(pitch, -1);
        while (pitch.midiKey() < near - 6 && pitch.m_diatone + 7 <= kPitchDiatoneMax)
            octave(pitch, 1);
    }
    UI_midi_note note;
    note.pitch = pitch;
    note.velocity = 1.0f;
    if (!insertChord(document, state, {note}))
        return false;
    entered = pitch;
    return true;
}

// Works as a toggle on the last entered chord and leaves the entry position and the history alone.
bool UI_midi_input::stepInputTie(Score_model& document, UI_state& /*state*/)
{
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepInputTie()");
        return false;
    }
    if (m_entry_history.empty())
        return false;
    const Score_pos at = m_entry_history.back();
    std::size_t index = 0;
    bool missing = false;
    if (!indexOfTypeAtPos(*part, at, m_voice, PACKET_NOTES, index, missing))
        return false;
    const Core_packet* packet = packetAtIndex(*part, index);
    if (packet == nullptr)
        return false;
    std::vector<std::uint16_t> codes;
    packet->getUInt16Vector(PROP_PITCHES, codes);
    if (codes.empty())
        return false;
    const std::set<std::uint32_t> tied =
        collectPitchAttachmentIndexes(document, static_cast<std::int32_t>(m_part_id), m_voice, at, codes, PACKET_TIE);
    // One tied note is enough to choose removal, and the pitches of the entire chord are passed on
    // either way.
    if (!tied.empty())
        return removeTiesAt(document, *part, at, m_voice, codes);
    return addTiesAt(document, *part, at, m_voice, codes, false);
}

// Steps back to the last position in the history and deletes what the voice has there, be it a
// rest or a chord. It never goes back beyond the position where entry started.
bool UI_midi_input::stepInputDelete(Score_model& document, UI_state& state)
{
    if (m_entry_pos.m_marker == 0 || positionsEqual(m_entry_pos, m_entry_start))
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepInputDelete()");
        return false;
    }
    if (m_entry_history.empty())
        return false;
    // The position, the history and the selection step back first, since the lookup below needs
    // the restored position. They stay there even when no packet is found and the result is false.
    m_entry_pos = m_entry_history.back();
    m_entry_history.pop_back();
    state.selection().setStart(m_entry_pos);
    state.selection().setEnd(m_entry_pos);
    state.markChanged(UI_change::cursor);
    std::size_t index = 0;
    if (!firstIndexAt(*part, m_entry_pos, m_voice, index))
        return false;
    // Copied before the delta removes it from the list, because the tuplet bookkeeping needs its
    // contents afterwards.
    const Core_packet deleted = part->packetList().packetAt(index);
    Core_packet_list delta;
    appendControl(PROP_DELTA_EDIT_PART, m_part_id, delta);
    appendControl(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index), delta);
    appendControl(PROP_DELTA_DELETE, 1, delta);
    applyAsNewStep(document, delta);
    state.tupletItemDeleted(deleted);
    return true;
}
