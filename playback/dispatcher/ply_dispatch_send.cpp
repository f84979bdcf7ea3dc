// Sending note events, note-offs, clicks and attached audio to the links,
// and the next note-on and note-off times of the wait plan. Dispatcher
// thread, inside the cycle or the request drain; nothing here allocates.

#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"
#include "util/log.h"
#include "util/realtime_log.h"

#include <algorithm>
#include <cmath>

namespace {

// A position counts as none by its marker alone; the other fields are not looked at.
bool sendIsNull(const Score_pos& p)
{
    return p.m_marker == kNoMarker;
}

bool sendReached(std::uint32_t a, std::uint32_t b)
{
    // The signed difference survives the 32-bit millisecond clock wrapping: a = 5 and b =
    // 0xFFFFFFFB differ by 10, so b is reached. It holds while the two times are less than 2^31
    // ms, about 24 days, apart.
    return std::int32_t(a - b) >= 0;
}

// The earlier of a candidate and the best so far, by signed distance from base.
void keepEarliest(bool& have, std::uint32_t& best, std::uint32_t candidate, std::uint32_t base)
{
    // Distances are compared instead of raw times so that a wrap between base and candidate does
    // not matter. With base 0xFFFFFFF0, a best of 0xFFFFFFFA (10 ahead) beats a candidate of 0x10
    // (32 ahead).
    if (!have || std::int32_t(candidate - base) < std::int32_t(best - base)) {
        best = candidate;
        have = true;
    }
}

}  // namespace

// Call it with a Channel_reader open on the link, as both callers here do, since it follows the
// instrument pointer that findChannel returns.
bool Ply_dispatcher::instrumentMayPlay(const Ply_link& link, const Ply_play_event& event,
                                       bool check_voices) const noexcept
{
    const Score_instrument* instrument = link.findChannel(event.document_id, event.track_ref);
    if (instrument == nullptr || instrument->isSilentInstrument() || instrument->isMutedNotSoloed())
        return false;
    // A soloed track ignores voice mutes. Otherwise an entry with voice 0 mutes the whole part,
    // and an entry with the event's own voice mutes that voice alone.
    if (check_voices && !m_state.voice_mutes.empty() && !instrument->m_track_solo) {
        const auto& mutes = m_state.voice_mutes;
        if (mutes.count({event.part_id, std::uint8_t(0)}) != 0 || mutes.count({event.part_id, event.voice}) != 0)
            return false;
    }
    return true;
}

