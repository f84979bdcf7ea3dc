// Putting the play state at a score position: the start of a run, the
// cursors, the play order (repeats, endings, jumps, the live loop), jumps
// that keep the elapsed score time running, pauses and cut regions.

#include "playback/dispatcher/ply_app_signals.h"
#include "playback/dispatcher/ply_dispatcher.h"
#include "playback/dispatcher/ply_link.h"

#include <algorithm>
#include <span>

namespace {

// Sets and moves the play position, keeping list cursors, score time and elapsed time in step with
// it. initPlayback starts a run; after that flowCheck looks up the flow records of a measure,
// flowRecordApplies decides from pass counters and hold flags, and jumpToPosition carries out the
// move. Both starts and jumps go through seekCursors, which may shift the position to a list
// entry, so score time is worked out only after it. Flow record 0 is kept for the live loop, and
// running pauses are merged into one end time in m_state.
bool flowIsNull(const Score_pos& p)
{
    return p.m_marker == kNoMarker;
}

// The first index at or after from whose entry is not before p.
template <class List, class PositionOf>
std::uint32_t firstNotBefore(const List& list, const Score_pos& p, PositionOf position_of)
{
    std::uint32_t i = 0;
    while (i < list.size() && position_of(list[i]) < p)
        ++i;
    return i;
}

}  // namespace

void Ply_dispatcher::initPlayback(std::uint32_t now)
{
    Ply_play_state& s = m_state;
    s.play_start_time = now;
    s.cycle_counter = 0;
    s.next_position_due = 0;
    s.last_cycle_time = now;
    s.next_call = now;
    s.position_time = now;
    s.last_click = Score_pos();
    s.audio_end_time = 0;
    m_sounding.clear();
    s.current = Score_pos();
    s.stop_position = Score_pos();
    s.next = Score_pos();
    m_history.clear();
    m_host_time_pairs.clear();

    const std::vector<Score_pos>& list = m_lists.positions;
    // With no positions the clocks and histories are already reset, but playing is not set and
    // nothing is handed over.
    if (list.empty())
        return;
    dispatcherLog(now, u"Init playback");

    Score_pos start;
    if (m_host_controlled && s.control_pending) {
        double distance = 0.0;
        positionAtRtime(s.host_time, start, distance);
    } else if (flowIsNull(s.play_start) || positionsEqual(s.play_start, m_lists.score_start)) {
        // Takes the first list entry rather than score_start itself, so an entry placed ahead of
        // the score start is played too.
        start = list.front();
    } else {
        start = s.play_start;
    }
    s.trigger_jumped = false;
    s.save_position = false;
    s.recorded_triggers.clear();
    s.current = start;
    s.run_start = start;

    // The end position. A range that ends at the first entry has no entry
    // before it: the end is then that first entry, so the run ends at its
    // first cycle without sounding anything (an empty range plays nothing).
    if (flowIsNull(s.play_end)) {
        s.end = m_lists.score_end;
    } else {
        s.end = Score_pos();
        // With entries A, B, C and play_end equal to C, the loop leaves end at B, the last entry
        // before it.
        for (const Score_pos& entry : list) {
            if (positionsEqual(entry, s.play_end)) {
                if (flowIsNull(s.end))
                    s.end = entry;
                break;
            }
            s.end = entry;
            if (s.play_end < entry)
                break;
        }
    }
    s.last = m_lists.score_end;

    s.count_in_index = 0;
    if (s.count_in_bars == 0)
        s.count_in_clicks.clear();
    else
        buildCountInClicks(s.current, now);

    // seekCursors can move current up to the next list entry, so the score time, and the tempo map
    // rate that depends on it, must be read afterwards.
    seekCursors(s.current);
    s.score_time = positionRtime(s.current);
    // With jumped_total at 0 this sets up the rule jumpToPosition keeps: elapsed equals
    // jumped_total plus score_time.
    s.elapsed = s.score_time;
    s.jumped_total = 0.0;
    s.tempo_map_rate = tempoMapRateAt(s.score_time);
    m_history.append(now, s.score_time);
    m_host_time_pairs.append(now, s.score_time);
    s.rate = m_host_controlled && s.host_tempo != 0.0 ? s.host_tempo.load() : s.tempo_map_rate;

    s.next = s.current;
    s.replay_position = Score_pos();
    s.follow_factor = 1.0;
    s.trigger_speed = 1.0;
    s.stored_rate = 0.0;
    s.lead_in_grace_max = 0;
    s.speed_is_one = s.speed_factor == 1.0;
    s.anchor_valid = false;
    s.timecode_anchor_valid = false;

    m_late.clear();
    clearPauses();
    if (m_mixer.isFading())
        m_mixer.startFade(kFadeIn, 0.5f);
    resetPassCounters();
    s.volume_adjust = 0.0f;
    clearLiveLoop();
    for (auto& link : m_links)
        link->reset();

    // handOverTransport and refreshDisplay both read playing, so it is set first. The event comes
    // last, so that a listener woken by it finds the new snapshot.
    s.playing = true;
    s.stopped_at_end = false;
    handOverTransport();
    refreshDisplay();
    signalPositionEvent();
}

