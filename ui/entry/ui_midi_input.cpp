// Step-time entry from the MIDI input: the drain, chords and their writing,
// the entry position.
#include "ui/entry/ui_midi_input.h"

#include "ui/edit/ui_edit_attachments.h"
#include "ui/edit/ui_edit_deltas.h"
#include "ui/edit/ui_edit_ties.h"
#include "ui/entry/ui_entry_reads.h"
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
#include "score_tools/instruments/ui_instrument_list.h"
#include "util/log.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

using setup_steps::appendControl;

constexpr std::int32_t kLogMidi = 256;
constexpr std::int32_t kLogError = 1;
constexpr std::uint32_t kStatusNoteOff = 128;
constexpr std::uint32_t kStatusNoteOn = 144;
constexpr std::int32_t kNoArticulation = 1;
constexpr std::uint32_t kReleaseDropMin = 1;
constexpr std::uint32_t kReleaseDropMax = 59;
// Applied to velocity over 127: a velocity of 5 gives 0.039 and is dropped, 6 gives 0.047 and is
// kept.
constexpr float kVelocityFloor = 0.04f;
// The state's palette source after a fretboard click.
constexpr std::int32_t kFretboardSource = 2;

// The low four bits of the status are masked off before comparing. A note-on with velocity zero is
// a release by MIDI convention, so isNoteOff claims it instead.
bool isNoteOn(const Ply_midi_message& m)
{
    return (m.status & 0xF0u) == kStatusNoteOn && m.data2 > 0;
}

bool isNoteOff(const Ply_midi_message& m)
{
    return (m.status & 0xF0u) == kStatusNoteOff || ((m.status & 0xF0u) == kStatusNoteOn && m.data2 == 0);
}

// The inputs are 64-bit so that products of 32-bit values can be reduced before they are narrowed.
// The divisor is zero only for 0/0, which becomes 0/1.
Score_dur reduced(std::uint64_t count, std::uint64_t divis)
{
    const std::uint64_t g = std::gcd(count, divis);
    if (g == 0)
        return Score_dur{0, 1};
    return Score_dur{static_cast<std::uint32_t>(count / g), static_cast<std::uint32_t>(divis / g)};
}

// Each dot doubles the divisor; the count becomes the undotted count plus
// twice the previous count.
Score_dur durationOf(const Core_packet& packet)
{
    Score_dur d{0, 1};
    packet.getUInt32(PROP_DURATION_COUNT, d.m_count);
    packet.getUInt32(PROP_DURATION_DIVIS, d.m_divis);
    return d;
}

// The key is read on staff 1 whatever the entry staff is. When none is found both outputs are set
// back to C major, so callers get a usable key in either case.
void keyAtStaff1(const Score_part& part, const Score_pos& pos, std::int32_t& tonic, std::int32_t& mode)
{
    tonic = ENUM_TONIC_C;
    mode = ENUM_TONIC_MODE_MAJOR;
    const Score_rhythm_part_env env(part);
    if (!env.keyAt(1, pos, tonic, mode)) {
        tonic = ENUM_TONIC_C;
        mode = ENUM_TONIC_MODE_MAJOR;
    }
}

// The second modulo brings negative remainders into 0 to 11: -1 gives 11.
std::int32_t pitchClass(const Score_pitch& p)
{
    return ((p.semitones() % 12) + 12) % 12;
}

// Where the measure ends in whole notes after pos, and whether advancing by
// duration from pos goes past the last measure of the part.
bool passesEnd(const Score_part& part, const Score_pos& pos, const Score_dur& duration)
{
    const auto& cache = part.markerCache();
    // The duration is used up measure by measure, and passing means that some is left after the
    // last one. From 3/4 in a 4/4 measure a half note uses the remaining 0.25 and needs 0.25 more:
    // false if another such measure follows, true if not. Ending exactly on the last barline is
    // not passing.
    double remaining = duration.m_divis == 0 ? 0.0 : double(duration.m_count) / duration.m_divis;
    for (auto it = cache.lower_bound(pos.m_marker); it != cache.end() && it->first != kEndMarker; ++it) {
        const Core_packet& marker = it->second->m_packet;
        std::uint32_t lcm = 1;
        std::uint32_t bound = 0;
        marker.getUInt32(PROP_RHYTHMIC_LCM, lcm);
        marker.getUInt32(PROP_RHYTHMIC_BOUND, bound);
        double room = lcm == 0 ? 0.0 : double(bound) / lcm;
        if (it->first == pos.m_marker && pos.m_count != kMeasureEndCount && pos.m_divis != 0)
            room -= double(pos.m_count) / pos.m_divis;
        remaining -= room;
        // The tolerance absorbs rounding in values such as thirds, which have no exact double.
        if (remaining <= 1e-9)
            return false;
    }
    return true;
}

}  // namespace

