// The velocity and tempo overdubs: playing along with the score in trigger
// playback, each stroke setting the loudness of the next notes, or the
// dispatcher's tempo taps written as "Replay" packets.
#include "ui/entry/ui_midi_input.h"

#include "ui/edit/ui_edit_deltas.h"
#include "ui/entry/ui_entry_reads.h"
#include "ui/state/ui_mode_codes.h"
#include "ui/state/ui_state.h"

#include "core/core_enum_codes.h"
#include "playback/destination/ply_midi_in.h"
#include "playback/dispatcher/ply_control.h"
#include "playback/dispatcher/ply_play_options.h"
#include "playback/dispatcher/ply_replay_packet.h"
#include "score/document/score_part.h"
#include "score/document/score_part_cursor.h"
#include "score/layout/score_layout.h"
#include "score/model/score_model.h"
#include "util/log.h"

#include <map>
#include <set>
#include <tuple>

namespace {

constexpr std::int32_t kDubLogError = 1;
constexpr std::int32_t kDubEndStop = 2;

// A tap's place: marker, "Specific count", "Specific divis".
using Tap_key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;

// Measure by measure, then by the offset's value.
struct Tap_order {
    // Offsets are compared as count/divis fractions by cross-multiplying, so nothing is rounded:
    // 1/4 against 3/8 compares 1*8 = 8 with 3*4 = 12. The 64-bit products cannot overflow from
    // 32-bit factors.
    bool operator()(const Tap_key& a, const Tap_key& b) const
    {
        if (std::get<0>(a) != std::get<0>(b))
            return std::get<0>(a) < std::get<0>(b);
        const std::uint64_t left = std::uint64_t(std::get<1>(a)) * std::get<2>(b);
        const std::uint64_t right = std::uint64_t(std::get<1>(b)) * std::get<2>(a);
        if (left != right)
            return left < right;
        // Equal offsets spelled differently, such as 1/4 and 2/8, stay separate keys; the tie is
        // broken by count, then by divis.
        return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
    }
};

// Whatever plays stops at once.
void stopRunning(Ply_control* dispatcher)
{
    if (dispatcher != nullptr && dispatcher->isPlaying())
        dispatcher->stopNow();
}

// Unlike stopRunning, this does not ask whether anything is playing: the stop is requested and the
// pitches are silenced whenever there is a dispatcher.
void stopAndSilence(Ply_control* dispatcher)
{
    if (dispatcher == nullptr)
        return;
    dispatcher->requestStop();
    dispatcher->stopAllPitches();
}

// The common way out of both dubs. The selection collapses to its start, which also becomes the
// play position.
void leaveDub(UI_state& state)
{
    state.setUIMode(kModeSelect);
    state.markChanged(UI_change::input_areas);
    state.setPlayPos(state.selection().start());
    state.selection().setEnd(state.selection().start());
}

void placeDub(UI_state& state, std::int32_t part_id, std::uint8_t staff, const Score_pos& position)
{
    state.setPlayPos(position);
    state.selection().setPartId(part_id);
    state.selection().setStart(position);
    state.selection().setEnd(position);
    state.selection().setStaffNum(staff);
    state.markChanged(UI_change::input_areas);
    state.markChanged(UI_change::redraw);
}

// The order matters: the options are reset before the trigger options and the end mode are set,
// the score is compiled next, and playing is requested last. A velocity dub passes tempo as false,
// which turns the end mode's flag on.
void playTriggered(Ply_control* dispatcher, Score_model& document, std::int32_t part_id, std::uint8_t voice, bool tempo,
                   const Score_pos& position)
{
    if (dispatcher == nullptr)
        return;
    dispatcher->resetPlayOptions();
    dispatcher->setTriggerOptions(true, part_id, voice, tempo, false);
    dispatcher->setEndMode(kDubEndStop, !tempo);
    Ply_play_options options;
    dispatcher->compileScore(document, options);
    dispatcher->requestPlay(position, Score_pos{});
}

// The list index of the part's "Marker point" of marker, or of the first one
// after it when the part lacks it; the list's count when there is none.
std::uint32_t markerPointIndex(const Score_part& part, std::uint32_t marker, bool& found)
{
    // The index counts every packet, not just marker points, so that it can serve as a delta move.
    // It relies on marker points standing in ascending order. For the list marker 1000, notes,
    // marker 2000: marker 1500 gives 2 with found false, 2000 gives 2 with found true, 3000 gives
    // 3 with found false.
    found = false;
    std::uint32_t index = 0;
    for (const Core_packet_node* node = part.packetList().firstNode(); node != part.packetList().endNode();
         node = node->m_next, ++index) {
        if (node->m_packet.type() != PACKET_MARKER_POINT)
            continue;
        std::uint32_t at = 0;
        node->m_packet.getUInt32(PROP_MARKER, at);
        if (at >= marker) {
            found = at == marker;
            return index;
        }
    }
    return index;
}

}  // namespace