void Ply_dispatcher::seekCursors(Score_pos& position) noexcept
{
    Ply_play_state& s = m_state;
    const std::vector<Score_pos>& list = m_lists.positions;
    const auto self = [](const Score_pos& p) { return p; };
    // Rounds the position up to an entry of the list. Past the last entry the index equals the
    // list size and the position stays as given.
    s.position_index = firstNotBefore(list, position, self);
    if (s.position_index < list.size())
        position = list[s.position_index];

    // Finds the entry in force at the position, in a sorted list. The index is 0 also when the
    // list is empty or its first entry lies later, so users of these cursors still have to check
    // the bounds.
    auto lastAtOrBefore = [&](std::uint32_t& index, std::size_t size, auto position_of) {
        index = 0;
        while (index + 1 < size && positionAtOrBefore(position_of(index + 1), position))
            ++index;
    };
    lastAtOrBefore(s.metronome_index, m_lists.metronome.size(), [&](std::uint32_t i) { return m_lists.metronome[i]; });
    lastAtOrBefore(s.measure_index, m_lists.measures.size(),
                   [&](std::uint32_t i) { return m_lists.measures[i].position; });
    lastAtOrBefore(s.rehearsal_index, m_lists.rehearsal_marks.size(),
                   [&](std::uint32_t i) { return m_lists.rehearsal_marks[i].m_position; });

    s.note_index = firstNotBefore(m_lists.notes, position, [](const Ply_play_event& e) { return e.start; });
    s.note_prefetch = s.note_index;
    s.audio_index = 0;
    while (s.audio_index < m_lists.audio_items.size() &&
           m_lists.audio_items[s.audio_index].start_time < positionRtime(position))
        ++s.audio_index;
    s.trigger_index = firstNotBefore(m_lists.triggers, position, self);

    // The margin keeps entries that start just before the position: for 2.0 the timeline and
    // controller cursors stop at the first entry not before 1.984375.
    const double x = positionRtime(position) - 0.015625;
    s.timeline_index = 0;
    while (s.timeline_index < m_lists.timeline_notes.size() &&
           m_lists.timeline_notes[s.timeline_index].start_time_a < x)
        ++s.timeline_index;
    s.timeline_prefetch = s.timeline_index;
    s.controller_index = 0;
    while (s.controller_index < m_lists.controllers.size() && m_lists.controllers[s.controller_index].time < x)
        ++s.controller_index;
    // These three restart at the front instead of being searched; startPauses moves the pause
    // cursor past the entries that lie behind.
    s.change_index = 0;
    s.ramp_index = 0;
    s.pause_cursor = 0;
}

// Picks the last measure that starts at or before x, then the first entry from that measure on
// whose time is not before x. With entries at 5.0 and 5.25, x = 5.2 gives the second and a
// distance of 0.05. Before the first measure or after the last entry it returns false and leaves
// both outputs alone.
bool Ply_dispatcher::positionAtRtime(double x, Score_pos& position, double& distance) const noexcept
{
    bool found_measure = false;
    std::uint32_t marker = 0;
    for (const auto& [m, start] : m_lists.measure_starts) {
        if (start <= x) {
            marker = m;
            found_measure = true;
        } else {
            break;
        }
    }
    if (!found_measure)
        return false;
    for (const Score_pos& entry : m_lists.positions) {
        if (entry.m_marker < marker)
            continue;
        const double r = positionRtime(entry);
        if (r >= x) {
            position = entry;
            distance = r - x;
            return true;
        }
    }
    return false;
}

