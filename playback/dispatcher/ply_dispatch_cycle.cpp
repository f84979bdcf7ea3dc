// The dispatch cycle: advances the play position along the position list,
// works out the score time, sends what has become due and plans the next call.
// Wall times are the millisecond clock's unsigned 32-bit counts; every
// comparison goes through their signed difference, so the cycle keeps working
// across the clock's wrap.

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"

#include <algorithm>
#include <mutex>

namespace {

// True when a is at or after b.
bool cycleReached(std::uint32_t a, std::uint32_t b)
{
    // With a = 5 and b = 0xFFFFFFFB, just before the wrap, the difference is 10 and a counts as
    // later. This holds while the two times are less than 2^31 ms apart, a little under 25 days.
    return std::int32_t(a - b) >= 0;
}

bool cycleIsNull(const Score_pos& p)
{
    // The marker alone decides; count and divisor don't matter.
    return p.m_marker == kNoMarker;
}

double offsetOf(const Score_pos& p)
{
    // A zero divisor counts as no offset, which avoids a division by zero.
    if (p.m_divis == 0)
        return 0.0;
    return double(p.m_count) / double(p.m_divis);
}

}  // namespace

// Score time is in whole notes: the marker's start plus count over divisor. A marker starting at 3
// with 1/4 gives 3.25. A marker missing from the table gives 0, which can't be told from the start
// of the score.
double Ply_dispatcher::positionRtime(const Score_pos& position) const noexcept
{
    const auto it = m_lists.marker_times.find(position.m_marker);
    if (it == m_lists.marker_times.end())
        return 0.0;
    return it->second + offsetOf(position);
}

double Ply_dispatcher::secondsOf(const Score_pos& position) const noexcept
{
    const double x = positionRtime(position);
    // With no tempo map the neutral pace applies throughout, as seconds per whole note.
    if (m_lists.tempo_map.empty())
        return x * kNeutralPace;
    return secondsAtPosition(m_lists.tempo_map, position, x, m_state.flow_jumps);
}

double Ply_dispatcher::tempoMapRateAt(double score_time) const noexcept
{
    const Ply_tempo_point* in_force = nullptr;
    // Keeps the last point that starts at or before the score time. Stopping at the first later
    // one relies on the points being ordered by start time.
    for (const auto& [position, point] : m_lists.tempo_points) {
        if (point.m_start_time <= score_time)
            in_force = &point;
        else
            break;
    }
    if (in_force == nullptr)
        return kNeutralPace;
    const double pace = tempoPointPace(*in_force, score_time);
    // The point's own factor is divided out of its pace: pace 2 with factor 0.5 gives 4. A zero
    // factor leaves the pace as it is.
    return in_force->m_tempo_factor != 0.0 ? pace / in_force->m_tempo_factor : pace;
}

// Within one marker this is the difference of the offsets. Across markers it is what remains of
// the first measure, with the target taken as the start of the next: from 3/4 in a measure of 4/4
// the distance is 0.25.
double Ply_dispatcher::rhythmicDistance(const Score_pos& from, const Score_pos& to) const noexcept
{
    double distance = 0.0;
    if (from.m_marker == to.m_marker) {
        distance = offsetOf(to) - offsetOf(from);
    } else {
        const auto it = m_lists.measure_lengths.find(from.m_marker);
        const double length = it == m_lists.measure_lengths.end() || it->second.m_divis == 0
                                  ? 0.0
                                  : double(it->second.m_count) / double(it->second.m_divis);
        distance = length - offsetOf(from);
    }
    // A backward step or an unknown measure length could give a negative distance. Zero keeps a
    // due time worked out from it from falling before now.
    return distance < 0.0 ? 0.0 : distance;
}

double Ply_dispatcher::realSeconds(double whole_notes) const noexcept
{
    return whole_notes * m_state.rate;
}