UI_midi_input::UI_midi_input(Source source) : m_source(std::move(source))
{
    // The default looks the input up at each drain instead of holding on to a pointer, so a change
    // of input is noticed by the next receiveMidi.
    if (!m_source)
        m_source = [] { return getMidiInput(); };
}

UI_midi_input::~UI_midi_input() = default;

void registerMidiInputMaker()
{
    setMidiInputMaker(
        [](UI_state& /*owner*/) -> std::unique_ptr<UI_midi_ctl> { return std::make_unique<UI_midi_input>(); });
}

// Drains the input queue through receiveRecord. True only when the score was edited; actions can
// hold commands even when the result is false, as overdub strokes and performance commands are not
// counted as edits.
bool UI_midi_input::receiveMidi(Score_model& document, UI_state& state, std::vector<std::int32_t>& actions)
{
    // The lock is only tried: a call that finds a drain in progress returns at once, and the
    // queued records are left to the drain that holds the lock.
    std::unique_lock<std::mutex> guard(m_lock, std::try_to_lock);
    if (!guard.owns_lock())
        return false;
    Ply_midi_in* input = m_source();
    if (input == nullptr)
        return false;
    std::int32_t edits = 0;
    Ply_midi_in_record record;
    while (input->popInput(record)) {
        // The record is handled before the held-note state is updated, so while it is handled that
        // state still reflects the messages before it.
        edits += receiveRecord(document, state, record, actions);
        const Ply_midi_message& m = record.message;
        if (isNoteOn(m) || isNoteOff(m))
            state.trackHeldNote(static_cast<std::uint8_t>(m.status & 0xF0u), m.data1, m.data2);
    }
    // What was played shows as live input until the window has drawn it;
    // the previous drain's items have had their turn.
    if (Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id)); part != nullptr && m_part_id != 0) {
        part->recordedItems().clear();
        for (const UI_midi_note& note : m_echo_notes) {
            Score_seq_item item;
            item.m_start_rtime = note.start;
            item.m_stop_rtime = note.end;
            item.m_on_stamp = note.on_time;
            item.m_off_stamp = note.off_time;
            item.m_pitch = note.pitch;
            item.m_tab_string = note.string;
            item.m_velocity = 0.0f;
            part->recordedItems().push_back(item);
        }
    }
    // Emptied even when there was no part to show the notes in, so that old echoes do not turn up
    // in a later drain.
    m_echo_notes.clear();
    return edits > 0;
}

// Passes on the packet's status when a property cannot be read. A note outside 0 to 127 is ignored
// and still reported as success.
std::int32_t UI_midi_input::addControllerNote(const Core_packet& packet)
{
    std::uint16_t command = 0;
    std::int32_t status = packet.getEnumCode(PROP_UI_COMMAND, command);
    if (status != 0)
        return status;
    std::int32_t note = 0;
    status = packet.getInt(PROP_CONTROLLER_NOTE, note);
    if (status != 0)
        return status;
    if (note < 0 || note > 127)
        return 0;
    // emplace does not overwrite, so the first command given for a note stays when the note is
    // added again.
    m_controller_notes.emplace(static_cast<std::uint8_t>(note), command);
    return 0;
}

std::int32_t UI_midi_input::controllerCommand(std::uint8_t note) const
{
    const auto it = m_controller_notes.find(note);
    return it == m_controller_notes.end() ? 0 : it->second;
}

// The mode decides who gets the message, and the first match wins: learning, step entry,
// recording, velocity dub, then performance commands. The result is the number of edits made.
std::int32_t UI_midi_input::receiveRecord(Score_model& document, UI_state& state, const Ply_midi_in_record& record,
                                          std::vector<std::int32_t>& actions)
{
    const Ply_midi_message& m = record.message;
    if (isNoteOn(m))
        logMessage(kLogMidi, u"Recv input: %s, %d, %d", u"note on", int(m.data1), int(m.data2));
    // Learning: the held notes (trackHeldNote) are the learn set; no entry.
    if (state.entry().controllerLearn())
        return 0;
    if (state.modes().mode() == kModeStep) {
        if (isNoteOn(m))
            return stepNoteOn(document, state, record);
        if (isNoteOff(m))
            return noteEntryOff(document, state, record);
        return 0;
    }
    if (state.modes().isRecordMode())
        return recordMessage(document, state, record);
    if (state.modes().mode() == kModeVelocityDub) {
        if (isNoteOn(m))
            velocityTap(record, state, actions);
        return 0;
    }
    // Performance commands on the tempo-tapping channel while playing.
    if (state.modes().isPlaying() && state.modes().stempoChannel() != 0 &&
        m.channel + 1u == state.modes().stempoChannel() && isNoteOn(m)) {
        const std::int32_t command = controllerCommand(m.data1);
        if (command != 0 && command != ENUM_UI_COMMAND_NONE) {
            // The intensity is stored before the command is queued, so it is in place when the
            // command is carried out.
            state.entry().setTriggerIntensity(float(m.data2) / 127.0f);
            actions.push_back(command);
        }
    }
    return 0;
}