void Ply_dispatcher::buildCountInClicks(const Score_pos& start, std::uint32_t now) noexcept
{
    std::vector<std::uint32_t>& clicks = m_state.count_in_clicks;
    clicks.clear();
    // The beats of the start's measure and the next downbeat.
    std::uint32_t first = 0;
    while (first < m_lists.metronome.size() && m_lists.metronome[first].m_marker < start.m_marker)
        ++first;
    std::uint32_t last = first;
    while (last < m_lists.metronome.size() && m_lists.metronome[last].m_marker == start.m_marker)
        ++last;
    if (last < m_lists.metronome.size())
        ++last;  // the first beat of the next measure
    const std::uint32_t beats = last - first;
    // One beat has no interval to measure; the click list stays empty, which the display reads as
    // no count-in running.
    if (beats < 2)
        return;
    auto seconds = [&](std::uint32_t i) {
        const Score_pos& p = m_lists.metronome[first + i];
        if (m_lists.tempo_map.empty())
            return positionRtime(p) * kNeutralPace;
        return secondsAtPosition(m_lists.tempo_map, p, positionRtime(p), 0);
    };
    double sum = 0.0;
    for (std::uint32_t bar = 0; bar < m_state.count_in_bars; ++bar) {
        for (std::uint32_t j = 1; j < beats; ++j) {
            // One slot stays free for the final push_back after the loops. The break leaves only
            // the inner loop, but each later bar meets the same test at once.
            if (clicks.size() + 1 >= clicks.capacity())
                break;  // the reserved room is the limit: no allocation here
            // Each time is cut to milliseconds from the running sum, so rounding errors don't add
            // up from click to click.
            clicks.push_back(now + std::uint32_t(std::int64_t(sum * 1000.0)));
            sum += seconds(j) - seconds(j - 1);
        }
    }
    clicks.push_back(now + std::uint32_t(std::int64_t(sum * 1000.0)));
}

void Ply_dispatcher::flowCheck(const Score_pos& position, std::uint32_t now, bool is_step) noexcept
{
    // A measure without an entry looks at the live loop record only; no entry
    // is created, so the cycle does not allocate here.
    static constexpr std::uint32_t kLiveLoopOnly[] = {0};
    const auto it = m_lists.marker_map.find(position.m_marker);
    const std::span<const std::uint32_t> indexes =
        it != m_lists.marker_map.end() ? std::span<const std::uint32_t>(it->second) : std::span(kLiveLoopOnly);
    for (const std::uint32_t index : indexes) {
        if (index >= m_lists.flow_records.size())
            continue;
        const Ply_flow_record& record = m_lists.flow_records[index];
        // A record with a null m_from gets past this test but is refused by flowRecordApplies.
        if (!flowIsNull(record.m_from) && !flowIsNull(position) && !positionsEqual(record.m_from, position))
            continue;
        if (record.m_repeat && !is_step)
            continue;
        if (!flowRecordApplies(record))
            continue;
        ++m_state.flow_jumps;
        // The counter goes up before the jump, so the section is already on its next pass when it
        // is entered again. One jump ends the check.
        if (record.m_section_number < m_state.pass_counters.size())
            ++m_state.pass_counters[record.m_section_number];
        jumpToPosition(record.m_to, now);
        if (record.m_first_jump)
            m_state.first_jump_taken = true;
        // An anchor taken before the jump would no longer match the position; without it the
        // display derives its time from the score again.
        m_state.anchor_valid = false;
        m_state.play_start = m_state.current;
        return;
    }
}

// More than a query: it uses up release_at_next, sets or clears vamp_looping and can reset
// flow_jumps. A call through flowJumpAt has the same effects, so an extra call can change what the
// next one answers.
bool Ply_dispatcher::flowRecordApplies(const Ply_flow_record& record) noexcept
{
    Ply_play_state& s = m_state;
    if (flowIsNull(record.m_from) || (s.rendering && s.render_kind == kRenderNoteExport))
        return false;
    if (record.m_section_number == 0)
        return s.hold_pending;
    // While holding, a repeat is taken regardless of its pass count, and further down endings are
    // refused, so play stays inside the section.
    if (record.m_repeat && s.hold)
        return true;
    if (record.m_vamp) {
        if (s.release_at_next) {
            s.release_at_next = false;
            s.vamp_looping = false;
            return false;
        }
        s.vamp_looping = true;
        return true;
    }
    if (record.m_ending && s.hold)
        return false;
    const std::uint32_t pass =
        record.m_section_number < s.pass_counters.size() ? s.pass_counters[record.m_section_number] : 1;
    // Counters start at 1. With m_repeats = 2 the first arrival jumps and raises the counter to 2,
    // and the second goes on, so the section sounds twice. Zero means no limit.
    if (record.m_repeats != 0 && pass >= record.m_repeats) {
        s.flow_jumps = 0;
        return false;
    }
    // m_ending_repeats is the first pass on which the record counts: with 2 it is refused on pass
    // 1 and taken from pass 2 on.
    return (record.m_ending_repeats == 0 || pass >= record.m_ending_repeats) &&
           (!record.m_after_jump || s.first_jump_taken);
}

