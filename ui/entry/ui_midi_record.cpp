// Real-time recording: the take collected while the score plays, turned
// into score time over the dispatcher's time pairs and written into the part.
#include "ui/entry/ui_midi_input.h"

#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_seq_notation.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "platform/threads.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "score/document/score_part.h"
#include "score/layout/score_layout.h"
#include "score/maps/score_time.h"
#include "score/model/score_model.h"
#include "score/records/score_note_items.h"
#include "score/rhythm/score_rhythm_table.h"
#include "util/log.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr std::int32_t kLogMidi = 256;
constexpr std::int32_t kLogError = 1;
// Status bytes with the channel bits cleared, the form statusOf returns. 144 is 0x90, so a note-on
// on any channel compares equal to it.
constexpr std::uint32_t kStatusNoteOff = 128;
constexpr std::uint32_t kStatusNoteOn = 144;
constexpr std::uint32_t kStatusKeyPressure = 160;
constexpr std::uint32_t kStatusControl = 176;
constexpr std::uint32_t kStatusProgram = 192;
constexpr std::uint32_t kStatusChannelPressure = 208;
constexpr std::uint32_t kStatusPitchBend = 224;
// Never recorded: control change 30 on channel byte 8.
constexpr std::uint8_t kSkippedController = 30;
constexpr std::uint8_t kSkippedControllerChannel = 8;
constexpr std::int32_t kEndStop = 2;
constexpr std::int32_t kTriggerResume = 4;

// Clears the low four bits, which hold the channel in channel messages. Every system message
// therefore comes out as 0xF0, and recordMessage uses that one value to drop them all.
std::uint32_t statusOf(const Ply_midi_message& m)
{
    return m.status & 0xF0u;
}

bool isNoteOn(const Ply_midi_message& m)
{
    return statusOf(m) == kStatusNoteOn && m.data2 > 0;
}

// MIDI lets a keyboard send a note-on with velocity 0 in place of a note-off, so both forms end a
// note. isNoteOn excludes velocity 0 for the same reason; no message satisfies both tests.
bool isNoteOff(const Ply_midi_message& m)
{
    return statusOf(m) == kStatusNoteOff || (statusOf(m) == kStatusNoteOn && m.data2 == 0);
}

// Carries both clocks over: score times as they stood when the message was handled, and the
// millisecond stamps. finishRecord needs the stamps to work out better score times once playback
// has stopped.
Score_seq_item noteItem(const UI_midi_note& note)
{
    Score_seq_item item;
    item.m_item_type = kSeqItemNote;
    item.m_start_rtime = note.start;
    item.m_stop_rtime = note.end;
    item.m_on_stamp = note.on_time;
    item.m_off_stamp = note.off_time;
    item.m_pitch = note.pitch;
    item.m_tab_string = note.string;
    item.m_velocity = note.velocity;
    return item;
}

// Score time that the dispatcher reports for its audio right now. Without a dispatcher it is 0.0,
// so messages are still taken but all land at the start of the score.
double currentRtime(const Ply_control* dispatcher)
{
    return dispatcher != nullptr ? dispatcher->audioScoreTime() : 0.0;
}

void keyAt(const Score_part& part, const Score_pos& pos, std::int32_t& tonic, std::int32_t& mode)
{
    tonic = ENUM_TONIC_C;
    mode = ENUM_TONIC_MODE_MAJOR;
    const Score_rhythm_part_env env(part);
    // C major is set again on failure, so the result does not depend on what a failed lookup left
    // in the two outputs.
    if (!env.keyAt(1, pos, tonic, mode)) {
        tonic = ENUM_TONIC_C;
        mode = ENUM_TONIC_MODE_MAJOR;
    }
}

// Which kinds a take holds, for the packets a plain recording replaces.
struct Recorded_kinds {
    // Controllers are kept by number, the other kinds as a plain yes or no. A take holding only
    // controller 7 replaces recorded controller 7 data and leaves controller 1, the notes and the
    // pitch bends alone.
    bool notes = false;
    std::set<std::uint16_t> controllers;
    bool programs = false;
    bool bends = false;
    bool channel_pressure = false;
    bool key_pressure = false;
};