// Only the first voice of the list is used. Invalid arguments leave the previous entry position in
// force.
void UI_midi_input::setStepPosition(Score_document& document, std::int32_t part_id,
                                    const std::vector<std::uint8_t>& voices, std::uint8_t staff_num,
                                    const Score_pos& position)
{
    Score_part* part = document.findPart(part_id);
    if (part == nullptr || part_id == 0 || position.m_marker == 0 || voices.empty())
        return;
    std::uint8_t voice = voices.front();
    // On staff 2 the voices 1 to 4 stand for 5 to 8: voice 2 becomes 6, while 6 stays as it is.
    if (staff_num == 2 && voice <= 4)
        voice = static_cast<std::uint8_t>(voice + 4);
    m_part_id = static_cast<std::uint32_t>(part_id);
    m_voice = voice;
    m_staff = staff_num == 0 ? 1 : staff_num;
    m_entry_pos = latestEndBeforeInVoice(*part, m_staff, m_voice, position);
    // The position asked for is used when the lookup gives nothing, or gives the end of a measure
    // rather than an offset within one.
    if (m_entry_pos.m_count == kMeasureEndCount || m_entry_pos.m_marker == 0)
        m_entry_pos = position;
    m_entry_start = m_entry_pos;
}

bool UI_midi_input::startStepEntry(Score_document& document, UI_state& state, std::int32_t part_id,
                                   std::vector<std::uint8_t> voices, std::uint8_t staff, const Score_pos& position)
{
    Score_part* part = document.findPart(part_id);
    if (part_id == 0 || part == nullptr || part->partType() == kPartTypeSequence || position.m_marker == 0 ||
        voices.empty())
        return false;
    // Moving the entry point while already in step mode keeps the history, the pending chord and
    // the held keys; only entering the mode clears them.
    if (state.modes().mode() != kModeStep) {
        state.setUIMode(kModeStep);
        m_entry_history.clear();
        m_chord_notes.clear();
        m_held_keys.clear();
    }
    setStepPosition(document, part_id, voices, staff, position);
    state.clearSelection();
    // m_entry_pos is used rather than the argument, because setStepPosition may have picked an
    // earlier place in the voice.
    state.selection().setStart(m_entry_pos);
    state.selection().setEnd(m_entry_pos);
    if (state.selection().partId() != part_id) {
        state.selection().setPartId(part_id);
        state.markChanged(UI_change::part_voice);
    }
    state.selection().setStaffNum(m_staff);
    state.markChanged(UI_change::input_areas);
    state.markChanged(UI_change::redraw);
    return true;
}

// Collects one note into the pending chord. The chord is written later, by a gap in time, by the
// release of the last key or by a flush; a nonzero result means that this note's arrival caused an
// earlier chord to be written.
std::int32_t UI_midi_input::stepNoteOn(Score_model& document, UI_state& state, const Ply_midi_in_record& record)
{
    const Ply_midi_message& m = record.message;
    if (m.data2 < m_min_velocity) {
        logMessage(kLogMidi, u"Skipping note on with velocity %d", int(m.data2));
        return 0;
    }
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepNoteOn()");
        return 0;
    }
    // Done before the new note is read: writing the earlier chord moves the entry position, and
    // both the key signature and the new note's start time must come from the new position.
    const std::int32_t result = applyChordGap(document, state, record.time);
    part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr)
        return result;
    std::int32_t tonic = 0;
    std::int32_t mode = 0;
    keyAtStaff1(*part, m_entry_pos, tonic, mode);
    // With no key down this note begins a new chord, so anything still pending is discarded.
    if (m_held_keys.empty())
        m_chord_notes.clear();
    UI_midi_note note;
    // Channel and note number together identify a key, so the same note on two channels counts as
    // two keys: channel 1, note 60 is 316. noteEntryOff builds the same number.
    note.key = std::uint32_t(m.channel) * 256u + m.data1;
    note.on_time = record.time;
    note.pitch.spellInKey(m.data1, tonic, mode, false);
    note.start = note.end = scoreTimeAtPos(document, m_entry_pos);
    note.velocity = float(m.data2) / 127.0f;
    const bool repeated = !m_chord_notes.empty() && m_chord_notes.front().pitch == note.pitch &&
                          m_chord_notes.front().string == note.string;
    if (!repeated)
        m_chord_notes.push_back(note);
    m_held_keys.insert(note.key);
    m_echo_notes.push_back(note);
    return result;
}