// Asks whether a jump would be taken without making it. Unlike flowCheck, it doesn't fall back to
// the live loop for a measure without an entry, and repeats need no step.
bool Ply_dispatcher::flowJumpAt(const Score_pos& position) noexcept
{
    const auto it = m_lists.marker_map.find(position.m_marker);
    if (it == m_lists.marker_map.end())
        return false;
    for (const std::uint32_t index : it->second) {
        if (index >= m_lists.flow_records.size())
            continue;
        const Ply_flow_record& record = m_lists.flow_records[index];
        if ((flowIsNull(record.m_from) || flowIsNull(position) || positionsEqual(record.m_from, position)) &&
            flowRecordApplies(record))
            return true;
    }
    return false;
}

// Keeps elapsed time continuous across the move. Going from score time 12 back to 8 adds 4 to
// jumped_total, so with no earlier jumps elapsed is 4 + 8 = 12, as before.
void Ply_dispatcher::jumpToPosition(const Score_pos& position, std::uint32_t now) noexcept
{
    Ply_play_state& s = m_state;
    dispatcherLog(now, u"Changing from %d/%d/%d to %d/%d/%d", int(s.current.m_marker), int(s.current.m_count),
                  int(s.current.m_divis), int(position.m_marker), int(position.m_count), int(position.m_divis));
    dispatcherLog(now, u"RTime %g and elapsed %g", s.score_time, s.elapsed);
    s.current = position;
    seekCursors(s.current);
    m_late.clear();
    clearPauses();
    s.volume_adjust = 0.0f;
    s.position_time = now;
    const double old = s.score_time;
    s.score_time = positionRtime(s.current);
    const double jumped = old - s.score_time;
    s.jumped_total += jumped;
    s.elapsed = s.jumped_total + s.score_time;
    dispatcherLog(now, u"RTime %g, jumped %g, elapsed now %g", s.score_time, jumped, s.elapsed);
    s.next = s.position_index + 1 < m_lists.positions.size() ? m_lists.positions[s.position_index + 1] : Score_pos();
    // Notes still sounding are only marked here; they stay in the pool.
    for (std::uint32_t i = m_sounding.first(); i != Ply_sounding_pool::kNone; i = m_sounding.next(i))
        m_sounding.at(i).forced_release = true;
}

// Of the repeats around the position, the one that starts last wins, which is the innermost when
// they nest. With none, nothing moves.
void Ply_dispatcher::jumpToRepeatStart(const Score_pos& position, std::uint32_t now) noexcept
{
    const Score_pos* best = nullptr;
    for (const Ply_flow_record& r : m_lists.flow_records) {
        if (r.m_repeat && positionAtOrBefore(r.m_section_start, position) && position < r.m_section_end &&
            (best == nullptr || *best < r.m_section_start))
            best = &r.m_section_start;
    }
    if (best != nullptr) {
        const Score_pos target = *best;
        jumpToPosition(target, now);
        // jumpToPosition leaves next at the entry after the target; here the target itself has to
        // come next.
        m_state.next = m_state.current;
    }
}

// The earliest section end wins: inside sections 1 to 9 and 3 to 5, position 4 goes to 5.
void Ply_dispatcher::jumpToRepeatEnd(const Score_pos& position, std::uint32_t now) noexcept
{
    const Score_pos* best = nullptr;
    for (const Ply_flow_record& r : m_lists.flow_records) {
        if (r.m_repeat && positionAtOrBefore(r.m_section_start, position) && position < r.m_section_end &&
            (best == nullptr || r.m_section_end < *best))
            best = &r.m_section_end;
    }
    if (best != nullptr) {
        const Score_pos target = *best;
        jumpToPosition(target, now);
        m_state.next = m_state.current;
    }
}