Recorded_kinds kindsOf(const std::vector<Score_seq_item>& items)
{
    Recorded_kinds kinds;
    for (const Score_seq_item& item : items) {
        if (item.m_item_type == kSeqItemNote) {
            kinds.notes = true;
            continue;
        }
        switch (item.m_midi_opcode) {
        case ENUM_MIDI_OPCODE_CONTROLLER_CHANGE:
            kinds.controllers.insert(item.m_midi_cc);
            break;
        case ENUM_MIDI_OPCODE_PROGRAM_CHANGE:
            kinds.programs = true;
            break;
        case ENUM_MIDI_OPCODE_PITCH_BEND:
            kinds.bends = true;
            break;
        case ENUM_MIDI_OPCODE_CHANNEL_PRESSURE:
            kinds.channel_pressure = true;
            break;
        case ENUM_MIDI_OPCODE_KEY_PRESSURE:
            kinds.key_pressure = true;
            break;
        default:
            break;
        }
    }
    return kinds;
}

// Decides by kind alone; the caller has already checked the time range. Packets that are neither
// sequence notes nor sequence MIDI are kept, whatever the take holds.
bool replaced(const Core_packet& packet, const Recorded_kinds& kinds)
{
    if (packet.type() == PACKET_SEQUENCE_NOTE)
        return kinds.notes;
    if (packet.type() != PACKET_SEQUENCE_MIDI)
        return false;
    // Starting from NONE sends a packet without a readable opcode to the default case, so it is
    // kept rather than deleted.
    std::uint16_t opcode = ENUM_MIDI_OPCODE_NONE;
    packet.getEnumCode(PROP_MIDI_OPCODE, opcode);
    switch (opcode) {
    case ENUM_MIDI_OPCODE_CONTROLLER_CHANGE: {
        std::int32_t cc = 0;
        packet.getInt(PROP_MIDI_CC, cc);
        return kinds.controllers.count(static_cast<std::uint16_t>(cc)) != 0;
    }
    case ENUM_MIDI_OPCODE_PROGRAM_CHANGE:
        return kinds.programs;
    case ENUM_MIDI_OPCODE_PITCH_BEND:
        return kinds.bends;
    case ENUM_MIDI_OPCODE_CHANNEL_PRESSURE:
        return kinds.channel_pressure;
    case ENUM_MIDI_OPCODE_KEY_PRESSURE:
        return kinds.key_pressure;
    default:
        return false;
    }
}

}  // namespace

void UI_midi_input::engageRecord(Score_model& document, Score_layout& layout, UI_state& state, std::int32_t part_id,
                                 std::uint8_t staff_num, const Score_pos& position, bool overdub)
{
    // Checked before anything is changed: with a bad part the mode, the selection and an earlier
    // take stay as they were.
    if (part_id == 0 || document.findPart(part_id) == nullptr)
        return;
    // The position, part and overdub flag stored here are what startRecord, the message handlers
    // and finishRecord work from, so this must run before them.
    m_voice = state.currentVoice(staff_num);
    m_part_id = static_cast<std::uint32_t>(part_id);
    m_record_start = position;
    m_overdub = overdub;
    // Set directly: the mode setter's own side effects must not run.
    state.modes().setMode(kModeRecordEngaged);
    state.markChanged(UI_change::mode);
    state.markChanged(UI_change::redraw);
    state.setPlayPos(position);
    state.selection().setStart(position);
    state.selection().setEnd(position);
    state.selection().setPartId(part_id);
    state.selection().setStaffNum(staff_num);
    // A new take starts empty. Keys still listed as held from an earlier one would otherwise be
    // closed and written by finishRecord.
    m_record_notes.clear();
    m_recorded.clear();
    if (Ply_control* dispatcher = getDispatcher()) {
        dispatcher->resetPlayOptions();
        dispatcher->setTriggerOptions(true, static_cast<std::int32_t>(layout.m_trigger_part), 0, true,
                                      state.modes().damperActive());
        dispatcher->setEndMode(kEndStop, false);
        Ply_play_options options;
        // The score is compiled with the trigger settings made above, and only then is the
        // dispatcher asked to move to the position.
        dispatcher->compileScore(document, options);
        dispatcher->requestReposition(position);
    }
    state.markChanged(UI_change::cursor);
    state.markChanged(UI_change::input_areas);
    state.markChanged(UI_change::redraw);
}