// Takes a pool slot first and makes all changes on the pool's event, leaving source as it was.
// Every failure after that point must remove the slot again, or stopDueNotes would later stop a
// note that was not played. True means the link accepted the note and its off time is set.
bool Ply_dispatcher::sendNote(const Ply_play_event& source) noexcept
{
    Ply_play_state& s = m_state;
    const bool live =
        s.live_part != 0 && source.part_id == s.live_part && (s.live_voice == 0 || source.voice == s.live_voice);
    // False here also keeps the note out of the callers' sent counts.
    if (live && s.skip_live_part)
        return false;
    Ply_link* link = findLink(source.link_kind);
    if (link == nullptr)
        return false;
    std::uint32_t index = 0;
    Ply_sounding_note* note = m_sounding.add(source, &index);
    if (note == nullptr) {
        postRealtimeLog(kLogErrors, u"Dispatcher: more than %u notes sounding, a note was not sent",
                        std::uint32_t(m_sounding.capacity()));
        return false;
    }
    Ply_play_event& e = note->event;
    // Links look the event's instrument up by its row: the document.
    e.row = std::int32_t(e.document_id);
    // A strength of -1 means none was given. The level override is for the live part alone, while
    // the gain mapping below applies to every note.
    if (live && s.trigger_strength != -1.0f) {
        e.explicit_level = s.trigger_strength;
        e.applyIntensity();
    }
    // first_gain carries the strength mapping's gain offset, second_gain the
    // volume adjustment of the playback changes.
    if (s.trigger_strength != -1.0f) {
        const double in = std::clamp(double(s.trigger_strength), s.strength_in_low, s.strength_in_high);
        const double span = s.strength_in_high - s.strength_in_low;
        // An empty input range would divide by zero; the factor 0 then selects strength_out_low.
        const double f = span != 0.0 ? (in - s.strength_in_low) / span : 0.0;
        e.first_gain = float(s.strength_out_low + f * (s.strength_out_high - s.strength_out_low));
    }
    e.second_gain = s.volume_adjust;

    bool may_play = false;
    {
        Ply_link::Channel_reader reader(*link);
        may_play = instrumentMayPlay(*link, e, true);
    }
    if (!may_play) {
        m_sounding.remove(index);
        return false;
    }
    scaleBendCurve(e.bend_curve, s.rate);
    // How far this cycle ran behind its planned call, in milliseconds: planned 1000, run at 1005,
    // delay 5. An early cycle gives 0.
    const std::int32_t late = std::int32_t(s.last_cycle_time - s.next_call);
    e.delay = late > 0 ? late : 0;
    // Silences notes of the same part and replacement id before the new one is played. The new
    // note is already in the pool, hence the test against index. remove returns the next entry to
    // visit, so the loop must not also step with next.
    if (e.replaces_sounding) {
        for (std::uint32_t i = m_sounding.first(); i != Ply_sounding_pool::kNone;) {
            const Ply_play_event& other = m_sounding.at(i).event;
            if (i != index && other.part_id == e.part_id && other.replacement_id == e.replacement_id) {
                if (Ply_link* other_link = findLink(other.link_kind))
                    other_link->stopEvent(other);
                i = m_sounding.remove(i);
            } else {
                i = m_sounding.next(i);
            }
        }
    }
    if (!link->playEvent(e)) {
        m_sounding.remove(index);
        return false;
    }

    // Real duration.
    const double d = secondsOf(e.end) - secondsOf(e.start);
    // Stretches the written duration to the playing tempo: 1.0 s written at a map rate of 0.5
    // lasts 1.2 s at rate 0.6. A map rate of 0 leaves it unscaled.
    double o = s.tempo_map_rate != 0.0 ? s.rate / s.tempo_map_rate * d : d;
    const double m = e.duration_change;
    // A changed duration multiplies the length and ignores the end gap. Otherwise the gap is taken
    // off, but at most half the note: 0.1 s with a gap of 0.08 s still sounds for 0.05 s.
    double u = m != 1.0 ? m * o : o - std::min(e.end_gap, o / 2.0);
    if (m >= 1.0) {
        e.end_time_a += (e.end_time_a - e.start_time_a) * (m - 1.0);
        e.end_time_b += (e.end_time_a - e.start_time_a) * (m - 1.0);
    }
    // Caps the sounding time at 80 percent of the tempo-scaled length, so 1.0 s becomes at most
    // 0.8 s. A note that is already shorter keeps its length.
    if (e.hasCondition(kFlagBreathWithoutPause)) {
        o = 0.8 * o;
        u = std::min(u, o);
    }
    if (e.duration_change_max > 0.0)
        u = std::min(u, e.duration_change_max);
    // Seconds turned into a point on the millisecond clock: 0.47 s from cycle time 10000 gives
    // 10470.
    note->off_time = s.last_cycle_time + std::uint32_t(roundToInt(u * 1000.0));
    // Set for a longer result as well as a shorter one. stopDueNotes consults off_time by
    // shortened at neutral tempo and by cut otherwise, so a note with neither flag ends by its
    // score position.
    if (u != d) {
        note->shortened = true;
        if (e.articulation >= 2 && e.articulation <= 13 && e.articulation != 6 && e.articulation != 10)
            note->cut = true;
    }
    return true;
}

// Sends notes from the cursor until one lies more than 2 ms ahead, and returns the whole
// milliseconds to that note, or -1 when the list is used up.
std::int32_t Ply_dispatcher::sendNextNotes() noexcept
{
    Ply_play_state& s = m_state;
    std::uint32_t sent = 0;
    std::int32_t result = -1;
    while (s.note_index < m_lists.notes.size()) {
        const Ply_play_event& n = m_lists.notes[s.note_index];
        // rate turns score time into seconds. A note at 4.01 with score_time 4.0 and rate 0.5 is 5
        // ms ahead, so the loop ends and returns 5. The earlier of the two start times counts.
        const double ahead = (std::min(n.start_time_a, n.start_time_b) - s.score_time) * s.rate * 1000.0;
        if (ahead > 2.0) {
            result = std::int32_t(ahead);
            break;
        }
        // In trigger mode a note written before the current position is not sent here but parked
        // for sendLateNotes. This happens inside the 2 ms window, so the late list fills in cursor
        // order.
        if (s.trigger_mode && n.start < s.current) {
            if (m_late.add(n) == nullptr)
                postRealtimeLog(kLogErrors, u"Dispatcher: the late list is full, a note was dropped");
        } else if (sendNote(n)) {
            ++sent;
        }
        // Advances whether or not the note was sent, so a refused, muted or dropped note is not
        // tried again.
        ++s.note_index;
    }
    if (sent != 0)
        dispatcherLog(s.last_cycle_time, sent == 1 ? u"Sent %u note" : u"Sent %u notes", unsigned(sent));
    return result;
}