// Runs one whole cycle under the play lock and returns the milliseconds to wait before the next.
// The order matters: step the position, test for the end, settle the rate, send, then plan with
// that rate.
std::uint32_t Ply_dispatcher::runDispatchCycle(std::uint32_t now) noexcept
{
    std::lock_guard<platform::CriticalSection> play(m_play_lock);
    Ply_play_state& s = m_state;
    ++s.cycle_counter;
    dispatcherLog(now, u"Dispatch cycle %u", unsigned(s.cycle_counter));

    if (!s.playing || s.waiting_first_trigger)
        return kIdleWait;
    if (m_host_controlled && !s.host_playing && !s.rendering) {
        dispatcherLog(now, u"Waiting for control to play");
        return kIdleWait;
    }
    // Positive when the call comes late, negative when it comes before the planned time.
    const std::int32_t diff = std::int32_t(now - s.next_call);
    dispatcherLog(now, u"Walltime diff %d", int(diff));
    s.last_cycle_time = now;

    // Score time between the current and the next position.
    {
        // Before the first step there is no current position, so the start position serves as both
        // ends and the score time stays there.
        const Score_pos& from = cycleIsNull(s.current) ? s.play_start : s.current;
        const Score_pos& to = cycleIsNull(s.current) || cycleIsNull(s.next) ? from : s.next;
        const double t0 = positionRtime(from);
        const double t1 = positionRtime(to);
        double t = t0;
        if (cycleIsNull(s.next) && !cycleIsNull(s.current) && s.rate > 0.0) {
            // Past the last position the score time runs on at the rate, so
            // that the last notes end and the run plays out.
            t = t0 + double(now - s.position_time) / 1000.0 / s.rate;
        } else if (s.next_position_due != 0 && s.next_position_due != s.position_time) {
            // The time into the span is held between 0 and the span, so a late wake can't push the
            // score time past the next position. From 1 to 1.5 over 500 ms, 250 ms in gives 1.25.
            const std::uint32_t span = s.next_position_due - s.position_time;
            std::uint32_t into = now - s.position_time;
            // A position time later than now would show up as a huge unsigned number; the signed
            // view catches it and counts it as 0.
            if (std::int32_t(into) < 0)
                into = 0;
            else if (into > span)
                into = span;
            t = t0 + (t1 - t0) * double(into) / double(span);
        }
        s.score_time = t;
        s.score_time_offset = t + m_lists.offset;
        // Runs on across jumps: what recording links stamp their messages with.
        s.elapsed = s.jumped_total + t;
    }

    const bool follow = s.trigger_mode || s.tempo_follow || s.follow_on_next;
    // A wake more than 2 ms early goes back to sleep for the rest: planned for 1010 and called at
    // 1000, it returns 10. The follow modes skip this, since a trigger may have to be acted on
    // before the planned time.
    if (!follow && diff < -2)
        return std::uint32_t(-diff);

    s.trigger_next =
        s.trigger_index + 1 < m_lists.triggers.size() ? m_lists.triggers[s.trigger_index + 1] : Score_pos();

    // Count-in.
    const std::size_t clicks = s.count_in_clicks.size();
    if (s.count_in_bars > 0 && s.count_in_index < clicks) {
        if (cycleReached(now, s.count_in_clicks[s.count_in_index])) {
            // The click list holds one more click than the beats of the count-in. Two bars with 9
            // clicks give 8 / 2 = 4, so clicks 0, 4 and 8 are accented. The minimum of 1 keeps the
            // remainder below from dividing by zero.
            std::uint32_t every = std::uint32_t((clicks - 1) / s.count_in_bars);
            if (every == 0)
                every = 1;
            sendClick(s.count_in_index % every == 0);
            dispatcherLog(now, u"Sent count in index %d", int(s.count_in_index));
            ++s.count_in_index;
        }
        // While the next click is still ahead, the cycle returns here, before stepPosition, so the
        // score doesn't move. After the last click it falls through and the music starts in the
        // same cycle.
        if (s.count_in_index < clicks && !cycleReached(now, s.count_in_clicks[s.count_in_index])) {
            dispatcherLog(now, u"Waiting for next count in");
            return s.count_in_clicks[s.count_in_index] - now;
        }
    }

    bool moved = false;
    bool waiting = false;
    stepPosition(now, moved, waiting);

    if (!s.timecode_anchor_valid) {
        s.timecode_anchor_clock = double(now);
        s.timecode_anchor_seconds = secondsOf(s.current);
        s.timecode_anchor_valid = true;
    }
    if (!s.anchor_valid) {
        // The clock time at which second 0 of the score would have fallen: at 10000 ms with the
        // current position at 3.5 s, it is 6500. planNextCall adds a position's seconds to it to
        // get the due time.
        s.anchor_time = now - std::uint32_t(std::int64_t(secondsOf(s.current) * 1000.0));
        s.anchor_valid = true;
    }
    m_history.append(now, s.score_time);
    m_host_time_pairs.append(now, s.score_time);

    // End checks.
    bool at_end = false;
    if (positionsEqual(s.current, s.end)) {
        dispatcherLog(now, u"Reached end position");
        at_end = true;
    } else if (moved && !cycleIsNull(s.next) && !cycleIsNull(s.end) && positionAtOrBefore(s.end, s.next)) {
        // After an ordinary step s.next still names the position just reached, because
        // planNextCall replaces it later. This test therefore catches an end that is not in the
        // position list and has just been passed.
        dispatcherLog(now, u"Reached end position");
        at_end = true;
    } else if (playedOut()) {
        dispatcherLog(now, u"Played final note");
        at_end = true;
    }
    // Leaves before the sending steps, so notes that start at the end position are not sent.
    if (at_end)
        return endRun(now);

    // Rate.
    if (!m_host_controlled)
        applyPlaybackChanges();
    s.tempo_map_rate = tempoMapRateAt(s.score_time);
    // Under host control the host's tempo is the rate. In trigger mode the rate is left as it was.
    // Otherwise the factors multiply: a map rate of 2 with speed factor 0.5 and the others at 1
    // gives 1 second per whole note.
    if (m_host_controlled)
        s.rate = s.host_tempo;
    else if (!s.trigger_mode)
        s.rate = s.tempo_map_rate * (s.tempo_follow ? s.follow_factor : 1.0) * s.trigger_speed * s.speed_factor;

    // Send.
    startPauses(now, s.current);
    handOverTransport();
    // Comes before the click is sent further down, so the end position itself gets no click.
    if (s.metronome_on && !cycleIsNull(s.metronome_end) && positionAtOrBefore(s.metronome_end, s.current))
        s.metronome_on = false;
    sendHairpinRamps();
    // Stops go out ahead of new notes, so that a repeated key's old note ends before its new one
    // begins.
    stopDueNotes(false, waiting);
    sendLateNotes();
    // A positive result is a delay in milliseconds, which planNextCall uses as one more candidate
    // for the next wake.
    const std::int32_t next_notes = sendNextNotes();
    sendTimelineNotes();
    primeAudioItems();

    // Controllers up to the next position.
    {
        // At the last position there is no next one to limit the loop, so all remaining
        // controllers are sent.
        const bool limited = s.position_index + 1 < m_lists.positions.size();
        const double limit = limited ? positionRtime(m_lists.positions[s.position_index + 1]) : 0.0;
        while (s.controller_index < m_lists.controllers.size()) {
            const Ply_controller_entry& entry = m_lists.controllers[s.controller_index];
            if (limited && entry.time > limit)
                break;
            // The index moves on before the link and mute checks, so an entry that can't be sent
            // is dropped and not tried again. playedOut depends on this index reaching the end.
            ++s.controller_index;
            Ply_link* link = findLink(entry.link_kind);
            if (link == nullptr)
                continue;
            // The reader stays alive until the instrument pointer has been used for the last time;
            // keep the lookup and the send inside its scope.
            Ply_link::Channel_reader reader(*link);
            const Score_instrument* instrument = link->findChannel(s.playing_document, entry.item.track_ref);
            if (instrument != nullptr && !instrument->isMutedNotSoloed())
                link->controlEvent(entry.item);
        }
    }

    // Metronome.
    const bool count_in_done = s.count_in_bars == 0 || s.count_in_index >= s.count_in_clicks.size();
    // Several cycles can run at one position, so the last clicked position is remembered and each
    // gets one click. The accent falls on count 0, the start of a measure.
    if (count_in_done && s.metronome_on && s.metronome_index < m_lists.metronome.size() &&
        !positionsEqual(s.current, s.last_click) && positionsEqual(s.current, m_lists.metronome[s.metronome_index])) {
        dispatcherLog(now, u"Sending metronome");
        sendClick(s.current.m_count == 0);
        s.last_click = s.current;
    }

    preloadAdvanceNotes(false);
    primeAudioItems();
    refreshDisplay();
    publishPosition();
    return planNextCall(now, moved, waiting, next_notes);
}

