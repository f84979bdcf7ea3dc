// The kinds that change the single notes of a chord.
// A chord keeps its notes in parallel lists; the handlers read them into
// note items, change those and write every list back in one propset pair,
// then remove a list that no note needs any longer.
#include "core/core_packet_list.h"
#include "core/core_property_ids.h"
#include "score/records/score_note_items.h"
#include "score/values/score_dur.h"
#include "score_tools/score_scale.h"
#include "ui/edit/ui_edit_command.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_reads.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The largest value of the C library's generator that the draws use.
constexpr std::int32_t kRandomMax = 32767;
// Humanised timing moves a note by at most a 32nd of a whole note.
constexpr float kHumanizeSpan = 1.0f / 32.0f;
constexpr float kMidiValueMax = 127.0f;
constexpr std::int32_t kOctaveSteps = 7;

// False also for a chord without notes, so handlers can take the first and last note and divide by
// the note count.
bool readChord(const Core_packet& packet, Score_note_items& notes)
{
    return notes.readFromPacket(packet) == kPacketOk && notes.hasItems();
}

// Starts from an empty packet of the same type, so the propset pair holds just the lists the note
// items write, not the packet's other properties.
void appendChord(const Core_packet& packet, const Score_note_items& notes, Core_packet_list& steps)
{
    Core_packet change(packet.type());
    notes.writeToPacket(change);
    appendPropsetPair(change, steps);
}

// The list as the packet holds it, so a removal names only what is there.
void appendListRemoval(const Core_packet& packet, std::int32_t property_id, Core_packet_list& steps)
{
    Core_packet change(packet.type());
    change.copyPropertyFrom(property_id, packet);
    appendPropdelPair(change, steps);
}

// A removal carrying each list the packet holds, as one element 0.
bool appendZeroListRemoval(const Core_packet& packet, std::initializer_list<std::int32_t> lists,
                           Core_packet_list& steps)
{
    Core_packet change(packet.type());
    bool any = false;
    for (const std::int32_t property_id : lists) {
        if (!packet.canHaveProperty(property_id) || !packet.hasProperty(property_id))
            continue;
        if (property_id == PROP_INTENSITIES)
            change.setFloatVector(property_id, {0.0f});
        else
            change.setDoubleVector(property_id, {0.0});
        any = true;
    }
    if (any)
        appendPropdelPair(change, steps);
    return any;
}

template <typename Test>
bool anyNote(const Score_note_items& notes, Test test)
{
    return std::any_of(notes.begin(), notes.end(), test);
}

// Stable: equal notes keep their order.
void sortNotes(Score_note_items& notes)
{
    // noteItemLess ignores quarter tones, so two notes of the same step, alteration and string
    // count as equal even when their quarter tones differ.
    std::vector<Score_note_item> sorted(notes.begin(), notes.end());
    std::stable_sort(sorted.begin(), sorted.end(), noteItemLess);
    notes.clear();
    for (const Score_note_item& note : sorted)
        notes.push_back(note);
}

// 0..1 from one draw.
float drawFraction(UI_edit_random* random)
{
    const std::int32_t value = random != nullptr ? random->next() : std::rand();
    // The clamp keeps the result within 0 and 1 where a generator gives more than 32767; such
    // draws become 1.
    return static_cast<float>(std::clamp(value, 0, kRandomMax)) / static_cast<float>(kRandomMax);
}

// +1 or -1 from one draw, as randomSign takes it.
float drawSign(UI_edit_random* random)
{
    if (random == nullptr)
        return static_cast<float>(randomSign());
    return random->next() % 10 < 5 ? 1.0f : -1.0f;
}

}  // namespace

// Can give two steps: the whole chord is written back with the symbol on the addressed notes, then
// the symbol list is removed if every note's symbol is now 0. Setting m_note_symbol to 0 thus
// takes symbols off.
bool UI_edit_command::setNoteSymbol(const Core_packet& packet, Core_packet_list& steps) const
{
    Score_note_items notes;
    if (!packet.canHaveProperty(PROP_NOTE_SYMBOLS) || !readChord(packet, notes))
        return false;
    for (Score_note_item& note : notes)
        if (noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(note.m_index)))
            note.m_note_symbol = m_note_symbol;
    appendChord(packet, notes, steps);
    // hasProperty asks the packet as it was before the edit: a chord without the list has nothing
    // to remove.
    if (!anyNote(notes, [](const Score_note_item& n) { return n.m_note_symbol != 0; }) &&
        packet.hasProperty(PROP_NOTE_SYMBOLS))
        appendListRemoval(packet, PROP_NOTE_SYMBOLS, steps);
    return true;
}