void Ply_dispatcher::sendLateNotes() noexcept
{
    Ply_play_state& s = m_state;
    std::uint32_t sent = 0;
    std::uint32_t i = m_late.first();
    while (i != Ply_sounding_pool::kNone) {
        const Ply_play_event& e = m_late.at(i).event;
        // Both clocks must agree: the performed start has come and the current position is not
        // before the written start.
        if (std::min(e.start_time_a, e.start_time_b) <= s.score_time && !(s.current < e.start)) {
            if (sendNote(e))
                ++sent;
            // Removed after sendNote because e refers to this very entry. A note that could not be
            // sent is removed too.
            i = m_late.remove(i);
        } else {
            i = m_late.next(i);
        }
    }
    if (sent != 0)
        dispatcherLog(s.last_cycle_time, sent == 1 ? u"Sent %u late note" : u"Sent %u late notes", unsigned(sent));
}

// The tests build one verdict in which later rules override earlier ones: time and off_time
// propose a stop, the held, trigger and pause rules withdraw it, and forced_release has the last
// word. Their order is therefore part of the behaviour.
void Ply_dispatcher::stopDueNotes(bool all, bool waiting_for_trigger) noexcept
{
    Ply_play_state& s = m_state;
    const bool neutral = !s.trigger_mode && !s.tempo_follow && s.trigger_speed == 1.0 && s.speed_factor == 1.0;
    std::uint32_t i = m_sounding.first();
    while (i != Ply_sounding_pool::kNone) {
        Ply_sounding_note& note = m_sounding.at(i);
        const Ply_play_event& e = note.event;
        bool due = all;
        if (!due) {
            const double end = s.trigger_mode ? e.end_time_b : e.end_time_a;
            // Uses the same 2 ms window as sendNextNotes: an end at 8.0 with score_time 7.997 and
            // rate 0.5 is 1.5 ms away and already due. Without a current position the note counts
            // as ended.
            bool by_time = sendIsNull(s.current) || (end - s.score_time) * s.rate * 1000.0 <= 2.0;
            // While a trigger is awaited, notes ending exactly at the next position keep sounding
            // until it comes, though off_time can still end them below.
            if (waiting_for_trigger && !sendIsNull(s.current) && positionsEqual(e.end, s.next))
                by_time = false;
            due = by_time;
            // Away from neutral tempo the off time worked out at note-on may no longer fit, so it
            // is honoured just for notes marked cut.
            if ((neutral ? note.shortened : note.cut) && sendReached(s.last_cycle_time, note.off_time))
                due = true;
            if (e.hasCondition(kFlagHeld) && !s.sustain_released)
                due = false;
            if (s.trigger_mode && !e.hasCondition(kFlagHeld) && positionsEqual(e.end, s.trigger_next))
                due = false;
            // Keeps a note that spans the pause position, begun before it and ending at or after
            // it, until the position gets there. Notes with a changed duration are not kept.
            if (s.hold_pause && s.current < s.pause_position && e.start < s.pause_position &&
                positionAtOrBefore(s.pause_position, e.end) && e.duration_change == 1.0)
                due = false;
            if (note.forced_release)
                due = true;
        }
        if (due) {
            if (Ply_link* link = findLink(e.link_kind))
                link->stopEvent(e);
            i = m_sounding.remove(i);
        } else {
            i = m_sounding.next(i);
        }
    }
}