// Decides from timing alone whether the note arriving at t ends the pending chord, for players who
// overlap their chords. c and d are the latest and second latest onsets. Fewer than two pending
// notes give no gap to compare with, so nothing is written.
std::int32_t UI_midi_input::applyChordGap(Score_model& document, UI_state& state, std::uint32_t t)
{
    if (m_chord_notes.size() < 2)
        return 0;
    std::vector<std::uint32_t> times;
    for (const UI_midi_note& n : m_chord_notes)
        times.push_back(n.on_time);
    std::sort(times.begin(), times.end());
    const std::uint32_t c = times[times.size() - 1];
    const std::uint32_t d = times[times.size() - 2];
    if (t <= c)
        return 0;
    // A long pause after the last onset ends the chord whatever the earlier spacing was.
    if (t - c > 1000) {
        const std::vector<UI_midi_note> chord = std::move(m_chord_notes);
        m_chord_notes.clear();
        return insertChord(document, state, chord) ? 1 : 0;
    }
    // A note this close to the second latest onset still belongs to the same chord.
    if (t - d <= 250)
        return 0;
    // r compares the new gap with the one before it. Two onsets at the same time give infinity, so
    // once past the 250 limit they end the chord: onsets 0 and 0 with a new note at 300 are
    // written.
    const double r = c == d ? std::numeric_limits<double>::infinity() : double(t - c) / double(c - d);
    // The new note stands apart from the others: onsets 0 and 100 with a new note at 450 give
    // 350/100 = 3.5, and the whole chord is written.
    if (r > 3.0) {
        const std::vector<UI_midi_note> chord = std::move(m_chord_notes);
        m_chord_notes.clear();
        return insertChord(document, state, chord) ? 1 : 0;
    }
    // The last note lies nearer to the new one than to its predecessors: onsets 0 and 300 with a
    // new note at 350 give 50/300, about 0.17. The last note is held back to begin the next chord
    // and the others are written. Ratios from 1/3 to 3 write nothing, and the new note joins the
    // chord.
    if (r < 1.0 / 3.0) {
        const UI_midi_note last = m_chord_notes.back();
        m_chord_notes.pop_back();
        const std::vector<UI_midi_note> chord = std::move(m_chord_notes);
        m_chord_notes.clear();
        const bool written = insertChord(document, state, chord);
        m_chord_notes.push_back(last);
        // Echoed again because an earlier drain may already have cleared its echo, while the note
        // is still waiting to be written.
        m_echo_notes.push_back(last);
        return written ? 1 : 0;
    }
    return 0;
}

// The chord is written when the last held key is released, so keys may go up in any order before
// that.
std::int32_t UI_midi_input::noteEntryOff(Score_model& document, UI_state& state, const Ply_midi_in_record& record)
{
    const Ply_midi_message& m = record.message;
    const std::uint32_t key = std::uint32_t(m.channel) * 256u + m.data1;
    // An unmatched release is only logged. The function carries on, and with no key held a pending
    // chord is still written.
    if (m_held_keys.erase(key) == 0)
        logMessage(kLogError, u"MIDI noteEntryOff: didn't find note '%u'", unsigned(key));
    if (!m_held_keys.empty() || m_chord_notes.empty())
        return 0;
    // Only the key released last gets its release time here. insertChord skips its short-hold test
    // for notes whose off_time is zero.
    for (UI_midi_note& n : m_chord_notes)
        if (n.key == key)
            n.off_time = record.time;
    const std::vector<UI_midi_note> chord = std::move(m_chord_notes);
    m_chord_notes.clear();
    return insertChord(document, state, chord) ? 1 : 0;
}

// Writes the pending chord without waiting for the keys to go up. The held keys are forgotten, so
// their later releases are logged as not found and write nothing.
bool UI_midi_input::flushStepChord(Score_model& document, UI_state& state)
{
    if (m_chord_notes.empty())
        return false;
    const std::vector<UI_midi_note> chord = std::move(m_chord_notes);
    m_chord_notes.clear();
    m_held_keys.clear();
    return insertChord(document, state, chord);
}

std::vector<Score_pitch> UI_midi_input::stepChordPitches() const
{
    std::vector<Score_pitch> out;
    for (const UI_midi_note& n : m_chord_notes)
        out.push_back(n.pitch);
    return out;
}