// Each addressed note flips by itself: in a chord of one ghost and one plain note, toggling the
// whole chord swaps them.
bool UI_edit_command::toggleGhostNotes(const Core_packet& packet, Core_packet_list& steps) const
{
    Score_note_items notes;
    if (!packet.canHaveProperty(PROP_GHOST_NOTES) || !readChord(packet, notes))
        return false;
    for (Score_note_item& note : notes)
        if (noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(note.m_index)))
            note.m_ghost = !note.m_ghost;
    appendChord(packet, notes, steps);
    if (!anyNote(notes, [](const Score_note_item& n) { return n.m_ghost; }) && packet.hasProperty(PROP_GHOST_NOTES))
        appendListRemoval(packet, PROP_GHOST_NOTES, steps);
    return true;
}

bool UI_edit_command::setCrossStaff(const Core_packet& packet, Core_packet_list& steps) const
{
    Score_note_items notes;
    if (packet.type() != PACKET_NOTES || !readChord(packet, notes))
        return false;
    const bool cross = m_kind == UI_edit_kind::cross_staff_on;
    for (Score_note_item& note : notes)
        if (noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(note.m_index)))
            note.m_cross_staff = cross;
    // One step or the other, unlike the symbol and ghost handlers: while a crossing note is left
    // the whole chord is written, else the list goes and the other note lists are not touched.
    if (anyNote(notes, [](const Score_note_item& n) { return n.m_cross_staff; }))
        appendChord(packet, notes, steps);
    else
        appendListRemoval(packet, PROP_CROSS_STAFF_NOTES, steps);
    return true;
}

// Adds one note m_interval diatonic steps beyond the chord's outer note: above the highest when
// positive, below the lowest when negative. Writes nothing when the new pitch is out of range or
// already in the chord.
bool UI_edit_command::addInterval(const Core_packet& packet, Core_packet_list& steps)
{
    Score_note_items notes;
    if (packet.type() != PACKET_NOTES || m_interval == 0 || !readChord(packet, notes))
        return false;
    // scaleAlterationForPitch below answers for the key set here, so this must come before it.
    m_scale.setScaleSpelling(m_key.m_tonic, m_key.m_tonic_mode, kNoteNameC);
    // Sorted so that the first note is the lowest and the last the highest, which the choice of
    // base relies on.
    sortNotes(notes);

    float intensity = 0.0f;
    double start = 0.0;
    double stop = 0.0;
    for (const Score_note_item& note : notes) {
        intensity += note.m_intensity;
        start += note.m_seq_start;
        stop += note.m_seq_stop;
    }
    const auto count = static_cast<float>(notes.size());

    // Refers into notes, so it may be read only before the chord is grown and sorted again.
    const Score_pitch& base = m_interval > 0 ? std::prev(notes.end())->m_pitch : notes.begin()->m_pitch;
    const std::int32_t step = base.m_diatone + m_interval;
    // Checked before the narrowing to int8_t, which could turn a step out of range into some other
    // pitch.
    if (step < kPitchDiatoneMin || step > kPitchDiatoneMax)
        return false;
    Score_pitch pitch(static_cast<std::int8_t>(step), 0);
    // An octave copies the alteration and quarter tone of its base, even outside the key; other
    // intervals take the key's alteration. In G major a third above D is F sharp, while an octave
    // above C sharp stays C sharp.
    if (m_interval == kOctaveSteps || m_interval == -kOctaveSteps) {
        pitch.m_chromat = base.m_chromat;
        pitch.m_quarter = base.m_quarter;
    } else {
        pitch.m_chromat = m_scale.scaleAlterationForPitch(pitch);
    }
    if (anyNote(notes, [&](const Score_note_item& n) { return n.m_pitch == pitch; }))
        return false;

    // The new note gets the chord's average intensity and timing, so it blends in: intensities of
    // 0.4 and 0.6 give 0.5.
    Score_note_item added;
    added.m_pitch = pitch;
    added.m_intensity = intensity / count;
    added.m_seq_start = start / count;
    added.m_seq_stop = stop / count;
    notes.push_back(added);
    sortNotes(notes);
    appendChord(packet, notes, steps);
    return true;
}