// Moves the current position at most once per call and reports it in moved; waiting means that a
// trigger is holding the position back. The trigger, metronome, rehearsal and measure indexes are
// then brought up to the new position.
void Ply_dispatcher::stepPosition(std::uint32_t now, bool& moved, bool& waiting) noexcept
{
    Ply_play_state& s = m_state;
    const std::vector<Score_pos>& triggers = m_lists.triggers;
    if (s.next_position_due == 0 && cycleIsNull(s.next) && !cycleIsNull(s.current)) {
        // Past the last position: nothing to step to; the score time runs on.
    } else if (s.next_position_due == 0) {
        dispatcherLog(now, u"First score position");
        // Only the start time is noted and moved stays false. planNextCall still picks the next
        // position, because the due time is 0.
        s.position_time = now;
    } else {
        // In trigger mode the position may not step onto or past the next trigger by time alone,
        // even when it is due.
        if (s.trigger_mode && cycleReached(now, s.next_position_due) && s.trigger_index + 1 < triggers.size() &&
            positionAtOrBefore(triggers[s.trigger_index + 1], s.next)) {
            dispatcherLog(now, u"Waiting for trigger event %u", unsigned(s.trigger_index + 1));
            waiting = true;
        }
        const bool follow = s.trigger_mode || s.tempo_follow || s.follow_on_next;
        // Outside trigger mode a follow mode without trigger events left
        // steps as normal play does, so that playback never stalls.
        if (follow && (s.trigger_mode || s.trigger_index < triggers.size())) {
            if (s.trigger_index < triggers.size()) {
                const Score_pos target = triggers[s.trigger_index];
                const bool was_next = positionsEqual(s.current, s.next);
                if (s.current < target || was_next) {
                    s.current = target;
                    // The score time was worked out before the step, so a jump to a trigger has to
                    // renew it for the sends that follow.
                    s.score_time = positionRtime(target);
                    s.position_time = now;
                    const std::vector<Score_pos>& list = m_lists.positions;
                    std::uint32_t i = s.position_index;
                    // Searches forward from the present index to the first entry not before the
                    // target, and ends at the list size if there is none.
                    while (i < list.size() && list[i] < s.current)
                        ++i;
                    s.position_index = i;
                    dispatcherLog(now, u"Moved to trigger event %u", unsigned(s.trigger_index));
                    flowCheck(s.current, now, !was_next);
                    moved = true;
                }
            }
        } else if (positionsEqual(s.next, s.pause_position) && !cycleReached(now, s.pause_end)) {
            // Held by a pause.
        } else if (!waiting && cycleReached(now, s.next_position_due) && !cycleIsNull(s.next)) {
            s.current = s.next;
            // Takes the actual wake time, which may be a little late. When due times come from the
            // anchor, this lateness doesn't add up from step to step.
            s.position_time = now;
            ++s.position_index;
            dispatcherLog(now, u"Moved to next position");
            flowCheck(s.current, now, true);
            moved = true;
        }
    }
    // Ends on the last trigger at or before the current position, never past the list. Each
    // trigger passed restarts the cooldown, 200 ms in the tempo-following modes and 60 ms
    // otherwise.
    while (s.trigger_index + 1 < triggers.size() && positionAtOrBefore(triggers[s.trigger_index + 1], s.current)) {
        ++s.trigger_index;
        s.trigger_cooldown = now + (s.tempo_follow || s.follow_on_next ? 200u : 60u);
        dispatcherLog(now, u"Passed trigger event %u", unsigned(s.trigger_index));
    }
    // Leaves the index on the last entry at or before the current position. It stops at size - 1,
    // and an index of 0 stays even if entry 0 is still ahead, so a reader has to compare the
    // position as well.
    auto advance = [&](std::uint32_t& index, std::size_t size, auto position_of) {
        while (index + 1 < size && positionAtOrBefore(position_of(index + 1), s.current))
            ++index;
    };
    advance(s.metronome_index, m_lists.metronome.size(), [&](std::uint32_t i) { return m_lists.metronome[i]; });
    advance(s.rehearsal_index, m_lists.rehearsal_marks.size(),
            [&](std::uint32_t i) { return m_lists.rehearsal_marks[i].m_position; });
    advance(s.measure_index, m_lists.measures.size(), [&](std::uint32_t i) { return m_lists.measures[i].position; });
}