// Works on pitch classes, so octaves, doublings and inversions make no difference. False leaves
// root_index untouched, as happens with fewer than three or more than four distinct classes, or
// with an unlisted pattern such as C, E, G, B.
bool UI_midi_input::recogniseChordRoot(const std::vector<Score_pitch>& pitches, std::int32_t tonic, std::int32_t mode,
                                       std::int32_t& root_index)
{
    std::vector<std::int32_t> classes;
    for (const Score_pitch& p : pitches)
        classes.push_back(pitchClass(p));
    std::sort(classes.begin(), classes.end());
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    if (classes.size() != 3 && classes.size() != 4)
        return false;
    // Intervals are measured from the lowest class, which need not be the root or the lowest note;
    // offset leads from that class to the root.
    const std::int32_t low = classes[0];
    std::vector<std::int32_t> i;
    for (std::size_t k = 1; k < classes.size(); ++k)
        i.push_back(classes[k] - low);
    std::int32_t offset = -1;
    const auto is = [&](std::initializer_list<std::int32_t> want) {
        return std::equal(i.begin(), i.end(), want.begin(), want.end());
    };
    if (classes.size() == 4) {
        // D, F sharp, A and C give the classes 0, 2, 6, 9 and so the intervals 2, 6, 9; offset 2
        // leads from C to the root D.
        if (is({4, 7, 10}) || is({3, 7, 10}))
            offset = 0;
        else if (is({3, 6, 8}))
            offset = 8;
        else if (is({3, 5, 8}) || is({3, 5, 9}))
            offset = 5;
        else if (is({2, 5, 9}) || is({2, 6, 9}))
            offset = 2;
    } else {
        // The six pairs are the three rotations of the major and of the minor triad. A, C, E gives
        // the classes 0, 4, 9 and the intervals 4, 9; offset 9 leads to A.
        if (is({3, 7}) || is({4, 7}))
            offset = 0;
        else if (is({3, 8}))
            offset = 8;
        else if (is({4, 9}))
            offset = 9;
        else if (is({5, 8}) || is({5, 9}))
            offset = 5;
    }
    if (offset < 0)
        return false;
    Score_pitch root;
    // The root is placed between keys 60 and 71 merely to be spelled in the given key: class 0
    // with offset 9 gives key 69. Only the spelling's index is returned, not the octave.
    root.spellInKey(static_cast<std::uint8_t>((low + offset) % 12 + 60), tonic, mode, false);
    root_index = root.spelledIndex();
    return true;
}

// Returns the sounding length of a new item and, inside a tuplet, also writes the tuplet's
// properties to the packet. The duration itself is left to the caller to store.
Score_dur UI_midi_input::newEntryDuration(const UI_state& state, Core_packet& packet) const
{
    // A zero divisor means that no usable duration is set; a quarter stands in for it.
    const Score_dur base = state.entry().duration().m_divis == 0 ? Score_dur{1, 4} : state.entry().duration();
    const std::uint32_t fits = state.entry().tupletFits();
    if (fits == 0) {
        Score_dur dotted = base;
        // Clamped at zero, since a negative count would turn into a huge unsigned number of dots.
        addDots(dotted, static_cast<std::uint32_t>(std::max(state.entry().dots(), 0)));
        return dotted;
    }
    const std::uint32_t into = state.entry().tupletInto();
    packet.setUInt32(PROP_TUPLET_FITS, fits);
    packet.setUInt32(PROP_TUPLET_INTO, into);
    // The length of the whole group: 3 in the time of 2 with a tuplet duration of 1/8 gives 6/24,
    // reduced to 1/4.
    const Score_dur group = reduced(std::uint64_t(fits) * into * state.entry().tupletDuration().m_count,
                                    std::uint64_t(fits) * state.entry().tupletDuration().m_divis);
    packet.setUInt32(PROP_TUPLETGRP_COUNT, group.m_count);
    packet.setUInt32(PROP_TUPLETGRP_DIVIS, group.m_divis);
    // One item is shortened by into/fits: an eighth in a 3:2 tuplet is 2/24, reduced to 1/12, and
    // three of them fill the 1/4 group.
    return reduced(std::uint64_t(base.m_count) * into, std::uint64_t(base.m_divis) * fits);
}