bool UI_midi_input::startRecord(Score_model& document, UI_state& state)
{
    const Score_part& meta = document.metapart();
    // Playback runs to the end of the last measure, not to the end of a selection, so a take can
    // go on until the score is over.
    const Score_pos end(meta.lastMarker(), kMeasureEndCount, 1, 0);
    bool metronome = state.modes().metronomeInRecord();
    std::int32_t count = state.modes().countInMeasures();
    Score_pos click_until{0, 0, 1, 0};
    Score_pos play_start = m_record_start;
    // The count-in measures are taken from the music before the start as far as there are any;
    // what is missing stays as a count-in. With a count of 2 and a start in the second measure,
    // one step back is possible: play begins at the first measure after 1 counted measure.
    if (state.modes().preroll()) {
        const auto& cache = meta.markerCache();
        auto it = cache.find(m_record_start.m_marker);
        std::int32_t steps = 0;
        // Stops at the first marker, or after count steps. A start marker that the cache lacks
        // gives end(), so no step is taken and the marker itself is used below.
        while (it != cache.end() && it != cache.begin() && steps < count) {
            --it;
            ++steps;
        }
        const std::uint32_t marker = it != cache.end() ? it->first : m_record_start.m_marker;
        count -= steps;
        // Play begins at the head of the measure, even when no step back was possible and the
        // record start lies inside it.
        play_start = Score_pos(marker, 0, 1, 1);
        // A click wanted for the pre-roll only: the metronome is switched on but ends at the
        // record start. If it is on for the whole recording anyway, no end is set here.
        if (state.modes().prerollClick() && !state.modes().metronomeInRecord()) {
            metronome = true;
            click_until = m_record_start;
        }
    }
    if (Ply_control* dispatcher = getDispatcher()) {
        dispatcher->setTriggerOptions(false, 0, 0, false, false);
        dispatcher->setMetronome(metronome);
        dispatcher->setMetronomeEnd(click_until);
        dispatcher->setCountIn(count);
        dispatcher->setEndMode(kEndStop, false);
        dispatcher->requestPlay(play_start, end);
    }
    state.setUIMode(kModeRecord);
    return true;
}

// Compares positions only and does not look at the mode. The range is open upwards because the end
// of a take is not known while it runs.
bool UI_midi_input::isRecordingAt(std::uint32_t part_id, std::uint32_t marker) const
{
    return part_id == m_part_id && marker >= m_record_start.m_marker;
}

// Returns 0 on every path, since the result counts edits and the score is not touched until
// finishRecord. Notes go to their own handlers; other channel messages become items with no
// length.
std::int32_t UI_midi_input::recordMessage(Score_model& document, UI_state& state, const Ply_midi_in_record& record)
{
    const Ply_midi_message& m = record.message;
    if (isNoteOn(m)) {
        recordInput(document, state, record);
        return 0;
    }
    // Has to come before the status switch, which has no case for notes and would drop a note-off,
    // leaving the key held until the take ends.
    if (isNoteOff(m)) {
        recordNoteOff(document, record);
        return 0;
    }
    const std::uint32_t status = statusOf(m);
    if (status == 0xF0u ||
        (status == kStatusControl && m.data1 == kSkippedController && m.channel == kSkippedControllerChannel))
        return 0;
    const double rtime = currentRtime(getDispatcher());
    logMessage(kLogMidi, u"Received at %g (%u)", rtime, unsigned(record.time));
    if (document.findPart(static_cast<std::int32_t>(m_part_id)) == nullptr)
        return 0;
    Score_seq_item item;
    item.m_item_type = kSeqItemMidi;
    // Start and stop are equal because these messages mark a moment. finishRecord converts both
    // stamps, and being equal they give equal times again.
    item.m_start_rtime = item.m_stop_rtime = rtime;
    item.m_on_stamp = item.m_off_stamp = record.time;
    item.m_velocity = 0.0f;
    switch (status) {
    case kStatusKeyPressure:
        item.m_midi_opcode = ENUM_MIDI_OPCODE_KEY_PRESSURE;
        item.m_midi_cc = m.data1;
        item.m_midi_value = m.data2;
        break;
    case kStatusControl:
        item.m_midi_opcode = ENUM_MIDI_OPCODE_CONTROLLER_CHANGE;
        item.m_midi_cc = m.data1;
        item.m_midi_value = m.data2;
        break;
    case kStatusProgram:
        item.m_midi_opcode = ENUM_MIDI_OPCODE_PROGRAM_CHANGE;
        // Program change and channel pressure carry a single data byte, so the value is in data1
        // and data2 is not read.
        item.m_midi_value = m.data1;
        break;
    case kStatusChannelPressure:
        item.m_midi_opcode = ENUM_MIDI_OPCODE_CHANNEL_PRESSURE;
        item.m_midi_value = m.data1;
        break;
    case kStatusPitchBend:
        item.m_midi_opcode = ENUM_MIDI_OPCODE_PITCH_BEND;
        // Joins two 7-bit halves into a 14-bit value, data2 being the upper one. Bytes 0 and 64
        // give 64 * 128 + 0 = 8192, the centre position; the largest is 127 * 128 + 127 = 16383.
        item.m_midi_value = static_cast<std::uint16_t>(m.data2 * 128u + m.data1);
        break;
    default:
        return 0;
    }
    m_recorded.push_back(item);
    return 0;
}