// Running playback is stopped before the arguments are checked, so a false return still leaves the
// dispatcher stopped, but mode, selection and taps are untouched.
bool UI_midi_input::startVelocityDub(Score_model& document, Score_layout& /*layout*/, UI_state& state,
                                     std::int32_t part_id, std::uint8_t staff_num, const Score_pos& position)
{
    Ply_control* dispatcher = getDispatcher();
    stopRunning(dispatcher);
    if (position.m_marker == 0 || part_id == 0 || document.findPart(part_id) == nullptr)
        return false;
    if (state.modes().mode() != kModeVelocityDub)
        state.setUIMode(kModeVelocityDub);
    // Taps left from an earlier dub would otherwise be written by finishVelocityDub along with the
    // new ones.
    m_dub_taps.clear();
    placeDub(state, part_id, staff_num, position);
    m_part_id = static_cast<std::uint32_t>(part_id);
    // The voice is kept because finishVelocityDub looks for chords in this voice alone.
    m_voice = state.currentVoice(staff_num);
    playTriggered(dispatcher, document, part_id, m_voice, false, position);
    return true;
}

// Each stroke is stored with the position the dispatcher will trigger next, and its loudness is
// handed to that trigger before the command is queued. The score itself is not changed until
// finishVelocityDub.
void UI_midi_input::velocityTap(const Ply_midi_in_record& record, UI_state& state, std::vector<std::int32_t>& actions)
{
    const Ply_control* dispatcher = getDispatcher();
    Velocity_tap tap;
    if (dispatcher != nullptr && dispatcher->isPlaying())
        tap.position = dispatcher->nextTriggerPosition();
    if (tap.position.m_marker == 0) {
        // Playback has ended: the stroke ends the overdub.
        actions.push_back(ENUM_UI_COMMAND_STOP);
        return;
    }
    tap.pitch.spellInKey(record.message.data1, ENUM_TONIC_C, ENUM_TONIC_MODE_MAJOR, false);
    // Data byte 127 gives 1.0 and 64 gives about 0.504.
    tap.velocity = float(record.message.data2) / 127.0f;
    m_dub_taps.push_back(tap);
    state.entry().setTriggerIntensity(tap.velocity);
    actions.push_back(ENUM_UI_COMMAND_TRNX);
}