// Turns played notes into a chord at the entry position and moves the position on. False means
// that nothing was written and the position has not moved.
bool UI_midi_input::insertChord(Score_model& document, UI_state& state, const std::vector<UI_midi_note>& notes)
{
    if (notes.empty())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepInsertNotes()");
        return false;
    }
    if (m_entry_pos.m_marker == 0) {
        logMessage(kLogError, u"MIDI entryNoteOff: entry position is invalid");
        return false;
    }
    // Sorted in a copy, by pitch and then by string, so the order in which the keys were struck
    // does not affect the chord.
    std::vector<UI_midi_note> sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(), [](const UI_midi_note& a, const UI_midi_note& b) {
        if (a.pitch == b.pitch)
            return a.string < b.string;
        return a.pitch < b.pitch;
    });
    std::vector<Score_pitch> distinct;
    for (const UI_midi_note& n : sorted)
        if (std::find(distinct.begin(), distinct.end(), n.pitch) == distinct.end())
            distinct.push_back(n.pitch);
    std::int32_t tonic = 0;
    std::int32_t mode = 0;
    keyAtStaff1(*part, m_entry_pos, tonic, mode);
    std::int32_t root = 0;
    // Recognition looks at all the notes played, including those the filters below leave out.
    const bool recognised = recogniseChordRoot(distinct, tonic, mode, root);

    Score_note_items items;
    for (const UI_midi_note& n : sorted) {
        // A release stamped before its onset counts as a hold of 0 and is kept, as is a hold of 60
        // or more; holds from 1 to 59 are dropped as accidental touches.
        const std::uint32_t held = n.off_time >= n.on_time ? n.off_time - n.on_time : 0;
        if (n.off_time != 0 && held >= kReleaseDropMin && held <= kReleaseDropMax)
            continue;
        if (n.velocity < kVelocityFloor)
            continue;
        Score_note_item item;
        item.m_pitch = n.pitch;
        // In a recognised chord the notes are spelled in the major key of its root instead of the
        // score's key, so that the accidentals suit the chord.
        if (recognised)
            item.m_pitch.spellInKey(n.pitch.midiKey(), root, ENUM_TONIC_MODE_MAJOR, false);
        item.m_note_symbol = state.entry().noteSymbol();
        item.m_intensity = -1.0f;
        item.m_ghost = state.entry().ghostNoteEntry();
        items.addIfFree(item);
    }
    // These notes are about to be written or dropped, so their echoes are removed first; otherwise
    // the drain would show them as live input beside the written chord.
    for (const UI_midi_note& n : notes) {
        const auto echo = std::find_if(m_echo_notes.begin(), m_echo_notes.end(),
                                       [&](const UI_midi_note& e) { return e.key == n.key; });
        if (echo != m_echo_notes.end())
            m_echo_notes.erase(echo);
    }
    if (!items.hasItems())
        return false;
    Entry_write how;
    if (!writeEntryNotes(document, state, *part, items, how))
        return false;
    advanceEntryFrom(document, state, how.written, how.past);
    logMessage(kLogMidi, u"MIDI input: added ");
    return true;
}