void Ply_dispatcher::holdAtPosition(const Score_pos& position, std::uint32_t now) noexcept
{
    Ply_play_state& s = m_state;
    jumpToPosition(position, now);
    s.tempo_map_rate = tempoMapRateAt(s.score_time);
    s.rate = m_host_controlled ? s.host_tempo.load() : s.tempo_map_rate * s.speed_factor;
    s.follow_factor = 1.0;
    // Set before the hand-over below, which then reports the transport as not playing until the
    // trigger comes.
    s.waiting_first_trigger = true;
    s.trigger_mode = true;
    s.tempo_follow = false;
    s.follow_on_next = false;
    s.hold = false;
    s.hold_pending = false;
    s.vamp_looping = false;
    s.next = s.current;
    s.replay_position = Score_pos();
    s.anchor_valid = false;
    s.timecode_anchor_valid = false;
    handOverTransport();
    refreshDisplay();
    signalPositionEvent();
}

// Returns 0 both for an unknown marker and for the last measure, so callers take 0 as "none".
std::uint32_t Ply_dispatcher::markerAfter(std::uint32_t marker) const noexcept
{
    const auto it = m_lists.measure_lengths.find(marker);
    if (it == m_lists.measure_lengths.end())
        return 0;
    const auto following = std::next(it);
    return following == m_lists.measure_lengths.end() ? 0 : following->first;
}

// The first measure answers with itself, so walking back stops there instead of running off the
// front. Only an unknown marker gives 0.
std::uint32_t Ply_dispatcher::markerBefore(std::uint32_t marker) const noexcept
{
    const auto it = m_lists.measure_lengths.find(marker);
    if (it == m_lists.measure_lengths.end())
        return 0;
    return it == m_lists.measure_lengths.begin() ? marker : std::prev(it)->first;
}

void Ply_dispatcher::clearLiveLoop() noexcept
{
    if (m_lists.flow_records.empty())
        return;
    m_lists.flow_records[0] = Ply_flow_record();
}

// Builds a loop over the count measures before a trigger. With measures 4, 5 and 6, a trigger
// inside 5 and count 2, the end moves to the start of 6 and the walk back reaches 4, so 4 and 5
// repeat. The old loop is cleared first, so each early return leaves none.
void Ply_dispatcher::setLiveLoop(std::uint32_t trigger_index, bool from_next_measure, std::uint32_t count) noexcept
{
    clearLiveLoop();
    if (m_lists.triggers.empty() || m_lists.flow_records.empty())
        return;
    Score_pos b = trigger_index < m_lists.triggers.size() ? m_lists.triggers[trigger_index] : Score_pos();
    if (count == 0)
        return;
    m_state.loop_measures = count;
    if (flowIsNull(b)) {
        // Ending at score_end, the measure that holds the end already counts as one, so the walk
        // back is a step shorter. loop_measures keeps the number asked for.
        --count;
        b = m_lists.score_end;
    } else if (b.m_count != 0 || from_next_measure) {
        const std::uint32_t after = markerAfter(b.m_marker);
        if (after == 0) {
            --count;
            b = m_lists.score_end;
        } else {
            b = Score_pos(after, 0, 1, 0);
        }
    }
    std::uint32_t m = b.m_marker;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t before = markerBefore(m);
        if (before != 0)
            m = before;
    }
    // Start and end would be the same downbeat; such an empty loop is not stored.
    if (m == b.m_marker && b.m_count == 0 && b.m_grace_num == 0)
        return;
    Ply_flow_record& r = m_lists.flow_records[0];
    r.m_repeat = 1;
    r.m_from = b;
    r.m_to = Score_pos(m, 0, 1, 0);
    r.m_section_start = r.m_to;
    r.m_section_end = b;
}

void Ply_dispatcher::resetPassCounters() noexcept
{
    // Counters hold the pass being played, not the passes completed, hence 1 and not 0.
    std::fill(m_state.pass_counters.begin(), m_state.pass_counters.end(), 1u);
    m_state.first_jump_taken = false;
    m_state.release_at_next = false;
}