// Walks the taps and the voice's chords side by side, both in score order, and gathers the changes
// in one delta. True only when some chord was given new intensities.
bool UI_midi_input::finishVelocityDub(Score_model& document, UI_state& state)
{
    stopAndSilence(getDispatcher());
    if (m_dub_taps.empty()) {
        leaveDub(state);
        return false;
    }
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr || m_part_id == 0) {
        // The taps have nothing to go to: dropped, and the dub ends.
        logMessage(kDubLogError, u"Invalid part ID in finishVelocityDub()");
        m_dub_taps.clear();
        leaveDub(state);
        return false;
    }
    Core_packet_list delta;
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, m_part_id));
    Score_part_filter filter = Score_part_filter::ofType(PACKET_NOTES);
    filter.setVoice(m_voice);
    Score_part_cursor cursor = part->cursorFiltered(filter);
    std::uint32_t c = 0;
    bool changed = false;
    std::size_t next = 0;
    while (next < m_dub_taps.size() && cursor.stepForward()) {
        const Score_pos at = cursor.position();
        const std::uint32_t i = cursor.steps();
        if (positionsEqual(at, m_dub_taps[next].position)) {
            // c is the packet the delta has reached, and moves are relative to it: chords at steps
            // 3 and 7 give a move of 3, then one of 4. A move of zero is left out.
            if (i > c) {
                delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, i - c));
                c = i;
            }
            std::vector<std::uint16_t> pitches;
            cursor.packet()->getUInt16Vector(PROP_PITCHES, pitches);
            Core_packet change(PACKET_NOTES);
            // Every pitch of the chord gets the stroke's loudness, so three pitches struck at 0.5
            // are written as three values of 0.5.
            change.setFloatVector(PROP_INTENSITIES, std::vector<float>(pitches.size(), m_dub_taps[next].velocity));
            appendPropsetPair(change, delta);
            changed = true;
        }
        // Taps at or before this chord are used up; a second tap at one
        // position is dropped with them.
        while (next < m_dub_taps.size() && positionAtOrBefore(m_dub_taps[next].position, at))
            ++next;
    }
    m_dub_taps.clear();
    // When no tap met a chord the delta holds only its part header, and applying it would leave an
    // undo step that changes nothing.
    if (changed)
        applyAsNewStep(document, delta);
    leaveDub(state);
    return changed;
}

// The part comes from the layout's trigger part, and zero there refuses the dub. No taps are
// collected in this class; the dispatcher records them and finishTempoDub fetches them.
bool UI_midi_input::startTempoDub(Score_model& document, Score_layout& layout, UI_state& state,
                                  const Score_pos& position)
{
    Ply_control* dispatcher = getDispatcher();
    stopRunning(dispatcher);
    const auto part_id = static_cast<std::int32_t>(layout.m_trigger_part);
    if (position.m_marker == 0 || part_id == 0 || document.findPart(part_id) == nullptr)
        return false;
    if (state.modes().mode() != kModeTempoDub)
        state.setUIMode(kModeTempoDub);
    placeDub(state, part_id, 1, position);
    m_part_id = static_cast<std::uint32_t>(part_id);
    playTriggered(dispatcher, document, part_id, 0, true, position);
    return true;
}