// Handles three cases at the entry position: existing notes are changed in place, a rest is
// replaced, and an empty place gets a new packet. The caller sets the rhythm and grace flags in
// how; found_notes, written and past come back in it for the advance.
bool UI_midi_input::writeEntryNotes(Score_model& document, UI_state& state, Score_part& part,
                                    const Score_note_items& items, Entry_write& how)
{
    std::size_t index = 0;
    bool measure_missing = false;
    bool found_notes = indexOfTypeAtPos(part, m_entry_pos, m_voice, PACKET_NOTES, index, measure_missing);
    bool found_rest = false;
    Score_pos at = m_entry_pos;
    const Core_packet* replaced = nullptr;
    if (!found_notes && m_entry_pos.m_grace_num == 1) {
        // Before the first grace slot of a beat with none there: the beat's
        // own notes or rest.
        std::size_t beat_index = 0;
        bool beat_missing = false;
        Score_pos beat = m_entry_pos;
        beat.m_grace_num = 0;
        found_notes = indexOfTypeAtPos(part, beat, m_voice, PACKET_NOTES, beat_index, beat_missing);
        if (!found_notes)
            found_rest = indexOfTypeAtPos(part, beat, m_voice, PACKET_REST, beat_index, beat_missing);
        if (found_notes || found_rest) {
            at = beat;
            index = beat_index;
            measure_missing = beat_missing;
        }
    } else if (!found_notes) {
        found_rest = indexOfTypeAtPos(part, at, m_voice, PACKET_REST, index, measure_missing);
    }
    if (found_notes || found_rest) {
        // The delta works with indices but the old packet has to be read as well, so the list is
        // walked to the same index.
        Core_packet_node* node = part.packetList().firstNode();
        for (std::size_t k = 0; k < index && node != part.packetList().endNode(); ++k)
            node = node->m_next;
        if (node == part.packetList().endNode())
            return false;
        replaced = &node->m_packet;
    }
    if (!found_notes && !found_rest)
        insertIndexAt(part, at, m_voice, index, measure_missing);

    Core_packet chord(PACKET_NOTES);
    items.writeToPacket(chord);
    Score_dur written;
    // Notes replaced by notes keep their length, whatever duration is selected for entry, so the
    // rhythm around them still fits.
    if (replaced != nullptr && found_notes) {
        written = durationOf(*replaced);
        chord.setUInt32(PROP_DURATION_COUNT, written.m_count);
        chord.setUInt32(PROP_DURATION_DIVIS, written.m_divis);
    } else if (replaced != nullptr) {
        // A rest hands its length to the chord, so the beat stays filled exactly.
        written = durationOf(*replaced);
        Core_packet scratch(PACKET_NOTES);
        newEntryDuration(state, scratch);
        chord.setUInt32(PROP_DURATION_COUNT, written.m_count);
        chord.setUInt32(PROP_DURATION_DIVIS, written.m_divis);
    } else {
        written = newEntryDuration(state, chord);
        chord.setUInt32(PROP_DURATION_COUNT, written.m_count);
        chord.setUInt32(PROP_DURATION_DIVIS, written.m_divis);
    }
    // Voice and staff are written only when they differ from 1; a packet without them stands for
    // voice 1 and staff 1.
    if (m_voice != 1)
        chord.setUInt8(PROP_VOICE, m_voice);
    if (m_staff != 1)
        chord.setUInt8(PROP_STAFF, m_staff);
    if (state.entry().articulation() != kNoArticulation)
        chord.setEnumCode(PROP_ARTICULATION, static_cast<std::uint16_t>(state.entry().articulation()));
    if (state.entry().rhythmSlash()) {
        chord.setBool(PROP_SHOW_AS_RHYTHM, true);
        chord.setBool(PROP_HIDE_STEM, !state.entry().rhythmSlashHasStem());
    }
    if (how.show_as_rhythm)
        chord.setBool(PROP_SHOW_AS_RHYTHM, true);
    if (how.hide_stem)
        chord.setBool(PROP_HIDE_STEM, true);
    // Notes already there keep their own kind; only a newly placed chord becomes a grace note.
    if (how.grace && !found_notes) {
        chord.setBool(PROP_IS_GRACE_NOTE, true);
        chord.setUInt32(PROP_GRACE_DUR_COUNT, 4);
        chord.setUInt32(PROP_GRACE_DUR_DIVIS, 128);
        entry_reads::setEnteredGraceSlash(state.entry().durationWithDots(), chord);
    }
    std::vector<std::uint16_t> old_codes;
    // Read before the delta is applied, because replaced points into the packet list that the
    // delta edits.
    if (found_notes)
        replaced->getUInt16Vector(PROP_PITCHES, old_codes);

    Core_packet_list delta;
    appendControl(PROP_DELTA_EDIT_PART, m_part_id, delta);
    appendControl(PROP_DELTA_MOVE, static_cast<std::uint32_t>(index), delta);
    if (found_notes) {
        // The chord pushed below then acts as a set of properties laid over the existing packet,
        // so the position is not set again. In the other two cases it is inserted as a packet and
        // needs one.
        appendControl(PROP_DELTA_PROPSET, 1, delta);
    } else if (found_rest) {
        appendControl(PROP_DELTA_DELETE, 1, delta);
        setRhythmicPosition(document, at, chord);
    } else {
        // The marker point has to come before the chord in the delta so that the chord lands
        // inside its measure.
        if (measure_missing) {
            Core_packet marker(PACKET_MARKER_POINT);
            marker.setUInt32(PROP_MARKER, at.m_marker);
            delta.pushBack(marker);
        }
        setRhythmicPosition(document, at, chord);
    }
    delta.pushBack(chord);
    // Judged before the measure grows to hold what was written.
    how.past = passesScoreEnd(document, written);
    how.found_notes = found_notes;
    how.written = written;
    applyAsNewStep(document, delta);
    // Only a chord put in an empty place uses up a tuplet slot; replacing notes or a rest leaves
    // the count alone.
    if (replaced == nullptr && chord.hasProperty(PROP_TUPLET_FITS))
        state.tupletItemEntered(written);

    if (found_notes && !old_codes.empty()) {
        std::vector<std::uint16_t> new_codes;
        chord.getUInt16Vector(PROP_PITCHES, new_codes);
        std::sort(old_codes.begin(), old_codes.end());
        std::sort(new_codes.begin(), new_codes.end());
        Core_packet_list follow;
        // Attachments tied to single pitches are brought into line with the new chord. The
        // follow-up joins the step just opened, so one undo restores both.
        if (updatePitchAttachments(document, static_cast<std::int32_t>(m_part_id), m_voice, at, old_codes, new_codes,
                                   follow))
            applyDeltaStep(document, follow, false);
    }
    return true;
}