void UI_midi_input::recordInput(Score_model& document, UI_state& state, const Ply_midi_in_record& record)
{
    const Ply_midi_message& m = record.message;
    // Tested first, so a touch that is too soft neither releases a waiting start nor enters the
    // held notes. Its note-off later finds no match in recordNoteOff and is ignored.
    if (m.data2 < m_min_velocity) {
        logMessage(kLogMidi, u"Skipping note on with velocity %d", int(m.data2));
        return;
    }
    Ply_control* dispatcher = getDispatcher();
    double rtime = 0.0;
    if (state.modes().playWaiting()) {
        // The first note releases the start that waits for it.
        if (dispatcher != nullptr)
            dispatcher->trigger(kTriggerResume, float(m.data2) / 127.0f, 0.0f);
        state.modes().setPlayWaiting(false);
        // Playback was still waiting, so the dispatcher's time is not used; the note that sets it
        // going is placed exactly at the record start.
        rtime = scoreTimeAtPos(document, m_record_start);
    } else {
        rtime = currentRtime(dispatcher);
    }
    logMessage(kLogMidi, u"Received at %g (%u)", rtime, unsigned(record.time));
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in recordInput()");
        return;
    }
    std::int32_t tonic = 0;
    std::int32_t mode = 0;
    // The key in force at the record start spells every note of the take, including notes played
    // after a later key change.
    keyAt(*part, m_record_start, tonic, mode);
    UI_midi_note note;
    // Channel and note number together, so the same note on two channels counts as two keys.
    // Channel byte 2 and note 60 give 2 * 256 + 60 = 572; recordNoteOff builds the key the same
    // way to find the note.
    note.key = std::uint32_t(m.channel) * 256u + m.data1;
    note.on_time = record.time;
    // The end is provisional. recordNoteOff or finishRecord sets it, and off_time stays 0 until
    // then to mark the key as held.
    note.start = note.end = rtime;
    note.pitch.spellInKey(m.data1, tonic, mode, false);
    note.velocity = float(m.data2) / 127.0f;
    m_echo_notes.push_back(note);
    m_record_notes.push_back(note);
}

void UI_midi_input::recordNoteOff(Score_model& document, const Ply_midi_in_record& record)
{
    const Ply_midi_message& m = record.message;
    const double rtime = currentRtime(getDispatcher());
    logMessage(kLogMidi, u"Received at %g (%u)", rtime, unsigned(record.time));
    if (document.findPart(static_cast<std::int32_t>(m_part_id)) == nullptr)
        return;
    const std::uint32_t key = std::uint32_t(m.channel) * 256u + m.data1;
    // Takes the earliest held entry of the key. If a key was struck twice without a release
    // between, the first release ends the first stroke.
    const auto it =
        std::find_if(m_record_notes.begin(), m_record_notes.end(), [&](const UI_midi_note& n) { return n.key == key; });
    if (it == m_record_notes.end())
        return;
    it->end = rtime;
    it->off_time = record.time;
    // Unsigned subtraction stays right when the millisecond clock wraps: on at 4294967290 and off
    // at 10 gives 16.
    const std::uint32_t held = it->off_time - it->on_time;
    // A note exactly as long as the minimum is kept. Shorter ones are left out of the take, but
    // are still removed from the held notes below.
    if (held < m_min_duration) {
        logMessage(kLogMidi, u"Skipping note with duration %d", int(held));
    } else {
        m_recorded.push_back(noteItem(*it));
        m_echo_notes.push_back(*it);
    }
    m_record_notes.erase(it);
}