void Ply_dispatcher::startPauses(std::uint32_t now, const Score_pos& position) noexcept
{
    Ply_play_state& s = m_state;
    for (std::uint32_t i = s.pause_cursor; i < m_lists.pauses.size(); ++i) {
        Ply_pause_record& r = m_lists.pauses[i];
        if (flowIsNull(r.last_note_start))
            continue;
        // The pauses are expected in order of last_note_start; null ones are skipped before this
        // test. The started flag below keeps a second call at the same position from starting a
        // pause again.
        if (position < r.last_note_start)
            break;
        if (!positionsEqual(r.last_note_start, position) || r.started)
            continue;
        double h = r.seconds;
        if (h == 0.0)
            h = s.rate * r.length;
        r.started = true;
        // The pause begins after the longest note has sounded. At rate 2.0, length 0.5 gives 1
        // second and a longest duration of 0.25 adds 0.5, so it ends 1500 ms from now.
        const std::uint32_t end = now + std::uint32_t(roundToInt((h + r.longest_duration * s.rate) * 1000.0));
        if (flowIsNull(s.pause_position)) {
            s.pause_position = r.last_note_end;
            // An earlier pause that is over by this note is replaced. Otherwise the two overlap
            // and are merged: the later end and the earlier position are kept.
            s.pause_end = end;
        } else if (positionAtOrBefore(s.pause_position, r.last_note_start)) {
            s.pause_position = r.last_note_end;
            s.pause_end = end;
        } else {
            // The signed difference orders the times across a clock wrap: end 5 against 4294967290
            // gives 11, so 5 is the later.
            if (std::int32_t(end - s.pause_end) > 0)
                s.pause_end = end;
            if (!positionsEqual(r.last_note_end, s.pause_position) && r.last_note_end < s.pause_position)
                s.pause_position = r.last_note_end;
        }
        if (r.hold_kind)
            s.hold_pause = true;
        if (h != 0.0)
            s.speed_is_one = false;
        dispatcherLog(now, u"Started pause %d", int(i));
    }
    // Passes everything up to and including the position, null entries too, so the next call
    // starts at what lies ahead.
    while (s.pause_cursor < m_lists.pauses.size()) {
        const Score_pos& start = m_lists.pauses[s.pause_cursor].last_note_start;
        if (!flowIsNull(start) && position < start)
            break;
        ++s.pause_cursor;
    }
}

// Resetting started lets a pause sound again when a repeat comes back to it. The cursor is not
// touched here; seekCursors rewinds it.
void Ply_dispatcher::clearPauses() noexcept
{
    for (Ply_pause_record& r : m_lists.pauses)
        r.started = false;
    m_state.pause_position = Score_pos();
    m_state.pause_end = 0;
    m_state.hold_pause = false;
}

// Searches from pause_cursor on, so entries startPauses has passed no longer count; ask before it
// runs for the same position. A null start matches any position.
bool Ply_dispatcher::breakPauseAt(const Score_pos& position, std::uint32_t part_id) const noexcept
{
    for (std::uint32_t i = m_state.pause_cursor; i < m_lists.pauses.size(); ++i) {
        const Ply_pause_record& r = m_lists.pauses[i];
        if (r.break_kind && r.part_id == part_id &&
            (flowIsNull(r.last_note_start) || flowIsNull(position) || positionsEqual(r.last_note_start, position)))
            return true;
    }
    return false;
}

// Cut starts are inclusive and ends exclusive. Position 5 inside cuts 3 to 8 and 4 to 6 moves to
// 8, the latest end.
Score_pos Ply_dispatcher::positionAfterCuts(const Score_pos& position) const noexcept
{
    if (flowIsNull(position))
        return position;
    const Score_pos* latest = nullptr;
    for (const Ply_cut_region& cut : m_lists.cut_regions) {
        if (positionAtOrBefore(cut.start, position) && position < cut.end && (latest == nullptr || *latest < cut.end))
            latest = &cut.end;
    }
    return latest != nullptr ? *latest : position;
}

// Steps back to the last list entry before the earliest cut start around the position. If the cut
// covers the list from its first entry on, the result is null.
Score_pos Ply_dispatcher::positionBeforeCuts(const Score_pos& position) const noexcept
{
    if (flowIsNull(position))
        return position;
    const Score_pos* earliest = nullptr;
    for (const Ply_cut_region& cut : m_lists.cut_regions) {
        if (positionAtOrBefore(cut.start, position) && position < cut.end &&
            (earliest == nullptr || cut.start < *earliest))
            earliest = &cut.start;
    }
    if (earliest == nullptr)
        return position;
    Score_pos before;
    for (const Score_pos& entry : m_lists.positions) {
        if (!(entry < *earliest))
            break;
        before = entry;
    }
    return before;
}