// Writes notes chosen on screen or taken from a template, without the timing and velocity filters
// of insertChord.
bool UI_midi_input::stepInsertNotes(Score_model& document, UI_state& state, Score_note_items& items,
                                    bool show_as_rhythm, bool hide_stem)
{
    // The items are taken over and the caller's list is emptied even when the entry fails, so a
    // retry cannot enter them twice.
    Score_note_items written = std::move(items);
    items.clear();
    if (!written.hasItems())
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in stepInsertNotes()");
        return false;
    }
    if (m_entry_pos.m_marker == 0) {
        logMessage(kLogError, u"MIDI entryNoteOff: entry position is invalid");
        return false;
    }
    // The fretboard's strings are the ones clicked; others are given again.
    if (part->tabStaff() != 0 && state.entry().instrumentClickSource() != kFretboardSource) {
        for (Score_note_item& item : written)
            item.m_tab_string = 0;
        written.assignTabStrings(part->tabTuningAt(m_entry_pos));
    }
    Entry_write how;
    how.show_as_rhythm = show_as_rhythm;
    how.hide_stem = hide_stem;
    how.grace = state.modes().isGraceMode();
    if (!writeEntryNotes(document, state, *part, written, how))
        return false;
    // Melody mode of the instrument the notes came from: the fretboard's
    // own, else the keyboard's and drum pad's.
    const bool single = state.entry().instrumentClickSource() == kFretboardSource
                            ? state.entry().uiGuitarMelodyMode()
                            : state.entry().uiInstrumentSingleNoteEntry();
    // Otherwise the position stays, so that further clicks work on the same place. Changing
    // existing notes does not advance it either.
    if (single && !how.found_notes)
        advanceEntryFrom(document, state, how.written, how.past);
    return true;
}

void UI_midi_input::setEntryTemplate(const Core_packet& notes)
{
    m_entry_template = notes;
}

// Only the notes and the two rhythm flags are taken from the template; the length follows from the
// entry state or from what is replaced. A template without notes does nothing.
bool UI_midi_input::stepInputTemplate(Score_model& document, UI_state& state)
{
    Score_note_items items;
    items.readFromPacket(m_entry_template);
    if (!items.hasItems())
        return false;
    bool show_as_rhythm = false;
    bool hide_stem = false;
    m_entry_template.getBool(PROP_SHOW_AS_RHYTHM, show_as_rhythm);
    m_entry_template.getBool(PROP_HIDE_STEM, hide_stem);
    return stepInsertNotes(document, state, items, show_as_rhythm, hide_stem);
}

// Judges the score's end at the time of the call. After writing notes use advanceEntryFrom with
// the earlier verdict instead, because the write may have lengthened the measure.
void UI_midi_input::advanceEntry(Score_model& document, UI_state& state, const Score_dur& duration)
{
    advanceEntryFrom(document, state, duration, passesEnd(document.metapart(), m_entry_pos, duration));
}

bool UI_midi_input::passesScoreEnd(Score_document& document, const Score_dur& duration) const
{
    return passesEnd(document.metapart(), m_entry_pos, duration);
}

void UI_midi_input::advanceEntryFrom(Score_model& document, UI_state& state, const Score_dur& duration, bool past)
{
    state.markChanged(UI_change::cursor);
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_entry_pos.m_marker == 0)
        return;
    Score_pos next = posAfterDuration(document.metapart(), m_entry_pos, duration.m_count, duration.m_divis);
    // The end of a measure and the start of the next are the same moment; the next start is used
    // so that the following entry goes into the new measure. After the last measure there is none,
    // and the end position stays.
    if (next.m_count == kMeasureEndCount) {
        const auto& cache = document.metapart().markerCache();
        const auto later = cache.upper_bound(next.m_marker);
        if (later != cache.end() && later->first != kEndMarker)
            next = Score_pos(later->first, 0, 1, 0);
    }
    // Running off the end closes step entry. The entry position and the history keep their last
    // values, so lastEntryPosition still works.
    if (past || next.m_marker == 0) {
        state.clearSelection();
        state.setUIMode(kModeSelect);
        return;
    }
    // The old position is saved before it is overwritten; lastEntryPosition returns the newest one
    // saved.
    m_entry_history.push_back(m_entry_pos);
    m_entry_pos = next;
    state.selection().setStart(next);
    state.selection().setEnd(next);
}

// Moves the entry position to the start of the selection after an undo, and records the position
// left behind. Without a valid position on both sides, or when the two agree, nothing changes; the
// result is true in every case.
bool UI_midi_input::followUndo(Score_model& /*document*/, UI_state& state)
{
    if (m_entry_pos.m_marker == 0 || state.selection().start().m_marker == 0 ||
        positionsEqual(state.selection().start(), m_entry_pos))
        return true;
    m_entry_history.push_back(m_entry_pos);
    m_entry_pos = state.selection().start();
    return true;
}

Score_pos UI_midi_input::lastEntryPosition() const
{
    // With no history the position has marker 0, which the entry functions here treat as invalid.
    return m_entry_history.empty() ? Score_pos(0, 0, 1, 0) : m_entry_history.back();
}