// True only when each list has been used up, no note is sounding or late and the audio has ended.
// The position index needs just to be on its last entry, since it rests there, while the other
// indexes must have run past theirs.
bool Ply_dispatcher::playedOut() const noexcept
{
    const Ply_play_state& s = m_state;
    return positionsEqual(s.end, s.last) && s.play_out_to_final && m_sounding.empty() && m_late.empty() &&
           s.position_index + 1 >= m_lists.positions.size() && s.note_index >= m_lists.notes.size() &&
           s.timeline_index >= m_lists.timeline_notes.size() && s.audio_index >= m_lists.audio_items.size() &&
           s.controller_index >= m_lists.controllers.size() && cycleReached(s.last_cycle_time, s.audio_end_time);
}

// Settles the next position and its due time, then looks for anything that has to happen sooner.
// It runs last because it needs the rate and the list indexes this cycle has just updated.
std::uint32_t Ply_dispatcher::planNextCall(std::uint32_t now, bool moved, bool waiting,
                                           std::int32_t next_notes) noexcept
{
    Ply_play_state& s = m_state;
    std::uint32_t d = now + kIdleWait;
    if (!moved && s.next_position_due != 0) {
        if (!cycleReached(now, s.next_position_due)) {
            d = s.next_position_due;
            dispatcherLog(now, u"Current pos wait %d", int(d - now));
        }
    } else if (s.position_index + 1 < m_lists.positions.size()) {
        s.next = m_lists.positions[s.position_index + 1];
        // Relaxed order is enough for this one number, but a reader without the lock can't infer
        // from it that other fields are up to date.
        m_next_score_time.store(positionRtime(s.next), std::memory_order_relaxed);
        std::uint32_t due = 0;
        if (s.anchor_valid && s.speed_is_one && !m_host_controlled) {
            // With the anchor at 6500 and the next position at 4.0 s, it is due at 10500, even if
            // the current one was reached 20 ms late.
            due = s.anchor_time + std::uint32_t(std::int64_t(secondsOf(s.next) * 1000.0));
            // Behind the plan (a late wake): the position is due at once. The
            // old due time would be overdue too and cost the 50 ms retry per
            // position, so a run of close positions would never catch up.
            if (cycleReached(now, due))
                due = now + 1;
        } else {
            // Without a usable anchor the time counts from now: a distance of 0.25 at rate 2 gives
            // 500 ms.
            const double distance = rhythmicDistance(s.current, s.next);
            due = now + std::uint32_t(roundToInt(distance * s.rate * 1000.0));
        }
        s.next_position_due = due;
        d = due;
        dispatcherLog(now, u"Next pos wait %u", unsigned(d - now));
    } else {
        // A null next position with due time 0 marks the stretch after the last position:
        // stepPosition then stays put and the score time runs on at the rate.
        s.next = Score_pos();
        s.next_position_due = 0;
        dispatcherLog(now, u"Next pos is null");
    }

    // The earliest candidate by its signed distance from now: a candidate
    // already due wins, and the plan then retries soon.
    auto consider = [&](std::uint32_t candidate, const char16_t* format) {
        // With now at 1000 and the plan at 1250, a candidate at 1100 gives a wait of 100; one at
        // 990 has distance -10 and beats both.
        if (std::int32_t(candidate - now) < std::int32_t(d - now)) {
            d = candidate;
            dispatcherLog(now, format, unsigned(candidate - now));
        }
    };
    std::uint32_t on = 0;
    if (nextOnTime(on))
        consider(on, u"Next on wait %u");
    std::uint32_t off = 0;
    if (nextOffTime(waiting, off))
        consider(off, u"Next off wait %u");
    if (s.timeline_index < m_lists.timeline_notes.size()) {
        // A start already passed counts as due now and not as a negative time, which must not be
        // converted to unsigned. A start 0.1 ahead at rate 2 gives 200 ms.
        const double ahead = std::max(0.0, m_lists.timeline_notes[s.timeline_index].start_time_a - s.score_time);
        consider(s.last_cycle_time + std::uint32_t(ahead * s.rate * 1000.0), u"Next tmnote wait %u");
    }
    // A pause that has run out must not be offered: its old time would count as overdue, win each
    // plan and keep the cycle on short retries. The audio end below follows the same rule.
    if (s.pause_end != 0 && !cycleReached(now, s.pause_end))
        consider(s.pause_end, u"Pause wait %u");
    if (s.audio_end_time != 0 && !cycleReached(now, s.audio_end_time))
        consider(s.audio_end_time, u"Audio end wait %u");
    // Played out with nothing left to wait for: the next cycle ends the run.
    if (d - now == kIdleWait && playedOut())
        d = now + 1;
    if (next_notes > 0)
        consider(now + std::uint32_t(next_notes), u"Next note not sent from sendNextNotes wait %u");

    s.next_call = d;
    // A plan at or before now gives the retry wait, since the plain unsigned difference would be 0
    // or a huge number. next_call keeps the planned time, so the next cycle sees itself as late
    // and runs in full.
    const std::uint32_t result = std::int32_t(d - now) > 0 ? d - now : kOverdueWait;
    dispatcherLog(now, u"Will wait for %u\n", unsigned(result));
    return result;
}