void Ply_dispatcher::releaseUnheldNotes() noexcept
{
    std::uint32_t i = m_sounding.first();
    while (i != Ply_sounding_pool::kNone) {
        const Ply_play_event& e = m_sounding.at(i).event;
        // Held notes stay in the pool until the sustain is released; after that they are stopped
        // here like the others.
        if (e.hasCondition(kFlagHeld) && !m_state.sustain_released) {
            i = m_sounding.next(i);
            continue;
        }
        if (Ply_link* link = findLink(e.link_kind))
            link->stopEvent(e);
        i = m_sounding.remove(i);
    }
}

void Ply_dispatcher::sendTimelineNotes() noexcept
{
    Ply_play_state& s = m_state;
    while (s.timeline_index < m_lists.timeline_notes.size()) {
        const Ply_play_event& n = m_lists.timeline_notes[s.timeline_index];
        const double start = s.trigger_mode ? n.start_time_b : n.start_time_a;
        // The look-ahead is 0.02 in score time, not milliseconds; the remaining distance is passed
        // on through the delay below.
        if (start - s.score_time > 0.02)
            break;
        // Stepped before the checks, so a note skipped for a missing link, a mute or a full pool
        // is passed for good and cannot stall the cursor.
        ++s.timeline_index;
        Ply_link* link = findLink(n.link_kind);
        if (link == nullptr)
            continue;
        bool may_play = false;
        {
            Ply_link::Channel_reader reader(*link);
            may_play = instrumentMayPlay(*link, n, true);
        }
        if (!may_play)
            continue;
        std::uint32_t index = 0;
        Ply_sounding_note* note = m_sounding.add(n, &index);
        if (note == nullptr) {
            postRealtimeLog(kLogErrors, u"Dispatcher: more than %u notes sounding, a note was not sent",
                            std::uint32_t(m_sounding.capacity()));
            continue;
        }
        Ply_play_event& e = note->event;
        e.row = std::int32_t(e.document_id);
        const std::int32_t late = std::int32_t(s.last_cycle_time - s.next_call);
        // Adds the lead up to the exact start to the cycle's lateness: 3 ms late and 0.01 ahead at
        // rate 0.5 gives 3 + 5 = 8. A start already past adds 0 instead of a negative lead.
        e.delay = (late > 0 ? late : 0) + std::int32_t(std::max(0.0, start - s.score_time) * s.rate * 1000.0);
        note->off_time = s.last_cycle_time + std::uint32_t((n.end_time_a - n.start_time_a) * s.rate * 1000.0);
        e.start = s.current;
        if (!link->playEvent(e))
            m_sounding.remove(index);
    }
}

// Clicks bypass the sounding pool, so stopDueNotes and nextOffTime do not know of them.
void Ply_dispatcher::sendClick(bool accent) noexcept
{
    Ply_play_event& click = accent ? m_state.accent_click : m_state.normal_click;
    if (Ply_link* link = findLink(click.link_kind))
        link->playEvent(click);
}

void Ply_dispatcher::primeAudioItems() noexcept
{
    Ply_play_state& s = m_state;
    Ply_link* sampler = findLink(kLinkTypeSampler);
    bool primed = false;
    while (s.audio_index < m_lists.audio_items.size()) {
        Ply_attached_audio_item& item = m_lists.audio_items[s.audio_index];
        if (item.start_time > s.score_time)
            break;
        ++s.audio_index;
        // Passes over items already running or whose end lies behind, which matters after a jump
        // into the middle of the score. The cursor has moved on by then, as it has for muted
        // tracks.
        if (item.started || s.score_time >= item.start_time + item.length || sampler == nullptr)
            continue;
        Ply_link::Channel_reader reader(*sampler);
        const Score_instrument* instrument = sampler->findChannel(s.playing_document, item.track_ref);
        if (instrument == nullptr || instrument->isSilentInstrument() || instrument->isMutedNotSoloed())
            continue;
        // Lets an item begin partway through: start 4, score_time 6 and rate 0.5 give an offset of
        // 1.0 s. With a duration of 4 s its end is then 3000 ms after this cycle.
        const double offset_seconds = (s.score_time - item.start_time) * s.rate;
        sampler->playAudioAttachment(item, offset_seconds);
        item.started = 1;
        primed = true;
        const std::uint32_t end =
            s.last_cycle_time + std::uint32_t(std::max(0.0, item.duration_seconds - offset_seconds) * 1000.0);
        // Keeps the latest end among the items, compared by signed distance for the clock wrap.
        // Zero stands for no end recorded, as stopAudioItems leaves it.
        if (std::int32_t(end - s.audio_end_time) > 0 || s.audio_end_time == 0)
            s.audio_end_time = end;
    }
    if (primed)
        dispatcherLog(s.last_cycle_time, u"Audio prime at %g", s.score_time);
}