// Respells the addressed notes, or the root and over codes of a chord symbol. The two pitch lists
// tell the caller which old code became which new one, so attachments can follow; for a chord
// symbol they stay untouched, as it has no pitch list.
bool UI_edit_command::respellEnharmonic(const Core_packet& packet, Core_packet_list& steps,
                                        std::vector<std::uint16_t>& pitches_before,
                                        std::vector<std::uint16_t>& pitches_after) const
{
    if (packet.canHaveProperty(PROP_PITCHES) && packet.hasProperty(PROP_PITCHES)) {
        Score_note_items notes;
        if (notes.readFromPacket(packet) != kPacketOk)
            return false;
        bool addressed = false;
        for (Score_note_item& note : notes) {
            if (!noteAddressed(m_sel_type, m_packet_objsub, static_cast<std::int32_t>(note.m_index)))
                continue;
            note.m_pitch.enharmonicAlternative();
            addressed = true;
        }
        // Without this a chord in which the code names no note would be written back unchanged and
        // count as an edit.
        if (!addressed)
            return false;
        // The notes are not sorted here, so index i is the same note in both lists, as
        // updatePitchAttachments needs for its mapping index for index.
        packet.getUInt16Vector(PROP_PITCHES, pitches_before);
        Core_packet change(packet.type());
        notes.writeToPacket(change);
        change.getUInt16Vector(PROP_PITCHES, pitches_after);
        appendPropsetPair(change, steps);
        return true;
    }
    if (packet.type() != PACKET_CHORD_SYMBOL || !packet.hasProperty(PROP_CHORD_ROOT))
        return false;
    Core_packet change(packet.type());
    for (const std::int32_t property_id : {PROP_CHORD_ROOT, PROP_CHORD_OVER}) {
        // A chord symbol without an over code must not gain one from the default of enumOr.
        if (!packet.hasProperty(property_id))
            continue;
        const std::int32_t code = edit_reads::enumOr(packet, property_id, kNoteNameC);
        change.setEnumCode(property_id, static_cast<std::uint16_t>(enharmonicNoteCode(code)));
    }
    appendPropsetPair(change, steps);
    return true;
}

bool UI_edit_command::humanizeNotes(const Core_packet& packet, Core_packet_list& steps) const
{
    Score_note_items notes;
    if (packet.type() != PACKET_NOTES || !readChord(packet, notes))
        return false;
    if (m_humanize_intensity) {
        const auto low = static_cast<float>(m_intensity_low);
        const auto high = static_cast<float>(m_intensity_high);
        // With limits of 64 and 96 a draw of 0.5 gives 80 / 127, about 0.63.
        for (Score_note_item& note : notes)
            note.m_intensity = (low + (high - low) * drawFraction(m_random)) / kMidiValueMax;
    }
    if (m_humanize_start || m_humanize_end) {
        const std::uint32_t count = edit_reads::uintOr(packet, PROP_DURATION_COUNT, 0);
        const std::uint32_t divis = edit_reads::uintOr(packet, PROP_DURATION_DIVIS, 1);
        // A missing divisor counts as no length.
        const float length = divis != 0 ? static_cast<float>(count) / static_cast<float>(divis) : 0.0f;
        const float span = length > 0.0f ? kHumanizeSpan : length * 0.5f;
        // The percentage scales the span and the minimum caps it: with a span of 1/32, 50 gives
        // 1/64 and 200 still 1/32.
        const float start_limit = std::min(span, span * static_cast<float>(m_start_percent) / 100.0f);
        const float end_limit = std::min(span, span * static_cast<float>(m_end_percent) / 100.0f);
        for (Score_note_item& note : notes) {
            if (m_humanize_start) {
                // Drawn in a statement of its own: within one expression C++ leaves open which
                // operand's draw comes first, and a seeded sequence would lose its meaning.
                const float r = drawFraction(m_random);
                const float offset = drawSign(m_random) * start_limit * r;
                // Replaces the old offset instead of adding to it, so repeated runs don't drift
                // away from the written time.
                note.m_seq_start = offset;
                if (m_humanize_keep_length)
                    note.m_seq_stop = offset;
            }
            // With m_humanize_keep_length the end either moved with the start above or stays as it
            // was; a draw of its own would change the length.
            if (m_humanize_end && !m_humanize_keep_length) {
                const float r = drawFraction(m_random);
                note.m_seq_stop = drawSign(m_random) * end_limit * r;
            }
        }
    }
    appendChord(packet, notes, steps);
    return true;
}

// One removal names whichever of the two lists the packet holds; with neither, no step is written
// and the result is false.
bool UI_edit_command::removeSequenceTiming(const Core_packet& packet, Core_packet_list& steps) const
{
    return appendZeroListRemoval(packet, {PROP_SEQ_STARTS, PROP_SEQ_STOPS}, steps);
}

bool UI_edit_command::removeIntensities(const Core_packet& packet, Core_packet_list& steps) const
{
    return appendZeroListRemoval(packet, {PROP_INTENSITIES}, steps);
}