// The end action decides what stays alive after the run. An unlisted action changes nothing and
// leaves playing set, so later cycles reach the end test again.
std::uint32_t Ply_dispatcher::endRun(std::uint32_t now) noexcept
{
    Ply_play_state& s = m_state;
    switch (s.end_action) {
    case 2:
        // This action clears the current position, so the display refresh and position signal
        // below must come after it to report the stopped state.
        s.current = Score_pos();
        s.position_time = 0;
        s.playing = false;
        s.stopped_at_end = true;
        stopDueNotes(false, false);
        stopAudioItems();
        handOverTransport();
        refreshDisplay();
        signalPositionEvent();
        removeMediaKeyHook();
        restoreScreenSaver();
        break;
    case 1:
        // Playing stays set here: only notes that aren't held are released, and the position is
        // held at the last entry. The list is tested first, because back() on an empty vector is
        // undefined.
        releaseUnheldNotes();
        stopAudioItems();
        if (!m_lists.positions.empty())
            holdAtPosition(m_lists.positions.back(), now);
        break;
    case 3:
        // Stops the notes and the audio, holds the last position and ends playing. The result is 0
        // where the other actions return the idle wait.
        stopDueNotes(true, false);
        stopAudioItems();
        if (!m_lists.positions.empty())
            holdAtPosition(m_lists.positions.back(), now);
        s.playing = false;
        return 0;
    default:
        break;
    }
    dispatcherLog(now, u"Stopped\n");
    return kIdleWait;
}