// Up to three deltas are applied in turn: missing marker points, deletion of old taps, then the
// new taps. The first one applied opens the undo step and the later ones join it, so one undo
// takes back the whole dub.
bool UI_midi_input::finishTempoDub(Score_model& document, UI_state& state)
{
    Ply_control* dispatcher = getDispatcher();
    stopAndSilence(dispatcher);
    // The mode is left before any check, so a dub with nothing recorded still ends.
    leaveDub(state);
    if (m_part_id == 0)
        return false;
    Score_part* part = document.findPart(static_cast<std::int32_t>(m_part_id));
    if (part == nullptr) {
        logMessage(kDubLogError, u"Invalid part ID in finishTempoDub()");
        return false;
    }
    std::vector<Ply_replay_packet> taps;
    if (dispatcher == nullptr || !dispatcher->recordedReplay(taps) || taps.empty())
        return false;

    // Per position the first tap's packet and every tap's tempo change.
    std::set<std::uint32_t> markers;
    std::map<Tap_key, std::pair<Core_packet, std::vector<double>>, Tap_order> positions;
    for (const Ply_replay_packet& tap : taps) {
        if (tap.marker == 0)
            continue;
        markers.insert(tap.marker);
        // A tap without an offset counts as 0/1, the start of its measure.
        const Tap_key key{tap.marker, entry_reads::numberOr(tap.packet, PROP_SPECIFIC_COUNT, 0),
                          entry_reads::numberOr(tap.packet, PROP_SPECIFIC_DIVIS, 1)};
        double change = 0.0;
        tap.packet.getDouble(PROP_TEMPO_CHANGE, change);
        // try_emplace keeps the packet already there, so a later tap at the same place adds only
        // its tempo change. Changes 1.0 and then 0.9 at one place leave the first packet with the
        // list 1.0, 0.9.
        auto it = positions.try_emplace(key, tap.packet, std::vector<double>{}).first;
        it->second.second.push_back(change);
    }
    if (positions.empty())
        return false;
    bool undo_open = false;

    // Marker points the part lacks, each at its place in marker order.
    {
        Core_packet_list delta;
        delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, m_part_id));
        std::uint32_t c = 0;
        bool any = false;
        for (const std::uint32_t marker : markers) {
            bool found = false;
            // Indices refer to the part before this delta, so inserted marker points are not
            // counted in c. Lacking markers that belong at indices 5 and 9 give moves of 5 and 4;
            // two that share an index need no second move and follow each other in ascending
            // order.
            const std::uint32_t index = markerPointIndex(*part, marker, found);
            if (found)
                continue;
            if (index > c)
                delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, index - c));
            c = index;
            delta.pushBack(entry_reads::markerPoint(marker));
            any = true;
        }
        if (any) {
            applyAsNewStep(document, delta);
            undo_open = true;
            // The part is looked up again after each applied delta rather than reached through the
            // earlier pointer. If it is gone the result is still true, since the score has already
            // been edited.
            part = document.findPart(static_cast<std::int32_t>(m_part_id));
            if (part == nullptr)
                return true;
        }
    }

    // Old taps at the collected positions, at most one per position.
    {
        // Compared by raw values, as the dispatcher writes them.
        std::set<Tap_key> open;
        for (const auto& entry : positions)
            open.insert(entry.first);
        std::set<std::uint32_t> doomed;
        Score_part_cursor cursor = part->cursorFiltered(Score_part_filter::ofType(PACKET_REPLAY));
        while (cursor.stepForward()) {
            const Core_packet& packet = *cursor.packet();
            const Tap_key key{cursor.currentMarker(), entry_reads::numberOr(packet, PROP_SPECIFIC_COUNT, 0),
                              entry_reads::numberOr(packet, PROP_SPECIFIC_DIVIS, 1)};
            if (open.erase(key) != 0)
                doomed.insert(cursor.steps());
        }
        if (!doomed.empty()) {
            Core_packet_list delta;
            delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, m_part_id));
            appendPacketDeletions(doomed, 0u, delta);
            applyDeltaStep(document, delta, !undo_open);
            undo_open = true;
            part = document.findPart(static_cast<std::int32_t>(m_part_id));
            if (part == nullptr)
                return true;
        }
    }

    // The new taps right after their measure's marker point.
    Core_packet_list delta;
    delta.pushBack(entry_reads::control(PROP_DELTA_EDIT_PART, m_part_id));
    std::uint32_t c = 0;
    for (const std::uint32_t marker : markers) {
        bool found = false;
        // Looked up afresh, because the two edits above may have shifted the indices.
        const std::uint32_t index = markerPointIndex(*part, marker, found);
        if (!found)
            continue;
        // The insertion point is just behind the marker point. With marker points at indices 0 and
        // 6 the moves are 1, then 7 - 1 = 6; the taps inserted in between are not counted.
        delta.pushBack(entry_reads::control(PROP_DELTA_MOVE, index + 1 - c));
        c = index + 1;
        // The key with count and divis zero sorts before the marker's other keys: both cross
        // products are zero, so the raw values decide. The loop therefore starts at the measure's
        // first tap.
        for (auto it = positions.lower_bound(Tap_key{marker, 0, 0});
             it != positions.end() && std::get<0>(it->first) == marker; ++it) {
            const Core_packet& first = it->second.first;
            Core_packet replay(PACKET_REPLAY);
            std::uint16_t command = ENUM_REPLAY_COMMAND_NONE;
            first.getEnumCode(PROP_REPLAY_COMMAND, command);
            replay.setEnumCode(PROP_REPLAY_COMMAND, command);
            replay.setUInt32(PROP_SPECIFIC_COUNT, std::get<1>(it->first));
            replay.setUInt32(PROP_SPECIFIC_DIVIS, std::get<2>(it->first));
            // Other commands carry no tempo values. The single value is the first tap's change;
            // the list holds those of all taps at this place.
            if (command == ENUM_REPLAY_COMMAND_ADJUST_TEMPO) {
                replay.setDouble(PROP_TEMPO_CHANGE, it->second.second.front());
                replay.setDoubleVector(PROP_TEMPO_CHANGES, it->second.second);
            }
            delta.pushBack(replay);
        }
    }
    applyDeltaStep(document, delta, !undo_open);
    return true;
}