void Ply_dispatcher::stopAudioItems() noexcept
{
    if (Ply_link* sampler = findLink(kLinkTypeSampler))
        sampler->stopAudioAttachments();
    // primeAudioItems skips items marked started, so without this reset they would stay silent on
    // the next playback. The cursor audio_index is not touched here.
    for (Ply_attached_audio_item& item : m_lists.audio_items)
        item.started = 0;
    m_state.audio_end_time = 0;
}

// Finds the earliest start still ahead among listed notes, waiting audio and parked late notes. On
// false, out has not been written and must not be used.
bool Ply_dispatcher::nextOnTime(std::uint32_t& out) const noexcept
{
    const Ply_play_state& s = m_state;
    bool have = false;
    auto consider = [&](double start) {
        const double ms = (start - s.score_time) * s.rate * 1000.0;
        if (ms > 0.0)
            keepEarliest(have, out, s.last_cycle_time + std::uint32_t(ms), s.last_cycle_time);
    };
    for (std::uint32_t i = s.note_index; i < m_lists.notes.size(); ++i) {
        const Ply_play_event& n = m_lists.notes[i];
        consider(std::min(n.start_time_a, n.start_time_b));
        // The first note beyond the current position is still considered, then the scan ends.
        // Notes at or before the position are looked at in full because their performed starts may
        // differ in order.
        if (s.current < n.start)
            break;
    }
    for (std::uint32_t i = s.audio_index; i < m_lists.audio_items.size(); ++i) {
        if (!m_lists.audio_items[i].started) {
            consider(m_lists.audio_items[i].start_time);
            // One waiting item is enough here; primeAudioItems also halts its cursor at the first
            // item that has not begun.
            break;
        }
    }
    for (std::uint32_t i = m_late.first(); i != Ply_sounding_pool::kNone; i = m_late.next(i)) {
        const Ply_play_event& e = m_late.at(i).event;
        consider(std::min(e.start_time_a, e.start_time_b));
    }
    return have;
}

// The counterpart of stopDueNotes for planning the wait: it looks for the next moment at which a
// sounding note may end. False leaves out unwritten.
bool Ply_dispatcher::nextOffTime(bool waiting_for_trigger, std::uint32_t& out) const noexcept
{
    const Ply_play_state& s = m_state;
    const bool neutral = !s.trigger_mode && !s.tempo_follow && s.trigger_speed == 1.0 && s.speed_factor == 1.0;
    bool have = false;
    auto consider = [&](std::uint32_t t) {
        // Times not after this cycle are dropped, so an end that has already passed cannot produce
        // a wait of zero or less.
        if (std::int32_t(t - s.last_cycle_time) > 0)
            keepEarliest(have, out, t, s.last_cycle_time);
    };
    for (std::uint32_t i = m_sounding.first(); i != Ply_sounding_pool::kNone; i = m_sounding.next(i)) {
        const Ply_sounding_note& note = m_sounding.at(i);
        const Ply_play_event& e = note.event;
        if (e.hasCondition(kFlagHeld))
            continue;
        // At neutral tempo off_time matters for shortened notes alone; otherwise it is taken for
        // every note that is not held, which may wake the thread before anything is due.
        if (!neutral || note.shortened)
            consider(note.off_time);
        // Such a note ends with the trigger and not at its score time. Its off_time has been
        // considered above, matching the order in stopDueNotes.
        if (waiting_for_trigger && positionsEqual(e.end, s.next))
            continue;
        const double end = s.trigger_mode ? e.end_time_b : e.end_time_a;
        const double ms = (end - s.score_time) * s.rate * 1000.0;
        // An end 0.4 ms away passes this test but rounds to 0, and consider then rejects it as not
        // later than the cycle.
        if (ms > 0.0)
            consider(s.last_cycle_time + std::uint32_t(roundToInt(ms)));
    }
    return have;
}