bool UI_midi_input::finishRecord(Score_model& document, UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    // Both clocks are read before the stop request, so they describe the same moment of playback
    // and can serve as one time pair further down.
    const double r = currentRtime(dispatcher);
    const std::uint32_t t = platform::millisecondClock();
    if (dispatcher != nullptr) {
        dispatcher->requestStop();
        dispatcher->stopAllPitches();
    }
    // Keys still down when recording stops end at that moment. The minimum duration is not applied
    // to them.
    for (UI_midi_note& note : m_record_notes) {
        note.end = r;
        note.off_time = t;
        m_recorded.push_back(noteItem(note));
    }
    m_record_notes.clear();
    // The shared way out of every path below. It empties the take, so the items must be written
    // before it is called, and it folds the selection to its start so that the play position and
    // selection agree.
    const auto finish = [&](bool written) {
        m_recorded.clear();
        state.setUIMode(kModeSelect);
        state.markChanged(UI_change::input_areas);
        state.setPlayPos(state.selection().start());
        state.selection().setEnd(state.selection().start());
        return written;
    };
    if (m_recorded.empty())
        return finish(false);
    // Pairs of millisecond time and score time from the playback just done. They replace the times
    // read on arrival, which include the delay until the window's thread drained the message.
    std::vector<std::pair<double, double>> pairs;
    if (dispatcher != nullptr && dispatcher->getLastPlayedHostTimeToRTime(pairs)) {
        if (pairs.empty()) {
            // The rtimes taken on arrival stand.
            logMessage(kLogError, u"getLastPlayedHostTimeToRTime came back empty");
        } else {
            // An odd count is completed with the stop moment. With the single pair (1000, 0.0), a
            // stop at 3000 and r = 2.0, a stamp of 2000 becomes 1.0; one pair alone could not be
            // interpolated.
            if (pairs.size() % 2 != 0)
                pairs.emplace_back(double(t), r);
            // One index serves all items. The take is ordered by when notes ended, so a long
            // note's on stamp can lie before the previous item's, and the search must be able to
            // go back.
            std::size_t window = 0;
            for (Score_seq_item& item : m_recorded) {
                double converted = 0.0;
                // When no conversion is possible the arrival time stays. That holds for keys
                // closed by the stop when the pair added above is the last: their stamp equals its
                // time, and they keep r.
                if (hostTimeToRTime(pairs, window, double(item.m_on_stamp), converted))
                    item.m_start_rtime = converted;
                if (hostTimeToRTime(pairs, window, double(item.m_off_stamp), converted))
                    item.m_stop_rtime = converted;
            }
        }
    }
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        logMessage(kLogError, u"Invalid part ID in finishRecord()");
        return finish(false);
    }
    if (part->partType() == kPartTypeSequence) {
        bool merge = false;
        // An overdub adds to what is there. A plain take first clears its own kinds between the
        // record start and the stop; merge is true only if that made an undo step which the new
        // items can join, so one Undo takes back both.
        if (!m_overdub)
            merge = replaceRecordedRange(document, *part, m_recorded, scoreTimeAtPos(document, m_record_start), r);
        // Looked up again because the deletion has just edited the document, and the earlier
        // pointer is not relied on after that.
        part = document.findPart(static_cast<std::int32_t>(m_part_id));
        if (part != nullptr)
            appendRecordedItems(document, *part, m_recorded, merge);
    } else {
        TPosition_tween tween;
        Score_pos end;
        // If the stop time has no position in the score, the end of the last measure bounds the
        // notation instead.
        if (posAtScoreTime(document, r, tween, false))
            end = tween.m_pos1;
        else
            end = Score_pos(document.metapart().lastMarker(), kMeasureEndCount, 1, 0);
        quantizeToNotation(document, *part, state.modes().quantize(), m_recorded, m_record_start, end, false);
    }
    return finish(true);
}

bool UI_midi_input::hostTimeToRTime(const std::vector<std::pair<double, double>>& pairs, std::size_t& window,
                                    double time, double& rtime)
{
    // Interpolation needs two pairs, and window must have a successor. The loops below keep window
    // + 1 inside the list, so the caller can pass the same index again, even after a false result.
    if (pairs.size() < 2 || window + 1 >= pairs.size())
        return false;
    // With >= a time equal to a pair's moves on to that pair, so of two pairs at the same time the
    // later one counts. A time at or after the last pair returns false and leaves rtime alone.
    while (time >= pairs[window + 1].first) {
        if (window + 2 >= pairs.size())
            return false;
        ++window;
    }
    while (time < pairs[window].first) {
        // Before the first pair there is nothing to interpolate from, so such a time is pinned to
        // the first pair's score time and counts as converted.
        if (window == 0) {
            rtime = pairs[0].second;
            return true;
        }
        --window;
    }
    const auto& [t0, r0] = pairs[window];
    const auto& [t1, r1] = pairs[window + 1];
    if (time > t1)
        return false;
    if (t0 == t1) {
        rtime = r0;
        return true;
    }
    const double clamped = std::clamp(time, t0, t1);
    // Straight line between the two pairs. With (2000, 2.0) and (3000, 3.0), a time of 2500 gives
    // 2.0 + 1.0 * 500 / 1000 = 2.5.
    rtime = r0 + (r1 - r0) * (clamped - t0) / (t1 - t0);
    return true;
}

bool UI_midi_input::replaceRecordedRange(Score_model& document, Score_part& part,
                                         const std::vector<Score_seq_item>& items, double from, double to)
{
    const Recorded_kinds kinds = kindsOf(items);
    std::set<std::uint32_t> doomed;
    std::uint32_t index = 0;
    // The index counts every packet of the timeline, including those skipped by continue, because
    // the deletions address packets by their place in the whole list.
    for (auto c = part.timelineList().cursor(); c.next(); ++index) {
        const Core_packet& packet = *c.packet();
        double start = 0.0;
        // Only the start decides, with both ends included. A note that begins before from and
        // sounds into the range is kept, and so is a packet without a start time.
        if (packet.getDouble(PROP_START_RTIME, start) != 0 || start < from || start > to)
            continue;
        if (replaced(packet, kinds))
            doomed.insert(index);
    }
    // Returning before a step is applied matters to the caller: false tells it there is no
    // deletion step for the new items to join.
    if (doomed.empty())
        return false;
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    // Names the part whose timeline the following packets edit, so it has to be first in the
    // delta.
    select.setUInt32(PROP_DELTA_EDIT_PART_TM, part.partId());
    delta.pushBack(select);
    appendPacketDeletions(doomed, 0u, delta);
    applyAsNewStep(document, delta);
    return true;
}

bool UI_midi_input::appendRecordedItems(Score_model& document, Score_part& part,
                                        const std::vector<Score_seq_item>& items, bool merge)
{
    Core_packet_list delta;
    Core_packet select(PACKET_DELTA_CONTROL);
    select.setUInt32(PROP_DELTA_EDIT_PART_TM, part.partId());
    delta.pushBack(select);
    Core_packet move(PACKET_DELTA_CONTROL);
    // The count is one past the last index, which puts the new packets after all existing ones. It
    // must be read after any deletion, or it would point beyond the shortened list.
    move.setUInt32(PROP_DELTA_MOVE, static_cast<std::uint32_t>(part.timelineList().count()));
    delta.pushBack(move);
    bool any = false;
    for (const Score_seq_item& item : items) {
        if (item.m_item_type == kSeqItemNote) {
            Core_packet packet(PACKET_SEQUENCE_NOTE);
            packet.setDouble(PROP_START_RTIME, item.m_start_rtime);
            packet.setDouble(PROP_STOP_RTIME, item.m_stop_rtime);
            Score_note_items notes;
            Score_note_item note;
            note.m_pitch = item.m_pitch;
            note.m_tab_string = item.m_tab_string;
            note.m_intensity = item.m_velocity;
            // A recorded note packet holds a single note; keys played together become separate
            // packets with their own start and stop times.
            notes.addIfFree(note);
            notes.writeToPacket(packet);
            delta.pushBack(packet);
            any = true;
        } else if (item.m_item_type == kSeqItemMidi) {
            Core_packet packet(PACKET_SEQUENCE_MIDI);
            packet.setDouble(PROP_START_RTIME, item.m_start_rtime);
            packet.setDouble(PROP_STOP_RTIME, item.m_stop_rtime);
            // An item whose opcode cannot be stored is dropped before it reaches the delta; the
            // rest of the take is still written.
            if (packet.setEnumCode(PROP_MIDI_OPCODE, static_cast<std::uint16_t>(item.m_midi_opcode)) != 0) {
                logMessage(kLogError, u"Recorded MIDI item with opcode %d skipped", int(item.m_midi_opcode));
                continue;
            }
            packet.setUInt16(PROP_MIDI_VALUE, item.m_midi_value);
            if (item.m_midi_opcode == ENUM_MIDI_OPCODE_CONTROLLER_CHANGE)
                packet.setUInt8(PROP_MIDI_CC, item.m_midi_cc);
            delta.pushBack(packet);
            any = true;
        }
    }
    // Without this an empty take, or one whose items were all skipped, would apply a delta that
    // only selects and moves.
    if (!any)
        return false;
    // The last argument asks for a new undo step, hence the negation: merge true adds to the step
    // of the deletion just made.
    applyDeltaStep(document, delta, !merge);
    return true;
}
